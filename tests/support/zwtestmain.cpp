// The one main of every test program: runs the classes registered with ZW_TEST,
// or only those named in $ZW_TEST_CLASS, or all but those named in
// $ZW_TEST_SKIP_CLASS (comma-separated; CTest entries that split a program).
#include "zwtest.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#ifdef ZW_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

namespace {
std::vector<std::pair<const char *, zwtest::Factory>> &registry()
{
    static std::vector<std::pair<const char *, zwtest::Factory>> tests;
    return tests;
}
} // namespace

int zwtest::registerTest(const char *name, Factory factory)
{
    registry().emplace_back(name, factory);
    return int(registry().size());
}

int main(int argc, char **argv)
{
    TestApp app(argc, argv);
    const QStringList only = qEnvironmentVariable("ZW_TEST_CLASS").split(',', Qt::SkipEmptyParts);
    const QStringList skip = qEnvironmentVariable("ZW_TEST_SKIP_CLASS").split(',', Qt::SkipEmptyParts);
    // A renamed or removed class must not drop out of a split run unseen.
    int failed = 0;
    for (const QString &named : only + skip) {
        const bool known = std::any_of(registry().begin(), registry().end(),
                                       [&](const auto &entry) { return named == QLatin1String(entry.first); });
        if (!known) {
            qWarning("No test class %s in this program", qPrintable(named));
            ++failed;
        }
    }
    for (const auto &[name, factory] : registry()) {
        if ((!only.isEmpty() && !only.contains(QLatin1String(name))) || skip.contains(QLatin1String(name)))
            continue;
        std::unique_ptr<QObject> test(factory());
        if (QTest::qExec(test.get(), argc, argv) != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
