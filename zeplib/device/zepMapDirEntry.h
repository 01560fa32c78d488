// zepMapDirEntry: one 24-byte directory entry of a map container file.
//
// Nine name bytes, seven extension bytes, then the data offset and size as
// 32-bit numbers in the container's byte order. Zero bytes in the name and
// extension are skipped wherever they stand; a dot joins a non-empty name to
// the extension.
#pragma once

#include <QDataStream>
#include <QString>

class zepMapDirEntry
{
public:
    static constexpr int kSize = 24;

    zepMapDirEntry() = default;

    // Sets the stream's byte order, then reads the 24 bytes. Past the end of
    // the stream the entry reads as empty.
    void read(QDataStream &in, bool littleEndian);

    bool isEmpty() const { return m_Size == 0 && m_Name.isEmpty(); }
    QString name() const { return m_Name; }
    quint32 offset() const { return m_Offset; }
    quint32 size() const { return m_Size; }

private:
    QString m_Name;
    quint32 m_Offset = 0;
    quint32 m_Size = 0;
};
