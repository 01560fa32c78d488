// zepMD5: MD5 digests (RFC 1321) of texts, byte arrays and whole files.
//
// Files are hashed in 65536-byte chunks on the caller's thread, with
// `start`, `updateProgress` (at most once per 2000 ms besides the first and
// the last), `Completed` and `finished`. `abort` may be called from another
// thread; the run tests the flag after each chunk. Failures are reported
// through reportError with code 0 and end with `finished` only.
#pragma once

#include "zepBase.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <atomic>
#include <memory>

class zepMD5 : public zepBase
{
    Q_OBJECT
public:
    explicit zepMD5(QObject *parent = nullptr);
    ~zepMD5() override;

    // Digest of the text's UTF-8 bytes as 32 lower-case hex characters.
    QString hashString(QString text);
    // The 16 raw digest bytes of `data`.
    QByteArray hashBytes(QByteArray data);

    void reset();
    void addData(QByteArray data);
    // Hex digest of everything added since the last reset; does not reset.
    QString resultHex() const;
    QString hexResult() const { return resultHex(); }

    // Stores the path and runs getMD5 at once.
    void hashFile(QString path);

signals:
    void Completed(QString md5result);
    void updateProgress(qint64 done, qint64 total);
    void finished();
    void start();

public slots:
    void abort() override;
    void getMD5();

private:
    void runFile();

    QString m_FileName;
    std::unique_ptr<QCryptographicHash> m_Hash;
    QElapsedTimer m_Timer;
    std::atomic<bool> m_AbortRequested{false};
    int m_Interval = 2000;
};
