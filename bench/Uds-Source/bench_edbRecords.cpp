// Address-book entries through the object store's records and the storage
// engine against raw SQLite prepared statements, in one run:
//   1. 1,000 entries (name, street, city, zip, phone) saved in one
//      transaction; each save also writes the entry's Root row and one
//      QuickSpell row per text field it indexes (name and city);
//   2. walking them back, reading every field.
// The baseline inserts the same rows the engine stores (entry, Root row,
// two QuickSpell rows) into a plain SQLite file with one prepared statement
// per table and walks the entries with one SELECT.
// Run: [TMPDIR=/dev/shm] build/bench/bench/Uds-Source/bench_edbRecords [entries [repeat]]
// (goals: inserts <= 2.5, walk <= 1.5)
// Figures go to standard error.
#include "BenchAddressRows.h"
#include "UdsResult.h"
#include "ZWDemoUdsLayout.h"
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

#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::Entry;
using bench::seconds;
using bench::Times;
typedef zepCStdVariantT<zepCEdbVarData> Value;

// Table number shared by both sides: the layout and OpenTable use it here, and the raw side writes
// it as Type in Root and QuickSpell.
constexpr int EntryTable = 1007;

// Hands back a bare new pointer, which open() puts into an object pointer. The order of the
// AddField calls matters: engine() addresses the fields by position, 1 for Name to 5 for Phone,
// and raw() repeats the two QuickSpell positions, 1 and 3.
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

// The context opens the volume from the layout file, as the product does.
bool open(const std::string &folder, zepCUDSContext *context, zepCUDSTable **table)
{
    zepCUDSObjectPtr<zepCDbLayout> schema(layout());
    const std::string layoutPath = folder + "/layout.bin";
    const bool saved = ZWDemoUdsLayout::Save(schema, layoutPath.c_str());
    // Cleared before the result is looked at, so a failed save takes the same path.
    schema->Clear();
    if (!saved)
        return false;
    zepCUDSOpenParams params;
    params.VolumePath = bench::u16(folder + "/UDS-Test32.edb").c_str();
    params.LayoutPath = bench::u16(layoutPath).c_str();
    params.OpenFlags = zepCUDSContext::OpenNewVolume;
    // The maker is a static setting, not one of this context. It is swapped only around Open and
    // put back before the result is checked, so a failed open restores it too.
    const zepCUDSContext::DatabaseMaker previous = zepCUDSContext::SetDatabaseMaker(&zepCEdbDatabase::Make);
    const int r = context->Open(&params);
    zepCUDSContext::SetDatabaseMaker(previous);
    if (r != 0)
        return false;
    zepCUDSObjectPtr<zepCUDSDatabase> db;
    context->GetDatabase(&db);
    return db && db->OpenTable(EntryTable, 1, table) == 0;
}

// Opening the volume stays outside both timings. Bind and SetValue report success as true, while
// Save, End, Select and the rowset moves report it as 0, hence the mixed tests.
bool engine(const std::string &folder, const std::vector<Entry> &rows, Times &t)
{
    zepCUDSObjectPtr<zepCUDSContext> context(new zepCUDSContext);
    zepCUDSObjectPtr<zepCUDSTable> table;
    bool ok = open(folder, context, &table);
    if (ok) {
        const Clock::time_point start = Clock::now();
        // Begun after the clock starts, so the insert time covers begin, saves and commit.
        zepCUDSTransaction transaction(table->GetDatabase(), true);
        for (const Entry &e : rows) {
            zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
            // After the first failure the && chain skips the work for the remaining entries, and
            // End(true) below is not reached either.
            ok = ok && record->Bind(table) && record->SetValue(1, Value(e.name.c_str()))
                && record->SetValue(2, Value(e.street.c_str())) && record->SetValue(3, Value(e.city.c_str()))
                && record->SetValue(4, Value(e.zipNumber)) && record->SetValue(5, Value(e.phone.c_str()))
                && record->Save() == 0;
        }
        ok = ok && transaction.End(true) == 0;
        t.insert = seconds(start);

        const Clock::time_point walk = Clock::now();
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        ok = ok && table->Select(nullptr, &rowset) == 0;
        long sum = 0;
        // Starting from -1 skips the loop when an earlier step failed; otherwise any non-zero
        // result from a move ends it.
        for (int r = ok ? rowset->MoveFirst() : -1; r == 0; r = rowset->MoveNext()) {
            zepCUDSObjectPtr<zepCUDSRecord> record;
            if (rowset->GetRecord(&record) != 0)
                break;
            for (int f = 1; f <= 5; ++f) {
                const Value *v = record->GetValue(f);
                if (!v)
                    continue;
                // Text adds its first character code and the zip its number, so every value is
                // really read: a name starting with "A" and zip 12345 add 65 + 12345. Null or
                // empty text adds 0.
                sum += v->GetEdbType() == CEVT_LPWSTR ? (v->GetString() ? long(v->GetString()[0]) : 0)
                                                     : long(int(*v));
            }
            ++t.rows;
        }
        t.walk = seconds(walk);
        // A walk that read nothing leaves the sum at 0 and fails the run.
        ok = ok && sum != 0;
    }
    // The block above has already destroyed the rowset and the transaction; the table goes next,
    // and the context is closed last.
    table.Release();
    context->Close();
    return ok;
}

