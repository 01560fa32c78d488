// Version records of install archives and their range test.
#include "zepInstallVersion.h"

#include "zepMFCArchive.h"

zepInstallVersion::zepInstallVersion()
    : zepBase(nullptr)
{
    setObjectName(QStringLiteral("zepInstallVersion"));
}

zepInstallVersion::~zepInstallVersion() = default;

void zepInstallVersion::ReadData(zepMFCArchive &archive)
{
    if (!archive.readRecordHeader(QStringLiteral("CVersion")))
        reportError(QStringLiteral("Version.ReadData Error: PID is not correct!"), false, 0);
    m_Mode = archive.readInt();
    m_LowNumerator = archive.readInt();
    m_LowDenominator = archive.readInt();
    m_HighNumerator = archive.readInt();
    m_HighDenominator = archive.readInt();
}

bool zepInstallVersion::isCompatible(double version) const
{
    const double low = double(m_LowNumerator) / double(m_LowDenominator);
    if (m_Mode == 1) {
        const double high = double(m_HighNumerator) / double(m_HighDenominator);
        // Comparisons with a bound that is not a number are false, so such
        // a bound refuses nothing.
        return !(low > version || version > high);
    }
    if (m_Mode == 0)
        return version == low;
    return true;
}
