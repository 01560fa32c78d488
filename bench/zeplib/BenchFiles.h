// Input files for the zeplib benchmarks.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <vector>

// The emptied scratch folder <base>/<name> of a benchmark; base is the
// folder given (the first argument), else the temporary folder.
inline QString benchWorkFolder(QString base, const char *name)
{
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString work = base + QLatin1Char('/') + QLatin1String(name);
    QDir(work).removeRecursively();
    return work;
}

// The middle one of a run's timings.
inline double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A large file: 1 MiB blocks of seeded random bytes, each block marked with
// its number so no two are alike.
inline bool makeBenchFile(const QString &path, qint64 size, quint32 seed = 42)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    for (qint64 done = 0; done < size; done += block.size()) {
        block[0] = char(done >> 20);
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// A unit-sized file: half seeded random bytes, half repeated address text,
// so it compresses about as a unit's files do.
inline bool makeMixedFile(const QString &path, int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    const int half = size / 2;
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), half / 4);
    const QByteArray text("poi 1234 Main Street Springfield category fuel ");
    for (int i = half; i < size; ++i)
        bytes[i] = text.at(i % text.size());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == size;
}

// The folders a backup takes, under unit: six 24 MiB databases in UDS,
// userFiles files of userSize bytes spread over userFolders folders of USR,
// settings small settings files in APP and the unit's id file.
inline bool makeUnitTree(const QString &unit, int userFiles, int userSize, int userFolders, int settings)
{
    bool ok = true;
    quint32 seed = 1;
    for (int i = 0; i < 6; ++i)
        ok = ok && makeMixedFile(unit + QStringLiteral("/UDS/db%1.edb").arg(i), 24 << 20, seed++);
    for (int i = 0; i < userFiles; ++i)
        ok = ok && makeMixedFile(unit + QStringLiteral("/USR/d%1/u%2.dat").arg(i % userFolders).arg(i), userSize, seed++);
    for (int i = 0; i < settings; ++i)
        ok = ok && makeMixedFile(unit + QStringLiteral("/APP/s%1.set").arg(i), 2048 + i, seed++);
    return ok && makeMixedFile(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"), 300, seed++);
}
