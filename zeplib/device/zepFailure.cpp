// The failure causes of the library's work on units and on this computer.
#include "zepFailure.h"

#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>

#include <cerrno>

// Sorts failed file operations into message codes and carries the amounts of a space shortage
// through plain text. An error number goes through errorAt() first and then codeOf(), because a
// refusal that really means a full volume must become ENOSPC before it is read as read-only.
// computerFailureIn() works from the disk's state alone.
quint32 zepFailure::codeOf(int error, Where where, quint32 otherwise)
{
    switch (error) {
    case ENOSPC:
    case EFBIG: // past the volume's (FAT's) or the process's file size limit
    case EDQUOT:
        return where == OnDevice ? kDeviceFull : kComputerFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return where == OnDevice ? kDeviceReadOnly : otherwise;
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN: // a FUSE volume whose daemon went with the unit
        return where == OnDevice ? kNotConnected : otherwise;
    default:
        return otherwise;
    }
}

int zepFailure::errorAt(int error, const QString &path)
{
    if (error != EPERM && error != EACCES)
        return error;
    const QStorageInfo volume(path);
    // An invalid volume reports -1 bytes available, which would pass for full without the
    // isValid() test. With 65535 bytes left EACCES becomes ENOSPC; with 65536 it stays.
    return volume.isValid() && volume.bytesAvailable() < kLeastFreeBytes ? ENOSPC : error;
}

quint32 zepFailure::computerFailureIn(const QString &folder)
{
    const QStorageInfo volume(folder);
    // A read-only volume may report no free room although space is not the cause, so it counts as
    // failed.
    const bool full = volume.isValid() && !volume.isReadOnly() && volume.bytesAvailable() < kLeastFreeBytes;
    return full ? kComputerFull : kComputerFailed;
}

QString zepFailure::shortageText(const QString &where, qint64 needed, qint64 free)
{
    QStringList amounts;
    if (needed >= 0)
        amounts << QStringLiteral("%1 bytes needed").arg(needed);
    if (free >= 0)
        amounts << QStringLiteral("%1 bytes free").arg(free);
    const QString text = QStringLiteral("Not enough space on %1").arg(where);
    return amounts.isEmpty() ? text : text + QStringLiteral(": ") + amounts.join(QStringLiteral(", "));
}

bool zepFailure::readShortage(const QString &text, qint64 *needed, qint64 *free)
{
    static const QRegularExpression amount(QStringLiteral("(\\d+) bytes (needed|free)"));
    *needed = -1;
    *free = -1;
    const qsizetype at = text.indexOf(QLatin1String("Not enough space on "));
    if (at < 0)
        return false;
    // The scan starts at the phrase, so amounts standing earlier in the text are ignored; of
    // repeated amounts the last wins.
    for (auto it = amount.globalMatch(text, at); it.hasNext();) {
        const QRegularExpressionMatch one = it.next();
        bool ok = false;
        const qint64 value = one.captured(1).toLongLong(&ok);
        // A number too large for qint64 leaves its amount at -1, yet the text still counts as a
        // shortage.
        if (ok)
            *(one.captured(2) == QLatin1String("needed") ? needed : free) = value;
    }
    return true;
}
