// zepSpaceCheck: whether what an unzip or an install is about to write fits
// the free space of the volumes it writes to, asked before anything is
// written, so that a large update does not fill the unit or the computer
// and fail halfway.
//
// The caller tells the work in the order it will be done: each file it
// writes (with the size of the file it replaces, which goes only once the
// new one is whole: both write a temporary file beside the target and
// rename it over), each folder it makes, each file it removes. Per volume
// the check follows the running total and keeps its peak, sizes taken in
// whole blocks of the volume, and the same for the files and folders that
// exist at once (each takes one of the volume's file records, an inode);
// the work fits when every volume's peak of bytes plus kMargin is at most
// what the volume has free for this user, and, on a volume that limits
// them, its peak of files and folders at most the records it has free.
//
// Volumes are asked through the platform (PlugScanner::volumeSpace, the
// statvfs stand-in of GetFreeSpaceOnVolume), or through the probe a test
// sets. A path whose volume cannot be asked is not checked. An object is
// used by one thread; the probe may be set from any.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class zepSpaceCheck
{
public:
    // Beside the files: folders' and the file system's own records.
    static constexpr quint64 kMargin = 1024 * 1024;

    struct Volume
    {
        quint64 id = 0;        // equal for paths on one file system
        quint64 available = 0; // bytes this user may still write
        quint64 block = 0;     // the unit a file takes space in; 0 counts as 1
        // Files and folders this user may still make, where the volume
        // limits them (not FAT).
        bool filesLimited = false;
        quint64 files = 0;
    };
    // Test seam: answers for every path asked afterwards (true with
    // `volume` filled, or false: not known); an empty probe restores the
    // platform's answer.
    using Probe = std::function<bool(const QString &path, Volume &volume)>;
    static void setProbe(Probe probe);

    // The volume that holds `path` (its nearest existing folder, for a path
    // not made yet), as an index for the calls below; -1 when it cannot be
    // asked, which the calls below take and ignore.
    int volume(const QString &path);
    // A file of `bytes` written; `replaced` is the size of the file it
    // replaces, when one is there.
    void write(int volume, quint64 bytes, std::optional<quint64> replaced = std::nullopt);
    void makeFolder(int volume);
    void remove(int volume, quint64 bytes);

    // True when the work fits; otherwise false with `message` in
    // zepFailure::shortageText's form ("Not enough space on <path>: <n>
    // bytes needed, <k> bytes free"), or, when the volume's file records
    // are short, "Not enough space on <path>: <n> files and folders
    // needed, <k> free", and `lacking` = <path>, the first path asked of
    // the volume that lacks it.
    bool fits(QString *message, QString *lacking = nullptr) const;

private:
    struct Held
    {
        QString path;
        Volume volume;
        qint64 running = 0;
        qint64 peak = 0;
        qint64 runningFiles = 0;
        qint64 peakFiles = 0;
        bool used = false;
    };
    qint64 blocks(const Held &held, quint64 bytes) const;
    QList<Held> m_Volumes;
};
