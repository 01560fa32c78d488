// libFuzzer target for the log-book reader and the report fields: arbitrary
// bytes, taken as the plain text of a log book and once more unscrambled as
// a unit's file, must be read or refused without a crash, a leak or a loop
// without end; every kept event must agree across the reader's three views,
// and every field written from it must be safe CSV: no formula start, and
// quotes that read back to the text.
//
// Build and run (the corpus folder is kept between runs):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_logBook
//   mkdir -p build/fuzz/corpus-logbook
//   python3 tests/control/logbook/make_logbooks.py build/fuzz/corpus-logbook
//   build/fuzz/tests/fuzz/fuzz_logBook build/fuzz/corpus-logbook -max_total_time=300 -max_len=16384 -rss_limit_mb=1024
#include "LogBooktXML.h"
#include "ZWMileageCsv.h"
#include "zepAbxReader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The text a quoted or plain field stands for.
QString unquoted(const QString &field)
{
    if (!field.startsWith(QLatin1Char('"')))
        return field;
    check(field.size() >= 2 && field.endsWith(QLatin1Char('"')));
    QString inner = field.mid(1, field.size() - 2);
    check(!inner.replace(QStringLiteral("\"\""), QString()).contains(QLatin1Char('"')));
    return field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

void checkText(const QString &text)
{
    const QString field = ZWMileageCsv::textField(text);
    const QString back = unquoted(field);
    check(back.isEmpty() || !QStringLiteral("=+-@\t\r").contains(back.at(0)));
    check(back == text || back == QLatin1Char('\'') + text);
}

void read(const QString &text)
{
    LogBooktXML reader(QDate(2000, 1, 1), QDate(2100, 12, 31));
    const bool opened = reader.Open(text);
    if (!opened)
        check(reader.m_lstItems.isEmpty() || reader.haveData());
    for (const LogItemInfo &item : reader.m_lstItems) {
        check(!item.vAddresses.isEmpty());
        check(item.vStates.size() == item.vAddresses.size() && item.vEvents.size() == item.vAddresses.size());
        for (qsizetype i = 0; i < item.vAddresses.size(); ++i) {
            const LogAddressInfo &a = item.vAddresses.at(i);
            check(item.vEvents.at(i).sEvent == a.sEvent && item.vStates.at(i).sState == a.sState);
            check(reader.m_lstDrivers.contains(a.sDriverName));
            for (const QString *t : {&a.sPlace, &a.sState, &a.sDriverName})
                checkText(*t);
            for (const QString *t : {&a.sLat, &a.sLon, &a.sDistance}) {
                const QString field = ZWMileageCsv::numberField(*t);
                check(ZWMileageCsv::isPlainNumber(*t) ? field == *t : unquoted(field).startsWith(QLatin1Char('\'')) || unquoted(field) == *t);
            }
        }
    }
    const QStringList names = ZWMileageCsv::reportFileNames(reader.m_lstDrivers);
    check(names.size() == reader.m_lstDrivers.size());
    for (const QString &name : names) {
        check(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
        check(name.toUtf8().size() <= ZWMileageCsv::MaxFileNameBytes);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    read(QString::fromUtf8(bytes));
    for (char &byte : bytes)
        byte = char(quint8(byte) ^ zepAbxReader::kScrambleByte);
    const qsizetype end = bytes.indexOf('\0');
    read(QString::fromUtf8(end < 0 ? bytes : bytes.left(end)));
    return 0;
}
