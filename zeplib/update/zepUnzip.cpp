// Zip reading with progress and archive creation from folder selections;
// the contract is in zepUnzip.h.
#include "zepUnzip.h"

#include "zepArchiveFile.h"
#include "zepDeviceFiles.h"
#include "zepDevicePath.h"
#include "zepFileName.h"
#include "zepFolderChain.h"
#include "zepReplacingFile.h"
#include "zepSpaceCheck.h"
#include "zepTraceFalse.h"
#include "zepUtility.h"
#include "zwFolderHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QTextCodec>
#include <QtDebug>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <unzip.h>
#include <zip.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <zlib.h>

namespace {

constexpr qint64 kExtractBlock = 262144;
constexpr qint64 kCopyChunk = 4096;
constexpr quint32 kFolderAttribute = 0x10;
// Entries of this size or more need the zip64 extension.
constexpr qint64 kZip64Threshold = 0xFFFFFFFFLL;

const QString kClassName = QStringLiteral("zepUnzip");

bool isFolderEntry(const QuaZipFileInfo64 &info)
{
    return (info.externalAttr & kFolderAttribute) != 0 || info.name.endsWith(QLatin1Char('/'))
           || info.name.endsWith(QLatin1Char('\\'));
}

// An archive without entries is only its end record (and comment) at
// offset 0, which minizip takes for "no end record found".
bool isEmptyArchive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22 || file.size() > 22 + 0xFFFF)
        return false;
    const QByteArray b = file.readAll();
    auto u16 = [&b](int at) { return quint32(quint8(b.at(at))) | quint32(quint8(b.at(at + 1))) << 8; };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    return b.startsWith(QByteArray("PK\x05\x06", 4)) && u16(4) == 0 && u16(6) == 0 && u16(8) == 0
           && u16(10) == 0 && u32(12) == 0 && u32(16) == 0 && qsizetype(u16(20)) == b.size() - 22;
}

quint64 saturatingAdd(quint64 a, quint64 b)
{
    return a > ~quint64(0) - b ? ~quint64(0) : a + b;
}

} // namespace

zepUnzip::zepUnzip(QObject *parent)
    : zepBase(parent)
{
    setObjectName(kClassName);
    traceEnter(QStringLiteral("zepUnzip-Object"), QString());
}

zepUnzip::~zepUnzip()
{
    if (m_Zip)
        m_Zip->close();
    m_Zip.reset();
    m_Device.reset();
    traceReturn(QStringLiteral("----~zepUnzip-----"));
}

namespace {
// The archive's write failure with the system's reason.
// On a drive, folders are made and entries removed from its root without
// following links; elsewhere (the private temporary folder) by path.
bool makeFolder(const QString &drive, const QString &folder)
{
    return drive.isEmpty() ? QDir().mkpath(folder) : zepDeviceFiles::makePath(drive, folder);
}

bool removeEntry(const QString &drive, const QString &path)
{
    return drive.isEmpty() ? QFile::remove(path) : zepDeviceFiles::remove(drive, path);
}

QString writeFailure(const QString &archivePath, const QFileDevice &file)
{
    return QStringLiteral("Couldn't write %1: %2").arg(archivePath, zepUtility::failureReason(file));
}
} // namespace

void zepUnzip::setError(const QString &text, int writeErrno, bool damaged)
{
    m_Error = text;
    m_WriteErrno = writeErrno;
    m_Damaged = damaged;
    writeLog(text);
}

bool zepUnzip::setZipFile(QString path)
{
    m_ZipPath = path;
    if (m_Zip)
        m_Zip->close();
    m_Zip.reset();
    m_Device.reset();
    m_Open = false;
    m_Entries.clear();

    auto device = std::make_unique<zepArchiveFile>(path);
    std::unique_ptr<QuaZip> zip;
    if (device->open(QIODevice::ReadOnly)) {
        zip = std::make_unique<QuaZip>(device.get());
        if (!zip->open(QuaZip::mdUnzip))
            zip.reset();
    }
    if (!zip) {
        if (isEmptyArchive(path)) {
            m_Open = true;
            return true;
        }
        setError(QStringLiteral("Could not open %1").arg(path));
        return false;
    }
    m_Device = std::move(device);
    m_Zip = std::move(zip);
    m_Open = true;
    if (getFileList())
        return true;
    // A directory that cannot be read through is no archive to work on.
    m_Zip->close();
    m_Zip.reset();
    m_Device.reset();
    m_Open = false;
    return false;
}

