// Free space before an unzip or an install; the contract is in
// zepSpaceCheck.h.
#include "zepSpaceCheck.h"

#include "plugscout/PlugScanner.h"
#include "zepFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <limits>

namespace {

// Adds up what a planned run of writes, new folders and removals takes on each volume and compares
// the highest point reached with the free space. volume() turns a path into an index, the posting
// calls change that entry's running totals in the order the work will be done, and fits() reads
// the peaks at the end. Free space is kept as it was when a volume was first met, so later calls
// do not refresh it. The probe is the one state shared between objects, and this mutex guards it.
QMutex g_probeLock;
zepSpaceCheck::Probe g_probe;

bool ask(const QString &path, zepSpaceCheck::Volume &volume)
{
    {
        // Held while the probe runs, so setProbe() waits for a call under way and a probe must not
        // call setProbe() itself.
        QMutexLocker locker(&g_probeLock);
        if (g_probe)
            return g_probe(path, volume);
    }
    PlugScanner::Space space;
    if (!PlugScanner::volumeSpace(QFile::encodeName(path).constData(), space))
        return false;
    volume.id = space.volume;
    volume.available = space.availableBytes;
    volume.block = space.blockBytes;
    volume.filesLimited = space.totalFiles != 0;
    volume.files = space.availableFiles;
    return true;
}

// A running total and one more file are each at most this, so their sum stays within half the
// range of qint64 before qMin cuts it back.
constexpr qint64 kMost = std::numeric_limits<qint64>::max() / 4;

} // namespace

void zepSpaceCheck::setProbe(Probe probe)
{
    QMutexLocker locker(&g_probeLock);
    g_probe = std::move(probe);
}

int zepSpaceCheck::volume(const QString &path)
{
    // A path to be made lies on the volume of the folder it will be made in.
    QString existing = path;
    // For /a/b/c with only /a there, this climbs to /a. It gives up where a path is its own
    // parent.
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).path();
        if (up == existing || up.isEmpty())
            return -1;
        existing = up;
    }
    Volume asked;
    if (!ask(existing, asked))
        return -1;
    for (qsizetype i = 0; i < m_Volumes.size(); ++i) {
        if (m_Volumes.at(i).volume.id == asked.id)
            return int(i);
    }
    m_Volumes.append(Held{path, asked});
    return int(m_Volumes.size() - 1);
}

qint64 zepSpaceCheck::blocks(const Held &held, quint64 bytes) const
{
    // Sizes an archive declares may be anything: the sums stay far from
    // overflowing.
    const quint64 block = qMax<quint64>(held.volume.block, 1);
    // Rounded up without adding to bytes first, which could wrap. With 4096-byte blocks, 5000
    // bytes give 1 + 1 = 2 blocks, so 8192 bytes.
    const quint64 taken = bytes / block + (bytes % block ? 1 : 0);
    return taken >= quint64(kMost) / block ? kMost : qint64(taken * block);
}

void zepSpaceCheck::write(int volume, quint64 bytes, std::optional<quint64> replaced)
{
    if (volume < 0 || volume >= m_Volumes.size())
        return;
    Held &held = m_Volumes[volume];
    held.used = true;
    // The new file is added and the peak taken before the old one is given back. With 4096-byte
    // blocks, 12288 bytes replacing 8192 from a total of 0 peak at 12288 and leave 4096.
    held.running = qMin(held.running + blocks(held, bytes), kMost);
    held.peak = qMax(held.peak, held.running);
    held.running = qMax(held.running - blocks(held, replaced.value_or(0)), -kMost);
    // The temporary file is one more while the one it replaces is there.
    held.runningFiles = qMin(held.runningFiles + 1, kMost);
    held.peakFiles = qMax(held.peakFiles, held.runningFiles);
    // Tests whether a file was replaced, not its size: an empty one gives back its record too.
    if (replaced)
        --held.runningFiles;
}

void zepSpaceCheck::makeFolder(int volume)
{
    if (volume < 0 || volume >= m_Volumes.size())
        return;
    write(volume, qMax<quint64>(m_Volumes.at(volume).volume.block, 1));
}

void zepSpaceCheck::remove(int volume, quint64 bytes)
{
    if (volume < 0 || volume >= m_Volumes.size())
        return;
    Held &held = m_Volumes[volume];
    held.running = qMax(held.running - blocks(held, bytes), -kMost);
    held.runningFiles = qMax(held.runningFiles - 1, -kMost);
}

bool zepSpaceCheck::fits(QString *message, QString *lacking) const
{
    for (const Held &held : m_Volumes) {
        // Set by write() alone, so a volume only looked up or only removed from is not held to the
        // margin.
        if (!held.used)
            continue;
        const quint64 needed = quint64(qMax<qint64>(held.peak, 0)) + kMargin;
        const quint64 files = quint64(qMax<qint64>(held.peakFiles, 0));
        const bool bytesFit = needed <= held.volume.available;
        const bool filesFit = !held.volume.filesLimited || files <= held.volume.files;
        if (bytesFit && filesFit)
            continue;
        if (message) {
            *message = !bytesFit ? zepFailure::shortageText(held.path, qint64(needed), qint64(held.volume.available))
                                 : QStringLiteral("Not enough space on %1: %2 files and folders needed, %3 free")
                                       .arg(held.path)
                                       .arg(files)
                                       .arg(held.volume.files);
        }
        if (lacking)
            *lacking = held.path;
        return false;
    }
    if (message)
        message->clear();
    if (lacking)
        lacking->clear();
    return true;
}
