// The restore-point document of zepPnd (plain, or in a key-container
// envelope), the computer-side device profiles that keep it in the private
// temporary folder, and the contents document.
//
// Profiles: <private temp>/pnd/zw2_<id>.bin, the plain document, named once
// after the USB instance and once after the serial number. The id comes from
// device text, so it is reduced to letters, digits, ".", "-" and "_" before it
// becomes a file name. The private temporary folder and pnd in it are made
// owner-only and refused when either is a link or cannot be made owner-only
// (someone else's): profiles are then neither written nor read. Both are
// held and checked once, and the profiles written and read in the folder
// held, so a folder swapped in at the name afterwards is never written or
// read. A re-created Unit_ID.dat is written in Windows-1252, the encoding
// the unit and its reader use.
#include "zepPnd.h"

#include "zepDeviceFile.h"
#include "zepDeviceFiles.h"
#include "zepDevicePath.h"
#include "zepKeyContainer.h"
#include "zepReplacingFile.h"
#include "zwFolderHandle.h"
#include "zwPrivateFolder.h"
#include "zepTraceFalse.h"
#include "zepUtility.h"
#include "zepXmlEncoding.h"
#include "zepXmlGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>

namespace {

// The texts of a map record in a document, in document order.
struct MapText
{
    const char *element;
    QString zepMapInfo::*member;
};
const MapText kMapTexts[] = {
    {"img_name", &zepMapInfo::img_name},       {"version", &zepMapInfo::version},
    {"vendor_id", &zepMapInfo::vendor_id},     {"region_id", &zepMapInfo::region_id},
    {"map_type", &zepMapInfo::map_type},       {"img_regions", &zepMapInfo::img_regions},
    {"img_directory", &zepMapInfo::img_directory}, {"comments", &zepMapInfo::comments},
};

QString untilZero(const QString &text)
{
    const int zero = int(text.indexOf(QChar(0)));
    return zero < 0 ? text : text.left(zero);
}

} // namespace

QString zepPnd::profileId(QString id)
{
    for (QChar &c : id) {
        const ushort u = c.unicode();
        const bool safe = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
            || u == '-' || u == '_';
        if (!safe)
            c = QLatin1Char('_');
    }
    return id;
}

QString zepPnd::profilePath(QString id)
{
    // In this user's private temporary folder, never a shared one.
    return zepUtility::privateTempFolderPath() + QStringLiteral("/pnd/zw2_%1.bin").arg(profileId(id));
}

