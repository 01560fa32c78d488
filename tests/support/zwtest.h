// Test registration for the per-folder QtTest programs.
//
// Each tst_*.cpp defines one or more QObject test classes and registers them
// with ZW_TEST(Class). The folder's program runs every registered class in
// turn (or only those named in $ZW_TEST_CLASS, comma-separated) and fails
// when any of them fails. Command-line options are passed to each class.
#pragma once

#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace zwtest {
using Factory = QObject *(*)();
int registerTest(const char *name, Factory factory);

// The path the build gave `name` (zw_test_paths in cmake/ZwHelpers.cmake),
// followed by `tail`. It is read from <program>.paths beside the running
// program rather than compiled in, so the test objects are the same in every
// clone's folder. Safe before main: globals of the tests use it.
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

#define ZW_TEST(Class)                                                                   \
    static const int zwTestRegistered_##Class =                                          \
        zwtest::registerTest(#Class, []() -> QObject * { return new Class; });
