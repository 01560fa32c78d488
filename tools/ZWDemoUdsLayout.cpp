// Address-book layout of the demo device database.
#include "ZWDemoUdsLayout.h"

#include "zepCDbFieldLayout.h"
#include "zepCDbIndexLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCSeqStream.h"
#include "zepCUDSObjectPtr.h"
#include "zepcetypes.h"
#include "zepstring_t.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// Builds the table layout of the demo device database in memory and writes it to a file. Make adds
// the system tables, then the entity tables, then the references between them, since a reference
// looks up tables and fields that must already be there. The Root links come last. Saving passes
// the finished layout a small stream class that forwards its writes to a C file.
struct FieldSpec
{
    const char16_t *name;
    std::uint16_t type;
};

// Fields are added in list order, and that order sets the 1-based ordinals that addReference is
// given. Putting a field in the middle of a list shifts each later one, so the ordinals in Make
// must change with it.
void addTable(zepCDbLayout *schema, int id, const char16_t *name, std::initializer_list<FieldSpec> fields)
{
    zepCUDSObjectPtr<zepCDbTableLayout> table(new zepCDbTableLayout(schema, id, name, 0));
    schema->AddTable(table);
    for (const FieldSpec &f : fields)
        table->AddField(f.name, f.type, 0, nullptr);
}

// A reference from rows of the owner table (the parents) to rows of the
// child table, whose field at childOrdinal holds the parent's OID; the field
// gets the index the reference seeks with. The id is the child table's id
// times 100 plus the reference's number there; role is the child's name for
// its parent.
void addReference(zepCDbLayout *schema, int id, int ownerTable, int childTable, int childOrdinal, const char16_t *role)
{
    // Both tables must already be in the schema, as the lookups are used without a check.
    zepCDbTableLayout *owner = schema->GetTable(ownerTable);
    zepCDbTableLayout *child = schema->GetTable(childTable);
    zepCUDSObjectPtr<zepCDbFieldLayout> field;
    child->FindField(std::int16_t(childOrdinal), &field);
    // The index is named after the child table and its key field: table Address with field
    // GeoPoint gives IX_Address_GeoPoint.
    zepstring_t name(u"IX_");
    name += child->GetName();
    name += u"_";
    name += field->GetName();
    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    child->AddIndex(std::int16_t(childOrdinal), name.c_str(), 0, &index);
    owner->AddRef(nullptr, index, id, owner->GetName().c_str(), role, 0, nullptr);
}

} // namespace