// The restore-point document (with the identity file's text) or the
// contents document (with the POI counts); elements only, no declaration.
void zepPnd::writeDocument(QXmlStreamWriter &xml, bool restorePoint)
{
    xml.writeStartElement(QStringLiteral("PndContent"));
    xml.writeStartElement(QStringLiteral("UnitInfo"));
    xml.writeTextElement(QStringLiteral("model"), getPndModel());
    xml.writeTextElement(QStringLiteral("serialnumber"), getSerialNumber());
    xml.writeTextElement(QStringLiteral("appversion"), getSoftwareVersion());
    xml.writeTextElement(QStringLiteral("osversion"), getOSVersion());
    xml.writeTextElement(QStringLiteral("deviceid"), m_UsbInstance);
    xml.writeEndElement();
    if (restorePoint)
        xml.writeTextElement(QStringLiteral("unit_id.dat"), m_UnitIDText);
    for (const zepMapInfo &map : m_MapRecords) {
        xml.writeStartElement(QStringLiteral("Content"));
        for (const MapText &text : kMapTexts) {
            // The contents document adds the POI count before the comments.
            if (!restorePoint && text.member == &zepMapInfo::comments)
                xml.writeTextElement(QStringLiteral("poi_count"), map.poi_count);
            xml.writeTextElement(QLatin1String(text.element), map.*(text.member));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

QString zepPnd::createRestorePoint(bool encode)
{
    traceEnter(QStringLiteral("createRestorePoint"), encode ? QStringLiteral("1") : QStringLiteral("0"));

    QString document;
    {
        QXmlStreamWriter xml(&document);
        writeDocument(xml, true);
    }
    // The document is kept in Windows-1252: a character it cannot hold
    // (a Cyrillic, CJK or emoji map name) is a character reference, which
    // reads back as the character, so every name survives.
    static const zepXmlEncoding::Choice windows1252 = *zepXmlEncoding::named("windows-1252");
    QString text = untilZero(zepXmlEncoding::referenced(document, windows1252));

    if (encode)
        text = zepKeyContainer().encode(text);

    if (traceListened()) {
        zepUtility utility;
        writeLog(QStringLiteral("----RestorePoint that was created----\r\n%1").arg(utility.prettyPrintXml(text)));
    }
    traceReturn(QString());
    return text;
}

bool zepPnd::readRestorePoint(QString path)
{
    return readRestorePointFile(path, nullptr);
}

bool zepPnd::readRestorePointFile(QString path, const zwFolderHandle *held)
{
    path = zepUtility::normalizePath(path);
    traceEnter(QStringLiteral("readRestorePoint"), path);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    try {
        QFile file(path);
        // In a folder held: that file, never waited on (a FIFO), never
        // reached through a link.
        const int fd = held ? held->openForReading(name.constData()) : -1;
        const int openError = errno;
        if (held ? fd < 0 && openError == ENOENT : !file.exists()) {
            reportError(QStringLiteral("Could not load RestorePoint %1").arg(path), false, 0);
            return traceFalse(*this);
        }
        const auto refuse = [this, &path](const QString &reason) {
            reportError(QStringLiteral("Error Opening %1: Error:%2").arg(path, reason), false, 0);
            return traceFalse(*this);
        };
        if (held && fd < 0)
            return refuse(qt_error_string(openError));
        if (held ? !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) : !file.open(QIODevice::ReadOnly)) {
            zwFolderHandle::closeFile(fd);
            return refuse(file.errorString());
        }
        QByteArray bytes;
        QString reason;
        if (zepDeviceFile::read(file, zepDeviceFile::kRestorePointLimit, bytes, &reason) != zepDeviceFile::Read::Ok)
            return refuse(reason);
        file.close();
        // Checked and read in its own encoding (zepXmlEncoding); an
        // envelope is Base64, plain ASCII.
        QString text;
        const bool decoded = decodeRestorePoint(bytes, text, reason);
        bytes.clear();
        if (decoded) {
            writeLog(QStringLiteral("----Restore Point Conntent----\r\n%1").arg(text));
            writeLog(QStringLiteral("Saving data not stored in Restore Point"));
        }

        const QString unitDrive = m_UnitDrive;
        const QString sdDrive = m_SDDrive;
        const double unitTotal = m_UnitTotalSize;
        const double unitFree = m_UnitFreeSpace;
        const double sdTotal = m_SDTotalSize;
        const double sdFree = m_SDFreeSpace;
        reset();
        if (!decoded)
            return refuse(reason);

        if (!text.contains(QLatin1String("PndContent"))) {
            QByteArray plain = zepKeyContainer().decode(text);
            const qsizetype zero = plain.indexOf('\0');
            if (zero >= 0)
                plain.truncate(zero);
            if (!decodeRestorePoint(plain, text, reason))
                return refuse(reason);
        }
        if (!text.contains(QLatin1String("PndContent"))) {
            return traceFalse(*this);
        }
        if (traceListened()) {
            zepUtility utility;
            writeLog(QStringLiteral("----readRestorePoint Xml----\r\n%1").arg(utility.prettyPrintXml(text)));
        }

        readDocument(text);

        m_UnitDrive = unitDrive;
        m_SDDrive = sdDrive;
        m_UnitTotalSize = unitTotal;
        m_UnitFreeSpace = unitFree;
        m_SDTotalSize = sdTotal;
        m_SDFreeSpace = sdFree;
        writeLog(QStringLiteral("Restoring data not stored in Restore Point"));
        traceReturn(QStringLiteral("true"));
        return true;
    } catch (...) {
        writeLog(QStringLiteral("Exception Thrown reading Restore File..."));
        writeLog(QStringLiteral("deleting RestorePoing file: %1").arg(path));
        // The unit's file is reached from its drive, a profile in its folder
        // held: never through a link.
        const bool onUnit = !m_UnitDrive.isEmpty() && path.startsWith(m_UnitDrive + QLatin1Char('/'));
        if (held)
            held->remove(name.constData());
        else
            zepDeviceFiles::remove(onUnit ? m_UnitDrive : QFileInfo(path).path(), path);
        return traceFalse(*this);
    }
}

bool zepPnd::decodeRestorePoint(QByteArrayView bytes, QString &text, QString &reason)
{
    // Refused before the reader or the trace layout sees it. The original
    // program's documents carry no declaration and are in its code page.
    return zepXmlGuard::decode(bytes, text, reason, zepXmlGuard::Nesting::Bounded, zepXmlGuard::DocumentTypes::Bare,
                               nullptr, &zepDeviceFile::undeclaredEncoding());
}

void zepPnd::readDocument(const QString &text)
{
    QXmlStreamReader xml(text);
    QString name;
    QString value;
    bool open = false;
    zepMapInfo record;
    bool building = false;

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            name = xml.name().toString();
            open = true;
            if (name == QLatin1String("Content")) {
                record = zepMapInfo();
                building = true;
            }
        } else if (token == QXmlStreamReader::Characters) {
            value = xml.text().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (open) {
                const QString key = name.toLower();
                if (key == QLatin1String("appversion")) {
                    m_AppVersion = value;
                } else if (key == QLatin1String("osversion")) {
                    m_OSVersion = value;
                } else if (key == QLatin1String("deviceid")) {
                    m_UsbInstance = value;
                } else if (key == QLatin1String("serialnumber")) {
                    m_SerialNumber = value;
                } else if (key == QLatin1String("model")) {
                    m_ModelName = value;
                } else if (key == QLatin1String("unit_id.dat")) {
                    QString lines = value;
                    lines.remove(QLatin1Char('\r'));
                    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
                    m_UnitIDText += lines;
                } else if (building) {
                    for (const MapText &text : kMapTexts) {
                        if (key == QLatin1String(text.element))
                            record.*(text.member) = value;
                    }
                }
                value.clear();
                name.clear();
                open = false;
            } else if (building) {
                m_MapRecords.append(record);
                building = false;
            }
        }
    }
}

