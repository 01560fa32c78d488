// An opened context on the in-memory storage for the query tests: a layout
// file written to a temporary folder, opened through UdsOpenContext, and
// rows put straight into the volume with fixed OIDs.
//
// Person (1000): 1 Name text, 2 Age int, 3 City text, 4 Zip int; indexes
//   IX_Name (Name), IX_Age (Age), IX_CityZip (City, Zip).
// Pet (1001): 1 Name text, 2 Owner int (the owning Person's OID); index
//   IX_Pet_Owner. Reference 100001 "Pets" / "Owner": Person -> Pet.
// Shelter (1002, not searchable): 1 Name text, 2 Person int, 3 Pet int;
//   references 100201 Person -> Shelter and 100202 Pet -> Shelter, so Person
//   and Pet are also joined through it.
// Island (1003): 1 Name text; no references.
// With `linked` false the Pets reference is left out.
#pragma once

#include "../include/ByteStream.h"
#include "MemVolume.h"
#include "UdsResult.h"
#include "zepCDbFieldLayout.h"
#include "zepCDbIndexLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSDatabase.h"
#include "zepCUDSKeyFilter.h"
#include "zepCUDSNoRowset.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"
#include "zepuds.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <vector>

namespace querytest {

typedef zepCStdVariantT<zepCEdbVarData> Value;

enum : int { PersonId = 1000, PetId = 1001, ShelterId = 1002, IslandId = 1003, PetsRef = 100001 };

inline QByteArray layoutBytes(bool linked)
{
    zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
    layout->AddSystemTables();
    zepCUDSObjectPtr<zepCDbTableLayout> person(new zepCDbTableLayout(layout, PersonId, u"Person", 0));
    person->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    person->AddField(u"Age", CEVT_I4, 0, nullptr);
    person->AddField(u"City", CEVT_LPWSTR, 0, nullptr);
    person->AddField(u"Zip", CEVT_I4, 0, nullptr);
    person->AddIndex(1, u"IX_Name", 0, nullptr);
    person->AddIndex(2, u"IX_Age", 0, nullptr);
    zepCUDSObjectPtr<zepCDbIndexLayout> cityZip;
    person->AddIndex(3, u"IX_CityZip", 0, &cityZip);
    cityZip->AddKeyField(4);
    layout->AddTable(person);

    zepCUDSObjectPtr<zepCDbTableLayout> pet(new zepCDbTableLayout(layout, PetId, u"Pet", 0));
    pet->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    pet->AddField(u"Owner", CEVT_I4, 0, nullptr);
    zepCUDSObjectPtr<zepCDbIndexLayout> owner;
    pet->AddIndex(2, u"IX_Pet_Owner", 0, &owner);
    layout->AddTable(pet);

    zepCUDSObjectPtr<zepCDbTableLayout> shelter(
        new zepCDbTableLayout(layout, ShelterId, u"Shelter", zepCDbTableLayout::FlagNoRefSearch));
    shelter->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    shelter->AddField(u"Person", CEVT_I4, 0, nullptr);
    shelter->AddField(u"Pet", CEVT_I4, 0, nullptr);
    zepCUDSObjectPtr<zepCDbIndexLayout> byPerson, byPet;
    shelter->AddIndex(2, u"IX_Shelter_Person", 0, &byPerson);
    shelter->AddIndex(3, u"IX_Shelter_Pet", 0, &byPet);
    layout->AddTable(shelter);

    zepCUDSObjectPtr<zepCDbTableLayout> island(new zepCDbTableLayout(layout, IslandId, u"Island", 0));
    island->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    layout->AddTable(island);

    if (linked)
        person->AddRef(nullptr, owner, PetsRef, u"Pets", u"Owner", 0, nullptr);
    person->AddRef(nullptr, byPerson, 100201, u"Shelters", u"Person", 0, nullptr);
    pet->AddRef(nullptr, byPet, 100202, u"Shelters", u"Pet", 0, nullptr);
    layout->SetVersion(u"1 (engine_version: 1.8)");
    ByteStream out;
    const bool saved = layout->Save(&out);
    layout->Clear();
    return saved ? out.data : QByteArray();
}

// A Person record whose Pets are read from the volume the way a stored
// record reads its children: an equal seek on the Owner index for its OID,
// with the query as the filter. Other references give no rows.
class PetOwner : public zepCUDSRecord
{
public:
    int GetRelated(int referenceId, zepCUDSRecordFilter *query, bool, zepCUDSObject **out, int, int *,
                   bool *) override
    {
        ++relatedCalls;
        zepCUDSObjectPtr<zepCUDSContext> context;
        GetContext(&context);
        zepCUDSObjectPtr<zepCUDSDatabase> database;
        context->GetDatabase(&database);
        if (referenceId != PetsRef) {
            *out = zepCUDSObjectPtr<zepCUDSObject>(new zepCUDSNoRowset).Detach();
            return 0;
        }
        zepCUDSObjectPtr<zepCUDSTable> pets;
        int r = database->OpenTable(PetId, 1, &pets);
        if (r != 0)
            return r;
        zepCUDSObjectPtr<zepCDbTableLayout> layout;
        pets->GetTableLayout(&layout);
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        for (const auto &ix : layout->GetIndexes())
            if (ix->GetName() == u"IX_Pet_Owner")
                index = ix;
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekEqual);
        restriction->SetIndex(index);
        Value key{int(GetOid())};
        key.SetPropId(2);
        restriction->AddKey(key);
        restriction->SetQuery(query);
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        r = pets->Select(restriction, &rowset);
        if (r == 0)
            *out = rowset.Detach();
        return r;
    }
    int relatedCalls = 0;
};

