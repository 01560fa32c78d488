// Edition, program folder, folder walks, key = value parsing, XML layout.
#include "zepUtility.h"
#include "zepFileName.h"
#include "zepXmlGuard.h"
#include "zwIniSnapshot.h"
#include "zwProgramDir.h"
#include "zwFolderHandle.h"
#include "zwPrivateTemp.h"
#include "zwSyncVolume.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <string>

// Gives the program its own folder, version and edition, walks folder trees, and shapes text and
// paths for logs and messages. Sizing, listing and deleting share walk(), a breadth-first queue
// whose mode decides what happens to each file; rmdir() then removes the folders it reports.
// walkFileNames() makes a similar walk through an open folder handle and hands each match to a
// callback. The remaining methods are small helpers that wrap saving, syncing and the private
// temporary folder.
zepUtility::zepUtility()
    : zepBase(nullptr)
{
    setObjectName(QStringLiteral("zepUtility"));
}

QString zepUtility::getSKU()
{
    zwIniSnapshot version(getAppDir() + QStringLiteral("/version.conf"));
    const QString sku = version.settings().value(QStringLiteral("SKU"), QStringLiteral("NA")).toString();
    // A key that is present but empty yields the empty text, not the default, so it is turned into
    // NA here.
    return sku.isEmpty() ? QStringLiteral("NA") : sku;
}

QString zepUtility::getAppDir()
{
    const std::string dir = zwProgramDir();
    if (dir.empty())
        return QDir::currentPath();
    // Asked for at every trace block: an absolute folder's clean form is
    // worked out once (a relative one follows the current directory).
    thread_local std::string lastDir;
    thread_local QString lastClean;
    // The cache is kept per thread, so it needs no lock. A changed program folder fails the
    // comparison and is worked out again.
    if (dir.front() == '/' && dir == lastDir && !lastClean.isEmpty())
        return lastClean;
    const QString clean = QDir::cleanPath(QDir(QString::fromStdString(dir)).absolutePath());
    if (dir.front() == '/') {
        lastDir = dir;
        lastClean = clean;
    }
    return clean;
}

QString zepUtility::getAppName()
{
    return QCoreApplication::applicationName();
}

QString zepUtility::getAppVersion()
{
    return QCoreApplication::applicationVersion();
}

QString zepUtility::normalizePath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // On systems without drive letters cleanPath() cuts "C:/" to "C:", and the slash is put back
    // below. A bare "C:" had no separator and stays as it is.
    QString clean = QDir::cleanPath(path);
    // A drive-letter root keeps its separator, as cleanPath does on Windows.
    if (clean.size() == 2 && clean.at(1) == QLatin1Char(':') && clean.at(0).isLetter()
        && path.size() > 2)
        clean += QLatin1Char('/');
    return clean;
}

QString zepUtility::stripNonAscii(QString text)
{
    QString out;
    out.reserve(text.size());
    // Characters are dropped, not replaced, so "Zoë" becomes "Zo" and two different names may end
    // up equal.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            out += c;
    }
    return out;
}

QString zepUtility::prettyPrintXml(QString xml)
{
    // The indentation stops growing at kMaxIndentLevels, so each line costs
    // at most a fixed indentation beside what the document itself holds:
    // time and memory stay linear in the document, however deep it nests.
    static const QString spaces(kMaxIndentLevels * 3, QLatin1Char(' '));
    const auto indentation = [](qsizetype depth) {
        return QStringView(spaces).left(qMin(depth, qsizetype(kMaxIndentLevels)) * 3);
    };
    QString result;
    // Its entities are never expanded into the log, nor its attributes
    // compared with each other.
    if (zepXmlGuard::check(xml, zepXmlGuard::Nesting::Any, zepXmlGuard::DocumentTypes::Bare)
        != zepXmlGuard::Refusal::None)
        return result;
    // Holds a start tag and its text until the next tag shows whether the element has children.
    // For <a><b>x</b></a>, <a> goes out on a line of its own when <b> starts, while <b>x</b> stays
    // on one line, indented by three spaces. Attributes are not written, nor is text that follows
    // a child element.
    QString pending;
    bool hasPending = false;
    qsizetype depth = 0;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Malformed XML ends the layout here, and the lines finished so far are returned.
        if (reader.hasError())
            break;
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (hasPending) {
                result += pending;
                result += QStringLiteral("\r\n");
                hasPending = false;
            }
            pending.clear();
            pending += indentation(depth);
            pending += QLatin1Char('<');
            pending += reader.name();
            pending += QLatin1Char('>');
            hasPending = true;
            ++depth;
            break;
        case QXmlStreamReader::Characters:
            if (hasPending)
                pending += reader.text().trimmed();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (hasPending) {
                result += pending;
                hasPending = false;
            } else {
                result += indentation(depth);
            }
            result += QStringLiteral("</");
            result += reader.name();
            result += QStringLiteral(">\r\n");
            break;
        default:
            break;
        }
    }
    return result;
}

