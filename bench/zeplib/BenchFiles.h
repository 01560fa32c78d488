// Large input files for the zeplib benchmarks: 1 MiB blocks of seeded
// random bytes, each block marked with its number so no two are alike.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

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