bool raw(const std::string &folder, const std::vector<Entry> &rows, Times &t)
{
    bench::RawDb db(folder + "/raw.db",
                    "CREATE TABLE \"Address\"('Name' VARCHAR,'Street' VARCHAR,'City' VARCHAR,'Zip' INTEGER,"
                    "'Phone' VARCHAR,'Address_ROID' INTEGER);"
                    "CREATE INDEX \"IX_Address0\" ON \"Address\"('Name');"
                    "CREATE INDEX \"IX_Address1\" ON \"Address\"('Address_ROID');"
                    "CREATE TABLE \"Root\"('Type' INTEGER,'TimeStamp' INT64,'Flags' INTEGER,'MskL' INTEGER,'MskH' INTEGER);"
                    "CREATE TABLE \"QuickSpell\"('Value' VARCHAR,'Ordinal' INTEGER,'ROID' INTEGER,'Type' INTEGER);"
                    "CREATE INDEX \"IX_QuickSpell0\" ON \"QuickSpell\"('ROID');"
                    "CREATE INDEX \"IX_QuickSpell1\" ON \"QuickSpell\"('Value');");
    // Preparing the three statements counts towards the insert time; constructing the database
    // object does not.
    const Clock::time_point start = Clock::now();
    db.exec("BEGIN");
    sqlite3_stmt *insert = db.prepare("INSERT INTO \"Address\" VALUES(?1,?2,?3,?4,?5,?6)");
    sqlite3_stmt *root = db.prepare("INSERT INTO \"Root\" VALUES(?1,?2,0,0,0)");
    sqlite3_stmt *word = db.prepare("INSERT INTO \"QuickSpell\" VALUES(?1,?2,?3,?4)");
    int i = 0;
    for (const Entry &e : rows) {
        if (!db.ok())
            return false;
        sqlite3_bind_int(root, 1, EntryTable);
        sqlite3_bind_int64(root, 2, 0x01D0000000000000LL + i);
        db.insert(root);
        // Must be read before the QuickSpell inserts, because each of those changes the
        // connection's last rowid.
        const sqlite3_int64 rootId = db.lastRowid();
        for (int f : {1, 3}) {
            std::u16string lower = f == 1 ? e.name : e.city;
            // Folds only ASCII capitals: "B" (66) becomes "b" (98), while a letter such as "Ä"
            // stays as it is.
            for (char16_t &c : lower)
                if (c >= u'A' && c <= u'Z')
                    c = char16_t(c + 32);
            // SQLite has to copy this text, since lower ends with the loop turn while the
            // statement keeps its binding. The entry's own strings outlive the inserts and are
            // bound without a copy.
            sqlite3_bind_text16(word, 1, lower.c_str(), int(lower.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_int(word, 2, f);
            sqlite3_bind_int64(word, 3, rootId);
            sqlite3_bind_int(word, 4, EntryTable);
            db.insert(word);
        }
        sqlite3_bind_text16(insert, 1, e.name.c_str(), int(e.name.size() * 2), SQLITE_STATIC);
        sqlite3_bind_text16(insert, 2, e.street.c_str(), int(e.street.size() * 2), SQLITE_STATIC);
        sqlite3_bind_text16(insert, 3, e.city.c_str(), int(e.city.size() * 2), SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, e.zipNumber);
        sqlite3_bind_text16(insert, 5, e.phone.c_str(), int(e.phone.size() * 2), SQLITE_STATIC);
        // The counter rises only here: the first entry has time stamp offset 0 and Address_ROID 1,
        // which matches its Root rowid when Root starts empty.
        sqlite3_bind_int(insert, 6, ++i);
        db.insert(insert);
    }
    const bool committed = db.exec("COMMIT");
    t.insert = seconds(start);

    const Clock::time_point walk = Clock::now();
    const long sum = db.walk("Address", 5, t.rows);
    t.walk = seconds(walk);
    return committed && sum != 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Both sides share one signature, so the common runner can call either; the last two numbers
    // are the insert and walk goals.
    return bench::run(argc, argv, "bench_edbRecords", "engine", engine, raw, 2.5, 1.5);
}