namespace {
// A name or comment as the zip library reads it: UTF-8 when the entry is
// flagged so, else in `codec`; plain ASCII means the same in both.
QString entryText(const QByteArray &bytes, bool utf8, QTextCodec *codec)
{
    if (utf8)
        return QString::fromUtf8(bytes);
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return codec->toUnicode(bytes);
    }
    return QString::fromLatin1(bytes);
}

// The current entry of `zip` as QuaZip::getCurrentFileInfo gives it, names
// without the UTF-8 flag read in `names` (with `unixBytes`, in an archive
// made on Unix as the bytes they are, zepFileName), comments in `comments`.
int currentEntry(unzFile zip, QTextCodec *names, QTextCodec *comments, QuaZipFileInfo64 *info,
                 bool unixBytes = false)
{
    unz_file_info64 z {};
    int error = unzGetCurrentFileInfo64(zip, &z, nullptr, 0, nullptr, 0, nullptr, 0);
    if (error != UNZ_OK)
        return error;
    QByteArray name(qsizetype(z.size_filename), Qt::Uninitialized);
    QByteArray extra(qsizetype(z.size_file_extra), Qt::Uninitialized);
    QByteArray comment(qsizetype(z.size_file_comment), Qt::Uninitialized);
    error = unzGetCurrentFileInfo64(zip, nullptr, name.data(), uLong(name.size()), extra.data(),
                                    uLong(extra.size()), comment.data(), uLong(comment.size()));
    if (error != UNZ_OK)
        return error;
    const bool utf8 = (z.flag & UNZ_ENCODING_UTF8) != 0;
    info->versionCreated = quint16(z.version);
    info->versionNeeded = quint16(z.version_needed);
    info->flags = quint16(z.flag);
    info->method = quint16(z.compression_method);
    info->crc = quint32(z.crc);
    info->compressedSize = z.compressed_size;
    info->uncompressedSize = z.uncompressed_size;
    info->diskNumberStart = quint16(z.disk_num_start);
    info->internalAttr = quint16(z.internal_fa);
    info->externalAttr = quint32(z.external_fa);
    info->name = unixBytes && !utf8 && (z.version >> 8) == zepUnzip::kMadeOnUnix ? zepFileName::decode(name)
                                                                                  : entryText(name, utf8, names);
    info->comment = entryText(comment, utf8, comments);
    info->extra = extra;
    info->dateTime = QDateTime(QDate(int(z.tmu_date.tm_year), int(z.tmu_date.tm_mon) + 1, int(z.tmu_date.tm_mday)),
                               QTime(int(z.tmu_date.tm_hour), int(z.tmu_date.tm_min), int(z.tmu_date.tm_sec)));
    return UNZ_OK;
}
} // namespace

int zepUnzip::backupEntry(QuaZip &zip, QuaZipFileInfo64 &info)
{
    unzFile file = zip.getUnzFile();
    if (!file)
        return UNZ_PARAMERROR;
    return currentEntry(file, QTextCodec::codecForName("IBM866"), zip.getCommentCodec(), &info, true);
}

bool zepUnzip::getFileList()
{
    if (!m_Open) {
        setError(QStringLiteral("getFileList().zip file has not been created"));
        return false;
    }
    m_Entries.clear();
    if (!m_Zip)
        return true;
    // Names without the UTF-8 flag; QuaZip reads flagged names as UTF-8.
    m_Zip->setFileNameCodec("IBM866");
    // Walked with minizip's own calls over the archive's windows: through
    // QuaZip each of the few bytes a header read takes is a QIODevice read.
    zlib_filefunc64_def calls = m_Device->directCalls();
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen2_64(nullptr, &calls), unzClose);
    if (!zip) {
        setError(QStringLiteral("getFileList(): goToNextFile(): %1").arg(UNZ_BADZIPFILE));
        return false;
    }
    QTextCodec *names = m_Zip->getFileNameCodec();
    QTextCodec *comments = m_Zip->getCommentCodec();
    int error = unzGoToFirstFile(zip.get());
    for (; error == UNZ_OK; error = unzGoToNextFile(zip.get())) {
        QuaZipFileInfo64 info;
        const int read = currentEntry(zip.get(), names, comments, &info);
        if (read != UNZ_OK) {
            setError(QStringLiteral("getFileList(): getCurrentFileInfo(): ") + QString::number(read));
            return false;
        }
        m_Entries.append(info);
    }
    if (error != UNZ_END_OF_LIST_OF_FILE) {
        setError(QStringLiteral("getFileList(): goToNextFile(): ") + QString::number(error));
        return false;
    }
    return true;
}

