// The one main of every test program: runs the classes registered with ZW_TEST.
#include "zwtest.h"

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
    int failed = 0;
    for (const auto &[name, factory] : registry()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(name)))
            continue;
        std::unique_ptr<QObject> test(factory());
        if (QTest::qExec(test.get(), argc, argv) != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
