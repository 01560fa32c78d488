// The bounded read of a device file; the contract is in zepDeviceFile.h.
#include "zepDeviceFile.h"

#include <QFile>

zepDeviceFile::Read zepDeviceFile::read(QFile &file, qint64 limit, QByteArray &bytes, QString *reason)
{
    bytes.clear();
    const qint64 claimed = file.size() - file.pos();
    // One byte past the bound tells a file that is too long; the size the
    // file system claims is not trusted (a special file claims none).
    QByteArray taken = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return Read::Failed;
    }
    if (taken.size() > limit) {
        if (reason)
            *reason = tooLargeText(claimed, limit);
        return Read::TooLarge;
    }
    bytes = std::move(taken);
    if (reason)
        reason->clear();
    return Read::Ok;
}

QString zepDeviceFile::tooLargeText(qint64 size, qint64 limit)
{
    if (size > limit)
        return QStringLiteral("the file is %1 bytes, more than its limit of %2 bytes").arg(size).arg(limit);
    return QStringLiteral("the file is larger than its limit of %1 bytes").arg(limit);
}

const zepXmlEncoding::Choice &zepDeviceFile::undeclaredEncoding()
{
    static const zepXmlEncoding::Choice choice = *zepXmlEncoding::named("windows-1252");
    return choice;
}