bool zepUnzip::findPartialFileName(QString part, QuaZipFileInfo64 &info)
{
    if (!m_Open) {
        setError(QStringLiteral("findPartialFileName().zip file has not been created"));
        return false;
    }
    for (const QuaZipFileInfo64 &entry : std::as_const(m_Entries)) {
        if (entry.name.contains(part, Qt::CaseInsensitive)) {
            info.name = entry.name;
            info.compressedSize = entry.compressedSize;
            info.uncompressedSize = entry.uncompressedSize;
            return true;
        }
    }
    setError(QStringLiteral("findPartialFilename().No match was found"));
    return false;
}

bool zepUnzip::getZipPath(QString part, QString &name)
{
    if (!m_Open) {
        setError(QStringLiteral("getZipPath().zip file has not been created"));
        return false;
    }
    for (const QuaZipFileInfo64 &entry : std::as_const(m_Entries)) {
        if (entry.name.contains(part, Qt::CaseInsensitive)) {
            name = entry.name;
            return true;
        }
    }
    setError(QStringLiteral("getZipPath().No match was found"));
    return false;
}

bool zepUnzip::directoryExist(QString path, bool remove)
{
    try {
        const QFileInfo info(path);
        // A dangling link exists for removal purposes too.
        if (remove && (info.exists() || info.isSymLink()) && !removeEntry(m_Drive, path)) {
            setError(QStringLiteral("zepUnzip.directoryExist.error:%1")
                         .arg(QStringLiteral("Could not remove localfile %1").arg(path)));
            return false;
        }
        makeFolder(m_Drive, info.absolutePath());
        return true;
    } catch (...) {
        setError(QStringLiteral("zepUnzip.directoryExist.error: unknown exception"));
        return false;
    }
}

namespace {
// Whether `name` is already a relative path of single names: no
// backslash, no leading "/", no drive prefix, no empty, "." or ".." part.
bool isPlainRelative(const QString &name)
{
    const qsizetype n = name.size();
    if (n == 0 || (n >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    qsizetype partStart = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        const QChar c = i < n ? name.at(i) : QLatin1Char('/');
        if (c == QLatin1Char('\\'))
            return false;
        if (c != QLatin1Char('/'))
            continue;
        const qsizetype length = i - partStart;
        if (length == 0 || (length <= 2 && name.at(partStart) == QLatin1Char('.')
                            && (length == 1 || name.at(partStart + 1) == QLatin1Char('.'))))
            return false;
        partStart = i + 1;
    }
    return true;
}
} // namespace

QString zepUnzip::shownName(QString name)
{
    return zepFileName::shown(name);
}

namespace {

// Whether the file system of `folder` (or of the nearest folder on its way
// that exists) finds names without regard to case: the first name on the
// way, on that file system, with a letter whose case can change is looked
// up with that letter changed, and found where its folder lists no entry
// of the changed name. Told by no name, it is taken as not.
bool ignoresCase(const QString &folder)
{
    QString root;
    for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
         !path.isEmpty() && path != QLatin1String("/"); path = QFileInfo(path).path()) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        const QString mount = QStorageInfo(path).rootPath();
        if (root.isEmpty())
            root = mount;
        if (mount != root)
            return false;
        const QString name = info.fileName();
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar c = name.at(i);
            const QChar changed = c.isUpper() ? c.toLower() : c.toUpper();
            if (changed == c)
                continue;
            QString other = name;
            other[i] = changed;
            const QDir parent(info.path());
            return QFileInfo::exists(parent.filePath(other))
                   && !parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System).contains(other);
        }
    }
    return false;
}

QString pathKey(const QString &path, bool foldsCase)
{
    return foldsCase ? path.toCaseFolded() : path;
}
} // namespace

bool zepUnzip::namesStayApart(const QString &destination, const QStringList &paths, bool foldsCase)
{
    if (!foldsCase)
        return true;
    // A name repeated as it stands replaces the earlier file, as an archive
    // means it to; one that differs only in case would overwrite another.
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < m_Entries.size(); ++i) {
        if (isFolderEntry(m_Entries.at(i)))
            continue;
        const QString key = pathKey(paths.at(i), true);
        const auto earlier = seen.constFind(key);
        if (earlier == seen.constEnd()) {
            seen.insert(key, i);
        } else if (paths.at(*earlier) != paths.at(i)) {
            setError(QStringLiteral("zepUnzip.unzip error: %1 would overwrite %2: %3 does not tell names apart by case")
                         .arg(shownName(m_Entries.at(i).name), shownName(m_Entries.at(*earlier).name), destination));
            return false;
        }
    }
    return true;
}