bool zepPnd::holdProfileFolder(zwFolderHandle &folder, bool create)
{
    zwFolderHandle temp;
    return zepUtility::holdPrivateTempFolder(temp) && zwPrivateFolderBelow(folder, temp, "pnd", create);
}

bool zepPnd::saveProfile()
{
    traceEnter(QStringLiteral("saveProfile"));
    const QString usbPath = profilePath(m_UsbInstance);
    const QString snPath = profilePath(m_SerialNumber);
    writeLog(QStringLiteral("USB-Profilename=%1\r\n SN-Profilename=%2").arg(usbPath, snPath));

    // The profile folder is the user's own (0700, no link): a folder or a
    // link another user planted there is refused, not written through.
    zwFolderHandle folder;
    if (!holdProfileFolder(folder, true)) {
        reportError(QStringLiteral("Usb Profile: no private temporary folder (%1)").arg(qt_error_string(errno)), false, 0);
        return traceFalse(*this);
    }
    const QByteArray document = createRestorePoint(false).toUtf8();
    const struct
    {
        const char *label;
        QString path;
    } profiles[] = {{"Usb Profile", usbPath}, {"SN Profile", snPath}};
    for (const auto &profile : profiles) {
        zepReplacingFile out(profile.path, folder);
        out.sweepFirst();
        if (!out.open()) {
            reportError(QStringLiteral("%1: %2").arg(QLatin1String(profile.label), out.errorString()), false, 0);
            return traceFalse(*this);
        }
        const bool written = out.file().write(document) == document.size();
        if (!written || !out.commit()) {
            const QString reason = written ? out.errorString() : zepUtility::failureReason(out.file());
            reportError(QStringLiteral("%1: %2").arg(QLatin1String(profile.label), reason), false, 0);
            return traceFalse(*this);
        }
    }
    traceReturn(QStringLiteral("true"));
    return true;
}

