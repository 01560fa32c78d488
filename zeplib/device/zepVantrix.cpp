// Reading the phone app's profile files.
#include "zepVantrix.h"

#include "zepDeviceFile.h"
#include "zepDevicePath.h"
#include "zepUtility.h"
#include "zepXmlGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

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

bool zepVantrix::readUntil(const QString &path, const QString &endElement, bool profile,
                           const QString &driveRoot)
{
    QFile file(path);
    if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Bounded and checked before the parser sees it: a document type's
    // entities would be expanded into memory.
    QByteArray bytes;
    if (zepDeviceFile::read(file, zepDeviceFile::kPhoneProfileLimit, bytes) != zepDeviceFile::Read::Ok
        || zepXmlGuard::check(bytes, zepXmlGuard::Nesting::Bounded) != zepXmlGuard::Refusal::None)
        return false;
    file.close();
    if (profile)
        clear();
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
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
            const QString folder = zepUtility::normalizePath(QStringLiteral("%1/%2").arg(driveRoot, text));
            // The folder comes from the device: it must stay on the drive.
            m_MapFolder = zepDevicePath::isInside(driveRoot, folder) ? folder : QString();
            continue;
        }
        if (target)
            *target = reader.readElementText(QXmlStreamReader::SkipChildElements);
    }
    return !reader.hasError();
}

bool zepVantrix::readDeviceProfile(const QString &path, const QString &driveRoot)
{
    return readUntil(path, QStringLiteral("device"), true, driveRoot);
}

bool zepVantrix::readBrindleInfo(const QString &path)
{
    return readUntil(path, QStringLiteral("brindleinfo"), false, QString());
}