bool zepUnzip::safeEntryPath(const QString &name, QString *relative)
{
    // A file name ends at a zero byte: "a\0b.txt" would be written as "a".
    if (name.contains(QChar(0)))
        return false;
    // Most names are plain already: checked in one pass, not copied.
    if (isPlainRelative(name)) {
        if (relative)
            *relative = name;
        return true;
    }
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return false;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return false;
    QStringList kept;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return false;
        kept.append(part);
    }
    if (kept.isEmpty())
        return false;
    if (relative)
        *relative = kept.join(QLatin1Char('/'));
    return true;
}

void zepUnzip::report(int reg)
{
    int seconds = 0;
    int percent = 0;
    if (reg == 2) {
        // A header may understate sizes, so both values are bounded.
        percent = m_Total == 0 ? 100 : int(qMin(100.0, double(m_Written) * 100.0 / double(m_Total)));
        const qint64 ms = m_RateTimer.elapsed();
        if (ms > 0 && m_Written > 0 && m_Total > m_Written) {
            const double rate = double(m_Written) * 1000.0 / double(ms);
            const double left = double(m_Total - m_Written) / rate;
            seconds = left >= double(INT_MAX) ? INT_MAX : int(left);
        }
    } else if (reg == 3) {
        percent = 100;
    }
    emit TimeRemaining(kClassName, reg, seconds, percent);
}

bool zepUnzip::extractCurrent(const QString &entryName, zepReplacingFile &out, const QString &destination,
                              quint64 declared)
{
    m_WriteErrno = 0;
    m_Damaged = false;
    // Nothing below throws but allocation; it must not reach the caller.
    try {
        return extractCurrentEntry(entryName, out, destination, declared);
    } catch (...) {
        out.cancel();
        setError(QStringLiteral("zepUnzip.unzipFile.error: unknown exception"));
        return false;
    }
}

bool zepUnzip::prepareTarget(const zwFolderHandle &folder, const QByteArray &name, const QString &target)
{
    // Whatever is there goes first, a link as the link; a folder in the way
    // is no file to remove: the removal fails.
    if (folder.entry(name.constData()) == zwFolderHandle::Entry::Missing || folder.removeFile(name.constData()))
        return true;
    setError(QStringLiteral("zepUnzip.directoryExist.error:%1")
                 .arg(QStringLiteral("Could not remove localfile %1").arg(target)));
    return false;
}

bool zepUnzip::folderFailed(const QString &folder, const QString &entryName)
{
    const QFileInfo there(folder);
    setError(there.exists() && !there.isDir()
                 ? QStringLiteral("zepUnzip.unzip error: %1 cannot be made: a file of the name %2 is in the way")
                       .arg(entryName, folder)
                 : QStringLiteral("zepUnzip.unzip error: the folder %1 of %2 cannot be made").arg(folder, entryName));
    return false;
}

