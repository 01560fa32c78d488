// Map container directory and entry extraction.
#include "zepMapFile.h"

#include <QFile>

#include <exception>

namespace {
// Reads a container's directory into a list of entries and returns the bytes of one entry by name.
// The path decides the byte order in setFileName, and readDirectory applies it to the header, the
// count and every entry. readEntry loads the directory if the list is empty, searches it and opens
// the file again for the data; readEntryText builds on it.
constexpr int kMaxEmptyEntries = 6;
}

zepMapFile::zepMapFile(QString path, QObject *parent)
    : zepBase(parent)
{
    setObjectName(QStringLiteral("zepMapFile"));
    traceEnter(QStringLiteral("zepMapFile-Object"), QString());
    setFileName(path);
}

zepMapFile::zepMapFile(QObject *parent)
    : zepBase(parent)
{
    setObjectName(QStringLiteral("zepMapFile"));
    traceEnter(QStringLiteral("zepMapFile-Object"), QString());
}

zepMapFile::~zepMapFile()
{
    traceReturn(QStringLiteral("--- ~zepMapFile ---"));
}

bool zepMapFile::littleEndianFor(const QString &path)
{
    const QString upper = path.toUpper();
    static const char *const rules[][2] = {
        {".IMI", "L"}, {".POI", "L"}, {".IMG", "B"}, {".MGI", "L"}, {".TPO", "L"}, {".MCT", "L"},
    };
    // The rules are looked for anywhere in the upper-cased path, in table order, and the first one
    // found decides.
    for (const auto &rule : rules) {
        if (upper.contains(QLatin1String(rule[0])))
            return rule[1][0] == 'L';
    }
    return true;
}

void zepMapFile::setFileName(QString path)
{
    m_Path = path;
    m_LittleEndian = littleEndianFor(path);
}

bool zepMapFile::readDirectory()
{
    m_Entries.clear();
    m_Header = 0;
    m_Count = 0;
    QFile file(m_Path);
    // A file that cannot be opened reads as a header and count of zero.
    const bool opened = file.open(QIODevice::ReadOnly);
    // size() also answers for a file that did not open: a missing file has size 0 and gives false,
    // while an unreadable one with content goes on to the next test.
    if (file.size() == 0)
        return false;
    if (!opened)
        return true;

    QDataStream in(&file);
    in.setByteOrder(m_LittleEndian ? QDataStream::LittleEndian : QDataStream::BigEndian);
    in >> m_Header >> m_Count;
    int empty = 0;
    for (quint32 i = 0; i < m_Count; ++i) {
        zepMapDirEntry entry;
        entry.read(in, m_LittleEndian);
        if (!entry.isEmpty()) {
            m_Entries.append(entry);
            continue;
        }
        // Past the end every entry is empty, so a count larger than the file
        // holds ends here after a few reads.
        if (++empty >= kMaxEmptyEntries) {
            file.close();
            return false;
        }
    }
    file.close();
    return true;
}

QByteArray zepMapFile::readEntry(QString name)
{
    try {
        if (m_Entries.isEmpty() && !readDirectory())
            throw QStringLiteral("Corrupt Master File!");
        name = name.toLower();
        const zepMapDirEntry *found = nullptr;
        for (const zepMapDirEntry &entry : std::as_const(m_Entries)) {
            // A partial name is enough, and directory order settles ties: "map.msf" finds
            // "CVG_MAP.MSF". An empty name matches the first entry.
            if (entry.name().toLower().contains(name)) {
                found = &entry;
                break;
            }
        }
        if (!found)
            return QByteArray();

        QFile file(m_Path);
        if (!file.open(QIODevice::ReadOnly))
            throw QStringLiteral("Corrupt File : %1").arg(m_Path);
        // The end is computed in 64 bits: a 32-bit sum wraps and would let an
        // entry that lies past the end of the file through.
        const quint64 end = quint64(found->offset()) + quint64(found->size());
        // Offset 4294967280 with size 32 ends at 4294967312 here, where a 32-bit sum would give
        // 16.
        if (quint64(file.size()) < end)
            throw QStringLiteral("Corrupt File : %1").arg(m_Path);
        if (!file.seek(qint64(found->offset())))
            throw QStringLiteral("Corrupt File : %1").arg(m_Path);
        QByteArray data = file.read(qint64(found->size()));
        file.close();
        return data;
    } catch (const QString &text) {
        // Gives the inner reasons their common prefix. The name is in lower case by now, unless
        // the directory read failed first.
        throw QStringLiteral("ReadFile(%1) error : %2").arg(name, text);
    } catch (...) {
        throw QStringLiteral("ReadFile(%1) unknown exception").arg(name);
    }
}

QString zepMapFile::readEntryText(QString name)
{
    const QByteArray data = readEntry(name);
    const qsizetype zero = data.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? data : data.left(zero));
}
