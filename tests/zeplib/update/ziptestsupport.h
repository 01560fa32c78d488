// Helpers of the zip tests: running the judging tools (Info-ZIP, diff,
// python3 for crafted archives) and small file utilities.
#pragma once

#include "zwtestfiles.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <zlib.h>

namespace ziptest {

struct ToolResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolResult run(const QString &program, const QStringList &args,
                      const QString &workDir = QString())
{
    ToolResult result;
    QProcess tool;
    if (!workDir.isEmpty())
        tool.setWorkingDirectory(workDir);
    tool.start(program, args);
    if (!tool.waitForStarted(10000)) {
        result.err = "cannot start " + program.toLocal8Bit();
        return result;
    }
    tool.waitForFinished(120000);
    result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.out = tool.readAllStandardOutput();
    result.err = tool.readAllStandardError();
    return result;
}

// Runs a python3 program given as text; sys.argv[1:] are `args`.
inline ToolResult python(const QString &script, const QStringList &args = {})
{
    // The distribution's interpreter starts faster than a version shim.
    static const QString program = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                       ? QStringLiteral("/usr/bin/python3")
                                       : QStringLiteral("python3");
    return run(program, QStringList{QStringLiteral("-c"), script} + args);
}

// A small zip writer for crafted archives: one entry per (name, content)
// pair, names stored byte for byte as UTF-8 with the UTF-8 flag when they
// are not ASCII (so "..", "C:" and backslashes reach the reader as given),
// stored or raw-deflated, no extra fields. Names ending in "/" are folder
// entries (attribute 0x10).
inline bool craftZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries,
                     bool compress = true)
{
    auto u16 = [](QByteArray &b, quint32 v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
    auto u32 = [&](QByteArray &b, quint32 v) { u16(b, v & 0xFFFF); u16(b, v >> 16); };
    QByteArray out;
    QByteArray central;
    for (const auto &entry : entries) {
        const QByteArray name = entry.first.toUtf8();
        bool ascii = true;
        for (char c : name)
            ascii = ascii && quint8(c) < 0x80;
        const bool folder = entry.first.endsWith(QLatin1Char('/'));
        const bool packed = compress && !folder;
        QByteArray data = entry.second;
        if (packed) {
            z_stream zs{};
            deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            QByteArray buffer(int(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entry.second.constData()));
            zs.avail_in = uInt(entry.second.size());
            zs.next_out = reinterpret_cast<Bytef *>(buffer.data());
            zs.avail_out = uInt(buffer.size());
            deflate(&zs, Z_FINISH);
            buffer.truncate(qsizetype(zs.total_out));
            deflateEnd(&zs);
            data = buffer;
        }
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.second.constData()),
                                         uInt(entry.second.size())));
        const quint32 flags = ascii ? 0 : 0x800;
        const quint32 offset = quint32(out.size());
        u32(out, 0x04034b50); u16(out, 20); u16(out, flags); u16(out, packed ? 8 : 0);
        u16(out, 0); u16(out, 0x21); u32(out, crc); u32(out, quint32(data.size()));
        u32(out, quint32(entry.second.size())); u16(out, quint32(name.size())); u16(out, 0);
        out += name;
        out += data;
        u32(central, 0x02014b50); u16(central, 20); u16(central, 20); u16(central, flags);
        u16(central, packed ? 8 : 0); u16(central, 0); u16(central, 0x21); u32(central, crc);
        u32(central, quint32(data.size())); u32(central, quint32(entry.second.size()));
        u16(central, quint32(name.size())); u16(central, 0); u16(central, 0); u16(central, 0);
        u16(central, 0); u32(central, folder ? 0x10 : 0); u32(central, offset);
        central += name;
    }
    const quint32 centralAt = quint32(out.size());
    out += central;
    u32(out, 0x06054b50); u16(out, 0); u16(out, 0); u16(out, quint32(entries.size()));
    u16(out, quint32(entries.size())); u32(out, quint32(central.size())); u32(out, centralAt);
    u16(out, 0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// A file whose name is raw bytes (not UTF-8), as Qt cannot name it.
inline bool writeRawName(const QString &dir, const QByteArray &name, const QByteArray &content)
{
    QDir().mkpath(dir);
    const QByteArray path = QFile::encodeName(dir) + '/' + name;
    std::FILE *file = std::fopen(path.constData(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(content.constData(), 1, size_t(content.size()), file) == size_t(content.size());
    return std::fclose(file) == 0 && ok;
}

inline bool renameRaw(const QString &dir, const QByteArray &from, const QString &to)
{
    const QByteArray base = QFile::encodeName(dir) + '/';
    return std::rename((base + from).constData(), (base + QFile::encodeName(to)).constData()) == 0;
}

// Removes a folder whose names Qt may not decode (raw CP866 bytes).
inline void removeTree(const QString &dir)
{
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), dir});
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

inline QByteArray readFile(const QString &path)
{
    return zwReadFile(path, QByteArray("<unreadable>"));
}

// Every path below `dir`, relative, sorted.
inline QStringList tree(const QString &dir)
{
    QStringList paths;
    QDir root(dir);
    QStringList queue{dir};
    while (!queue.isEmpty()) {
        QDir d(queue.takeFirst());
        const QFileInfoList entries =
            d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &e : entries) {
            paths << root.relativeFilePath(e.filePath()) + (e.isDir() ? QStringLiteral("/") : QString());
            if (e.isDir() && !e.isSymLink())
                queue << e.filePath();
        }
    }
    paths.sort();
    return paths;
}

} // namespace ziptest