bool zepUnzip::extractCurrentEntry(const QString &entryName, zepReplacingFile &out, const QString &destination,
                                   quint64 declared)
{
    QuaZipFile entry(m_Zip.get());
    if (!entry.open(QIODevice::ReadOnly)) {
        setError(QStringLiteral("zepUnzip.unzipFile.error:%1")
                     .arg(QStringLiteral("unzipFile(). could not open zip file: %1")
                              .arg(entry.errorString())));
        return false;
    }
    // Made in the destination's folder without following links, and only
    // named once whole; a failure leaves nothing there.
    out.sweepFirst(&m_Swept);
    if (!out.open()) {
        setError(QStringLiteral("zepUnzip.unzipFile.error:%1")
                     .arg(QStringLiteral("unzipFile(). could not open destination file: %1")
                              .arg(out.errorString())),
                 out.errorNumber());
        entry.close();
        return false;
    }

    auto fail = [&](const QString &message, int writeErrno, bool damaged) {
        setError(QStringLiteral("zepUnzip.unzipFile.error:%1").arg(message), writeErrno, damaged);
        entry.close();
        out.cancel();
        return false;
    };

    // One buffer for all entries of the archive.
    if (m_Buffer.size() != kExtractBlock)
        m_Buffer.resize(kExtractBlock);
    char *buffer = m_Buffer.data();
    // What the space check counted on: an entry never writes past its
    // declared size, whatever its stream holds.
    quint64 written = 0;
    while (!entry.atEnd()) {
        const qint64 got = entry.read(buffer, kExtractBlock);
        // No bytes before the entry's end is a damaged stream as well.
        if (got <= 0) {
            return fail(QStringLiteral("Unzipping %1 error: %2")
                            .arg(entryName, got < 0 ? entry.errorString()
                                                    : QStringLiteral("unexpected end of data")),
                        0, true);
        }
        written += quint64(got);
        if (written > declared)
            return fail(QStringLiteral("Unzipping %1 error: the entry holds more than the %2 bytes it declares")
                            .arg(entryName)
                            .arg(declared),
                        0, true);
        if (!out.write(buffer, got))
            return fail(QStringLiteral("Unzipping %1 error: %2").arg(destination, out.errorString()),
                        out.errorNumber(), false);
        m_Written += quint64(got);
        if (m_ReportTimer.elapsed() > m_ProgressInterval) {
            m_ReportTimer.restart();
            emit updateProgress(m_Written, m_Total);
            report(2);
        }
    }
    // The CRC is checked when the entry closes.
    entry.close();
    if (entry.getZipError() != UNZ_OK) {
        const QString reason = entry.getZipError() == UNZ_CRCERROR
                                   ? QStringLiteral("CRC mismatch")
                                   : QStringLiteral("zip error %1").arg(entry.getZipError());
        return fail(QStringLiteral("Unzipping %1 error: %2").arg(entryName, reason), 0, true);
    }
    if (!out.commit())
        return fail(QStringLiteral("Unzipping %1 error: %2").arg(destination, out.errorString()), out.errorNumber(),
                    false);
    return true;
}

bool zepUnzip::unzipFile(QString entryName, QString destination)
{
    if (!m_Open) {
        setError(QStringLiteral("zepUnzip.unzipFile error: zip file has not been created"));
        return false;
    }
    // Looked up in the open archive, so its name codec applies.
    QuaZipFileInfo64 info;
    if (!m_Zip || !m_Zip->setCurrentFile(entryName) || !m_Zip->getCurrentFileInfo(&info)) {
        setError(QStringLiteral("zepUnzip.unzipFile.error:%1")
                     .arg(QStringLiteral("unzipFile(). could not open zip file: %1")
                              .arg(QStringLiteral("no entry %1").arg(entryName))));
        return false;
    }
    zepReplacingFile out(destination, m_Drive);
    return extractCurrent(entryName, out, destination, info.uncompressedSize);
}

bool zepUnzip::unzipFileByPart(QString part, QString destination)
{
    QuaZipFileInfo64 info;
    if (!m_Open || !findPartialFileName(part, info)) {
        if (m_Open)
            setError(QStringLiteral("zepUnzip.unzipFile error: Could not locate %1 in zip file").arg(part));
        else
            setError(QStringLiteral("zepUnzip.unzipFile error: zip file has not been created"));
        return false;
    }
    m_Written = 0;
    m_Total = info.uncompressedSize;
    if (!directoryExist(destination, true))
        return false;
    m_ReportTimer.start();
    m_RateTimer.start();
    return unzipFile(info.name, destination);
}

