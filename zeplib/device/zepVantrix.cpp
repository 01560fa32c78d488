// Reading the phone app's profile files.
#include "zepVantrix.h"

#include "zepDeviceFile.h"
#include "zepDevicePath.h"
#include "zepUtility.h"
#include "zepXmlGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

// Takes a phone's profile texts from two XML files. Both public readers go through readUntil(),
// which reads and decodes the whole document first, then walks its elements into the member texts.
// A profile read empties those texts before filling them, the device id included, so
// readBrindleInfo() has to come after readDeviceProfile() for its id to last.
zepVantrix::zepVantrix(QObject *parent)
    : QObject(parent)
{
}

void zepVantrix::clear()
{
    m_ModelName.clear();
    m_ModelNumber.clear();
    m_SerialNumber.clear();
    m_VersionName.clear();
    m_MapFolder.clear();
    m_DeviceId.clear();
}

// `endElement` must be lower case, since it is compared with a lowered name. A document without
// that element is read to its end.
bool zepVantrix::readUntil(const QString &path, const QString &endElement, bool profile,
                           const QString &driveRoot)
{
    m_Error.clear();
    QFile file(path);
    // Bytes, never text mode: that would drop the 0x0D bytes of a UTF-16
    // or UTF-32 line end before the decoder sees them.
    if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadOnly)) {
        m_Error = file.errorString();
        return false;
    }
    // Bounded, checked and decoded before the parser sees it: a document
    // type's entities would be expanded into memory.
    QByteArray bytes;
    QString text;
    if (zepDeviceFile::read(file, zepDeviceFile::kPhoneProfileLimit, bytes, &m_Error) != zepDeviceFile::Read::Ok
        || !zepXmlGuard::decode(bytes, text, m_Error, zepXmlGuard::Nesting::Bounded,
                                zepXmlGuard::DocumentTypes::Bare, nullptr, &zepDeviceFile::undeclaredEncoding()))
        return false;
    file.close();
    bytes.clear();
    // Only after the decoding, so a file that cannot be read or is refused leaves the previous
    // profile in place.
    if (profile)
        clear();
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Nothing after this element is parsed, so damage further on does not fail the read.
        if (token == QXmlStreamReader::EndElement && reader.name().toString().toLower() == endElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString().toLower();
        QString *target = nullptr;
        if (name == QLatin1String("deviceid"))
            target = &m_DeviceId;
        else if (profile && name == QLatin1String("modelname"))
            target = &m_ModelName;
        else if (profile && name == QLatin1String("modelnumber"))
            target = &m_ModelNumber;
        else if (profile && name == QLatin1String("serialnumber"))
            target = &m_SerialNumber;
        else if (profile && name == QLatin1String("name"))
            target = &m_VersionName;
        else if (profile && name == QLatin1String("map")) {
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            // With the root "/media/x", "Maps\EU" gives "/media/x/Maps/EU", while "../y" gives
            // "/media/y", which is outside and empties the folder, even one an earlier map element
            // set.
            const QString folder = zepUtility::normalizePath(QStringLiteral("%1/%2").arg(driveRoot, text));
            // The folder comes from the device: it must stay on the drive.
            m_MapFolder = zepDevicePath::isInside(driveRoot, folder) ? folder : QString();
            continue;
        }
        if (target)
            *target = reader.readElementText(QXmlStreamReader::SkipChildElements);
    }
    // Texts stored before the error stay set, so a false result can leave a partly filled profile.
    if (reader.hasError())
        m_Error = reader.errorString();
    return !reader.hasError();
}

bool zepVantrix::readDeviceProfile(const QString &path, const QString &driveRoot)
{
    return readUntil(path, QStringLiteral("device"), true, driveRoot);
}

// No drive root is needed, as map elements count only in a profile read.
bool zepVantrix::readBrindleInfo(const QString &path)
{
    return readUntil(path, QStringLiteral("brindleinfo"), false, QString());
}
