// Device object: fields, reset, copy, support test, identity files, map
// list, phone profile and getters.
#include "zepPnd.h"

#include "zepKeyContainer.h"
#include "zepTraceFalse.h"

#include "zepDeviceFile.h"
#include "zepDevicePath.h"
#include "zepUtility.h"
#include "zepVantrix.h"
#include "zepXmlGuard.h"
#include "WriteLog.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace {

// Holds the identity, drives and map records of one device and fills them from files on it. A car
// unit goes through readUnitIDDat and a phone through readVantrixInfo; both collect pairs in
// m_UnitIDKeys, copy them to fields with copyKeysToFields and end in scanMapFolders, which appends
// to m_MapRecords. The map getters search those records through firstRecord. m_UnitDrive must be
// set before any of this, since the paths are built from it, and reset clears it with the rest.
// getObject and readObject carry the state as a byte stream.
const QString kUnitIdFile = QStringLiteral("%1/SYS/USBTRANS/Unit_ID.dat");
const QString kVantrixFiles = QStringLiteral("%1/Android/data/com.dravik.Vantrix/files/");

bool fileExists(const QString &path)
{
    // Resolves the path the same way readBytes does, so that the test and the later read look at
    // the same file.
    return QFileInfo::exists(zepDevicePath::resolve(path));
}

// The file's bytes, at most `limit` of them; empty, with the reason, when
// it does not open or is longer. Never in text mode, which drops every 0x0D
// byte: the readers take line ends as they come.
QByteArray readBytes(const QString &path, qint64 limit, QString *reason)
{
    QFile file(zepDevicePath::resolve(path));
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        // Empty bytes alone do not tell a failure from an empty file. Callers test `reason` for
        // that, so they must pass it in empty.
        return QByteArray();
    }
    QByteArray bytes;
    zepDeviceFile::read(file, limit, bytes, reason);
    return bytes;
}

// A list of texts in the stream form of QStringList, with its count bounded
// by the bytes left (Qt's own reader reserves whatever the count claims).
bool readStringList(QDataStream &in, QStringList &list)
{
    list.clear();
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    const qint64 left = in.device()->bytesAvailable();
    // Each text takes at least the four bytes of its length, so 40 bytes left can hold at most 10
    // texts. A larger count is damage and is refused before the loop starts.
    if (qint64(count) > left / 4) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        in >> text;
        if (in.status() != QDataStream::Ok)
            return false;
        list.append(text);
    }
    return true;
}

} // namespace

zepPnd::zepPnd(QObject *parent)
    : zepBase(parent)
{
    setObjectName(QStringLiteral("zepPnd"));
    // Gives a new object the same starting values as a disconnected one, among them the power
    // status "100".
    reset();
    traceEnter(QStringLiteral("zepPnd-Object"), QString());
}

zepPnd::~zepPnd()
{
    traceReturn(QStringLiteral("--- ~zepPnd ---"));
}

void zepPnd::reset()
{
    traceEnter(QStringLiteral("reset"), QString());
    writeLog(QStringLiteral("-----RESETTING PND OBJECT-----"));
    m_IsConnected = false;
    m_UnitDrive.clear();
    m_UnitTotalSize = 0;
    m_UnitFreeSpace = 0;
    m_SDDrive.clear();
    m_SDTotalSize = 0;
    m_SDFreeSpace = 0;
    m_AppVersion.clear();
    m_PowerStatus = QStringLiteral("100");
    m_ModelName.clear();
    m_ModelNumber.clear();
    m_UsbInstance.clear();
    m_SerialNumber.clear();
    m_OSVersion.clear();
    m_MapVersion.clear();
    m_BaseMapVendorID.clear();
    m_UnitIDText.clear();
    m_VantrixDeviceId.clear();
    m_MapRecords.clear();
    m_MapFolders.clear();
    m_UnitIDKeys.clear();
    m_IsVantrix = false;
    traceReturn(QString());
}

void zepPnd::pndDisconnect()
{
    writeLog(QStringLiteral(">pndDisconnect()"));
    reset();
    m_IsConnected = false;
}

int zepPnd::productIdOf(const QString &serial)
{
    bool ok = false;
    // The first four characters are read as a decimal number: "0823..." gives 823, the leading
    // zero being harmless in base 10. An empty serial number, or one with a letter among those
    // four, gives 0.
    const int id = serial.left(4).toInt(&ok, 10);
    return ok ? id : 0;
}

bool zepPnd::validzephrane()
{
    traceEnter(QStringLiteral("validzephrane"), QString());
    const int id = productIdOf(m_SerialNumber);
    // An unreadable serial number has id 0 and is turned away here as well. 779 fails, 780 goes on
    // to the model test.
    if (id < 780) {
        writeLog(QStringLiteral("Product ID %1 is less than 780...PND is NOT supported!!").arg(id));
        return traceFalse(*this, QStringLiteral("flase"));
    }
    // Name and number are joined so that one search covers both fields.
    const QString model = QStringLiteral("%1 %2").arg(m_ModelName, m_ModelNumber);
    if (model.toLower().contains(QLatin1String("farwend"))) {
        writeLog(QStringLiteral("ModelName/ModelNumber contained 'farwend'...PND is NOT supported!!"));
        return traceFalse(*this);
    }
    traceReturn(QStringLiteral("true"));
    return true;
}

