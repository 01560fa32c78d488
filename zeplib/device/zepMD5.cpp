// MD5 of texts, byte arrays and files, with chunked file reading.
#include "zepMD5.h"

#include <QFile>

#include <exception>

namespace {
// Feeds texts, byte arrays and files through one shared hash object, so each hashString, hashBytes
// or opened file run discards what addData had gathered. For a file, getMD5 calls runFile, which
// does the reading and emits the progress and success signals; a failure travels back as a
// RunError, which getMD5 turns into an error report followed by `finished`.
constexpr qint64 kChunkSize = 65536;

// Thrown inside a file run to end it with an error text.
struct RunError
{
    QString text;
};
} // namespace

zepMD5::zepMD5(QObject *parent)
    : zepBase(parent)
    , m_Hash(std::make_unique<QCryptographicHash>(QCryptographicHash::Md5))
{
    setObjectName(QStringLiteral("zepMD5"));
}

zepMD5::~zepMD5() = default;

void zepMD5::reset()
{
    m_Hash->reset();
}

void zepMD5::addData(QByteArray data)
{
    m_Hash->addData(data);
}

QString zepMD5::resultHex() const
{
    return QString::fromLatin1(m_Hash->result().toHex());
}

QString zepMD5::hashString(QString text)
{
    m_Hash->reset();
    m_Hash->addData(text.toUtf8());
    const QString hex = resultHex();
    writeLog(hex);
    return hex;
}

QByteArray zepMD5::hashBytes(QByteArray data)
{
    m_Hash->reset();
    m_Hash->addData(data);
    writeLog(resultHex());
    return m_Hash->result();
}

void zepMD5::hashFile(QString path)
{
    m_FileName = path;
    getMD5();
}

void zepMD5::abort()
{
    m_AbortRequested.store(true);
}

void zepMD5::getMD5()
{
    try {
        runFile();
    } catch (const RunError &e) {
        reportError(e.text, false, 0);
        emit finished();
    } catch (...) {
        reportError(QStringLiteral("Unknown Exception"), false, 0);
        emit finished();
    }
}

void zepMD5::runFile()
{
    QFile file(m_FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw RunError{QStringLiteral("%1 error: %2").arg(m_FileName, file.errorString())};

    m_Hash->reset();
    const qint64 total = file.size();
    qint64 done = 0;
    emit start();
    emit updateProgress(0, total);
    m_Timer.start();

    QByteArray buffer(int(kChunkSize), Qt::Uninitialized);
    for (;;) {
        // Testing for the end before reading lets an empty file complete at once with the digest
        // of no data.
        if (file.atEnd()) {
            file.close();
            const QString hex = resultHex();
            writeLog(hex);
            emit Completed(hex);
            emit finished();
            emit updateProgress(total, total);
            return;
        }
        // A file of 150000 bytes arrives as 65536, 65536 and 18928 bytes. Only the first `got`
        // bytes are hashed, because the rest of the buffer still holds the previous chunk.
        const qint64 got = file.read(buffer.data(), kChunkSize);
        if (got < 0) {
            emit updateProgress(total, total);
            // Fetched before close(), which clears the device's error text.
            const QString reason = file.errorString();
            file.close();
            throw RunError{QStringLiteral("%1 error: %2").arg(m_FileName, reason)};
        }
        m_Hash->addData(QByteArrayView(buffer.constData(), got));
        done += got;
        if (m_Timer.elapsed() > m_Interval) {
            m_Timer.restart();
            emit updateProgress(done, total);
        }
        if (m_AbortRequested.load()) {
            emit updateProgress(total, total);
            file.close();
            throw RunError{QStringLiteral("Aborting MD5 process")};
        }
    }
}