class Store
{
public:
    explicit Store(bool linked = true, const char *name = "query.bin") : volume(new memstore::MemVolume)
    {
        previous = volume->Install();
        layoutPath = dir.filePath(QString::fromLatin1(name));
        QFile file(layoutPath);
        const QByteArray bytes = layoutBytes(linked);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the query layout");
        file.close();
        zepCUDSOpenParams params;
        params.LayoutPath = reinterpret_cast<const char16_t *>(layoutPath.utf16());
        params.VolumePath = u"unit.vol";
        zepCUDSContext *opened = nullptr;
        openResult = UdsOpenContext(&params, &opened);
        *&context = opened;
    }
    ~Store()
    {
        if (context)
            context->Close();
        context.Release();
        memstore::MemVolume::Uninstall(previous);
    }
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    void Put(int tableId, std::uint32_t oid, std::vector<Value> row)
    {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i].SetPropId(std::uint16_t(i + 1));
        volume->Rows(tableId)[oid] = row;
    }
    void Person(std::uint32_t oid, const char16_t *name, int age, const char16_t *city, int zip)
    {
        Put(PersonId, oid, {Value(name), Value(age), Value(city), Value(zip)});
    }
    void Pet(std::uint32_t oid, const char16_t *name, int owner) { Put(PetId, oid, {Value(name), Value(owner)}); }
    // Ann 30 Paris, Bob 40 Lyon, Cid 25 Paris, Dan 40 Nice, Eve 35 Lyon,
    // Anna 50 Paris (OIDs 101 to 106); Rex and Tom belong to Ann, Fox to
    // Bob (201 to 203).
    void Fill()
    {
        Person(101, u"Ann", 30, u"Paris", 75001);
        Person(102, u"Bob", 40, u"Lyon", 69001);
        Person(103, u"Cid", 25, u"Paris", 75002);
        Person(104, u"Dan", 40, u"Nice", 6000);
        Person(105, u"Eve", 35, u"Lyon", 69002);
        Person(106, u"Anna", 50, u"Paris", 75003);
        Pet(201, u"Rex", 101);
        Pet(202, u"Tom", 101);
        Pet(203, u"Fox", 102);
    }

    // A row written the way the store writes one (the storage keeps its
    // indexes up to date), unlike Put; its new OID.
    std::uint32_t Write(int tableId, const std::vector<Value> &values)
    {
        zepCUDSObjectPtr<zepCUDSDatabase> database;
        context->GetDatabase(&database);
        zepCUDSObjectPtr<zepCUDSTable> table;
        database->OpenTable(tableId, 1, &table);
        zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
        record->Bind(table);
        for (std::size_t i = 0; i < values.size(); ++i)
            record->SetValue(int(i + 1), values[i]);
        return table->WriteRecord(record) == 0 ? record->GetOid() : 0;
    }

    // The stored row bound as a record (a PetOwner for Person rows).
    zepCUDSObjectPtr<zepCUDSRecord> Load(int tableId, std::uint32_t oid)
    {
        zepCUDSObjectPtr<zepCUDSDatabase> database;
        context->GetDatabase(&database);
        zepCUDSObjectPtr<zepCUDSTable> table;
        database->OpenTable(tableId, 1, &table);
        zepCUDSObjectPtr<zepCUDSRecord> record(tableId == PersonId ? new PetOwner : new zepCUDSRecord);
        memstore::Row &row = volume->Rows(tableId)[oid];
        record->Bind(table, row.data(), int(row.size()), false, zepCRecordValues::HeapProvider);
        record->SetOid(oid);
        return record;
    }

    QTemporaryDir dir;
    QString layoutPath;
    zepCUDSObjectPtr<memstore::MemVolume> volume;
    zepCUDSContext::DatabaseMaker previous = nullptr;
    int openResult = -1;
    zepCUDSObjectPtr<zepCUDSContext> context;
};

} // namespace querytest
