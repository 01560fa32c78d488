// zepArchiveFile: a read-only file device for reading zip archives.
//
// The zip library walks an archive in small seeks and reads (46 bytes of a
// directory record, then its name, 30 bytes of a local header, ...); over a
// QFile each seek drops the read buffer, so an archive of many small entries
// costs several system calls per entry. This device reads the file through
// two windows of WindowSize bytes, one for each place the walk alternates
// between (the central directory and the entries' data), and serves seeks
// and reads inside them from memory; reads larger than a window go to the
// file directly.
//
// Open it (read-only) before handing it to QuaZip. One thread at a time.
//
// minizip reads each header a few bytes at a time, and through QuaZip every
// such read is a QIODevice read, whose bookkeeping costs more than the read
// itself. directCalls() gives minizip calls that read the windows directly,
// for a walk of many entries (the list of an archive).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <ioapi.h>

class zepArchiveFile : public QIODevice
{
    Q_OBJECT
public:
    static constexpr qint64 WindowSize = 256 * 1024;

    explicit zepArchiveFile(const QString &path, QObject *parent = nullptr);
    ~zepArchiveFile() override;

    // Opens the file; only read-only modes are accepted.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_Size; }
    bool seek(qint64 pos) override;

    // Up to `size` bytes at `pos` into `data` through the windows, leaving
    // the device's own position alone; the bytes read, 0 at the end, -1 on
    // a read error (errorString() tells it).
    qint64 readAt(qint64 pos, char *data, qint64 size);
    // minizip file calls (for unzOpen2_64, with any `file` argument) that
    // read this open device through readAt(), each opened stream with a
    // position of its own; read-only.
    zlib_filefunc64_def directCalls();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct Window
    {
        QByteArray bytes;
        qint64 start = 0;  // file offset of the first byte
    };

    QFile m_File;
    Window m_Windows[2];
    int m_Last = 0;  // the window read last; a refill takes the other one
    qint64 m_Pos = 0;
    qint64 m_Size = 0;
};
