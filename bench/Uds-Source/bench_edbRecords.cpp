// Address-book entries through the object store's records and the storage
// engine against raw SQLite prepared statements, in one run:
//   1. 1,000 entries (name, street, city, zip, phone) saved in one
//      transaction; each save also writes the entry's Root row and one
//      QuickSpell row per text field it indexes (name and city);
//   2. walking them back, reading every field.
// The baseline inserts the same rows the engine stores (entry, Root row,
// two QuickSpell rows) into a plain SQLite file with one prepared statement
// per table and walks the entries with one SELECT.
// Run: build/bench/bench/Uds-Source/bench_edbRecords [entries]   (goal: every ratio <= 4)
// Figures go to standard error; standard output (the engine's debug lines)
// is discarded.
#include "UdsResult.h"
#include "zepCDbFieldLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCEdbDatabase.h"
#include "zepCStdVariantT.h"
#include "zepCUDSContext.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"
#include "zepCUDSTransaction.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
typedef zepCStdVariantT<zepCEdbVarData> Value;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

constexpr int EntryTable = 1007;

struct Entry {
    std::u16string name, street, city, phone;
    int zip;
};

std::u16string u16(const std::string &s)
{
    return std::u16string(s.begin(), s.end());
}

std::vector<Entry> entries(int n)
{
    const char *cities[] = {"Berlin", "Hamburg", "Munich", "Cologne", "Frankfurt", "Stuttgart"};
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i)
        out.push_back({u16("Contact " + std::to_string(i)), u16(std::to_string(i % 200) + " Main Street"),
                       u16(cities[i % 6]), u16("+49 30 " + std::to_string(1000000 + i)), 10000 + i});
    return out;
}

zepCDbLayout *layout()
{
    auto *schema = new zepCDbLayout;
    schema->AddSystemTables();
    zepCUDSObjectPtr<zepCDbTableLayout> table(new zepCDbTableLayout(schema, EntryTable, u"Address", 0));
    schema->AddTable(table);
    table->AddField(u"Name", CEVT_LPWSTR, zepCDbFieldLayout::FlagQuickSpell, nullptr);
    table->AddField(u"Street", CEVT_LPWSTR, 0, nullptr);
    table->AddField(u"City", CEVT_LPWSTR, zepCDbFieldLayout::FlagQuickSpell, nullptr);
    table->AddField(u"Zip", CEVT_I4, 0, nullptr);
    table->AddField(u"Phone", CEVT_LPWSTR, 0, nullptr);
    table->AddIndex(1, u"IX_Name", 0, nullptr);
    schema->AddRootLinks();
    return schema;
}

struct Times {
    double insert = 0, walk = 0;
    long rows = 0;
};

bool engine(const std::string &path, const std::vector<Entry> &rows, Times &t)
{
    zepCUDSObjectPtr<zepCDbLayout> schema(layout());
    zepCUDSObjectPtr<zepCUDSContext> context(new zepCUDSContext);
    zepCUDSObjectPtr<zepCEdbDatabase> db(new zepCEdbDatabase(context, schema));
    zepCUDSOpenParams params;
    params.VolumePath = std::u16string(path.begin(), path.end()).c_str();
    params.OpenFlags = 0x80;
    bool ok = db->Open(&params, nullptr) == 0;
    for (int id : {10, 11, 12, 13, EntryTable})
        ok = ok && db->OpenTable(id, 0, nullptr) == 0;
    zepCUDSObjectPtr<zepCUDSTable> table;
    ok = ok && db->OpenTable(EntryTable, 1, &table) == 0;
    if (ok) {
        const Clock::time_point start = Clock::now();
        zepCUDSTransaction transaction(static_cast<zepCUDSDatabase *>(db), true);
        for (const Entry &e : rows) {
            zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
            ok = ok && record->Bind(table) && record->SetValue(1, Value(e.name.c_str()))
                && record->SetValue(2, Value(e.street.c_str())) && record->SetValue(3, Value(e.city.c_str()))
                && record->SetValue(4, Value(e.zip)) && record->SetValue(5, Value(e.phone.c_str()))
                && record->Save() == 0;
        }
        ok = ok && transaction.End(true) == 0;
        t.insert = seconds(start);

        const Clock::time_point walk = Clock::now();
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        ok = ok && table->Select(nullptr, &rowset) == 0;
        long sum = 0;
        for (int r = ok ? rowset->MoveFirst() : -1; r == 0; r = rowset->MoveNext()) {
            zepCUDSObjectPtr<zepCUDSRecord> record;
            if (rowset->GetRecord(&record) != 0)
                break;
            for (int f = 1; f <= 5; ++f) {
                const Value *v = record->GetValue(f);
                if (!v)
                    continue;
                sum += v->GetEdbType() == CEVT_LPWSTR ? (v->GetString() ? long(v->GetString()[0]) : 0)
                                                     : long(int(*v));
            }
            ++t.rows;
        }
        t.walk = seconds(walk);
        ok = ok && sum != 0;
    }
    db->Close();
    db.Release();
    context.Release();
    schema->Clear();
    return ok && t.rows == long(rows.size());
}

