// Log-book fixtures of the control tests: the documents that
// logbook/make_logbooks.py writes, made once per test program run.
#pragma once

#include "zwtest.h"
#include "zwtestfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace logbooktest {

// The folder of the generated documents; empty when python3 failed.
inline QString folder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {zwtest::path("ZW_SOURCE_DIR", "/tests/control/logbook/make_logbooks.py"), dir.path()});
        if (!python.waitForFinished(60000) || python.exitCode() != 0) {
            qWarning("make_logbooks.py: %s", python.readAllStandardError().constData());
            return QString();
        }
    }
    return dir.path();
}

inline QByteArray document(const QString &name)
{
    return zwReadFile(folder() + QLatin1Char('/') + name, QByteArray());
}

} // namespace logbooktest