bool zepPnd::readProfile()
{
    traceEnter(QStringLiteral("readProfile"));
    const QString unitDrive = m_UnitDrive;
    const QString sdDrive = m_SDDrive;
    const QString usbInstance = m_UsbInstance;

    const QString path = profilePath(usbInstance);
    writeLog(QStringLiteral("ProfileName=%1").arg(path));
    // A profile in a folder that is not ours could rewrite the unit's files.
    zwFolderHandle profiles;
    if (!holdProfileFolder(profiles, false) || !readRestorePointFile(path, &profiles)) {
        reportError(QStringLiteral("Couldn't read restore point file %1").arg(path), false, 0);
        return traceFalse(*this);
    }
    m_UnitDrive = unitDrive;
    m_SDDrive = sdDrive;
    m_UsbInstance = usbInstance;

    // A linked SYS folder must not carry the identity file off the unit.
    const QString folder = zepDevicePath::resolveOnDrive(m_UnitDrive, QStringLiteral("%1/SYS/USBTRANS/").arg(m_UnitDrive));
    const QString file =
        folder.isEmpty() ? QString() : zepDevicePath::resolveOnDrive(m_UnitDrive, folder + QStringLiteral("/Unit_ID.dat"));
    if (file.isEmpty()) {
        reportError(QStringLiteral("%1/SYS/USBTRANS lies outside the unit").arg(m_UnitDrive), false, 0);
        return traceFalse(*this);
    }
    // Made and removed from the unit's root without following links.
    zepDeviceFiles::makePath(m_UnitDrive, folder);
    if (QFileInfo::exists(file) && !zepDeviceFiles::remove(m_UnitDrive, file)) {
        reportError(QStringLiteral("%1 existed and couldn't be deleted!").arg(file), false, 0);
        return traceFalse(*this);
    }
    // Made in the checked folder without following links.
    zepReplacingFile out(file, m_UnitDrive);
    out.sweepFirst();
    if (!out.open()) {
        reportError(QStringLiteral("Opening %1: %2").arg(file, out.errorString()), false, 0);
        return traceFalse(*this);
    }
    // The unit and readUnitIDDat read this file as Windows-1252.
    const QByteArray bytes = QTextCodec::codecForName("Windows-1252")->fromUnicode(m_UnitIDText);
    const bool written = out.file().write(bytes) == bytes.size();
    if (!written || !out.commit(true)) {
        const QString reason = written ? out.errorString() : zepUtility::failureReason(out.file());
        reportError(QStringLiteral("Couldn't write %1: %2").arg(file, reason), false, 0);
        return traceFalse(*this);
    }
    traceReturn(QStringLiteral("true"));
    return true;
}

bool zepPnd::readProfile(QString id)
{
    traceEnter(QStringLiteral("readProfile"), id);
    const QString path = profilePath(id);
    writeLog(QStringLiteral("dbfilename=%1").arg(path));
    zwFolderHandle folder;
    const bool read = holdProfileFolder(folder, false) && readRestorePointFile(path, &folder);
    traceReturn(read ? QStringLiteral("1") : QStringLiteral("0"));
    return read;
}

bool zepPnd::getContentsXml(QString &contents)
{
    if (!isConnected())
        return false;
    QByteArray bytes;
    {
        QXmlStreamWriter xml(&bytes);
        writeDocument(xml, false);
    }
    contents = QString::fromUtf8(bytes.constData());
    return true;
}