bool zepUnzip::unzip(QString destination)
{
    if (!m_Open) {
        setError(QStringLiteral("unzip().zip file has not been created"));
        return false;
    }
    if (destination.isEmpty()) {
        setError(QStringLiteral("zepUnzip.unzip error: Destination directory is blank"));
        return false;
    }
    // Refuse a crafted archive before anything of it is written, and an
    // entry whose name the destination cannot hold: on a unit (FAT) a
    // character FAT forbids, anywhere a name longer than the file system
    // takes.
    const bool foldsCase = !m_Drive.isEmpty() || ignoresCase(destination);
    const zepFileName::Folder rules = zepFileName::folderAt(destination, foldsCase);
    QStringList paths;
    paths.reserve(m_Entries.size());
    for (const QuaZipFileInfo64 &info : std::as_const(m_Entries)) {
        QString relative;
        if (!safeEntryPath(info.name, &relative)) {
            setError(QStringLiteral("zepUnzip.unzip error: Unsafe entry name %1").arg(shownName(info.name)));
            return false;
        }
        if (const QString why = zepFileName::pathRefusal(relative, rules); !why.isEmpty()) {
            setError(QStringLiteral("zepUnzip.unzip error: %1 cannot be written to %2: %3")
                         .arg(shownName(info.name), destination, why));
            return false;
        }
        paths.append(relative);
    }
    if (!namesStayApart(destination, paths, foldsCase) || !spaceFits(destination, paths, foldsCase))
        return false;

    m_Written = 0;
    m_Total = 0;
    for (const QuaZipFileInfo64 &info : std::as_const(m_Entries))
        m_Total = saturatingAdd(m_Total, info.uncompressedSize);

    emit updateProgress(0, m_Total);
    report(1);
    m_RateTimer.start();
    m_ReportTimer.start();

    if (!m_Entries.isEmpty())
        makeFolder(m_Drive, destination);
    // Every folder is reached from the destination, held once; the files of
    // one folder share it.
    zepFolderChain folders(destination, m_Drive);
    const zwFolderHandle *held = nullptr;
    QString heldPath;
    QString heldFolder;
    bool more = m_Zip && m_Zip->goToFirstFile();
    for (qsizetype i = 0; i < m_Entries.size(); ++i, more = m_Zip->goToNextFile()) {
        const QuaZipFileInfo64 &info = m_Entries.at(i);
        const QString &path = paths.at(i);
        if (!more) {
            setError(QStringLiteral("zepUnzip.unzipFile.error:%1")
                         .arg(QStringLiteral("unzipFile(). could not open zip file: %1")
                                  .arg(info.name)));
            return false;
        }
        const bool folder = isFolderEntry(info);
        const qsizetype slash = folder ? path.size() : path.lastIndexOf(QLatin1Char('/'));
        const QStringView parent = QStringView(path).left(qMax<qsizetype>(slash, 0));
        int reachError = 0;
        if (!held || parent != heldPath) {
            // Checked before anything is made: a link on the way must not
            // lead out of the destination.
            heldPath = parent.toString();
            heldFolder = heldPath.isEmpty() ? destination : destination + QLatin1Char('/') + heldPath;
            held = folders.reach(heldPath.split(QLatin1Char('/'), Qt::SkipEmptyParts), true);
            reachError = held ? 0 : errno;
            if (reachError == ELOOP) {
                setError(QStringLiteral("zepUnzip.unzip error: %1 lies outside the destination").arg(info.name));
                return false;
            }
        }
        if (!held)
            return folderFailed(heldFolder, info.name);
        if (folder)
            continue;
        const QString name = path.mid(slash + 1);
        const QString target = heldFolder + QLatin1Char('/') + name;
        if (!prepareTarget(*held, QFile::encodeName(name), target))
            return false;
        zepReplacingFile out(*held, name, heldFolder, zepReplacingFile::Target::Absent);
        if (!extractCurrent(info.name, out, target, info.uncompressedSize))
            return false;
    }

    emit updateProgress(m_Total, m_Total);
    report(3);
    return true;
}

bool zepUnzip::spaceFits(const QString &destination, const QStringList &paths, bool foldsCase)
{
    m_LackedSpace = false;
    // What the extraction really takes: each file once, a name the archive
    // repeats replacing what the earlier entry wrote, and each folder it
    // makes once, those of the files' paths too. First as if the
    // destination held nothing, without a look at the disk; when that does
    // not fit, with the files it replaces and the folders it has.
    QString message;
    for (const bool looking : {false, true}) {
        zepSpaceCheck space;
        const int volume = space.volume(destination);
        QHash<QString, quint64> written;
        QSet<QString> folders;
        const auto makes = [&](const QString &relative) {
            const QString target = relative.isEmpty() ? destination : destination + QLatin1Char('/') + relative;
            return !looking || !QFileInfo(target).isDir();
        };
        if (!m_Entries.isEmpty() && makes(QString()))
            space.makeFolder(volume);
        QStringView lastParent;
        for (qsizetype i = 0; i < m_Entries.size(); ++i) {
            const QuaZipFileInfo64 &info = m_Entries.at(i);
            const QString &path = paths.at(i);
            const bool folder = isFolderEntry(info);
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            const QStringView parent = QStringView(path).left(folder ? path.size() : qMax<qsizetype>(slash, 0));
            if (parent != lastParent) {
                lastParent = parent;
                // Every folder on the way, from the top.
                for (qsizetype at = 0; at >= 0 && at < parent.size();) {
                    const qsizetype next = parent.indexOf(QLatin1Char('/'), at);
                    const QString relative = (next < 0 ? parent : parent.left(next)).toString();
                    if (!folders.contains(pathKey(relative, foldsCase))) {
                        folders.insert(pathKey(relative, foldsCase));
                        if (makes(relative))
                            space.makeFolder(volume);
                    }
                    at = next < 0 ? -1 : next + 1;
                }
            }
            if (folder)
                continue;
            const QString key = pathKey(path, foldsCase);
            std::optional<quint64> replaced;
            const auto earlier = written.constFind(key);
            if (earlier != written.constEnd()) {
                replaced = *earlier;
            } else if (looking) {
                const QFileInfo there(destination + QLatin1Char('/') + path);
                if (there.isFile() && !there.isSymLink())
                    replaced = quint64(there.size());
            }
            space.write(volume, info.uncompressedSize, replaced);
            written.insert(key, info.uncompressedSize);
        }
        if (space.fits(&message))
            return true;
    }
    m_LackedSpace = true;
    // Told as a write the volume would refuse for want of room.
    setError(QStringLiteral("zepUnzip.unzip error: %1").arg(message), ENOSPC);
    return false;
}