bool zepPnd::unitIDExist()
{
    traceEnter(QStringLiteral("unitIDExist"), QString());
    // With an empty drive the template would yield a path from the computer's own root, so this
    // test has to come before the lookup.
    if (m_UnitDrive.isEmpty()) {
        reportError(QStringLiteral("m_UnitDrive is empty-> no Unit Drive found"), false, 0);
        return traceFalse(*this);
    }
    const QString path = zepUtility::normalizePath(kUnitIdFile.arg(m_UnitDrive));
    writeLog(QStringLiteral("Looking for %1").arg(path));
    if (fileExists(path)) {
        writeLog(QStringLiteral("   -%1 does exist").arg(path));
        traceReturn(QStringLiteral("true"));
        return true;
    }
    reportError(QStringLiteral("   -%1 does NOT exist").arg(path), false, 0);
    return traceFalse(*this);
}

void zepPnd::traceCopy()
{
    writeLog(QStringLiteral("Model:%1\nSerialNumber:%2\nUnit Mt Point:%3\nSDCard Mt Point:%4")
                 .arg(m_ModelName, m_SerialNumber, m_UnitDrive, m_SDDrive));
}

QByteArray zepPnd::getObject()
{
    traceEnter(QStringLiteral("getObject"), QString());
    traceCopy();
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Pins the encoding to the Qt 4.8 format whatever Qt version runs. readObject sets the same
    // version and reads the values in the same order, so a field added here must be added there at
    // the same place.
    out.setVersion(QDataStream::Qt_4_8);
    out << m_IsConnected;
    out << m_UnitDrive << m_SDDrive << m_AppVersion << m_PowerStatus << m_ModelName << m_ModelNumber
        << m_UsbInstance << m_SerialNumber << m_OSVersion << m_MapVersion << m_BaseMapVendorID
        << m_UnitIDText;
    out << m_UnitFreeSpace << m_UnitTotalSize << m_SDFreeSpace << m_SDTotalSize;
    out << m_IsVantrix << m_VantrixDeviceId;
    out << m_MapFolders << m_UnitIDKeys;
    // The count is cast to a fixed 32 bits because readObject reads a qint32, while size() has a
    // platform-dependent width.
    out << qint32(m_MapRecords.size());
    for (const zepMapInfo &record : std::as_const(m_MapRecords))
        out << record.toStringList();
    traceReturn(QStringLiteral("true"));
    return data;
}

void zepPnd::readObject(QByteArray data)
{
    traceEnter(QStringLiteral("readObject"), QString());
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_4_8);
    in >> m_IsConnected;
    in >> m_UnitDrive >> m_SDDrive >> m_AppVersion >> m_PowerStatus >> m_ModelName >> m_ModelNumber
        >> m_UsbInstance >> m_SerialNumber >> m_OSVersion >> m_MapVersion >> m_BaseMapVendorID
        >> m_UnitIDText;
    in >> m_UnitFreeSpace >> m_UnitTotalSize >> m_SDFreeSpace >> m_SDTotalSize;
    in >> m_IsVantrix >> m_VantrixDeviceId;
    // Uses the bounded reader instead of Qt's own operator, so that a damaged count cannot cause a
    // huge reservation.
    readStringList(in, m_MapFolders);
    in >> m_UnitIDKeys;
    qint32 count = 0;
    in >> count;
    // The status is tested in each round, so a count larger than the data ends at the first failed
    // read. A negative count runs no round at all.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QStringList texts;
        if (!readStringList(in, texts))
            break;
        zepMapInfo record;
        record.fromStringList(texts);
        m_MapRecords.append(record);
    }
    // Damage is logged, not thrown; the records read before it stay in the list.
    if (in.status() != QDataStream::Ok)
        writeLog(QStringLiteral("readObject: the copy ends early or is damaged"));
    traceCopy();
    traceReturn(QStringLiteral("true"));
}

void zepPnd::setUnitInfo(QString serialNumber, QString softwareVersion, QString mapVersion)
{
    // The reset comes first so that no drive, key or map record of a former unit mixes with the
    // new values. It also empties m_UnitDrive, which therefore has to be set after this call.
    reset();
    m_SerialNumber = serialNumber;
    m_AppVersion = softwareVersion;
    m_MapVersion = mapVersion;
}

QString zepPnd::findSD()
{
    traceEnter(QStringLiteral("findSD"), QString());
    traceReturn(QString());
    return QString();
}

