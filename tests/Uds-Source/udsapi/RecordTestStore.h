// A small object store on the in-memory storage for the record and rowset
// tests: a context (never opened: records reach it through their table's
// database), a schema with two entity tables, and an open database.
//
// Contact (1001): 1 Name text, 2 Age int (default 18), 3 Score double,
// 4 Email text (unique index), 5 Contact_ROID int (the Root-link field).
// Limited (1002): 1 Name text, record limit 3.
#pragma once

#include "FieldTestValues.h"
#include "MemDatabase.h"
#include "MemVolume.h"
#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSEventArgs.h"
#include "zepCUDSNotificationSink.h"
#include "zepCUDSRecord.h"
#include "zepCUDSTable.h"

#include <functional>
#include <vector>

namespace recordtest {

typedef zepCUDSRecord::Value Value;

enum : int { ContactId = 1001, LimitedId = 1002 };
enum : int { Name = 1, Age = 2, Score = 3, Email = 4, RootLink = 5 };

class TestStore
{
public:
    explicit TestStore(int recordLimit = 3)
        : context(new zepCUDSContext), volume(new memstore::MemVolume), layout(new zepCDbLayout)
    {
        layout->AddSystemTables();
        zepCUDSObjectPtr<zepCDbTableLayout> contact(new zepCDbTableLayout(layout, ContactId, u"Contact", 0));
        contact->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
        zepCUDSObjectPtr<zepCDbFieldLayout> age;
        contact->AddField(u"Age", CEVT_I4, 0, &age);
        age->SetDefaultValue(Value(18));
        contact->AddField(u"Score", CEVT_R8, 0, nullptr);
        contact->AddField(u"Email", CEVT_LPWSTR, 0, nullptr);
        contact->AddField(u"Contact_ROID", CEVT_I4, zepCDbFieldLayout::FlagRootLink, nullptr);
        contact->AddIndex(Email, u"ByEmail", zepCDbIndexLayout::FlagUnique, nullptr);
        contact->AddIndex(Name, u"ByName", 0, nullptr);
        layout->AddTable(contact);
        zepCUDSObjectPtr<zepCDbTableLayout> limited(new zepCDbTableLayout(layout, LimitedId, u"Limited", 0));
        limited->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
        limited->SetRecordLimit(recordLimit);
        layout->AddTable(limited);
        database = new memstore::MemDatabase(context, layout, volume);
        database->Open(nullptr, nullptr);
    }
    ~TestStore()
    {
        database->Close();
        database.Release();
        layout->Clear();
    }
    TestStore(const TestStore &) = delete;
    TestStore &operator=(const TestStore &) = delete;

    zepCUDSTable *Table(int id)
    {
        zepCUDSObjectPtr<zepCUDSTable> table;
        database->OpenTable(id, 1, &table);
        return table; // the database keeps its open tables
    }
    // A new record bound with the table's defaults.
    zepCUDSObjectPtr<zepCUDSRecord> New(int id)
    {
        zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
        record->Bind(Table(id));
        return record;
    }
    zepCUDSObjectPtr<zepCUDSRecord> Contact(const char16_t *name, const char16_t *email, int age = 30)
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = New(ContactId);
        record->SetValue(Name, Value(name));
        record->SetValue(Email, Value(email));
        record->SetValue(Age, Value(age));
        return record;
    }
    // The stored value of a row, or a null value.
    Value Stored(int tableId, std::uint32_t oid, int ordinal)
    {
        return fieldtest::storedValue(volume, tableId, oid, ordinal);
    }

    zepCUDSObjectPtr<zepCUDSContext> context;
    zepCUDSObjectPtr<memstore::MemVolume> volume;
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCUDSObjectPtr<memstore::MemDatabase> database;
};

// A sink that answers from a script (the last answer repeats) and may act on
// the record first.
class ScriptSink : public zepCUDSNotificationSink
{
public:
    explicit ScriptSink(std::vector<int> answers) : m_answers(std::move(answers)) {}
    int OnNotify(zepCUDSEventArgs *args) override
    {
        events.push_back(args->Event);
        if (action)
            action(args->Record);
        if (m_answers.empty())
            return 0;
        const std::size_t i = std::min(events.size() - 1, m_answers.size() - 1);
        return m_answers[i];
    }
    std::vector<int> events;
    std::function<void(zepCUDSRecord *)> action;

private:
    std::vector<int> m_answers;
};

using fieldtest::text;

} // namespace recordtest
