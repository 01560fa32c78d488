// zepMFCArchive: the sequential, read-only reader of install archives.
//
// An install package's main archive is written in the MFC serialisation
// convention: little-endian values, optional run-time class tags in front of
// any value, one-byte string lengths. Every value read first looks ahead for
// a class tag (the bytes FF FF at the read position) and drops it, so a
// value whose first two bytes are FF FF cannot be read as a value.
//
// A read that runs past the end of the data (or a read of a file that could
// not be opened) stops the reader: that read and every later one yield 0,
// false or "" and consume nothing, and failed() answers true. Readers of
// counted lists stop at that point, so a short archive cannot turn into
// thousands of empty records; the install wizard refuses such an archive.
//
// No read reports an error through the trace; open() reports a missing file.
#pragma once

#include "zepBase.h"

#include <QFile>

class zepMFCArchive : public zepBase
{
    Q_OBJECT
public:
    zepMFCArchive();
    // As the default constructor, then open(path).
    explicit zepMFCArchive(const QString &path);
    ~zepMFCArchive() override;

    // Opens the file read-only; a missing file reports "<path> does not
    // exist" (code 0). A file that does not open leaves the reader failed.
    // A second open starts over on the new file.
    void open(QString path);
    void close();
    QString path() const { return m_Path; }

    // The class name of a class tag at the read position, consumed; "" and
    // nothing consumed when none stands there.
    QString readClassTag();
    qint32 readInt();
    quint16 readWord();
    // One length byte, then that many bytes, each one character: 0x00 to
    // 0x7F as themselves, anything above as U+FFFD.
    QString readString();
    // True only for the 32-bit value 1.
    bool readBool();

    // The record header of a record of `className`: a class tag, or without
    // one a 16-bit class-reference tag (read and ignored). False when a tag
    // names another class (the caller reports its own error text).
    bool readRecordHeader(const QString &className);

    // Whether a read ran past the end of the data, or no file is open.
    bool failed() const { return m_Failed; }
    // The read position in bytes from the start.
    qint64 position() const;

private:
    // `n` bytes, or an empty array with the reader failed when fewer remain.
    QByteArray take(qint64 n);
    static QString bytesToText(const QByteArray &bytes);

    QFile m_File;
    QString m_Path;
    bool m_Failed = true;
};
