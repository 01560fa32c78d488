// Backup of a car unit into one zip archive (.mbk), its restore onto a unit
// of the same product, and the shell-output helpers of the device object.
//
// A restore checks the name of every entry before it writes anything: one
// entry that could not go onto the unit (a name leading out of it, a link,
// a file where another entry needs a folder) refuses the whole archive, so
// the unit is left exactly as it was.
#include "zepPnd.h"

#include "zepArchiveFile.h"
#include "zepDevicePath.h"
#include "zepFailure.h"
#include "zepFileName.h"
#include "zepFolderChain.h"
#include "zepReplacingFile.h"
#include "zepTraceFalse.h"
#include "zepUnzip.h"
#include "zepUtility.h"
#include "zwFolderHandle.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QProcess>

#include <cerrno>

#include <quazip.h>
#include <quazipfile.h>

namespace {

constexpr qint64 kRestoreBlock = 64 * 1024;

// Files of the unit that a restore leaves as they are: its identity and the
// navigation and favourites settings, matched anywhere in the name.
const char *const kRestoreSkips[] = {"unit_id.dat", "vehiclenav.set", "vehiclenav.tmp", "tapvanesettings.set",
                                     "tapvanesettings.tmp"};

bool skippedOnRestore(const QString &name)
{
    const QString lower = name.toLower();
    for (const char *skip : kRestoreSkips) {
        if (lower.contains(QLatin1String(skip)))
            return true;
    }
    return false;
}

QString zipReason(int code)
{
    return code == UNZ_CRCERROR ? QStringLiteral("CRC mismatch") : QStringLiteral("zip error %1").arg(code);
}

// Why the entry `info` cannot be restored onto the unit (its folder `unit`
// cannot hold a name of it, see zepFileName), or an empty text; `relative`
// gets its path below the unit's root. `files` (lower-case path
// to the entry's own path) and `folders` gather the entries met so far (the
// unit is case-blind): a file where another entry needs a folder, a folder
// where another entry is a file, or two files whose names differ only in
// case could not all be written.
QString unsafeEntry(const QuaZipFileInfo64 &info, const zepFileName::Folder &unit, QString &relative,
                    QHash<QString, QString> &files, QSet<QString> &folders)
{
    if (info.name.contains(QChar(0)))
        return QStringLiteral("its name holds a zero character");
    if (!zepUnzip::safeEntryPath(info.name, &relative))
        return QStringLiteral("its name leads out of the unit");
    if (info.isSymbolicLink())
        return QStringLiteral("it is a symbolic link");
    if (const QString why = zepFileName::pathRefusal(relative, unit); !why.isEmpty())
        return why;
    const QString lower = relative.toLower();
    for (qsizetype cut = lower.indexOf(QLatin1Char('/')); cut >= 0; cut = lower.indexOf(QLatin1Char('/'), cut + 1)) {
        const QString above = lower.left(cut);
        if (files.contains(above))
            return QStringLiteral("another entry is a file where its folder must be");
        folders.insert(above);
    }
    const bool folderEntry = info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
    if (folderEntry ? files.contains(lower) : folders.contains(lower))
        return folderEntry ? QStringLiteral("another entry is a file of that name")
                           : QStringLiteral("another entry needs a folder of that name");
    if (folderEntry) {
        folders.insert(lower);
        return QString();
    }
    // The same name twice is one file, the later entry's.
    const auto earlier = files.constFind(lower);
    if (earlier != files.constEnd() && *earlier != relative)
        return QStringLiteral("its name differs from entry %1 only in case").arg(*earlier);
    files.insert(lower, relative);
    return QString();
}

} // namespace

QString zepPnd::notConnectedNote()
{
    return QStringLiteral(" (the unit is no longer connected)");
}

bool zepPnd::connectedForBackup()
{
    if (isConnected())
        return true;
    reportError(QStringLiteral("Pnd is NOT connected to PC!"), false, 1056);
    return traceFalse(*this);
}

