// A storage stand-in for the context tests: a database that records what the
// context asks of it (tables opened with their options, transactions, volume
// syncs, closes) and tables whose rowsets have a given number of rows.
#pragma once

#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCUDSDatabase.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace contexttest {

// What every database of one test shares, clones included.
struct StorageLog
{
    std::vector<std::pair<int, unsigned>> openedTables; // (id, options)
    std::vector<int> syncs;
    std::map<int, int> rowCounts;   // rows each table selects
    // While this is 0, a table open fails only if a test asks for table id 0.
    int failOpenTable = 0;          // table id whose OpenTable fails
    int openResult = 0;             // what the database's Open answers
    int commitResult = 0;
    int begins = 0, commits = 0, rollbacks = 0, closes = 0, opens = 0;
    std::u16string lastQuickSpellName;
};

class CountedRowset : public zepCUDSRowset
{
public:
    // With rows = 2, MoveFirst and the first MoveNext return 0, and the second MoveNext (2 < 2 is
    // false) returns UDS_S_NO_MORE_ROWS. Zero or negative rows end at MoveFirst.
    explicit CountedRowset(int rows) : zepCUDSRowset(0), m_rows(rows) {}
    int MoveFirst() override
    {
        m_position = 0;
        return m_rows > 0 ? 0 : UDS_S_NO_MORE_ROWS;
    }
    int MoveNext() override { return ++m_position < m_rows ? 0 : UDS_S_NO_MORE_ROWS; }
    int GetRecord(zepCUDSRecord **) override { return UDS_E_NOTIMPL; }

private:
    int m_rows;
    int m_position = 0;
};

class LogTable : public zepCUDSTable
{
public:
    LogTable(zepCUDSDatabase *database, int id, StorageLog *log) : zepCUDSTable(database, id), m_log(log) {}
    // The restriction is ignored. An id without an entry in rowCounts gets one with 0 here, so its
    // rowset is empty. The caller owns the reference added below.
    int Select(zepCUDSRestriction *, zepCUDSRowset **out) override
    {
        *out = new CountedRowset(m_log->rowCounts[m_TableId]);
        (*out)->AddRef();
        return 0;
    }
    int WriteRecord(zepCUDSRecord *) override { return UDS_E_NOTIMPL; }
    int DeleteRecord(zepCUDSRecord *) override { return UDS_E_NOTIMPL; }

private:
    StorageLog *m_log;
};

