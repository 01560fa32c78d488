// An opened object store on the in-memory storage for the reference, graph
// and cascade tests: a schema with references is written as a layout file,
// the in-memory volume is installed as the storage, and a context opens it.
//
// Book (1001): 1 Name.
// Contact (1002): 1 Name, 2 BookId, 3 HomeId (an index on each). Book ->
// Contact "Contacts"
//   (id 1, on BookId, flags as given: 4 checked, 2 cascade, 8 set null).
// Address (1003): 1 City, 2 ContactId. Contact -> Address "Addresses"
//   (id 2, flags as given, 4|2 by default); Address -> Contact "Home" (id 3, on HomeId, flags 0).
// Node (1004): 1 Label, 2 ParentId. Node -> Node "Children" (id 4, flags 4|2).
// Pair (1005): 1 Name, 2 A, 3 B. Book -> Pair "Pairs" (id 5, on A and B:
//   two key fields without an owner index, a shape that cannot be keyed).
// Every entity table has its Root link (field after the last).
#pragma once

#include "../include/ByteStream.h"
#include "FieldTestValues.h"
#include "MemVolume.h"
#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSRecord.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace graphtest {

typedef zepCUDSRecord::Value Value;
using fieldtest::intOf;
using fieldtest::text;

constexpr int BookId = 1001;
constexpr int ContactId = 1002;
constexpr int AddressId = 1003;
constexpr int NodeId = 1004;
constexpr int PairId = 1005;
constexpr int RefContacts = 1;
constexpr int RefAddresses = 2;
constexpr int RefHome = 3;
constexpr int RefChildren = 4;
constexpr int RefPairs = 5;
// Field ordinals.
constexpr int Name = 1;
constexpr int ContactBook = 2;
constexpr int ContactHome = 3;
constexpr int ContactRoot = 4;
constexpr int City = 1;
constexpr int AddressContact = 2;
constexpr int Label = 1;
constexpr int NodeParent = 2;

inline int rootLink(int tableId)
{
    return tableId + zepCDbLayout::RootLinkRefIdBase;
}

class GraphStore
{
public:
    explicit GraphStore(std::uint32_t contactsFlags = 0x6, std::uint32_t addressesFlags = 0x6)
        : volume(new memstore::MemVolume)
    {
        zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
        layout->AddSystemTables();
        zepCUDSObjectPtr<zepCDbTableLayout> book(new zepCDbTableLayout(layout, BookId, u"Book", 0));
        book->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
        layout->AddTable(book);
        zepCUDSObjectPtr<zepCDbTableLayout> contact(new zepCDbTableLayout(layout, ContactId, u"Contact", 0));
        contact->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
        contact->AddField(u"BookId", CEVT_I4, 0, nullptr);
        contact->AddField(u"HomeId", CEVT_I4, 0, nullptr);
        layout->AddTable(contact);
        zepCUDSObjectPtr<zepCDbTableLayout> address(new zepCDbTableLayout(layout, AddressId, u"Address", 0));
        address->AddField(u"City", CEVT_LPWSTR, 0, nullptr);
        address->AddField(u"ContactId", CEVT_I4, 0, nullptr);
        layout->AddTable(address);
        zepCUDSObjectPtr<zepCDbTableLayout> node(new zepCDbTableLayout(layout, NodeId, u"Node", 0));
        node->AddField(u"Label", CEVT_LPWSTR, 0, nullptr);
        node->AddField(u"ParentId", CEVT_I4, 0, nullptr);
        layout->AddTable(node);
        zepCUDSObjectPtr<zepCDbTableLayout> pair(new zepCDbTableLayout(layout, PairId, u"Pair", 0));
        pair->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
        pair->AddField(u"A", CEVT_I4, 0, nullptr);
        pair->AddField(u"B", CEVT_I4, 0, nullptr);
        layout->AddTable(pair);

        zepCUDSObjectPtr<zepCDbIndexLayout> byBook, byHome, byContact, byParent, byPair;
        contact->AddIndex(ContactBook, u"ByBook", 0, &byBook);
        contact->AddIndex(ContactHome, u"ByHome", 0, &byHome);
        address->AddIndex(AddressContact, u"ByContact", 0, &byContact);
        node->AddIndex(NodeParent, u"ByParent", 0, &byParent);
        contact->AddIndex(Name, u"ByName", 0, nullptr);
        pair->AddIndex(2, u"ByAB", 0, &byPair);
        byPair->AddKeyField(3);
        book->AddRef(nullptr, byBook, RefContacts, u"Contacts", u"Book", contactsFlags, nullptr);
        contact->AddRef(nullptr, byContact, RefAddresses, u"Addresses", u"Contact", addressesFlags, nullptr);
        address->AddRef(nullptr, byHome, RefHome, u"Home", u"HomeOf", 0, nullptr);
        node->AddRef(nullptr, byParent, RefChildren, u"Children", u"Parent", 0x6, nullptr);
        book->AddRef(nullptr, byPair, RefPairs, u"Pairs", u"PairBook", 0, nullptr);
        layout->AddRootLinks();
        layout->SetVersion(u"1");
        ByteStream bytes;
        const bool saved = layout->Save(&bytes);
        layout->Clear();
        if (!saved || !dir.isValid())
            return;
        path = dir.filePath(QStringLiteral("graph.bin"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data) != bytes.data.size())
            return;
        file.close();

        previous = volume->Install();
        installed = true;
        context = new zepCUDSContext;
        zepCUDSOpenParams params;
        params.LayoutPath = reinterpret_cast<const char16_t *>(path.utf16());
        params.VolumePath = u"graph.vol";
        params.OpenFlags = zepCUDSContext::OpenSkipLayoutCheck;
        openResult = context->Open(&params);
        volume->Begins = volume->Commits = volume->Rollbacks = 0;
    }
    ~GraphStore()
    {
        if (context)
            context->Close();
        context.Release();
        if (installed)
            memstore::MemVolume::Uninstall(previous);
    }
    GraphStore(const GraphStore &) = delete;
    GraphStore &operator=(const GraphStore &) = delete;

    bool IsOpen() const { return openResult == 0 && context && context->IsOpen(); }

    // A new unsaved record with the text in field 1.
    zepCUDSObjectPtr<zepCUDSRecord> New(int tableId, const char16_t *text)
    {
        zepCUDSObjectPtr<zepCUDSRecord> record;
        context->CreateRecord(tableId, &record);
        if (record && text)
            record->SetValue(1, Value(text));
        return record;
    }
    // A stored record (written on its own).
    zepCUDSObjectPtr<zepCUDSRecord> Stored(int tableId, const char16_t *text)
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = New(tableId, text);
        if (record)
            record->Save();
        return record;
    }
    // The stored value of a row, or a null value.
    Value Field(int tableId, std::uint32_t oid, int ordinal)
    {
        return fieldtest::storedValue(volume, tableId, oid, ordinal);
    }
    // The integer in a stored field; -1 for a missing row, 0 for null.
    int FieldInt(int tableId, std::uint32_t oid, int ordinal)
    {
        if (!volume->Rows(tableId).count(oid))
            return -1;
        const Value v = Field(tableId, oid, ordinal);
        int number = 0;
        UdsIntValue(&v, &number);
        return number;
    }

    QTemporaryDir dir;
    QString path;
    zepCUDSObjectPtr<memstore::MemVolume> volume;
    zepCUDSObjectPtr<zepCUDSContext> context;
    zepCUDSContext::DatabaseMaker previous = nullptr;
    bool installed = false;
    int openResult = UDS_E_INTERNAL;
};

} // namespace graphtest
