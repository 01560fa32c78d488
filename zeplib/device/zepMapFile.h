// zepMapFile: reads the directory of a map container (.IMG, .IMI, .MGI,
// .POI, .TPO, .MCT) and extracts one entry by name.
//
// Layout: a 32-bit header value, a 32-bit entry count, then 24-byte
// directory entries (zepMapDirEntry). Numbers are big-endian in .IMG files
// and little-endian in every other kind; the kind is read from the path.
// The directory is read lazily on the first extraction and kept. Every read
// opens and closes the file; an extraction returns bytes and writes nothing.
//
// readEntry and readEntryText throw a QString on a corrupt container:
// "ReadFile(<name>) error : <reason>".
#pragma once

#include "zepBase.h"
#include "zepMapDirEntry.h"

#include <QList>

class zepMapFile : public zepBase
{
    Q_OBJECT
public:
    explicit zepMapFile(QString path, QObject *parent = nullptr);
    explicit zepMapFile(QObject *parent = nullptr);
    ~zepMapFile() override;

    void setFileName(QString path);
    QString fileName() const { return m_Path; }
    bool isLittleEndian() const { return m_LittleEndian; }

    // Reads the header and the directory. False for an empty file and for a
    // directory with six empty entries (the entries read before are kept).
    bool readDirectory();
    quint32 header() const { return m_Header; }
    quint32 entryCount() const { return m_Count; }
    const QList<zepMapDirEntry> &entries() const { return m_Entries; }

    // Data of the first entry whose lower-case name contains `name` (case
    // ignored); empty when none does. Throws on a corrupt container.
    QByteArray readEntry(QString name);
    // readEntry up to its first zero byte, as UTF-8 text.
    QString readEntryText(QString name);

    // Byte order of a container path: only .IMG is big-endian.
    static bool littleEndianFor(const QString &path);

private:
    QString m_Path;
    bool m_LittleEndian = true;
    quint32 m_Header = 0;
    quint32 m_Count = 0;
    QList<zepMapDirEntry> m_Entries;
};
