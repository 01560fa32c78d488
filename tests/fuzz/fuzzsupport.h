// Shared pieces of the fuzz targets: a Qt application, a scratch folder in
// memory where there is one, inputs cut into files, and a device object set
// up without a device scan.
#pragma once

#include "zepPnd.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Separator of the files one input holds; seeds use it as it stands.
inline const QByteArray kCut = QByteArrayLiteral("\n--8<--\n");

inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

inline void startQt(const char *name)
{
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(name), nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;
}

// Files are committed with a sync to disk; on tmpfs that costs nothing.
inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/zwfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zwfuzz-XXXXXX"));
    return dir;
}

// The input's files in order; missing ones are empty. Each is a copy: the
// input's bytes are gone after the run, a helper thread may still hold one.
inline QList<QByteArray> parts(const uint8_t *data, size_t size, int count)
{
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> out;
    qsizetype from = 0;
    while (out.size() < count - 1) {
        const qsizetype at = all.indexOf(kCut, from);
        if (at < 0)
            break;
        out.append(all.mid(from, at - from));
        from = at + kCut.size();
    }
    out.append(all.mid(from));
    while (out.size() < count)
        out.append(QByteArray());
    return out;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write a scratch file");
    file.write(bytes);
}

// A fresh, empty folder below the scratch folder.
inline QString freshFolder(const QString &name)
{
    const QString path = scratch().filePath(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Every entry below `root`, sorted: links (not followed) with their target,
// files with the MD5 of their content.
inline QStringList listing(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString line = path.mid(root.size());
        if (info.isSymLink()) {
            line += QStringLiteral(" -> ") + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile file(path);
            const QByteArray sum = file.open(QIODevice::ReadOnly)
                                       ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()
                                       : QByteArray("?");
            line += QStringLiteral(" = ") + QString::fromLatin1(sum);
        }
        out << line;
    }
    out.sort();
    return out;
}

// A device object's fields in its copy format (a QDataStream pinned to Qt
// 4.8), so a target sets up a unit without a device scan.
inline void loadDevice(zepPnd &pnd, const QString &unit, const QString &card, bool connected, bool phone = false)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    const QString none;
    out << connected << unit << card << none << QStringLiteral("100") << none << none << none << none << none << none
        << none << none;
    out << 2.0e8 << 4.0e9 << (card.isEmpty() ? 0.0 : 7.0e9) << (card.isEmpty() ? 0.0 : 8.0e9) << phone << none
        << QStringList() << QMap<QString, QString>();
    out << qint32(0);
    pnd.readObject(data);
}

} // namespace fuzz
