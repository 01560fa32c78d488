// zwtest::path: the folders and programs of the build a test program (or a
// benchmark, or a support library they link) uses, read at run time from
// <program>.paths beside the running program (zw_test_paths in
// cmake/ZwHelpers.cmake). Compiled in, they would tie every object to the
// clone's folder, and a clone elsewhere would miss the compiler cache.
#pragma once

#include <QFile>
#include <QHash>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace zwtest {

// The path the build gave `name`, followed by `tail`; a name the build gave
// no path ends the program with a message. Safe before main: globals of the
// tests use it.
inline QString path(const char *name, const char *tail = "")
{
    static const QHash<QString, QString> paths = [] {
        QHash<QString, QString> read;
        QFile file(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")) + QStringLiteral(".paths"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                const qsizetype equals = line.indexOf('=');
                if (equals > 0)
                    read.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
            }
        }
        return read;
    }();
    const auto found = paths.constFind(QLatin1String(name));
    if (found == paths.constEnd()) {
        std::fprintf(stderr, "The build gave this test program no path %s.\n", name);
        std::abort();
    }
    return *found + QString::fromUtf8(tail);
}
} // namespace zwtest
