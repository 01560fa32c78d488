// Reading one directory entry of a map container.
#include "zepMapDirEntry.h"

#include <QByteArray>

namespace {
QString fromCharBytes(const char *bytes, int count)
{
    QByteArray kept;
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != '\0')
            kept += bytes[i];
    }
    return QString::fromUtf8(kept);
}
} // namespace

void zepMapDirEntry::read(QDataStream &in, bool littleEndian)
{
    in.setByteOrder(littleEndian ? QDataStream::LittleEndian : QDataStream::BigEndian);
    // Past the end of the file every byte reads as zero.
    char raw[16] = {};
    in.readRawData(raw, sizeof raw);
    m_Offset = 0;
    m_Size = 0;
    in >> m_Offset >> m_Size;
    const QString name = fromCharBytes(raw, 9);
    const QString ext = fromCharBytes(raw + 9, 7);
    m_Name = name.isEmpty() ? ext : name + QLatin1Char('.') + ext;
}
