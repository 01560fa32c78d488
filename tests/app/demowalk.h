// What both demo walks read: the demo generator's options as tools/run.sh
// passes them, and the devices' books through the stock tools.
#pragma once

#include "zwsqliteshell.h"
#include "zwtest.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace demowalk {

inline QStringList runShDemoOptions()
{
    const QString script = QString::fromUtf8(zwReadFile(zwtest::path("ZW_SOURCE_DIR", "/tools/run.sh")));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\ndemo_options=\"([^\"]*)\"")).match(script);
    return m.hasMatch() ? m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

inline int optionValue(const QStringList &options, const char *name)
{
    const int at = int(options.indexOf(QLatin1String(name)));
    return at >= 0 ? options.value(at + 1).toInt() : -1;
}

// The sqlite3 shell's answer on db, one text per output line.
inline QStringList query(const QString &db, const QByteArray &sql)
{
    const QByteArray out = zwSqlite3(db, sql);
    return out.isEmpty() ? QStringList() : QString::fromUtf8(out).split(QLatin1Char('\n'));
}

// xmllint's answer to an XPath expression on the book of the phone at root.
inline QString phoneBook(const QString &root, const QString &xpath)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--xpath"), xpath, root + QStringLiteral("/AddressBook/AddrBook.abx")});
    if (!lint.waitForFinished(30000) || lint.exitCode() != 0)
        return QStringLiteral("<xmllint failed: %1>").arg(QString::fromUtf8(lint.readAllStandardError()));
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

} // namespace demowalk