bool zepUtility::walk(const QString &start, const QStringList *patterns, WalkMode mode,
                      QFileInfoList *files, qint64 *size, QStringList *folders)
{
    // A start that is no folder counts as a finished walk with the outputs untouched, so callers
    // see an empty list or a size of zero.
    const QString root = normalizePath(start);
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir())
        return true;
    // Deleting through a link to a folder would empty the link's target.
    if (mode == WalkMode::Remove && rootInfo.isSymLink())
        return true;

    // The queue is both the work still to do and the list of folders found. A parent always stands
    // before its subfolders, which rmdir() relies on.
    QStringList queue{root};
    for (qsizetype index = 0; index < queue.size(); ++index) {
        QDir dir(queue.at(index));
        if (!dir.exists())
            return false;
        // AllDirs lists subfolders whatever the name patterns say, so patterns narrow the files
        // and never the depth of the walk.
        QDir::Filters filters = QDir::Files | QDir::AllDirs | QDir::NoSymLinks;
        if (patterns) {
            filters |= QDir::NoDotAndDotDot;
            dir.setNameFilters(*patterns);
        }
        dir.setFilter(filters);
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        const QFileInfoList entries = dir.entryInfoList();
        for (const QFileInfo &entry : entries) {
            // Skipping links keeps the walk inside the tree and free of loops, and in Remove mode
            // spares what they point to.
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                const QString name = entry.fileName();
                if (name != QLatin1String(".") && name != QLatin1String(".."))
                    queue.append(entry.filePath());
                continue;
            }
            if (!entry.isFile())
                continue;
            switch (mode) {
            case WalkMode::List:
                files->append(entry);
                break;
            case WalkMode::Size:
                writeLog(QStringLiteral("    getDirSize.file %1.size.%2")
                             .arg(entry.filePath(), QString::number(entry.size())));
                *size += entry.size();
                break;
            case WalkMode::Remove:
                writeLog(QStringLiteral("    rmdir.deleting.file %1...").arg(entry.filePath()));
                QFile::remove(entry.filePath());
                break;
            }
        }
    }
    if (folders)
        *folders = queue;
    return true;
}

void zepUtility::rmdir(QString path)
{
    QStringList folders;
    // When the walk breaks off, no folder is removed, though files deleted before that point are
    // gone.
    if (!walk(path, nullptr, WalkMode::Remove, nullptr, nullptr, &folders))
        return;
    // Goes from the last folder back, so children go before parents: r, r/a, r/a/b are removed as
    // r/a/b, r/a, r. QDir::rmdir() takes only empty folders, so one that still holds a file or a
    // link stays, and so do its parents.
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QString folder = folders.at(i);
        if (!QFileInfo(folder).isDir())
            break;
        writeLog(QStringLiteral("    rmdir.deleting.directory %1...").arg(folder));
        QDir().rmdir(folder);
    }
}

qint64 zepUtility::getDirSize(QString path)
{
    qint64 size = 0;
    // The result is not looked at: if a folder vanishes during the walk, the sum reached so far is
    // returned.
    walk(path, nullptr, WalkMode::Size, nullptr, &size, nullptr);
    return size;
}

QFileInfoList zepUtility::listFiles(QString path)
{
    QFileInfoList files;
    walk(path, nullptr, WalkMode::List, &files, nullptr, nullptr);
    return files;
}

QFileInfoList zepUtility::listFilesFiltered(QString path, QStringList patterns)
{
    QFileInfoList files;
    walk(path, &patterns, WalkMode::List, &files, nullptr, nullptr);
    return files;
}

bool zepUtility::walkFileNames(const zwFolderHandle &folder, const QStringList &patterns, const FileVisit &each,
                               QString *unreadable)
{
    // The expressions are anchored, so a pattern must cover the whole name: "*.txt" takes "a.txt"
    // but not "a.txt.bak". No patterns at all means every file.
    QList<QRegularExpression> wanted;
    for (const QString &pattern : patterns)
        wanted.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                         QRegularExpression::CaseInsensitiveOption));
    const auto matches = [&wanted](const QString &name) {
        if (wanted.isEmpty())
            return true;
        for (const QRegularExpression &pattern : std::as_const(wanted)) {
            if (pattern.match(name).hasMatch())
                return true;
        }
        return false;
    };
    // Breadth-first as walk(): a folder's own files in name order ignoring
    // case, then its subfolders in that order.
    QStringList queue{QString()};
    for (qsizetype index = 0; index < queue.size(); ++index) {
        // Empty for the start folder itself, otherwise a path relative to it. Each folder is
        // reached from the caller's handle again, so the queue holds names and not open folders.
        const QString relative = queue.at(index);
        zwFolderHandle below;
        std::vector<std::string> entries;
        if (!below.openBelow(folder, zepFileName::encode(relative).constData(), false) || !below.list(entries)) {
            // Set only when a folder cannot be opened or listed. A callback that stops the walk
            // also gives false but leaves this untouched.
            if (unreadable)
                *unreadable = relative;
            return false;
        }
        QStringList names;
        for (const std::string &entry : entries) {
            // Leaves out "." and "..", which would make the walk loop or climb, and with them
            // every hidden file and folder.
            if (!entry.empty() && entry.front() != '.')
                names.append(zepFileName::decode(entry));
        }
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            const int folded = a.compare(b, Qt::CaseInsensitive);
            // Names that differ only in case are ordered by their exact characters, so "A.txt"
            // comes before "a.txt" and the order does not depend on how the folder lists them.
            return folded != 0 ? folded < 0 : a < b;
        });
        const QString prefix = relative.isEmpty() ? QString() : relative + QLatin1Char('/');
        for (const QString &name : std::as_const(names)) {
            switch (below.entry(zepFileName::encode(name).constData())) {
            case zwFolderHandle::Entry::Folder:
                queue.append(prefix + name);
                break;
            case zwFolderHandle::Entry::File:
                // Patterns are tried on the readable form, while the callback gets the decoded
                // name, which encodes back to the entry on disk.
                if (matches(zepFileName::readable(name)) && !each(below, name, prefix + name))
                    return false;
                break;
            default:
                break;
            }
        }
    }
    return true;
}

