#pragma once

// File helpers every test program uses to set up fixtures and read results.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "zwsqliteshell.h"

// Writes the bytes to the file, making its folder first; true when all landed.
inline bool zwWriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The file's bytes, or `missing` when it cannot be read (tests that compare
// contents pass a marker, so a missing file never equals an empty one).
inline QByteArray zwReadFile(const QString &path, const QByteArray &missing = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

// A QTemporaryDir template for a test that commits thousands of files: on
// the memory file system (/dev/shm) when it can be written there, where a
// commit's sync to disk costs nothing, else in the temporary folder. On a
// disk that other tests keep busy each sync waits its turn.
inline QString zwMemoryFolderTemplate(const QString &name)
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return base + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}

// Replaces `to` with a copy of `from`, making its folder first; true when
// the copy landed.
inline bool zwCopyFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to);
}