bool zepPnd::saveBackup(QString path)
{
    traceEnter(QStringLiteral("saveBackup"), path);
    try {
        if (!connectedForBackup())
            return false;
        const QString drive = QFileInfo(getUnitDrive()).absoluteFilePath();
        // Names are relative to the unit's root, so the root text ends with "/".
        const QString root = drive.endsWith(QLatin1Char('/')) ? drive : drive + QLatin1Char('/');

        const QList<QPair<QString, QString>> selections = {
            {QStringLiteral("APP"), QStringLiteral("*.set|*.tmp")},
            {QStringLiteral("UDS"), QStringLiteral("*.*")},
            {QStringLiteral("USR"), QStringLiteral("*.*")},
            {QStringLiteral("SYS/USBTRANS"), QStringLiteral("*.dat")},
        };
        QStringList sets;
        for (const auto &selection : selections) {
            const QString wanted = root + selection.first;
            const QString folder = zepDevicePath::resolveOnDrive(drive, wanted);
            // A linked folder would bring files from elsewhere into the backup.
            if (folder.isEmpty() || zepDevicePath::hasLink(drive, folder)) {
                writeLog(QStringLiteral("Skipped %1: it is a link or leads off the unit").arg(wanted));
                continue;
            }
            sets.append(folder + QLatin1Char('|') + selection.second);
        }
        writeLog(QStringLiteral("----Bacup Filter----\r\n%1").arg(sets.join(QStringLiteral("\r\n"))));

        zepUnzip zip;
        if (!zip.zipDirList(path, sets, root, QString())) {
            // The writer leaves its reason in its own error record.
            const QString reason = zip.errorString().isEmpty() ? zip.lastError() : zip.errorString();
            QString text = QStringLiteral("Problems creating %1 : %2").arg(path, reason);
            // The unit gone while it was read, or no room here for the archive.
            quint32 code = zepFailure::codeOf(zip.writeErrno(), zepFailure::OnComputer, 0);
            if (!isConnected()) {
                code = zepFailure::kNotConnected;
                text += notConnectedNote();
            }
            reportError(text, false, code);
            return traceFalse(*this);
        }
        traceReturn(QStringLiteral("true"));
        return true;
    } catch (const QString &text) {
        traceReturn(QStringLiteral("false"));
        reportError(text, true, 0);
    }
    return false;
}