// The caller takes over the new layout. Link fields are CEVT_I4 because they hold the OID of a
// parent row. As an example of the numbers below, 100701 is reference 1 of table 1007, and its
// ordinal 16 is Address.GeoPoint, the sixteenth field in that list.
zepCDbLayout *ZWDemoUdsLayout::Make()
{
    auto *schema = new zepCDbLayout;
    schema->AddSystemTables();
    addTable(schema, 1003, u"GeoPoint", {{u"Lat", CEVT_R8}, {u"Lon", CEVT_R8}});
    addTable(schema, 1007, u"Address",
             {{u"UID", CEVT_RECID},     {u"Name", CEVT_LPWSTR},    {u"Street", CEVT_LPWSTR},
              {u"HouseNo", CEVT_LPWSTR}, {u"City", CEVT_LPWSTR},    {u"Zip", CEVT_LPWSTR},
              {u"State", CEVT_LPWSTR},  {u"Country", CEVT_LPWSTR}, {u"Region", CEVT_LPWSTR},
              {u"Phone", CEVT_LPWSTR}, {u"Fax", CEVT_LPWSTR},     {u"Mobile", CEVT_LPWSTR},
              {u"Email", CEVT_LPWSTR},  {u"Web", CEVT_LPWSTR},     {u"Note", CEVT_LPWSTR},
              {u"GeoPoint", CEVT_I4},   {u"Flags", CEVT_I4}});
    addTable(schema, 1022, u"AddressBook", {{u"GeoPoint", CEVT_I4}, {u"Contact", CEVT_I4}, {u"AddressGroup", CEVT_I4}});
    addTable(schema, 1023, u"AddressGroup",
             {{u"UID", CEVT_RECID}, {u"Name", CEVT_LPWSTR}, {u"Note", CEVT_LPWSTR}, {u"Parent", CEVT_I4},
              {u"Partnership", CEVT_I4}});
    addTable(schema, 1024, u"Contact",
             {{u"UID", CEVT_RECID},       {u"Title", CEVT_LPWSTR},      {u"First", CEVT_LPWSTR},
              {u"Name", CEVT_LPWSTR},      {u"Middle", CEVT_LPWSTR},     {u"Last", CEVT_LPWSTR},
              {u"Company", CEVT_LPWSTR},   {u"Department", CEVT_LPWSTR}, {u"JobTitle", CEVT_LPWSTR},
              {u"Created", CEVT_FILETIME}, {u"Changed", CEVT_FILETIME},  {u"Business", CEVT_I4},
              {u"Home", CEVT_I4},          {u"Third", CEVT_I4},          {u"Email", CEVT_LPWSTR},
              {u"Web", CEVT_LPWSTR},       {u"Note", CEVT_LPWSTR},       {u"Birthday", CEVT_LPWSTR},
              {u"Partnership", CEVT_I4},   {u"DestType", CEVT_I4},       {u"Category", CEVT_I4},
              {u"Priority", CEVT_I4},      {u"IconID", CEVT_I4}});
    addTable(schema, 1032, u"SavedRoute",
             {{u"DepartureDate", CEVT_FILETIME}, {u"ArrivalDate", CEVT_FILETIME}, {u"RouteType", CEVT_I4},
              {u"Distance", CEVT_R8},        {u"Avoid", CEVT_BOOL},        {u"Duration", CEVT_R8},
              {u"From", CEVT_I4},          {u"To", CEVT_I4},             {u"Mode", CEVT_I4},
              {u"Vehicle", CEVT_I4},       {u"Name", CEVT_LPWSTR},       {u"Speed", CEVT_R8},
              {u"Fuel", CEVT_R8}});

    // The references the address-book entities navigate (the Partnership
    // and GpsFix tables are not part of this layout).
    addReference(schema, 100701, 1003, 1007, 16, u"GeoPoint");
    addReference(schema, 102201, 1003, 1022, 1, u"GeoPoint");
    addReference(schema, 102202, 1024, 1022, 2, u"Contact");
    addReference(schema, 102203, 1023, 1022, 3, u"AddressGroup");
    // Owner and child are the same table here: a group's Parent field refers to another
    // AddressGroup row.
    addReference(schema, 102301, 1023, 1023, 4, u"AddressGroup");
    // Three references join the same two tables, so each needs its own id, key field and role:
    // ordinals 12, 13 and 14 are Business, Home and Third.
    addReference(schema, 102401, 1007, 1024, 12, u"BusinessAddress");
    addReference(schema, 102402, 1007, 1024, 13, u"HomeAddress");
    addReference(schema, 102403, 1007, 1024, 14, u"ThirdAddress");
    // Ordinals 7 and 8 are From and To, the two GeoPoint rows of a route.
    addReference(schema, 103201, 1003, 1032, 7, u"GeoPoint1");
    addReference(schema, 103202, 1003, 1032, 8, u"GeoPoint2");
    schema->AddRootLinks();
    return schema;
}

namespace {

// Appends to an open file.
class FileWriter : public zepCSeqStream
{
public:
    // Borrows the file: whoever opened it must keep it open while the writer is in use and close
    // it afterwards.
    explicit FileWriter(std::FILE *file) : m_File(file) {}
    // The element size is 1, so fwrite's result is a byte count. A short write returns -1 but
    // still reports through done how many bytes were accepted.
    int Write(const void *data, std::uint32_t length, std::uint32_t *done) override
    {
        const std::size_t n = std::fwrite(data, 1, length, m_File);
        if (done)
            *done = std::uint32_t(n);
        return n == length ? 0 : -1;
    }
    // The stream only writes, so a read fails with zero bytes reported.
    int Read(void *, std::uint32_t, std::uint32_t *done) override
    {
        if (done)
            *done = 0;
        return -1;
    }

private:
    std::FILE *m_File;
};

} // namespace

bool ZWDemoUdsLayout::Save(zepCDbLayout *layout, const char *path)
{
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    FileWriter writer(file);
    const bool ok = layout->Save(&writer);
    // fclose stands first so that the file is closed even when the layout failed to save. Its
    // result counts too, because buffered bytes may not reach the disk until then.
    return std::fclose(file) == 0 && ok;
}

// The result is kept in a variable so that Clear runs after a failed save as well as a good one.
bool ZWDemoUdsLayout::Save(const char *path)
{
    zepCUDSObjectPtr<zepCDbLayout> schema(Make());
    const bool ok = Save(schema, path);
    schema->Clear();
    return ok;
}
