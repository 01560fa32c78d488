// Helpers of the reply reader tests: the lines a test adds to the program
// log, and flat descriptions of records so that whole records compare in one
// QCOMPARE.
#pragma once

#include "zwtest.h"

#include <QFile>
#include <QtGlobal>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace readertest {

// The program log's messages written since the watch was made, without
// their time stamps. A message that holds line feeds stays one entry (the
// log ends its lines with CR LF).
class LogWatch
{
public:
    LogWatch() : m_mark(QFile(path()).size()) {}

    static QString path() { return zwtest::path("ZW_WEB_PROGRAM_LOG"); }

    QStringList messages() const
    {
        QFile log(path());
        if (!log.open(QIODevice::ReadOnly) || !log.seek(m_mark))
            return {};
        const QString added = QString::fromUtf8(log.readAll());
        static const QRegularExpression stamp(
            QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d\\d:\\d\\d:\\d\\d:\\d{1,3} \\t"));
        QStringList out;
        for (QString line : added.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = stamp.match(line);
            out << (m.hasMatch() ? line.mid(m.capturedLength()) : QStringLiteral("UNSTAMPED:") + line);
        }
        return out;
    }

private:
    qint64 m_mark;
};

// The program log copies each line to the debug output; whole documents
// there would bury the test report. Between quiet() and loud() debug
// messages are dropped and all others still reach the test framework.
inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void dropDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && previousHandler())
        previousHandler()(type, context, message);
}

inline void quiet()
{
    previousHandler() = qInstallMessageHandler(dropDebug);
}

inline void loud()
{
    qInstallMessageHandler(previousHandler());
}

} // namespace readertest
