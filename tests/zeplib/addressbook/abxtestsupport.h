// Helpers of the .abx tests: files, independent judges (xmllint, cmp) and
// a pinned time zone.
#pragma once

#include "zwtestfiles.h"
#include "zepAbItem.h"
#include "zepAbxReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <ctime>

namespace abxtest {

inline bool put(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

inline QByteArray get(const QString &path)
{
    return zwReadFile(path, QByteArray("<missing>"));
}

// Exit code and output of a tool; -1 when it cannot run.
inline int run(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, args);
    if (!tool.waitForFinished(30000))
        return -1;
    if (output)
        *output = tool.readAll();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// xmllint's verdict on a file: empty when it is well-formed.
inline QByteArray xmllint(const QString &path)
{
    QByteArray output;
    const int code = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &output);
    return code == 0 ? QByteArray() : "xmllint " + QByteArray::number(code) + ": " + output;
}

// True when cmp finds both files identical.
inline bool same(const QString &a, const QString &b)
{
    return run(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

// The book of `items`, written item by item as every change writes it.
inline QByteArray bookOf(const QList<zepAbItem *> &items)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.abx"));
    zepAbxReader writer;
    QString error;
    if (!writer.open(path, error, true))
        return "<cannot write>";
    for (zepAbItem *item : items)
        writer.writeItem(item, error);
    writer.close();
    return get(path);
}

// An item with `text` in every text and attribute, `time` as both times,
// and `addresses` addresses.
inline zepAbItem *filledItem(const QString &text, int addresses, QObject *parent,
                             const QDateTime &time = QDateTime(QDate(2022, 5, 6), QTime(7, 8, 9)))
{
    auto *item = new zepAbItem(parent);
    for (QString *field : {&item->name, &item->Category, &item->Company, &item->sym, &item->HomePhone,
                           &item->WorkPhone, &item->MobilePhone, &item->Notes, &item->RouteMethod, &item->imageId,
                           &item->tourId, &item->Length, &item->type, &item->active})
        *field = text;
    item->time = time;
    for (int i = 0; i < addresses; ++i) {
        auto *address = new zepAbAddress(item);
        for (QString *field : {&address->name, &address->sym, &address->Country, &address->State, &address->City,
                               &address->Settlement, &address->Street, &address->StreetNumber, &address->ZipCode,
                               &address->Phone, &address->PosType, &address->Attribs, &address->DriverName,
                               &address->Distance, &address->type, &address->latitude, &address->longitude})
            *field = text;
        address->time = time;
        item->addresses.append(address);
    }
    return item;
}

// Texts that are hard to carry through a book, by name. The writer drops
// what XML cannot carry; a carriage return in element content reads back
// as nothing (the reader's text mode), so a book holding one does not
// stand as it would be written again.
inline QList<QPair<QByteArray, QString>> awkwardTexts()
{
    return {
        {"plain", QStringLiteral("Main Street 12")},
        {"empty", QString()},
        {"markup", QStringLiteral("<a href=\"x\">Tom & 'Jerry'</a> ]]>")},
        {"entities as text", QStringLiteral("&amp; &lt; &#60; &apos; &#x41; &#9; &")},
        {"tab and line feed", QStringLiteral("tab\tline\n  end ")},
        {"carriage return", QStringLiteral("line\r\nend\r")},
        {"non-ASCII", QStringLiteral("Straße Ελλάδα Москва 東京")},
        {"emoji", QString::fromUcs4(U"pin \U0001F4CD here")},
        {"rare characters", QString::fromUcs4(U"\u007F\u0085\uFEFF\uFDD0\uFFFD\U0001FFFE\U0010FFFF")},
        {"controls", QStringLiteral("a\x01" "b\x1f" "c")},
        {"non-characters", QString(QChar(0xFFFE)) + QChar(0xFFFF) + QStringLiteral("z")},
        {"lone surrogates", QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00)},
    };
}

// Pins the process's local time zone (empty: back to the one it had).
class Zone
{
public:
    explicit Zone(const QByteArray &zone)
        : m_Had(qEnvironmentVariableIsSet("TZ"))
        , m_Old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~Zone()
    {
        if (m_Had)
            qputenv("TZ", m_Old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_Had;
    QByteArray m_Old;
};

} // namespace abxtest