bool raw(const std::string &path, const std::vector<Entry> &rows, Times &t)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA encoding='UTF-16le'", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE \"Address\"('Name' VARCHAR,'Street' VARCHAR,'City' VARCHAR,'Zip' INTEGER,"
                 "'Phone' VARCHAR,'Address_ROID' INTEGER);"
                 "CREATE INDEX \"IX_Address0\" ON \"Address\"('Name');"
                 "CREATE INDEX \"IX_Address1\" ON \"Address\"('Address_ROID');"
                 "CREATE TABLE \"Root\"('Type' INTEGER,'TimeStamp' INT64,'Flags' INTEGER,'MskL' INTEGER,'MskH' INTEGER);"
                 "CREATE TABLE \"QuickSpell\"('Value' VARCHAR,'Ordinal' INTEGER,'ROID' INTEGER,'Type' INTEGER);"
                 "CREATE INDEX \"IX_QuickSpell0\" ON \"QuickSpell\"('ROID');"
                 "CREATE INDEX \"IX_QuickSpell1\" ON \"QuickSpell\"('Value');",
                 nullptr, nullptr, nullptr);
    const Clock::time_point start = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr, *root = nullptr, *word = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"Address\" VALUES(?1,?2,?3,?4,?5,?6)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"Root\" VALUES(?1,?2,0,0,0)", -1, &root, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"QuickSpell\" VALUES(?1,?2,?3,?4)", -1, &word, nullptr);
    int i = 0;
    for (const Entry &e : rows) {
        sqlite3_bind_int(root, 1, EntryTable);
        sqlite3_bind_int64(root, 2, 0x01D0000000000000LL + i);
        sqlite3_step(root);
        sqlite3_reset(root);
        const sqlite3_int64 rootId = sqlite3_last_insert_rowid(db);
        for (int f : {1, 3}) {
            std::u16string lower = f == 1 ? e.name : e.city;
            for (char16_t &c : lower)
                if (c >= u'A' && c <= u'Z')
                    c = char16_t(c + 32);
            sqlite3_bind_text16(word, 1, lower.c_str(), int(lower.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_int(word, 2, f);
            sqlite3_bind_int64(word, 3, rootId);
            sqlite3_bind_int(word, 4, EntryTable);
            sqlite3_step(word);
            sqlite3_reset(word);
        }
        sqlite3_bind_text16(insert, 1, e.name.c_str(), int(e.name.size() * 2), SQLITE_STATIC);
        sqlite3_bind_text16(insert, 2, e.street.c_str(), int(e.street.size() * 2), SQLITE_STATIC);
        sqlite3_bind_text16(insert, 3, e.city.c_str(), int(e.city.size() * 2), SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, e.zip);
        sqlite3_bind_text16(insert, 5, e.phone.c_str(), int(e.phone.size() * 2), SQLITE_STATIC);
        sqlite3_bind_int(insert, 6, ++i);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(root);
    sqlite3_finalize(word);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    t.insert = seconds(start);

    const Clock::time_point walk = Clock::now();
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"Address\"", -1, &select, nullptr);
    long sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int f = 0; f < 5; ++f)
            sum += f == 3 ? long(sqlite3_column_int(select, f))
                          : long(static_cast<const char16_t *>(sqlite3_column_text16(select, f))[0]);
        ++t.rows;
    }
    sqlite3_finalize(select);
    t.walk = seconds(walk);
    sqlite3_close(db);
    return sum != 0 && t.rows == long(rows.size());
}

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0)
        return 2;
    // The engine's debug lines go to standard output.
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    char folder[] = "/tmp/bench_edbRecordsXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string dir = folder;
    const std::vector<Entry> rows = entries(n);
    Times e, r;
    const bool ok = engine(dir + "/UDS-Test32.edb", rows, e) && raw(dir + "/raw.db", rows, r);
    std::remove((dir + "/UDS-Test32.edb").c_str());
    std::remove((dir + "/UDS-Test32.edb.meta").c_str());
    std::remove((dir + "/raw.db").c_str());
    rmdir(folder);
    if (!ok) {
        std::fprintf(stderr, "bench_edbRecords: a run failed\n");
        return 1;
    }
    std::fprintf(stderr, "%d entries       engine     raw SQLite   ratio (goal <= 4)\n", n);
    std::fprintf(stderr, "insert        %8.4f s   %8.4f s   %6.2f\n", e.insert, r.insert, e.insert / r.insert);
    std::fprintf(stderr, "walk          %8.4f s   %8.4f s   %6.2f\n", e.walk, r.walk, e.walk / r.walk);
    return 0;
}