QString zepPnd::shellOutput(QString command)
{
    traceEnter(QStringLiteral("shellOutput"), command);
    QProcess process;
    // startCommand splits the text at spaces, honouring double quotes, and starts the program
    // directly. No shell takes part, so pipes, redirections and wildcards are not interpreted.
    process.startCommand(command, QIODevice::ReadWrite);
    // Blocks the calling thread for up to 30 seconds. After a timeout the output gathered so far
    // is returned, and the destructor of `process` kills the program if it still runs. A program
    // that cannot start yields empty text.
    process.waitForFinished(30000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    writeLog(output);
    traceReturn(QString());
    return output;
}

QString zepPnd::shellOutput(QString program, QString argument)
{
    traceEnter(QStringLiteral("shellOutput"), program);
    QProcess process;
    // The argument is handed over as a single item, so spaces in it do not split it, unlike in the
    // overload that takes a whole command line.
    process.start(program, {argument}, QIODevice::ReadWrite);
    process.waitForFinished(30000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    writeLog(output);
    traceReturn(QString());
    return output;
}

// ---- Identity files of a car unit ----

void zepPnd::parseUnitIDText(QString text, QMap<QString, QString> &keys)
{
    // Same line rules as the key=value text of a download key.
    for (const auto &pair : zepKeyContainer::keyValuePairs(text))
        keys.insert(pair.first, pair.second);
}

// Copies known keys from m_UnitIDKeys to their fields. The lookup is exact and in lower case. A
// missing key leaves the field's old value, while a key with an empty value clears the field.
void zepPnd::copyKeysToFields(bool withDeviceId)
{
    const struct
    {
        const char *key;
        QString *field;
    } table[] = {
        {"serial number", &m_SerialNumber}, {"firmware version", &m_AppVersion},
        {"model name", &m_ModelName},       {"model number", &m_ModelNumber},
        {"os version", &m_OSVersion},       {"vendor id", &m_BaseMapVendorID},
        {"usbinstance", &m_UsbInstance},    {"deviceid", &m_VantrixDeviceId},
    };
    for (const auto &row : table) {
        // Recognised by the field's address. readUnitIDDat passes false, so a "deviceid" line in a
        // car unit's file does not set the phone's device id.
        if (!withDeviceId && row.field == &m_VantrixDeviceId)
            continue;
        const auto it = m_UnitIDKeys.constFind(QLatin1String(row.key));
        if (it != m_UnitIDKeys.constEnd())
            *row.field = it.value();
    }
}

QString zepPnd::identityLogText() const
{
    return QStringLiteral("m_SerialNumber=%1\r\nm_AppVersion=%2\r\nm_ModelNamer=%3\r\nm_ModelNumber=%4\r\n"
                          "m_OSVersion=%5\r\nm_BaseMapVendorID=%6")
        .arg(m_SerialNumber, m_AppVersion, m_ModelName, m_ModelNumber, m_OSVersion, m_BaseMapVendorID);
}

bool zepPnd::readUnitIDDat()
{
    const QString path = zepUtility::normalizePath(kUnitIdFile.arg(m_UnitDrive));
    traceEnter(QStringLiteral("readUnitIDDat"), path);
    // unitIDExist also refuses an empty unit drive, so the steps below can rely on a drive being
    // set.
    if (!unitIDExist()) {
        reportError(QStringLiteral("%1 does NOT Exist!").arg(path), false, 0);
        return traceFalse(*this, QString());
    }
    QFile file(zepDevicePath::resolve(path));
    QString text;
    QByteArray bytes;
    QString reason;
    bool read = false;
    if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else
        read = zepDeviceFile::read(file, zepDeviceFile::kUnitIdLimit, bytes, &reason) == zepDeviceFile::Read::Ok;
    // A file that exists but cannot be read does not end the method: the damage is reported, the
    // text stays empty, and the steps below still run and return true. Callers therefore cannot
    // take true as proof that a serial number was found.
    if (read) {
        // codecForName returns null when the codec is not available; Latin-1 then stands in, which
        // differs from windows-1252 only in the range 0x80 to 0x9F.
        QTextCodec *codec = QTextCodec::codecForName("windows-1252");
        text = codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
        m_UnitIDText = text;
        file.close();
        writeLog(QStringLiteral("=========[Unit_ID.Dat Content]============\r\n%1").arg(text));
    } else {
        reportDamagedIdentity(file.fileName(), reason);
    }
    // Pairs are inserted into the existing map, so a key that occurs twice keeps its last value,
    // and keys from an earlier read stay unless this text replaces them.
    parseUnitIDText(text, m_UnitIDKeys);
    // Tested only after a successful read, because a failed one has already been reported with its
    // own reason.
    if (read && m_UnitIDKeys.value(QStringLiteral("serial number")).isEmpty())
        reportDamagedIdentity(file.fileName(), QStringLiteral("no serial number in it"));
    copyKeysToFields(false);
    writeLog(identityLogText());
    // The result is ignored on purpose of the flow: without Unit.xml the identity still stands and
    // m_PowerStatus keeps its value.
    readUnitXml();
    const QString mapLines = scanMapFolders(false);
    writeLog(mapLines);
    traceReturn(QStringLiteral("true"));
    return true;
}

bool zepPnd::readUnitXml()
{
    const QString path = zepUtility::normalizePath(QStringLiteral("%1/APP/Unit.xml").arg(m_UnitDrive));
    traceEnter(QStringLiteral("readUnitXml"), path);
    if (!fileExists(path)) {
        writeLog(QStringLiteral("%1 does not exist!").arg(path));
        return traceFalse(*this);
    }
    QString reason;
    const QByteArray bytes = readBytes(path, zepDeviceFile::kUnitXmlLimit, &reason);
    QString text;
    // Decoding is skipped after a failed read, which keeps the first reason for the report below.
    if (reason.isEmpty())
        zepXmlGuard::decode(bytes, text, reason, zepXmlGuard::Nesting::Bounded, zepXmlGuard::DocumentTypes::Bare,
                            nullptr, &zepDeviceFile::undeclaredEncoding());
    if (!reason.isEmpty()) {
        reportDamagedIdentity(path, reason);
        return traceFalse(*this);
    }
    // The formatted document serves the log alone, so the work of building it is spent only when
    // traceListened() says so.
    if (traceListened()) {
        zepUtility utility;
        writeLog(QStringLiteral("----Reading Unit.xml----\r\n%1").arg(utility.prettyPrintXml(text)));
    }
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Finds the first such element at any depth and in any letter case, and stops there; what
        // follows it in the document is never parsed.
        if (reader.name().toString().toLower() == QLatin1String("powerstatus")) {
            // IncludeChildElements takes in the text of nested elements, where the default
            // behaviour would raise a parse error.
            m_PowerStatus = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            writeLog(QStringLiteral(" - Power= %1").arg(m_PowerStatus));
            traceReturn(QStringLiteral("true"));
            return true;
        }
    }
    // A well-formed document without the element ends here too. It returns false but is not
    // reported as damaged.
    if (reader.hasError())
        reportDamagedIdentity(path, reader.errorString());
    return traceFalse(*this);
}

void zepPnd::reportDamagedIdentity(const QString &path, const QString &reason)
{
    const QString text = QStringLiteral("Damaged identity file %1: %2").arg(path, reason);
    reportError(text, false, 0);
    // The text is passed as an argument and not as the format, so a percent sign in a path is
    // printed as it is. The temporary UTF-8 array lives until the call returns.
    WriteLog(1, "[zepPnd] %s", text.toUtf8().constData());
}

bool zepPnd::isWinCE(QString drive)
{
    traceEnter(QStringLiteral("isWinCE"), drive);
    if (drive.trimmed().isEmpty()) {
        writeLog(QStringLiteral("Not a valid drive to validate!!"));
        return traceFalse(*this);
    }
    // Both the APP folder and the identity file must be there. The drive comes from the parameter,
    // so a candidate can be probed without changing m_UnitDrive.
    const bool result = fileExists(zepUtility::normalizePath(drive + QStringLiteral("/APP/")))
                        && fileExists(zepUtility::normalizePath(kUnitIdFile.arg(drive)));
    writeLog(QStringLiteral("isWinCE(%1) - %2").arg(drive, result ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    traceReturn(result ? QStringLiteral("1") : QStringLiteral("0"));
    return result;
}

// ---- Map list ----

QString zepPnd::devicePathOf(const QString &absolutePath) const
{
    const QString unitRoot = zepUtility::normalizePath(m_UnitDrive);
    const QString cardRoot = zepUtility::normalizePath(m_SDDrive);
    QString path = absolutePath;
    const auto swap = [&path](const QString &root, const QString &form) {
        // Replacing an empty text would insert the form between all characters of the path, so a
        // drive that is not set is left out.
        if (!root.isEmpty())
            path.replace(root, form);
    };
    // The longer root first, so a card inside the unit drive stays the card.
    if (m_SDDrive.size() >= m_UnitDrive.size()) {
        // With the unit at "/media/unit" and the card at "/media/unit/card", the file
        // "/media/unit/card/MAP/a.imi" becomes "/SDMMC///MAP/a.imi" before normalizing. Swapping
        // the unit first would give "/HDD///card/MAP/a.imi" and hide the card.
        swap(cardRoot, QStringLiteral("/SDMMC//"));
        swap(unitRoot, QStringLiteral("/HDD//"));
    } else {
        swap(unitRoot, QStringLiteral("/HDD//"));
        swap(cardRoot, QStringLiteral("/SDMMC//"));
    }
    return zepUtility::normalizePath(path);
}

QString zepPnd::scanMapFolders(bool phone)
{
    const QStringList filters{QStringLiteral("*.imi"), QStringLiteral("*.mgi"), QStringLiteral("*.poi")};
    // A phone's folders are set by its profile; a unit's come from its settings.
    if (!phone) {
        m_MapFolders = readMapPaths();
        // Settings that name a single folder get the card's root as a second one. The default list
        // of readMapPaths already has two entries and stays as it is.
        if (m_MapFolders.size() == 1)
            m_MapFolders.append(QStringLiteral("/SDMMC"));
    }
    zepUtility utility;
    QFileInfoList files;
    // Works on a copy of each folder, so m_MapFolders keeps the "/HDD" and "/SDMMC" forms, which
    // do not depend on where the drives are mounted and which getObject stores.
    for (QString folder : std::as_const(m_MapFolders)) {
        folder.replace(QStringLiteral("/HDD"), m_UnitDrive);
        folder.replace(QStringLiteral("/SDMMC"), m_SDDrive);
        folder = zepUtility::normalizePath(folder).trimmed();
        // Without a card "/SDMMC" is replaced by empty text, which names no folder to list.
        if (folder.isEmpty())
            continue;
        // Folders come from device files: only the device's own drives.
        if (!zepDevicePath::isInside(m_UnitDrive, folder) && !zepDevicePath::isInside(m_SDDrive, folder)) {
            writeLog(QStringLiteral("Map folder %1 is not on the device; skipped").arg(folder));
            continue;
        }
        files += utility.listFilesFiltered(zepDevicePath::resolve(folder), filters);
    }

    QString lines;
    for (const QFileInfo &file : std::as_const(files)) {
        const QString absolute = file.absoluteFilePath();
        zepMapInfo record;
        if (!record.readFromMapFile(absolute)) {
            // Only the phone scan lists a file that cannot be read as a map; for a car unit it is
            // passed over. In both cases no record is added.
            if (phone)
                lines += QStringLiteral("MAPName:%1 ERROR READING INFORMATION\r\n").arg(absolute);
            continue;
        }
        // readFromMapFile does not set the directory. It is stored in device form, and firstRecord
        // searches it to find the alerts record.
        record.img_directory = devicePathOf(absolute);
        // A named-places map carries the type of a detailed map. Retyping it keeps
        // firstRecord(Detailed), which looks for "detailed_map", from taking its version and
        // vendor for those of the base map.
        if (record.map_type == QLatin1String("TNDB_DETAILED_MAP")
            && record.img_name.contains(QLatin1String("named places"), Qt::CaseInsensitive))
            record.map_type = QStringLiteral("TNDB_NAMED_PLACES");
        m_MapRecords.append(record);
        lines += QStringLiteral("MAPName:%1 Version:%2\r\n").arg(record.img_directory, record.version);
    }
    return lines;
}

QStringList zepPnd::readMapPaths()
{
    const QString path =
        zepUtility::normalizePath(QStringLiteral("%1/APP/wince_vehiclenav.ini").arg(m_UnitDrive));
    traceEnter(QStringLiteral("readMapPaths"), path);
    QStringList folders;
    if (!fileExists(path)) {
        writeLog(QStringLiteral(" - %1 DOES NOT Exist! Usining Default Directories").arg(path));
        // The default folders are built from the mounted drives, not from "/HDD" and "/SDMMC".
        // With no card the second one is "/MAP", which the drive test in scanMapFolders has to
        // judge.
        folders << QStringLiteral("%1/MAP").arg(m_UnitDrive) << QStringLiteral("%1/MAP").arg(m_SDDrive);
    } else {
        QString reason;
        // A file that cannot be read leaves the text empty, so no section is found and the folder
        // list stays empty; the defaults above apply only when the file is missing.
        const QString text = QString::fromUtf8(readBytes(path, zepDeviceFile::kNavigationIniLimit, &reason));
        if (!reason.isEmpty())
            writeLog(QStringLiteral("%1 not read: %2").arg(path, reason));
        const QString header = QStringLiteral("[NIMBRA_IMAGES]");
        QString section;
        const qsizetype at = text.indexOf(header);
        if (at >= 0) {
            const qsizetype from = at + header.size();
            // The section runs to the next opening bracket or, if there is none, to the end of the
            // text. A bracket inside a value would end it as well.
            const qsizetype end = text.indexOf(QLatin1Char('['), from);
            section = end < 0 ? text.mid(from) : text.mid(from, end - from);
        }
        writeLog(QStringLiteral("----NIMBRA_IMAGES----\r\n%1").arg(section));
        // Dropping every carriage return lets the split below handle both kinds of line end.
        section.remove(QLatin1Char('\r'));
        const QStringList lines = section.split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString value = zepUtility::normalizePath(line.mid(eq + 1).trimmed());
            // Cuts the file name off: "/HDD/MAP/usa.imi" gives "/HDD/MAP". A value without a slash
            // gives an empty folder, which scanMapFolders passes over. Several files in one folder
            // add it once.
            const qsizetype slash = value.lastIndexOf(QLatin1Char('/'));
            const QString folder = slash < 0 ? QString() : value.left(slash);
            if (!folders.contains(folder))
                folders.append(folder);
        }
    }
    traceReturn(folders.join(QStringLiteral("\r\n")));
    return folders;
}

QString zepPnd::mapVersionFormat(const QString &text)
{
    bool ok = false;
    // The C locale makes the dot the decimal sign whatever the system settings are. "9.6" becomes
    // "9.60" and "9.637" becomes "9.64"; text that is no number, such as "9.60.1", becomes "0.00".
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return QString::number(ok ? value : 0.0, 'f', 2);
}

zepMapInfo *zepPnd::firstRecord(MapRecordKind kind, const QString &name)
{
    // Iterates by reference and returns a pointer into m_MapRecords, so callers can change the
    // record in place. The pointer holds only until the list is changed. The first match in scan
    // order wins, and for Named an empty name matches the first record.
    for (zepMapInfo &record : m_MapRecords) {
        const bool fits = kind == MapRecordKind::Detailed
                              ? record.map_type.toLower().contains(QLatin1String("detailed_map"))
                          : kind == MapRecordKind::Alerts
                              ? record.img_directory.toLower().contains(QLatin1String("p_pa"))
                              : record.img_name.toLower().contains(name.toLower());
        if (fits)
            return &record;
    }
    return nullptr;
}

QString zepPnd::getMapVersion()
{
    QString *version = nullptr;
    // The unit's own map version goes before the one of the first detailed map. The pointer
    // remembers which of the two was chosen, so that the rewrite below lands in the right place.
    if (!m_MapVersion.isEmpty())
        version = &m_MapVersion;
    else if (zepMapInfo *record = firstRecord(MapRecordKind::Detailed))
        version = &record->version;
    if (!version) {
        reportError(QStringLiteral("Could not get Map Version...no maps found on PND!"), false, 1168);
        return QString();
    }
    // The stored text keeps its two-decimal form.
    *version = mapVersionFormat(*version);
    writeLog(QStringLiteral(">getMapVersion()='%1'").arg(*version));
    return *version;
}

QString zepPnd::getPhantomVersion()
{
    zepMapInfo *record = firstRecord(MapRecordKind::Alerts);
    if (!record) {
        reportError(QStringLiteral("Could not get Phantom Version...no Premium Phantom Alerts found on PND!"),
                    false, 1168);
        return QString();
    }
    // Written back to the record, so a later getMapNameVersion or getObject sees the two-decimal
    // form too.
    record->version = mapVersionFormat(record->version);
    writeLog(QStringLiteral(">getPhantomVersion()='%1'").arg(record->version));
    return record->version;
}

QString zepPnd::getMapNameVersion(QString name)
{
    // The version is returned as stored, without going through mapVersionFormat. "-1.00" marks a
    // name that no record contains.
    const zepMapInfo *record = firstRecord(MapRecordKind::Named, name);
    if (!record)
        return QStringLiteral("-1.00");
    writeLog(QStringLiteral(">getMapNameVersion(%1)='%2'").arg(name, record->version));
    return record->version;
}

QString zepPnd::getMapVendorID()
{
    // The vendor id from the identity file goes first; the first detailed map is asked only when
    // that is empty. With neither, the result is empty and no error is reported.
    QString vendor = m_BaseMapVendorID;
    if (vendor.isEmpty()) {
        const zepMapInfo *record = firstRecord(MapRecordKind::Detailed);
        if (!record)
            return QString();
        vendor = record->vendor_id;
    }
    writeLog(QStringLiteral(">getMapVendorID()='%1'").arg(vendor));
    return vendor;
}

QString zepPnd::getMapNameVendorID(QString name)
{
    const zepMapInfo *record = firstRecord(MapRecordKind::Named, name);
    if (!record)
        return QStringLiteral("-1.00");
    writeLog(QStringLiteral(">getMapNameVendorID(%1)='%2'").arg(name, record->vendor_id));
    return record->vendor_id;
}

// ---- Phone running the navigation app ----

QString zepPnd::vantrixProfilePath(const QString &drive)
{
    return zepUtility::normalizePath(kVantrixFiles.arg(drive) + QStringLiteral("DeviceProfile.xml"));
}

bool zepPnd::isVantrix(QString drive)
{
    const QString path = vantrixProfilePath(drive);
    traceEnter(QStringLiteral("isVantrix"), drive);
    const bool found = fileExists(path);
    traceReturn(found ? QStringLiteral("true") : QStringLiteral("false"));
    return found;
}

bool zepPnd::readVantrixInfo()
{
    // Cleared before any test, so after a failed read isConnected looks for the car unit's file
    // again and not for the phone profile.
    m_IsVantrix = false;
    const QString path = vantrixProfilePath(m_UnitDrive);
    traceEnter(QStringLiteral("readVantrixInfo"), path);
    // The drive is tested first because an empty one would turn the profile path into a path on
    // this computer.
    if (m_UnitDrive.isEmpty() || !fileExists(path)) {
        writeLog(QStringLiteral("%1 does NOT exist!").arg(path));
        return traceFalse(*this);
    }
    zepVantrix profile;
    profile.clear();
    if (!profile.readDeviceProfile(zepDevicePath::resolve(path), m_UnitDrive)) {
        writeLog(QStringLiteral("ERROR parsing %1!").arg(path));
        reportDamagedIdentity(path, profile.errorText());
        return traceFalse(*this);
    }
    // A serial number in the profile takes the place of its device id. BrindleInfo.xml is
    // consulted only when the device id is still empty after that.
    if (!profile.serialNumber().isEmpty())
        profile.setDeviceId(profile.serialNumber());
    if (profile.deviceId().isEmpty()) {
        profile.readBrindleInfo(zepDevicePath::resolve(
            zepUtility::normalizePath(kVantrixFiles.arg(m_UnitDrive) + QStringLiteral("BrindleInfo.xml"))));
    }
    m_IsVantrix = true;
    // Uses the same key names as Unit_ID.dat, so copyKeysToFields serves both kinds of device.
    // Empty profile values are inserted too and clear what an earlier read left in the fields.
    m_UnitIDKeys.insert(QStringLiteral("serial number"), profile.serialNumber());
    m_UnitIDKeys.insert(QStringLiteral("firmware version"), profile.versionName());
    m_UnitIDKeys.insert(QStringLiteral("model name"), profile.modelName());
    m_UnitIDKeys.insert(QStringLiteral("model number"), profile.modelNumber());
    m_UnitIDKeys.insert(QStringLiteral("deviceid"), profile.deviceId());
    copyKeysToFields(true);
    writeLog(identityLogText());
    // The phone's folders must be in place before the scan, since scanMapFolders(true) takes the
    // list as it stands and does not read the unit's settings file.
    m_MapFolders.clear();
    m_MapFolders << profile.mapFolder() << QStringLiteral("/SDMMC");
    writeLog(scanMapFolders(true));
    traceReturn(QStringLiteral("true"));
    return true;
}

// ---- Getters ----

QString zepPnd::versionFormat(QString &field)
{
    if (field.isEmpty())
        return QString();
    QString digits;
    // Keeps digits and dots only, so "v4.9b" becomes "4.9" and the result is "4.90".
    for (const QChar c : std::as_const(field)) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            digits += c;
    }
    // Guarantees a dot and with it a second part for parts.at(1) below: "492" becomes "492.00".
    // Text without a digit or dot becomes ".00" and gives "0.00".
    if (!digits.contains(QLatin1Char('.')))
        digits += QStringLiteral(".00");
    // The caller's field is overwritten with the reduced text, so asking for a version also
    // changes what getObject stores.
    field = digits;
    const QStringList parts = digits.split(QLatin1Char('.'));
    bool ok = false;
    // Only the first two parts count: "4.91.2" is read as 4.91.
    const double value = QLocale::c().toDouble(QStringLiteral("%1.%2").arg(parts.at(0), parts.at(1)), &ok);
    return QString::number(ok ? value : 0.0, 'f', 2);
}

QString zepPnd::getUnitDrive()
{
    writeLog(QStringLiteral(">getUnitDrive()='%1'").arg(m_UnitDrive));
    // The log shows the drive as stored, while the caller gets it normalized.
    return zepUtility::normalizePath(m_UnitDrive);
}

QString zepPnd::getSDDrive()
{
    writeLog(QStringLiteral(">getSDDrive()='%1'").arg(m_SDDrive));
    return zepUtility::normalizePath(m_SDDrive);
}

QString zepPnd::getSoftwareVersion()
{
    const QString value = versionFormat(m_AppVersion);
    writeLog(QStringLiteral(">getSoftwareVersion()='%1'").arg(value));
    return value;
}

QString zepPnd::getOSVersion()
{
    const QString value = versionFormat(m_OSVersion);
    writeLog(QStringLiteral(">getOSVersion()='%1'").arg(value));
    return value;
}

QString zepPnd::getPndKey()
{
    writeLog(QStringLiteral(">getPndKey()='%1'").arg(m_UsbInstance));
    return m_UsbInstance;
}

QString zepPnd::getPower()
{
    // Changes the stored status, which the log and getObject show; the returned value does not
    // depend on it.
    if (m_PowerStatus == QLatin1String("AC") || m_PowerStatus == QLatin1String("DC"))
        m_PowerStatus = QStringLiteral("100");
    writeLog(QStringLiteral(">unitxml-getPower()='%1' getPower()=100 ").arg(m_PowerStatus));
    return QStringLiteral("100");
}

QString zepPnd::getSerialNumber()
{
    writeLog(QStringLiteral(">getSerialNumber()='%1'").arg(m_SerialNumber));
    return m_SerialNumber;
}

bool zepPnd::isConnected()
{
    // A phone and a car unit are recognised by different files, so m_IsVantrix has to be settled
    // first. The file is looked for on each call, so a drive that has gone away turns the result
    // to false.
    const QString path = m_IsVantrix ? vantrixProfilePath(m_UnitDrive)
                                     : zepUtility::normalizePath(kUnitIdFile.arg(m_UnitDrive));
    // Without a unit drive the path would name a file of this computer.
    m_IsConnected = !m_UnitDrive.isEmpty() && fileExists(path);
    writeLog(QStringLiteral(">isConnected()='%1'").arg(m_IsConnected ? 1 : 0));
    return m_IsConnected;
}

QString zepPnd::getPndModel()
{
    // Question marks are removed from the field itself, not just from the returned text.
    m_ModelName.remove(QLatin1Char('?'));
    writeLog(QStringLiteral(">getPndModel()='%1 %2'").arg(m_ModelName, m_ModelNumber));
    return QStringLiteral("%1 %2").arg(m_ModelName, m_ModelNumber);
}

int zepPnd::getProductID()
{
    // An empty serial number is reported, but the method goes on and returns 0.
    if (m_SerialNumber.isEmpty())
        reportError(QStringLiteral("PND Object has NOT been Initialized!!"), false, 0);
    const int id = productIdOf(m_SerialNumber);
    writeLog(QStringLiteral(">getProductID()='%1'").arg(id));
    return id;
}

// Returns 1 for the UDS database, 2 for an AddrBook.abx book and 0 when there is none. Both output
// pointers may be null; they are cleared first, so a result of 0 leaves empty texts. `layout` is
// filled only for kind 1.
int zepPnd::addressBookFiles(const QString &unitDrive, QString *file, QString *layout)
{
    if (file)
        file->clear();
    if (layout)
        layout->clear();
    // Without a unit drive the templates would name folders of the
    // computer's own root.
    if (zepUtility::normalizePath(unitDrive).isEmpty())
        return 0;
    const QString root = unitDrive + QLatin1Char('/');
    // Each from its own template, so its letter case is resolved on its
    // own; a name that is, or lies under, a link leading off the unit
    // counts as no address book at all, since it would be written there.
    auto onUnit = [&unitDrive, &root](const char *name) {
        return zepDevicePath::resolveOnDrive(unitDrive, root + QLatin1String(name));
    };
    const QString database = zepDevicePath::resolve(root + QStringLiteral("uds\\UDS-Test32.edb"));
    // exists() follows links and is false for a dangling one. Testing for the link as well keeps
    // that case here, where onUnit judges its target, instead of letting it fall through to kind
    // 2.
    if (QFileInfo::exists(database) || QFileInfo(database).isSymLink()) {
        const QString onDrive = onUnit("uds\\UDS-Test32.edb");
        const QString sidecar = onUnit("uds\\UDS-Test32.edb.meta");
        // The sidecar's path is not handed out, but it must lie on the unit just like the
        // database.
        if (onDrive.isEmpty() || sidecar.isEmpty())
            return 0;
        if (file)
            *file = onDrive;
        if (layout)
            *layout = onUnit("uds\\uds-test.bin");
        return 1;
    }
    if (fileExists(root + QStringLiteral("usr\\UGDS.BIN"))) {
        const QString folder = zepDevicePath::resolve(root + QStringLiteral("AddressBook"));
        // An AddressBook folder goes before usr as the place of the book. The book itself need not
        // exist; usr\UGDS.BIN is what identifies this kind.
        const QString book = QFileInfo(folder).isDir() ? onUnit("AddressBook\\AddrBook.abx") : onUnit("usr\\AddrBook.abx");
        if (book.isEmpty())
            return 0;
        if (file)
            *file = book;
        return 2;
    }
    return 0;
}

int zepPnd::determineAddressBookName(QString &path)
{
    traceEnter(QStringLiteral("determineAddressBookName"), QString());
    // Only the file's path is wanted here, so null is passed for the layout.
    const int kind = addressBookFiles(getUnitDrive(), &path, nullptr);
    if (kind == 0)
        reportError(QStringLiteral("No Database Name Found!"), false, 0);
    else
        writeLog(path);
    traceReturn(QString::number(kind));
    return kind;
}

bool zepPnd::validMACPnd()
{
    traceEnter(QStringLiteral("validMACPnd"), QString());
    // Brings the version into its two-decimal form, and reduces m_AppVersion to digits and dots on
    // the way. An empty version fails the conversion below and counts as 0.
    const QString version = getSoftwareVersion();
    writeLog(QStringLiteral("SerialNumber=%1\nSoftware Version=%2\nOSVersion=%3")
                 .arg(m_SerialNumber, version, m_OSVersion));
    const int id = productIdOf(m_SerialNumber);
    bool ok = false;
    double value = QLocale::c().toDouble(version, &ok);
    if (!ok)
        value = 0;
    // Stays 0 for a product id that is not listed, so such a unit passes with any version, even an
    // empty one.
    double minimum = 0;
    switch (id) {
    case 790: case 823:
        minimum = 4.92;
        break;
    case 801:
        minimum = 4.91;
        break;
    case 810: case 816:
        minimum = 4.82;
        break;
    case 798: case 799: case 800: case 802: case 803: case 806: case 808: case 811: case 812: case 813:
    case 815: case 817: case 818: case 822:
        minimum = 4.90;
        break;
    default:
        break;
    }
    // The minimum itself is enough: product 801 is refused with "4.90" and accepted with "4.91",
    // since text and literal convert to the same double.
    if (value < minimum) {
        sendSysMessage(4112, QStringLiteral("PND software is not compatible with MAC OS.  Software needs updating"));
        return traceFalse(*this);
    }
    writeLog(QStringLiteral("Product ID %1 is MAC compatible!!").arg(id));
    traceReturn(QStringLiteral("true"));
    return true;
}
