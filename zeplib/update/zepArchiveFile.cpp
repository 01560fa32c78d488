// Windowed reading of an archive file.
#include "zepArchiveFile.h"

#include <cstring>

zepArchiveFile::zepArchiveFile(const QString &path, QObject *parent)
    : QIODevice(parent)
    , m_File(path)
{
}

zepArchiveFile::~zepArchiveFile()
{
    zepArchiveFile::close();
}

bool zepArchiveFile::open(OpenMode mode)
{
    if ((mode & WriteOnly) || !(mode & ReadOnly))
        return false;
    if (!m_File.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setErrorString(m_File.errorString());
        return false;
    }
    m_Size = m_File.size();
    for (Window &window : m_Windows)
        window = Window();
    m_Pos = 0;
    // The device does its own buffering.
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

void zepArchiveFile::close()
{
    if (!isOpen())
        return;
    QIODevice::close();
    m_File.close();
    for (Window &window : m_Windows)
        window = Window();
}

bool zepArchiveFile::seek(qint64 pos)
{
    if (pos < 0 || !QIODevice::seek(pos))
        return false;
    m_Pos = pos;
    return true;
}

qint64 zepArchiveFile::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && m_Pos < m_Size) {
        bool served = false;
        for (int i : {m_Last, 1 - m_Last}) {
            const Window &window = m_Windows[i];
            const qint64 offset = m_Pos - window.start;
            if (offset < 0 || offset >= window.bytes.size())
                continue;
            const qint64 n = qMin(maxSize - done, window.bytes.size() - offset);
            memcpy(data + done, window.bytes.constData() + offset, size_t(n));
            done += n;
            m_Pos += n;
            m_Last = i;
            served = true;
            break;
        }
        if (served)
            continue;
        if (!m_File.seek(m_Pos)) {
            setErrorString(m_File.errorString());
            return done > 0 ? done : -1;
        }
        // A large read needs no copy through a window.
        if (maxSize - done >= WindowSize) {
            const qint64 got = m_File.read(data + done, maxSize - done);
            if (got <= 0) {
                if (got < 0)
                    setErrorString(m_File.errorString());
                return done > 0 ? done : got;
            }
            done += got;
            m_Pos += got;
            continue;
        }
        Window &window = m_Windows[1 - m_Last];
        window.bytes.resize(WindowSize);
        const qint64 got = m_File.read(window.bytes.data(), WindowSize);
        if (got <= 0) {
            window = Window();
            if (got < 0)
                setErrorString(m_File.errorString());
            return done > 0 ? done : got;
        }
        window.bytes.resize(got);
        window.start = m_Pos;
        m_Last = 1 - m_Last;
    }
    return done;
}

qint64 zepArchiveFile::writeData(const char *, qint64)
{
    return -1;
}
