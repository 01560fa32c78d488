// Reader of the MFC serialisation subset used by install archives.
#include "zepMFCArchive.h"

#include <QFileInfo>
#include <QtEndian>

// Decodes little-endian values from a file strictly in sequence. The typed reads first let
// readClassTag drop a tag, then fetch their bytes through take, the one place that moves the
// position forward. A short read there sets m_Failed, which then turns later reads into empty
// results until open succeeds again.
zepMFCArchive::zepMFCArchive()
    : zepBase(nullptr)
{
    setObjectName(QStringLiteral("zepMFCArchive"));
}

zepMFCArchive::zepMFCArchive(const QString &path)
    : zepMFCArchive()
{
    open(path);
}

zepMFCArchive::~zepMFCArchive()
{
    m_File.close();
}

void zepMFCArchive::open(QString path)
{
    m_Path = path;
    m_File.close();
    // Set before the attempt: a missing file is only reported and still reaches the open below,
    // whose failure leaves this true.
    m_Failed = true;
    if (!QFileInfo::exists(path))
        reportError(QStringLiteral("%1 does not exist").arg(path), false, 0);
    m_File.setFileName(path);
    if (m_File.open(QIODevice::ReadOnly))
        m_Failed = false;
}

void zepMFCArchive::close()
{
    m_File.close();
    m_Failed = true;
}

qint64 zepMFCArchive::position() const
{
    return m_File.isOpen() ? m_File.pos() : 0;
}

QByteArray zepMFCArchive::take(qint64 n)
{
    if (m_Failed)
        return QByteArray();
    // A zero-length text is valid, so it yields an empty array without failing the reader.
    if (n == 0)
        return QByteArray();
    const qint64 start = m_File.pos();
    QByteArray bytes = m_File.read(n);
    if (bytes.size() != n) {
        // Consume nothing of a short value and stop the reader.
        m_File.seek(start);
        m_Failed = true;
        return QByteArray();
    }
    return bytes;
}

QString zepMFCArchive::bytesToText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Plain char may be signed; uncast, 0x80 and above could compare as negative and pass for
        // ASCII.
        const uchar b = uchar(byte);
        text += b < 0x80 ? QChar(b) : QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QString zepMFCArchive::readClassTag()
{
    if (m_Failed)
        return QString();
    // The look-ahead gives back what it read, so peek instead of reading.
    const QByteArray ahead = m_File.peek(2);
    if (ahead.size() < 2 || uchar(ahead.at(0)) != 0xFF || uchar(ahead.at(1)) != 0xFF)
        return QString();
    take(2);
    // The name length is in the last two of these bytes: 05 00 means five characters follow.
    const QByteArray head = take(4);
    if (head.size() != 4)
        return QString();
    const quint16 length = qFromLittleEndian<quint16>(head.constData() + 2);
    return bytesToText(take(length));
}

qint32 zepMFCArchive::readInt()
{
    readClassTag();
    const QByteArray bytes = take(4);
    return bytes.size() == 4 ? qFromLittleEndian<qint32>(bytes.constData()) : 0;
}

quint16 zepMFCArchive::readWord()
{
    readClassTag();
    const QByteArray bytes = take(2);
    return bytes.size() == 2 ? qFromLittleEndian<quint16>(bytes.constData()) : 0;
}

QString zepMFCArchive::readString()
{
    readClassTag();
    const QByteArray length = take(1);
    // Empty only after a failed read; a length of 0 is still one byte.
    if (length.isEmpty())
        return QString();
    return bytesToText(take(uchar(length.at(0))));
}

bool zepMFCArchive::readBool()
{
    return readInt() == 1;
}

bool zepMFCArchive::readRecordHeader(const QString &className)
{
    const QString name = readClassTag();
    if (name.isEmpty()) {
        // A failed read also lands here and returns true, so callers need failed() as well.
        readWord();
        return true;
    }
    return name == className;
}
