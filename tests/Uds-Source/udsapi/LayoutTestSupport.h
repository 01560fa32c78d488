// Helpers of the schema and layout-file tests: fixture files, the schema
// dump that the fixture generator (tests/fixtures/layout/make_layouts.py)
// writes beside each file, and a watch on the largest single allocation.
#pragma once

#include "zepCDbLayout.h"
#include "zepCStdVariantT.h"
#include "zwtest.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <charconv>
#include <cstddef>

namespace layouttest {

inline QString fixturePath(const QString &relative)
{
    return zwtest::path("ZW_FIXTURES_DIR", "/layout/") + relative;
}

// A file that cannot be opened ends the run through qFatal, so callers get no error result to
// check.
inline QByteArray readFixture(const QString &relative)
{
    QFile file(fixturePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return file.readAll();
}

inline QString quote(const char16_t *units, int length)
{
    QString out = QStringLiteral("\"");
    for (int i = 0; i < length; ++i) {
        const char16_t u = units[i];
        // Tested before the printable range, which also covers both characters and would let them
        // through unescaped.
        if (u == u'"' || u == u'\\')
            out += QLatin1Char('\\') + QChar(u);
        else if (u >= 0x20 && u < 0x7f)
            out += QChar(u);
        else
            out += QString::asprintf("\\u%04x", unsigned(u));
    }
    return out + QLatin1Char('"');
}

inline QString quote(const zepstring_t &text)
{
    return quote(text.c_str(), text.GetLength());
}

inline QString hex(const void *bytes, std::size_t count)
{
    return QString::fromLatin1(QByteArray(static_cast<const char *>(bytes), int(count)).toHex());
}

// The type code leads the text, so equal numbers of different types stay apart: the int 5 gives
// 9:5, the short 5 gives 10:5.
inline QString dumpVariant(const zepCStdVariantT<zepCEdbVarData> &v)
{
    const int code = v.GetType();
    switch (code) {
    case 0:
        return QStringLiteral("0");
    case 3: {
        const char16_t *text = v.GetString();
        // A null pointer and an empty string dump differently: 3:null against 3:"".
        if (!text)
            return QStringLiteral("3:null");
        int n = 0;
        while (text[n])
            ++n;
        return QStringLiteral("3:") + quote(text, n);
    }
    case 4: {
        char buf[64];
        // 17 significant digits identify any double exactly, and to_chars ignores the locale: 0.1
        // gives 4:0.10000000000000001. No terminator is written, so the length comes from end.ptr.
        auto end = std::to_chars(buf, buf + sizeof buf, v.GetValue<double>(), std::chars_format::general, 17);
        return QStringLiteral("4:") + QString::fromLatin1(buf, int(end.ptr - buf));
    }
    case 6:
        return QStringLiteral("6:%1").arg(v.GetValue<unsigned int>());
    case 7:
        return QStringLiteral("7:%1").arg(v.GetValue<unsigned short>());
    case 9:
        return QStringLiteral("9:%1").arg(v.GetValue<int>());
    case 10:
        return QStringLiteral("10:%1").arg(v.GetValue<short>());
    case 12:
        return QStringLiteral("12:%1").arg(v.GetBool() ? 1 : 0);
    case 13: {
        // The halves are printed separately, low one first, and not combined into a 64-bit number.
        const FILETIME t = v.GetFileTime();
        return QStringLiteral("13:%1_%2").arg(t.dwLowDateTime).arg(t.dwHighDateTime);
    }
    case 14:
    case 15: {
        // Both codes carry their bytes as a blob; the code in front keeps them distinct, as in
        // 14:0102 for the bytes 1 and 2.
        const CEBLOB b = v.GetBlob();
        return QStringLiteral("%1:").arg(code) + hex(b.lpb, b.dwCount);
    }
    // An unlisted type still leaves its code in the dump, so it shows up as a difference in the
    // text.
    default:
        return QStringLiteral("?%1").arg(code);
    }
}

// An empty list gives an empty string, which the callers' brackets turn into []; 3 and 7 give 3,7.
template <class List>
QString joined(const List &values)
{
    QStringList parts;
    for (auto v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// The schema as text, one line per table, field, index, reference and list,
// in the generator's format.
inline QString dumpLayout(const zepCDbLayout &schema)
{
    QStringList lines;
    lines << QStringLiteral("version ") + quote(schema.GetVersionText());
    for (const auto &table : schema.GetTables()) {
        std::vector<int> notify;
        for (int i = 0; i < table->GetNotifyFieldCount(); ++i)
            notify.push_back(table->GetNotifyField(i));
        // Each arg() fills the lowest-numbered marker left, so the calls must keep the order of
        // the markers. The two-string form fills %5 and %6 in one go.
        lines << QStringLiteral("table %1 %2 flags=0x%3 limit=%4 provider=%5 vspec=%6 rootlink=%7 "
                                "quickspell=%8 notify=[%9]")
                     .arg(table->GetId())
                     .arg(quote(table->GetName()))
                     .arg(table->GetFlags(), 0, 16)
                     .arg(table->GetRecordLimit())
                     .arg(quote(table->GetProvider()), quote(table->GetVirtualIndexSpec()))
                     .arg(table->GetRootLinkOrdinal())
                     .arg(table->HasQuickSpellFields() ? 1 : 0)
                     .arg(joined(notify));
        for (const auto &field : table->GetFields())
            lines << QStringLiteral(" field %1 %2 type=%3 flags=0x%4 notify=%5 default=%6")
                         .arg(field->GetOrdinal())
                         .arg(quote(field->GetName()))
                         .arg(field->GetType())
                         .arg(field->GetFlags(), 0, 16)
                         .arg(field->GetNotify())
                         .arg(dumpVariant(field->GetDefaultValue()));
        for (const auto &index : table->GetIndexes()) {
            // Key ordinals stay in index order, unsorted, so two indexes on the same fields in a
            // different order dump differently.
            std::vector<int> keys;
            for (int i = 0; i < index->GetFieldCount(); ++i)
                keys.push_back(index->GetFieldOrdinal(i));
            lines << QStringLiteral(" index %1 %2 flags=0x%3 keys=[%4]")
                         .arg(index->GetId())
                         .arg(quote(index->GetName()))
                         .arg(index->GetFlags(), 0, 16)
                         .arg(joined(keys));
        }
        // Just the ID here; the details of the references follow once, from the schema's own
        // collection.
        for (const auto &ref : table->GetRefs())
            lines << QStringLiteral(" ref %1").arg(ref->GetId());
    }
    for (const auto &entry : schema.GetRefs()) {
        const zepCDbRefLayout *ref = entry.second;
        // A reference without a type set prints none, while one with an empty set prints [].
        QString types = QStringLiteral("none");
        if (zepCUDSObjectTypes *set = ref->GetObjectTypes()) {
            zepCUDSObjectPtr<zepCUDSEnum<int, std::set<int>>> e;
            set->Enumerate(&e);
            std::vector<int> ids;
            int id = 0;
            while (e->Next(id))
                ids.push_back(id);
            types = QLatin1Char('[') + joined(ids) + QLatin1Char(']');
        }
        // A table or index that is not set prints as 0, so the pointers are tested before their
        // IDs are read.
        lines << QStringLiteral("ref %1 %2 %3 owner=%4 target=%5 ownerindex=%6 targetindex=%7 "
                                "flags=0x%8 list=%9 types=%10")
                     .arg(ref->GetId())
                     .arg(quote(ref->GetName()), quote(ref->GetTargetName()))
                     .arg(ref->GetTable() ? ref->GetTable()->GetId() : 0)
                     .arg(ref->GetTargetTable() ? ref->GetTargetTable()->GetId() : 0)
                     .arg(ref->GetOwnerIndex() ? ref->GetOwnerIndex()->GetId() : 0)
                     .arg(ref->GetTargetIndex() ? ref->GetTargetIndex()->GetId() : 0)
                     .arg(ref->GetFlags(), 0, 16)
                     .arg(ref->GetListId())
                     .arg(types);
    }
    for (const auto &list : schema.GetLists())
        lines << QStringLiteral("list first=%1 optional=%2 list=%3 second=%4")
                     .arg(list->GetFirstRefId())
                     .arg(list->GetOptionalRefId())
                     .arg(list->GetListId())
                     .arg(list->GetSecondRefId());
    // join() puts breaks only between lines; the last line gets its own here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// A schema that cuts its cycles when the holder lets go, as the layout cache
// does with the schemas it drops.
class ClearedLayout
{
public:
    ClearedLayout() : m_schema(new zepCDbLayout) {}
    // Runs before m_schema is destroyed, so the holder's reference still keeps the schema alive
    // during Clear().
    ~ClearedLayout() { m_schema->Clear(); }
    zepCDbLayout *operator->() const { return m_schema; }
    // The pointer is borrowed: once the holder goes, the schema has been cleared even if someone
    // else still holds a reference.
    zepCDbLayout *get() const { return m_schema; }

private:
    zepCUDSObjectPtr<zepCDbLayout> m_schema;
};

// The largest single heap block asked for while a watch runs, counted
// through the sanitizer's allocation hooks. Without AddressSanitizer nothing
// is counted and available() answers false.
} // namespace layouttest

#if defined(__SANITIZE_ADDRESS__)
#define LAYOUTTEST_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature call needs its own #if, since a compiler without it could not parse the call
// in the #elif above.
#define LAYOUTTEST_HOOKS 1
#endif
#endif

#ifdef LAYOUTTEST_HOOKS
// The sanitizer runtime's hook registration (its header ships with clang only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void *, std::size_t), void (*free_hook)(const volatile void *));
#endif

namespace layouttest {

// Shared by the whole process and atomic because the hook runs on whichever thread allocates.
// Watches must not overlap: a second one resets the maximum, and the first to end stops the
// counting for both.
inline std::atomic<bool> g_watching{false};
inline std::atomic<std::size_t> g_largest{0};

class AllocationWatch
{
public:
    AllocationWatch()
    {
        install();
        // Reset before counting starts; the other way round could wipe out a block already
        // recorded.
        g_largest = 0;
        g_watching = true;
    }
    ~AllocationWatch() { g_watching = false; }
    std::size_t largest() const { return g_largest; }
    // Fixed at compile time. Where it is false, largest() stays 0 and proves nothing about the
    // code under test.
    static bool available()
    {
#ifdef LAYOUTTEST_HOOKS
        return true;
#else
        return false;
#endif
    }

private:
    // Called from inside the allocator, so it must not allocate itself; it touches only the
    // atomics.
    static void onMalloc(const volatile void *, std::size_t size)
    {
        if (!g_watching)
            return;
        std::size_t seen = g_largest;
        // A failed exchange reloads seen, so a larger value from another thread is kept: with seen
        // 100 and size 300, if 500 arrives meanwhile, seen becomes 500 and the loop ends.
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    // Registration takes a pair of hooks, but freeing does not change the largest request.
    static void onFree(const volatile void *) {}
    static void install()
    {
#ifdef LAYOUTTEST_HOOKS
        // The static initializer registers the hooks once, however many watches are made. They
        // stay installed afterwards, which is why onMalloc checks g_watching.
        static const bool installed = [] {
            __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
            return true;
        }();
        (void)installed;
#endif
    }
};

} // namespace layouttest
