// A device database for the rowset and record-write tests: a fresh volume
// in a temporary folder, opened through the storage engine's database with
// a layout of the built-in tables and one entity table "Contact":
//   1 Name (text, QuickSpell)   2 City (text, QuickSpell)   3 Age (int)
//   4 Code (int, unique index)  5 Photo (blob stream)       6 UID (record id)
//   7..41 F7..F41 (int)         42 Contact_ROID (Root link)
// Indexes: 1 Name, 2 Age, 3 Code (unique).
#pragma once

#include "../include/ByteStream.h"
#include "edbTestVolume.h"

#include "UdsResult.h"
#include "udaapi.h"
#include "zepCDbFieldLayout.h"
#include "zepCDbIndexLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCEdbDatabase.h"
#include "zepCEdbTable.h"
#include "zepCStdVariantT.h"
#include "zepCUDSContext.h"
#include "zepCUDSRowsetCache.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowset.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace edbrowsets {

typedef zepCStdVariantT<zepCEdbVarData> Value;

constexpr int ContactId = 1001;
enum : int { Name = 1, City = 2, Age = 3, Code = 4, Photo = 5, Uid = 6, LastPlain = 41, RootLink = 42 };
enum : int { NameIndex = 1, AgeIndex = 2, CodeIndex = 3 };

inline zepCDbLayout *makeLayout()
{
    auto *schema = new zepCDbLayout;
    schema->AddSystemTables();
    zepCUDSObjectPtr<zepCDbTableLayout> contact(new zepCDbTableLayout(schema, ContactId, u"Contact", 0));
    schema->AddTable(contact);
    contact->AddField(u"Name", CEVT_LPWSTR, zepCDbFieldLayout::FlagQuickSpell, nullptr);
    contact->AddField(u"City", CEVT_LPWSTR, zepCDbFieldLayout::FlagQuickSpell, nullptr);
    contact->AddField(u"Age", CEVT_I4, 0, nullptr);
    contact->AddField(u"Code", CEVT_I4, 0, nullptr);
    contact->AddField(u"Photo", CEVT_STREAM, 0, nullptr);
    contact->AddField(u"UID", CEVT_RECID, 0, nullptr);
    for (int i = 7; i <= LastPlain; ++i)
        contact->AddField(QStringLiteral("F%1").arg(i).toStdU16String().c_str(), CEVT_I4, 0, nullptr);
    contact->AddIndex(Name, u"IX_Name", 0, nullptr);
    contact->AddIndex(Age, u"IX_Age", 0, nullptr);
    contact->AddIndex(Code, u"IX_Code", zepCDbIndexLayout::FlagUnique, nullptr);
    schema->AddRootLinks();
    return schema;
}

// Writes the layout with our layout writer; false on failure.
inline bool saveLayout(zepCDbLayout *layout, const QString &path)
{
    ByteStream bytes;
    if (!layout->Save(&bytes))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data) == qint64(bytes.data.size());
}

// The open database; everything goes when the fixture goes.
class Database
{
public:
    // A new volume in a temporary folder, or (path given) the volume at path
    // opened with the layout (null: the fixture's own).
    explicit Database(const QString &path = QString(), zepCDbLayout *layout = nullptr)
        : m_Context(new zepCUDSContext)
    {
        m_Path = path.isEmpty() ? m_Dir.path() + "/UDS-Test.edb" : path;
        // The context opens the database from a layout file, as the product
        // does: the engine's writes load and make their rows through it.
        zepCUDSObjectPtr<zepCDbLayout> given(layout ? layout : makeLayout());
        const QString layoutPath = m_Dir.path() + "/layout.bin";
        m_OpenResult = saveLayout(given, layoutPath) ? 0 : UDS_E_INTERNAL;
        given->Clear();
        if (m_OpenResult != 0)
            return;
        zepCUDSOpenParams params;
        params.VolumePath = m_Path.toStdU16String().c_str();
        params.LayoutPath = layoutPath.toStdU16String().c_str();
        // A given volume is taken as it is: no layout version row of our own.
        params.OpenFlags = path.isEmpty() ? zepCUDSContext::OpenNewVolume : zepCUDSContext::OpenSkipLayoutCheck;
        const zepCUDSContext::DatabaseMaker previous = zepCUDSContext::SetDatabaseMaker(&zepCEdbDatabase::Make);
        m_OpenResult = m_Context->Open(&params);
        zepCUDSContext::SetDatabaseMaker(previous);
        if (m_OpenResult != 0)
            return;
        zepCUDSObjectPtr<zepCUDSDatabase> database;
        m_Context->GetDatabase(&database);
        m_Database = static_cast<zepCEdbDatabase *>(static_cast<zepCUDSDatabase *>(database));
        m_Context->GetLayout(&m_Layout);
    }
    ~Database()
    {
        Close();
        m_Layout.Release();
        m_Context->Close();
        m_Context.Release();
    }
    // Closes the database (unmounting the volume); the folder stays until
    // the fixture goes.
    void Close()
    {
        // Cached relation rowsets hold rows of the volume: they go first,
        // as when the context closes its database.
        zepCUDSObjectPtr<zepCUDSRowsetCache> cache;
        m_Context->GetRowsetCache(&cache);
        cache->Clear();
        if (m_Database)
            m_Database->Close();
        m_Database.Release();
    }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    int OpenResult() const { return m_OpenResult; }
    const QString &Path() const { return m_Path; }
    zepCEdbDatabase *Db() const { return m_Database; }
    zepCUDSContext *Context() const { return m_Context; }
    zepCDbLayout *Layout() const { return m_Layout; }

