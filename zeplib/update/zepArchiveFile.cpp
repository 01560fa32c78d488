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
    // The qualified name fixes the call to this class, since virtual dispatch no longer reaches a
    // derived override during destruction.
    zepArchiveFile::close();
}

bool zepArchiveFile::open(OpenMode mode)
{
    // ReadWrite contains the WriteOnly bit, so it is refused along with pure writing.
    if ((mode & WriteOnly) || !(mode & ReadOnly))
        return false;
    if (!m_File.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setErrorString(m_File.errorString());
        return false;
    }
    // The length is taken once per open, and readAt treats it as the end of the data.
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
    // The base class has to accept the move first, so that its own position and m_Pos stay equal.
    if (pos < 0 || !QIODevice::seek(pos))
        return false;
    m_Pos = pos;
    return true;
}

qint64 zepArchiveFile::readData(char *data, qint64 maxSize)
{
    const qint64 got = readAt(m_Pos, data, maxSize);
    if (got > 0)
        m_Pos += got;
    return got;
}

// Reads at an absolute position without touching m_Pos, so the sequential reader and the minizip
// streams do not disturb each other's place. They do share both windows and the position of
// m_File, so calls must not overlap. Returns fewer bytes at the end, 0 past it, and -1 only if
// nothing was read before an error.
qint64 zepArchiveFile::readAt(qint64 pos, char *data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && pos < m_Size) {
        bool served = false;
        for (int i : {m_Last, 1 - m_Last}) {
            const Window &window = m_Windows[i];
            // With a window of 500 bytes starting at 1000, position 1200 gives offset 200 and up
            // to 300 bytes; the loop fetches the rest.
            const qint64 offset = pos - window.start;
            if (offset < 0 || offset >= window.bytes.size())
                continue;
            const qint64 n = qMin(maxSize - done, window.bytes.size() - offset);
            memcpy(data + done, window.bytes.constData() + offset, size_t(n));
            done += n;
            pos += n;
            m_Last = i;
            served = true;
            break;
        }
        if (served)
            continue;
        if (!m_File.seek(pos)) {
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
            pos += got;
            continue;
        }
        // Replaces the window not used last, so reads alternating between two areas of the archive
        // can keep both loaded.
        Window &window = m_Windows[1 - m_Last];
        window.bytes.resize(WindowSize);
        const qint64 got = m_File.read(window.bytes.data(), WindowSize);
        if (got <= 0) {
            // The buffer was already resized, so it is emptied here, or a later read would take
            // its contents for file data.
            window = Window();
            if (got < 0)
                setErrorString(m_File.errorString());
            return done > 0 ? done : got;
        }
        // A short read, as near the end of the file, must shrink the window, because its size
        // decides which positions it serves.
        window.bytes.resize(got);
        window.start = pos;
        m_Last = 1 - m_Last;
    }
    return done;
}

namespace {
// One stream minizip opened on the device: its own position.
struct DirectStream
{
    // Borrowed: closing a stream leaves the device open.
    zepArchiveFile *device;
    qint64 pos = 0;
    bool failed = false;
};

voidpf ZCALLBACK openDirect(voidpf opaque, voidpf, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return new DirectStream{static_cast<zepArchiveFile *>(opaque)};
}

uLong ZCALLBACK readDirect(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *s = static_cast<DirectStream *>(stream);
    const qint64 got = s->device->readAt(s->pos, static_cast<char *>(buf), qint64(size));
    if (got < 0) {
        // The return type is unsigned and cannot carry -1, so the failure is kept for errorDirect
        // to report.
        s->failed = true;
        return 0;
    }
    s->pos += got;
    return uLong(got);
}

uLong ZCALLBACK writeDirect(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellDirect(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<DirectStream *>(stream)->pos);
}

int ZCALLBACK seekDirect(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *s = static_cast<DirectStream *>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = s->pos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = s->device->size();
        break;
    default:
        return -1;
    }
    // A negative offset arrives wrapped to unsigned and the cast restores it: -22 from the end of
    // 1000 bytes gives 978. The end itself is a valid target.
    const qint64 to = base + qint64(offset);
    if (to < 0 || to > s->device->size())
        return -1;
    s->pos = to;
    return 0;
}

int ZCALLBACK closeDirect(voidpf, voidpf stream)
{
    delete static_cast<DirectStream *>(stream);
    return 0;
}

int ZCALLBACK errorDirect(voidpf, voidpf stream)
{
    return static_cast<DirectStream *>(stream)->failed ? -1 : 0;
}
} // namespace

// The table carries a bare pointer to this device, which must outlive every stream opened through
// it.
zlib_filefunc64_def zepArchiveFile::directCalls()
{
    zlib_filefunc64_def calls {};
    calls.zopen64_file = openDirect;
    calls.zread_file = readDirect;
    calls.zwrite_file = writeDirect;
    calls.ztell64_file = tellDirect;
    calls.zseek64_file = seekDirect;
    calls.zclose_file = closeDirect;
    calls.zerror_file = errorDirect;
    // Each stream is a separate allocation, so this kind of close must free it too.
    calls.zfakeclose_file = closeDirect;
    calls.opaque = this;
    return calls;
}

qint64 zepArchiveFile::writeData(const char *, qint64)
{
    return -1;
}