class LogDatabase : public zepCUDSDatabase
{
public:
    LogDatabase(zepCUDSContext *context, zepCDbLayout *layout, StorageLog *log)
        : zepCUDSDatabase(context, layout), m_log(log)
    {
    }
    int Open(zepCUDSOpenParams *, zepCUdaContext *) override
    {
        // Counted before the result is looked at, so a refused Open shows up too. A refusal leaves
        // m_open as it was.
        ++m_log->opens;
        if (m_log->openResult == 0)
            m_open = true;
        return m_log->openResult;
    }
    int CloneForContext(zepCUDSContext *context, zepCUDSDatabase **out) override
    {
        // The clone gets the new context but the same layout and log, so its calls land in the
        // same counters. It takes over the open state of this moment, not the opened tables or a
        // running transaction.
        LogDatabase *clone = new LogDatabase(context, m_Layout, m_log);
        clone->m_open = m_open;
        clone->AddRef();
        *out = clone;
        return 0;
    }
    bool IsOpen() const override { return m_open; }
    int Close() override
    {
        // Every call counts, even on a closed database. A running transaction is dropped without
        // counting as a rollback, so rollbacks holds only explicit Rollback calls.
        ++m_log->closes;
        m_InTransaction = false;
        m_open = false;
        m_tables.clear();
        return 0;
    }
    int OpenTable(int id, unsigned options, zepCUDSTable **out) override
    {
        if (!m_open)
            return UDS_E_INTERNAL;
        // Logged before the failure check and the lookup: opening table 1000 twice gives two
        // entries but one LogTable.
        m_log->openedTables.emplace_back(id, options);
        if (id == m_log->failOpenTable)
            return UDS_E_CONVERT_DB;
        // A reference into the map, so the assignment below fills the slot that later opens of the
        // same id find.
        zepCUDSObjectPtr<zepCUDSTable> &table = m_tables[id];
        if (!table)
            table = new LogTable(this, id, m_log);
        if (out)
            *out = table.Copy();
        return 0;
    }
    int Begin() override
    {
        if (!m_open)
            return UDS_E_INTERNAL;
        if (m_InTransaction)
            return UDS_E_NESTED_TRANSACTION;
        ++m_log->begins;
        m_InTransaction = true;
        return 0;
    }
    int Commit() override
    {
        if (!m_InTransaction)
            return UDS_E_INTERNAL;
        // A failing commit is counted as well, and it returns before m_InTransaction is cleared.
        // The caller is still in the transaction and can call Rollback, as with the real database.
        ++m_log->commits;
        if (m_log->commitResult != 0)
            return m_log->commitResult;
        m_InTransaction = false;
        return 0;
    }
    int Rollback() override
    {
        if (!m_InTransaction)
            return UDS_E_INTERNAL;
        ++m_log->rollbacks;
        m_InTransaction = false;
        return 0;
    }
    int OpenQuickSpell(const char16_t *name, zepCUDSObjectTypes *, zepCUDSRowset **out) override
    {
        // A null name is recorded as an empty string, because a std::u16string cannot be built
        // from null.
        m_log->lastQuickSpellName = name ? name : u"";
        *out = new CountedRowset(0);
        (*out)->AddRef();
        return 0;
    }
    std::intptr_t GetSession() const override { return m_open ? 1 : -1; }
    int Flush() override { return 7; }
    bool SyncVolume(int mode) override
    {
        m_log->syncs.push_back(mode);
        return true;
    }
    const CEGUID *GetVolumeGuid() const override { return &m_volume; }

private:
    // Borrowed: the log must outlive the databases, clones and tables that write to it.
    StorageLog *m_log;
    bool m_open = false;
    CEGUID m_volume = {};
    std::map<int, zepCUDSObjectPtr<zepCUDSTable>> m_tables;
};

// A schema with the system tables and one entity table (1000, "Contact").
inline zepCDbLayout *newSchema(const char16_t *version)
{
    zepCDbLayout *layout = new zepCDbLayout;
    // This reference goes to the caller, who has to release it.
    layout->AddRef();
    layout->AddSystemTables();
    zepCUDSObjectPtr<zepCDbTableLayout> contact(new zepCDbTableLayout(layout, 1000, u"Contact", 0));
    contact->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    contact->AddField(u"Age", CEVT_I4, 0, nullptr);
    layout->AddTable(contact);
    layout->SetVersion(version);
    return layout;
}

} // namespace contexttest

namespace contexttest {
// Holds a schema made by newSchema and cuts its cycles when it goes (a
// schema that no layout cache entry holds is never cleared by the store).
class SchemaHolder
{
public:
    // m_layout takes its own reference, so the one handed over by newSchema is dropped at once.
    explicit SchemaHolder(const char16_t *version) : m_layout(newSchema(version)) { m_layout->Release(); }
    // The body runs before m_layout is destroyed, so the schema is still alive here. Anyone else
    // still holding it is left with a cleared one.
    ~SchemaHolder() { m_layout->Clear(); }
    // A copy would clear the schema while the other holder still uses it.
    SchemaHolder(const SchemaHolder &) = delete;
    SchemaHolder &operator=(const SchemaHolder &) = delete;
    operator zepCDbLayout *() const { return m_layout; }
    zepCDbLayout *operator->() const { return m_layout; }

private:
    zepCUDSObjectPtr<zepCDbLayout> m_layout;
};
} // namespace contexttest