    zepCEdbTable *Table(int id) const
    {
        zepCUDSObjectPtr<zepCUDSTable> table;
        m_Database->OpenTable(id, 1, &table);
        return static_cast<zepCEdbTable *>(static_cast<zepCUDSTable *>(table));
    }
    zepCDbIndexLayout *Index(int tableId, int indexId) const
    {
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        m_Layout->GetTable(tableId)->FindIndex(indexId, &index);
        return index;
    }

    // A new Contact record with the given values (an empty text stays null).
    zepCUDSObjectPtr<zepCUDSRecord> NewContact(const QString &name, const QString &city, int age, int code) const
    {
        zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
        record->Bind(Table(ContactId));
        if (!name.isEmpty())
            record->SetValue(Name, Value(name.toStdU16String().c_str()));
        if (!city.isEmpty())
            record->SetValue(City, Value(city.toStdU16String().c_str()));
        record->SetValue(Age, Value(age));
        record->SetValue(Code, Value(code));
        return record;
    }
    // Saves a new Contact; its OID (0 on failure).
    std::uint32_t AddContact(const QString &name, const QString &city, int age, int code) const
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = NewContact(name, city, age, code);
        return record->Save() == 0 ? record->GetOid() : 0;
    }

    // Every record a rowset delivers, walked to its end; result the code
    // that ended the walk (100002 normally).
    static int Walk(zepCUDSRowset *rowset, std::vector<zepCUDSObjectPtr<zepCUDSRecord>> &out)
    {
        int r = rowset->MoveFirst();
        while (r == 0) {
            zepCUDSObjectPtr<zepCUDSRecord> record;
            r = rowset->GetRecord(&record);
            if (r < 0)
                return r;
            out.push_back(record);
            r = rowset->MoveNext();
        }
        return r;
    }
    // The rows of a table for a restriction (null: all).
    std::vector<zepCUDSObjectPtr<zepCUDSRecord>> Rows(int tableId, zepCUDSRestriction *restriction = nullptr,
                                                      int *end = nullptr) const
    {
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> rows;
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        int r = Table(tableId)->Select(restriction, &rowset);
        if (r == 0) {
            rowset->SetFetchMode(1);
            r = Walk(rowset, rows);
        }
        if (end)
            *end = r;
        return rows;
    }
    // The stored row of an OID (null when none).
    zepCUDSObjectPtr<zepCUDSRecord> Load(int tableId, std::uint32_t oid) const
    {
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekOid);
        restriction->AddKey(Value(oid));
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> rows = Rows(tableId, restriction);
        return rows.empty() ? zepCUDSObjectPtr<zepCUDSRecord>() : rows.front();
    }

private:
    QTemporaryDir m_Dir;
    QString m_Path;
    zepCUDSObjectPtr<zepCDbLayout> m_Layout;
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
    zepCUDSObjectPtr<zepCEdbDatabase> m_Database;
    int m_OpenResult = 0;
};

inline QString text(const Value *value)
{
    if (!value || value->IsNull() || !value->GetString())
        return QString();
    return QString::fromUtf16(value->GetString());
}

inline QStringList names(const std::vector<zepCUDSObjectPtr<zepCUDSRecord>> &rows, int field = Name)
{
    QStringList out;
    for (const auto &row : rows)
        out << text(row->GetValue(field));
    return out;
}

} // namespace edbrowsets