QMap<QString, QString> zepUtility::parseKeyValues(QString text)
{
    QMap<QString, QString> pairs;
    text.remove(QLatin1Char('\r'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // The test for "=" guarantees that a second part exists below: "key=" splits into "key"
        // and an empty value.
        if (line.isEmpty() || !line.contains(QLatin1Char('=')))
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        // Keys are stored in lower case, so look them up that way: " SKU = X1 " becomes "sku" with
        // "X1". A later line with the same key replaces the earlier one.
        pairs.insert(parts.at(0).trimmed().toLower(), parts.at(1).trimmed());
    }
    return pairs;
}

void zepUtility::testLogLoop()
{
    for (int pass = 0; pass < 60; ++pass) {
        QElapsedTimer timer;
        timer.start();
        // Spins without sleeping, so the calling thread is busy for about a minute over the 60
        // passes.
        while (timer.elapsed() < 1000) {
        }
        const QString line = QStringLiteral(">TEST-Signal/Slog: Loop value=%1").arg(pass);
        qDebug().noquote() << line;
        writeLog(line);
    }
}

QString zepUtility::failureReason(const QFileDevice &file)
{
    // Taken first, because the calls below may change errno. Call this straight after the failure,
    // before anything else touches the system.
    const int saved = errno;
    const QString text = file.errorString();
    // Qt's text is used only when it says something; otherwise the system's text for the saved
    // errno stands in.
    if (file.error() != QFileDevice::NoError && !text.isEmpty() && text != QLatin1String("Unknown error"))
        return text;
    return qt_error_string(saved);
}

bool zepUtility::commitSaveFile(QSaveFile &file, QString *reason)
{
    if (!file.isOpen()) {
        if (reason)
            *reason = failureReason(file);
        return false;
    }
    // Flushing first brings out a write error, such as a full disk, while its text can still be
    // read and the old file is still in place.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        // Taken before cancelWriting() puts its own text in its place.
        if (reason)
            *reason = failureReason(file);
        file.cancelWriting();
        // Closes the file; the temporary one is removed, nothing renamed.
        file.commit();
        return false;
    }
    if (file.commit())
        return true;
    if (reason)
        *reason = failureReason(file);
    return false;
}

bool zepUtility::syncVolume(const QString &path, QString *error, int *errorNumber)
{
    // An empty path means there is nothing to sync and counts as success; error and errorNumber
    // are not written then.
    if (path.isEmpty())
        return true;
    const int failure = zwSyncVolume(QFile::encodeName(path).constData());
    if (failure != 0 && error)
        *error = qt_error_string(failure);
    // Written on success too, as 0, whereas the text is set only on failure.
    if (errorNumber)
        *errorNumber = failure;
    return failure == 0;
}

QString zepUtility::privateTempFolderPath()
{
    return QDir::cleanPath(QFile::decodeName(zwPrivateTempName().c_str()));
}

QString zepUtility::privateTempFolder()
{
    return QFile::decodeName(zwPrivateTempPath().c_str());
}

bool zepUtility::holdPrivateTempFolder(zwFolderHandle &held)
{
    return zwHoldPrivateTemp(held);
}

QString zepUtility::shownPath(const QString &path)
{
    if (!zwFolderHandle::isHeldPath(QFile::encodeName(path).constData()))
        return path;
    // "/proc/self/fd/<n>", then what lies below it (which may not exist).
    const qsizetype below = path.indexOf(QLatin1Char('/'), qsizetype(sizeof "/proc/self/fd/" - 1));
    // Only the descriptor part is resolved, so the rest need not exist. If descriptor 7 is open on
    // /media/unit, /proc/self/fd/7/sub/x is shown as /media/unit/sub/x.
    const QString real = QFileInfo(below < 0 ? path : path.left(below)).canonicalFilePath();
    if (real.isEmpty())
        return path;
    return below < 0 ? real : real + path.mid(below);
}

QString zepUtility::selfUpdateFolder()
{
    const QString temp = privateTempFolder();
    // Without a temporary folder the answer stays empty; appending would give "/Download" at the
    // root of the file system.
    return temp.isEmpty() ? QString() : temp + QStringLiteral("/Download");
}