bool zepPnd::restoreBackup(QString path)
{
    traceEnter(QStringLiteral("restoreBackup"), path);
    try {
        if (!connectedForBackup())
            return false;
        const QString drive = QFileInfo(getUnitDrive()).absoluteFilePath();
        // Every failure is raised with the code of its cause; a unit that is
        // gone is the cause, whatever the failed call said.
        const auto fail = [this](QString text, quint32 code) {
            if (!isConnected()) {
                code = zepFailure::kNotConnected;
                text += notConnectedNote();
            }
            reportError(text, true, code);
        };
        const auto damaged = [&](const QString &text) { fail(text, zepFailure::kDamaged); };
        const auto writeFailed = [&](const QString &text, int error) {
            fail(text, zepFailure::codeOf(zepFailure::errorAt(error, drive), zepFailure::OnDevice, 0));
        };

        // Read through a window: the walk below seeks and reads in small
        // pieces for every entry.
        zepArchiveFile archive(path);
        archive.open(QIODevice::ReadOnly);
        QuaZip zip(&archive);
        zip.setFileNameCodec("IBM866");
        if (!zip.open(QuaZip::mdUnzip))
            damaged(QStringLiteral("unzip(): open(): %1").arg(zip.getZipError()));

        // Names as the backup writes them (zepUnzip::backupEntry).
        auto entryInfo = [&]() {
            QuaZipFileInfo64 info;
            if (const int error = zepUnzip::backupEntry(zip, info); error != UNZ_OK)
                damaged(QStringLiteral("unzip(): getCurrentFileInfo(): %1").arg(error));
            return info;
        };
        // Walking the entries must end at the end of the list, not on an error.
        auto checkWalk = [&]() {
            if (zip.getZipError() != UNZ_OK)
                damaged(QStringLiteral("unzip(): getCurrentFileInfo(): %1").arg(zip.getZipError()));
        };

        // Every name before anything is written: one entry that cannot go
        // onto the unit refuses the archive, and the unit stays as it was.
        QStringList relatives;
        {
            QHash<QString, QString> files;
            QSet<QString> folders;
            const zepFileName::Folder unit = zepFileName::folderAt(drive, true);
            for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
                const QuaZipFileInfo64 info = entryInfo();
                QString relative;
                const QString why = unsafeEntry(info, unit, relative, files, folders);
                if (!why.isEmpty())
                    fail(QStringLiteral("Can not restore %1: entry %2 can not be written onto the unit (%3); nothing was "
                                        "restored")
                             .arg(path, zepUnzip::shownName(info.name), why),
                         zepFailure::kUnsafeEntry);
                relatives.append(relative);
            }
            checkWalk();
        }

        // Identity: the first entry naming the identity file.
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            const QuaZipFileInfo64 info = entryInfo();
            if (!info.name.toLower().contains(QLatin1String("unit_id.dat")))
                continue;
            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::ReadOnly))
                damaged(QStringLiteral("testRead(): file.open(): %1").arg(entry.getZipError()));
            const QByteArray bytes = entry.readAll();
            if (entry.getZipError() != UNZ_OK)
                damaged(QStringLiteral("testRead(): file.getFileName(): %1").arg(entry.getZipError()));
            if (!entry.atEnd()) {
                qDebug() << "testRead(): read all but not EOF";
                damaged(QStringLiteral("testRead(): file.getFileName(): %1").arg(entry.getZipError()));
            }
            entry.close();
            if (entry.getZipError() != UNZ_OK)
                damaged(QStringLiteral("testRead(): file.getFileName(): %1").arg(zipReason(entry.getZipError())));
            const int end = bytes.indexOf('\0');
            const QString text = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
            zepUtility utility;
            const QString serial = utility.parseKeyValues(text).value(QStringLiteral("serial number"));
            const QString backupId = serial.left(4);
            const QString unitId = m_SerialNumber.left(4);
            if (backupId != unitId) {
                fail(QStringLiteral("Can not restore backup with ID=%1 to unit with ID=%2").arg(backupId, unitId), 0);
            }
            break;
        }
        checkWalk();

        QByteArray buffer(int(kRestoreBlock), Qt::Uninitialized);
        // Every folder is reached from the unit's root the device's way:
        // names case-blind, by their bytes, no link followed or written
        // through (an entry behind one is skipped); the entries of one
        // folder share it.
        zepFolderChain folders(drive, drive, zepFolderChain::Walk::Device);
        QSet<QString> swept;
        qsizetype index = 0;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            const QuaZipFileInfo64 info = entryInfo();
            // The same walk as the check's: the names it checked, in order.
            const QString relative = relatives.at(index++);
            if (skippedOnRestore(info.name)) {
                writeLog(QStringLiteral("Skipped %1").arg(zepUnzip::shownName(info.name)));
                continue;
            }
            const bool folderEntry = info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
            QStringList parts = relative.split(QLatin1Char('/'));
            const QString fileName = folderEntry ? QString() : parts.takeLast();
            const QString parent = parts.isEmpty() ? drive : drive + QLatin1Char('/') + parts.join(QLatin1Char('/'));
            const QString throughLink =
                QStringLiteral("Skipped %1: a link or a path off the unit").arg(zepUnzip::shownName(info.name));
            const zwFolderHandle *held = folders.reach(parts, true);
            if (!held) {
                const int error = errno;
                if (error == ELOOP) {
                    writeLog(throughLink);
                    continue;
                }
                writeFailed(QStringLiteral("Couldn't create folder %1: %2")
                                .arg(zepFileName::shown(parent), qt_error_string(error)),
                            error);
            }
            if (folderEntry)
                continue;
            const QString name = zepFolderChain::deviceName(*held, fileName);
            const QString target = zepFileName::shown(parent + QLatin1Char('/') + name);
            if (held->entry(zepFileName::encode(name).constData()) == zwFolderHandle::Entry::Link) {
                writeLog(throughLink);
                continue;
            }

            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::ReadOnly)) {
                qDebug("testRead(): file.open(): %d", entry.getZipError());
                damaged(QStringLiteral("testRead(): file.open(): %1").arg(entry.getZipError()));
            }
            // The old file stays until the new content is complete and checked.
            // Not synced file by file: the unit is synced once at the end.
            zepReplacingFile out(*held, name, parent);
            // What a killed restore left in the folders it writes goes first.
            out.sweepFirst(&swept);
            if (!out.open())
                writeFailed(QStringLiteral("Couldn't open %1: %2").arg(target, out.errorString()), out.errorNumber());
            qint64 copied = 0;
            while (!entry.atEnd()) {
                const qint64 got = entry.read(buffer.data(), kRestoreBlock);
                if (got <= 0) {
                    damaged(QStringLiteral("Couldn't read %1: %2")
                                .arg(info.name, got < 0 ? entry.errorString() : QStringLiteral("unexpected end of data")));
                }
                if (out.file().write(buffer.constData(), got) != got) {
                    const int error = errno;
                    writeFailed(QStringLiteral("Couldn't write %1: %2").arg(target, zepUtility::failureReason(out.file())),
                                error);
                }
                copied += got;
            }
            entry.close();
            if (entry.getZipError() != UNZ_OK)
                damaged(QStringLiteral("Couldn't read %1: %2").arg(info.name, zipReason(entry.getZipError())));
            if (quint64(copied) != info.uncompressedSize)
                damaged(QStringLiteral("Couldn't read %1: unexpected end of data").arg(info.name));
            if (!out.commit())
                writeFailed(QStringLiteral("Couldn't write %1: %2").arg(target, out.errorString()), out.errorNumber());
        }
        checkWalk();
        // Only what reached the unit counts as restored.
        QString reason;
        int error = 0;
        if (!zepUtility::syncVolume(drive, &reason, &error))
            writeFailed(QStringLiteral("Couldn't write %1: %2").arg(drive, reason), error);
        traceReturn(QStringLiteral("true"));
        return true;
    } catch (const QString &) {
        // The raise has recorded and traced the reason already.
    } catch (...) {
        reportError(QStringLiteral("restoreBackup(): unknown exception"), false, 0);
    }
    return traceFalse(*this);
}

