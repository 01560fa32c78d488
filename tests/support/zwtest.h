// Test registration for the per-folder QtTest programs.
//
// Each tst_*.cpp defines one or more QObject test classes and registers them
// with ZW_TEST(Class). The folder's program runs every registered class in
// turn (or only those named in $ZW_TEST_CLASS, comma-separated) and fails
// when any of them fails. Command-line options are passed to each class.
#pragma once

#include "zwtestpaths.h"

#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace zwtest {
using Factory = QObject *(*)();
int registerTest(const char *name, Factory factory);
} // namespace zwtest

#define ZW_TEST(Class)                                                                   \
    static const int zwTestRegistered_##Class =                                          \
        zwtest::registerTest(#Class, []() -> QObject * { return new Class; });