void zepUnzip::setZipProgress(int reg, qint64 bytes)
{
}

void zepUnzip::unzipSlot()
{
    if (!m_Open)
        setError(QStringLiteral("slot unzip().zip file has not been created"));
    else
        unzip(QString());
    emit finished();
    emit complete(objectName());
}

bool zepUnzip::zipDirList(QString archivePath, QStringList sets, QString strip, QString ignored)
{
    traceEnter(QStringLiteral("zipDirList"), QString());
    m_WriteErrno = 0;
    m_Damaged = false;
    writeLog(sets.join(QStringLiteral("\r\n")));

    // Written beside the target and renamed over it once complete; what a
    // killed run left in its folder goes first.
    zepReplacingFile out(archivePath);
    out.sweepFirst();
    if (!out.open()) {
        setError(QStringLiteral("Couldn't open %1: %2").arg(archivePath, out.errorString()), out.errorNumber());
        return traceFalse(*this);
    }
    QFile &file = out.file();
    QuaZip zip(&file);
    zip.setAutoClose(false);
    // Names made on this system: a restore reads an unflagged name from
    // such an archive as the bytes it is.
    zip.setOsCode(kMadeOnUnix);
    // A failed write of the archive: its reason and error number, taken
    // before anything else can change errno.
    const auto writeFailed = [&] {
        const int error = errno;
        setError(writeFailure(archivePath, file), error);
    };
    if (!zip.open(QuaZip::mdCreate)) {
        qWarning("testCreate(): zip.open(): %d", zip.getZipError());
        const int error = errno;
        setError(QStringLiteral("Couldn't open %1: %2").arg(archivePath, zepUtility::failureReason(file)), error);
        return traceFalse(*this, QStringLiteral("false - ") + QString::number(zip.getZipError()));
    }
    zip.setComment(QStringLiteral("Test comment"));

    // Nor the archive it replaces, nor its temporary file.
    const QString archiveAbsolute = QFileInfo(archivePath).absoluteFilePath();
    const QString archiveCanonical = QFileInfo(archivePath).canonicalFilePath();

    QByteArray chunk(int(kCopyChunk), Qt::Uninitialized);
    // One file into the archive; false (the reason reported) when it
    // cannot be read or added.
    const auto add = [&](const QString &folder, const zwFolderHandle &in, const QString &fileName,
                         const QString &relative) {
        const QString absolute = folder + QLatin1Char('/') + relative;
        // A copy a killed writer left is no file of the unit.
        if (fileName == archivePath || zepReplacingFile::isTemporaryName(fileName) || absolute == archiveAbsolute
            || (!archiveCanonical.isEmpty() && !zepFileName::holdsBytes(absolute)
                && QFileInfo(absolute).canonicalFilePath() == archiveCanonical))
            return true;
        // Opened by the bytes of its name in the folder held.
        const int fd = in.openForReading(zepFileName::encode(fileName).constData());
        QFile source;
        if (fd < 0 || !source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            const QString reason = fd < 0 ? qt_error_string(errno) : zepUtility::failureReason(source);
            zwFolderHandle::closeFile(fd);
            qWarning("testCreate(): inFile.open(): %s", qPrintable(reason));
            reportError(QStringLiteral("Couldn't open %1: %2").arg(zepFileName::shown(absolute), reason), false, 0);
            return false;
        }
        QString name = absolute;
        if (!strip.isEmpty())
            name.remove(strip, Qt::CaseSensitive);
        // A UTF-8 name is flagged so; any other goes as its bytes,
        // unflagged (Latin-1 carries each byte as itself). QuaZip sets the
        // flag only when the archive opens: minizip's own is set for each
        // entry.
        const bool utf8 = !zepFileName::holdsBytes(name);
        zip.setUtf8Enabled(utf8);
        if (utf8) {
            zipSetFlags(zip.getZipFile(), ZIP_ENCODING_UTF8);
        } else {
            zipClearFlags(zip.getZipFile(), ZIP_ENCODING_UTF8);
            zip.setFileNameCodec("ISO-8859-1");
        }
        QuaZipNewInfo newInfo(utf8 ? name : QString::fromLatin1(zepFileName::encode(name)));
        // The time and rights of the file open.
        const QFileInfo opened(QString::fromStdString(zwFolderHandle::descriptorPath(fd)));
        newInfo.dateTime = opened.lastModified();
        newInfo.setPermissions(opened.permissions());
        zip.setZip64Enabled(source.size() >= kZip64Threshold);
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, newInfo, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
            qWarning("testCreate(): outFile.open(): %d", entry.getZipError());
            writeFailed();
            return false;
        }
        for (;;) {
            const qint64 got = source.read(chunk.data(), kCopyChunk);
            if (got < 0) {
                // A short archive must not pass for a complete one.
                qWarning("testCreate(): inFile.read(): %s", qPrintable(source.errorString()));
                reportError(QStringLiteral("Couldn't read %1: %2")
                                .arg(zepFileName::shown(absolute), zepUtility::failureReason(source)),
                            false, 0);
                return false;
            }
            if (got > 0 && entry.write(chunk.constData(), got) != got) {
                qWarning("testCreate(): outFile.putChar(): %d", entry.getZipError());
                writeFailed();
                return false;
            }
            if (got < kCopyChunk)
                break;
        }
        if (entry.getZipError() != UNZ_OK) {
            qWarning("testCreate(): outFile.putChar(): %d", entry.getZipError());
            writeFailed();
            return false;
        }
        entry.close();
        if (entry.getZipError() != UNZ_OK) {
            qWarning("testCreate(): outFile.close(): %d", entry.getZipError());
            writeFailed();
            return false;
        }
        return true;
    };

    // Each set's folder is held, and its files found and opened below it
    // by the bytes of their names: a name that is no UTF-8 is backed up
    // under its own bytes, never left out; a folder that cannot be read
    // fails the archive, naming it.
    for (const QString &set : std::as_const(sets)) {
        QStringList parts = set.split(QLatin1Char('|'));
        const QString folder = QDir::cleanPath(parts.takeFirst());
        // A missing folder adds nothing.
        if (!QFileInfo(folder).isDir())
            continue;
        zwFolderHandle held;
        bool added = true;
        QString unreadable;
        if (!held.open(QFile::encodeName(zepDevicePath::realPath(folder)).constData())) {
            const int error = errno;
            reportError(QStringLiteral("Couldn't read %1: %2").arg(folder, qt_error_string(error)), false, 0);
            return traceFalse(*this);
        }
        const bool walked = zepUtility::walkFileNames(
            held, parts,
            [&](const zwFolderHandle &in, const QString &name, const QString &relative) {
                added = add(folder, in, name, relative);
                return added;
            },
            &unreadable);
        if (!added)
            return traceFalse(*this);
        if (!walked) {
            const int error = errno;
            const QString where = unreadable.isEmpty() ? folder : folder + QLatin1Char('/') + unreadable;
            reportError(QStringLiteral("Couldn't read %1: %2").arg(zepFileName::shown(where), qt_error_string(error)),
                        false, 0);
            return traceFalse(*this);
        }
    }

    zip.close();
    int error = errno;
    QString reason;
    if (zip.getZipError() == UNZ_OK && !out.commit()) {
        reason = out.errorString();
        error = out.errorNumber();
    }
    if (zip.getZipError() != UNZ_OK || !reason.isEmpty()) {
        qWarning("testCreate(): zip.close(): %d", zip.getZipError());
        setError(QStringLiteral("Couldn't write %1: %2")
                     .arg(archivePath, reason.isEmpty() ? zepUtility::failureReason(file) : reason),
                 error);
        return traceFalse(*this);
    }
    traceReturn(QStringLiteral("true"));
    return true;
}