QStringList zepPnd::splitLines(QString text)
{
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

QStringList zepPnd::splitDoubleDash(QString text)
{
    QStringList parts = text.split(QStringLiteral("--"));
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

QString zepPnd::qrepValue(QString output, QString key, QChar separator)
{
    traceEnter(QStringLiteral("qrepValue"), QStringLiteral("--data--, %1, %2").arg(key, QString(separator)));
    writeLog(QStringLiteral("----data value----\r\n%1").arg(output));
    QString value;
    for (const QString &line : splitLines(output)) {
        QStringList fields = line.split(separator);
        if (fields.size() < 2)
            continue;
        if (fields.at(0).trimmed().contains(key, Qt::CaseInsensitive))
            value = fields.at(1).trimmed();
    }
    writeLog(value);
    traceReturn(QStringLiteral("true"));
    return value;
}

QStringList zepPnd::grep(QString output, QString pattern, int count, int mode)
{
    const QStringList lines = splitLines(output);
    traceEnter(QStringLiteral("grep"), QStringLiteral("%1, %2, %3").arg(pattern).arg(count).arg(mode));
    QStringList result;
    if (count == 0) {
        for (const QString &line : lines) {
            if (line.contains(pattern))
                result.append(line);
        }
        writeLog(result.join(QStringLiteral("\r\n")));
        traceReturn(QStringLiteral("true"));
        return result;
    }

    const qsizetype size = lines.size();
    const qsizetype n = qsizetype(count) + 1;
    QString traced;
    for (qsizetype i = 0; i < size; ++i) {
        if (!lines.at(i).contains(pattern, Qt::CaseInsensitive))
            continue;
        qsizetype first = 0;
        qsizetype last = 0; // one past the window
        if (mode == 1) {
            first = qMax<qsizetype>(0, i - n);
            last = i;
        } else if (mode == 2) {
            first = i;
            last = qMin(size, i + n);
        } else if (mode == 3) {
            first = qMax<qsizetype>(0, i - n);
            last = qMin(size, first + 2 * n);
        } else {
            continue; // no window for other modes
        }
        QStringList window;
        for (qsizetype j = first; j < last; ++j)
            window.append(lines.at(j));
        const QString joined = window.join(QStringLiteral("\r\n"));
        result.append(joined);
        traced += joined + QStringLiteral("\r\n----------\r\n");
    }
    writeLog(traced);
    traceReturn(QStringLiteral("true"));
    return result;
}

bool zepPnd::plist(QString volume, QMap<QString, QString> &properties)
{
    const QString target =
        volume.contains(QLatin1String("/Volumes")) ? volume : QStringLiteral("/Volumes/%1").arg(volume);
    // The volume goes to the program as one argument: no command line to split.
    QProcess process;
    process.start(QStringLiteral("diskutil"), {QStringLiteral("info"), QStringLiteral("-plist"), target});
    QString output;
    if (process.waitForStarted()) {
        process.closeWriteChannel();
        if (!process.waitForFinished(30000))
            process.kill();
        output = QString::fromUtf8(process.readAllStandardOutput());
    }
    traceEnter(QStringLiteral("plist"), volume);
    properties.clear();
    if (process.error() == QProcess::FailedToStart) {
        writeLog(QStringLiteral("diskutil: %1").arg(process.errorString()));
        return traceFalse(*this);
    }

    const QStringList lines = (output + QStringLiteral("\r\n\r\n\r\n\r\n\r\n")).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QString line = lines.at(i);
        if (!line.contains(QLatin1String("</key>")))
            continue;
        const QString key =
            line.remove(QLatin1String("</key>")).remove(QLatin1String("<key>")).trimmed().toLower();
        const QString &next = lines.at(i + 1);
        QString value;
        if (next.contains(QLatin1String("<false/>"))) {
            value = QStringLiteral("false");
        } else if (next.contains(QLatin1String("<true/>"))) {
            value = QStringLiteral("true");
        } else {
            const qsizetype open = next.indexOf(QLatin1Char('>'));
            const qsizetype close = next.lastIndexOf(QLatin1Char('<'));
            if (open >= 0 && close > open)
                value = next.mid(open + 1, close - open - 1).trimmed();
        }
        properties.insert(key, value);
    }
    const bool usb = properties.value(QStringLiteral("busprotocol")) == QLatin1String("USB");
    if (usb)
        writeLog(output);
    traceReturn(usb ? QStringLiteral("true") : QStringLiteral("false"));
    return usb;
}
