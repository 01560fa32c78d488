// The storage engine's table: one table of the schema layout bound to one
// stored database of the mounted volume. Open finds the stored database by
// the table layout's name or creates it; unless told not to, it brings an
// existing one up to the layout: a changed field (missing, or another
// ordinal or type) rebuilds the stored table into a new one with the values
// converted and the OID references of other tables remapped; changed
// indexes only rewrite the description. Handles (cursors) come through the
// database's cursor cache.
//
// A rebuild never leaves the rows only in a table that the next open does
// not find: the old stored table keeps the table's name until the new one is
// complete, then moves aside under the name followed by "__OLD" while the new
// one takes the name, and is deleted last. A failure on the way puts the old
// table back; an open that finds only the "__OLD" table renames it back.
//
// Results are store codes (0 success, negative errors; storage failures
// mapped with UdaLastErrorToUds). One thread at a time.
#pragma once

#include "zepCUDSHandle.h"
#include "zepCUDSTable.h"
#include "zepcetypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class zepCDbFieldLayout;
class zepCDbIndexLayout;
class zepCDbTableLayout;
class zepCEdbDatabase;
class zepCEdbPropSpec;
template <class B>
class zepCStdVariantT;
class zepCEdbVarData;
class zepCUDSContext;

class zepCEdbTable : public zepCUDSTable
{
public:
    // Provider flags not read yet.
    zepCEdbTable(zepCEdbDatabase *database, int tableId);
    // A table whose stored database is known (clones).
    zepCEdbTable(zepCEdbDatabase *database, int tableId, CEOID storedOid);
    ~zepCEdbTable() override;

    // A zepCEdbRowset for the restriction (null: every row); with a sort
    // predicate its rows come sorted in a zepCUDSInMemRowset.
    int Select(zepCUDSRestriction *restriction, zepCUDSRowset **out) override;
    // Keeps the Root row and the QuickSpell rows of an entity record, then
    // writes the record's row (a new record every field, a stored one its
    // modified fields); the record then holds its row's OID. 0 without
    // anything to write; -65583 for a duplicate unique key.
    int WriteRecord(zepCUDSRecord *record) override;
    // Deletes the row (0 for a record without OID) and its QuickSpell rows;
    // the Root row stays.
    int DeleteRecord(zepCUDSRecord *record) override;
    // Write modes of the bookkeeping rows.
    enum : int { WriteUpdate = 0, WriteInsert = 1, WriteDelete = 2 };
    // The Root row of an entity record (table id 1000 or above, no layout
    // flag 0x8): created on insert (the record's Root link set to it),
    // stamped and its change mask ORed with the record's modified mask on
    // update, left as it is on delete; then the QuickSpell rows.
    int MaintainRoot(zepCUDSRecord *record, int mode);
    // The QuickSpell rows of the record's QuickSpell fields under its Root
    // row (rootOid; its record root, which an insert need not have):
    // rewritten for modified fields, created for fields without one,
    // deleted for fields that are no longer QuickSpell fields and, in mode
    // 2, all of them.
    int UpdateQuickSpell(zepCUDSRecord *record, zepCUDSRecord *root, std::uint32_t rootOid, int mode);
    // One QuickSpell row: the field's text in lower case, its ordinal, the
    // Root OID and the record's table id; a field without text deletes a
    // stored row.
    int WriteQuickSpellRow(zepCUDSRecord *quickSpell, std::uint32_t rootOid, zepCUDSRecord *record, int ordinal);
    // Describes the stored table without (true) or with (false) the layout's
    // sort orders; the provider drops or rebuilds its indexes.
    int SuspendIndexes(bool suspend) override;
    // Mode 0 counts, 1 packs; another mode -65536.
    int OpenExtractor(int mode, const int *specWords, int wordCount, zepCUDSExtractor **out) override;

    // Finds or creates the stored database; flags bit 0 clear: brings an
    // existing one up to the layout; bit 1 set: -65596 where the table is
    // missing or left aside by a stopped rebuild, nothing written. Enters
    // the table in the database's open-table map on success.
    int Open(unsigned int flags);
    // A handle sorted by the index of that id (0: none), from the cursor
    // cache when an idle one is there, else opened and cached.
    int OpenCursor(int indexId, zepCUDSHandle **out);
    // bypassCache: a fresh handle that is neither taken from nor put into
    // the cache.
    int OpenHandle(bool bypassCache, int indexId, zepCUDSHandle **out);
    // The provider's capability flags, asked once through the handle.
    int GetProviderFlags(UDAHANDLE handle, DWORD *out);
    CEOID GetStorageOid() const { return m_StoredOid; }

    // Description records the storage interface takes. A layout beyond the
    // record's limits (name of 128 characters or more, more than 16 sort
    // orders or 16 keys) gives -65536.
    static int BuildDatabaseInfo(zepCDbTableLayout *table, bool withSortOrders, CEDBASEINFOEX *out);
    static int BuildSortOrder(const zepCDbTableLayout *table, const zepCDbIndexLayout *index, SORTORDERSPECEX *out);
    // One per field in layout order; the names point into the layout.
    static void BuildPropSpecs(const zepCDbTableLayout *table, std::vector<CEPROPSPEC> &out);
    static bool PropertyMatches(const CEPROPSPEC &stored, const zepCDbFieldLayout *field);
    static bool SortOrderMatches(const SORTORDERSPECEX &stored, const zepCDbIndexLayout *index);

    // What the volume describes of the stored table.
    struct StoredDefinition {
        std::vector<std::unique_ptr<zepCEdbPropSpec>> Props;
        CEDBASEINFOEX Info;
        StoredDefinition();
        ~StoredDefinition();
    };
    int ReadStoredDefinition(StoredDefinition &out);
    int SyncLayout();

private:
    typedef std::map<CEPROPID, std::u16string> StoredNames;
    typedef std::map<CEOID, CEOID> OidMap;
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    int Rebuild(const StoredNames &storedNames, zepCDbTableLayout *table);
    int CopyRows(const std::vector<CEPROPSPEC> &newProps, const StoredNames &storedNames, zepCDbTableLayout *table,
                 UDAHANDLE source, UDAHANDLE target, OidMap &oids);
    int RemapReferences(const OidMap &oids, zepCDbTableLayout *table);
    // A field of another table that holds this table's row OIDs.
    struct Reference {
        zepCDbTableLayout *Table;
        CEPROPID Field;
    };
    int FindReferences(zepCDbTableLayout *table, std::vector<Reference> &out);
    // Whether a referencing row still names a row of the backup table.
    int BackupStillNeeded(zepCDbTableLayout *table, CEOID backupOid, bool *needed);
    static void FillDefaults(zepCDbTableLayout *table, std::vector<Value> &values);
    // A new stored database of the description with the layout's fields
    // (props keeps their descriptions); its OID, or 0 with the last error.
    CEOID CreateStored(zepCDbTableLayout *table, const CEDBASEINFOEX &info, std::vector<CEPROPSPEC> &props);
    // Renames the stored database (nothing else of its description).
    int Rename(CEOID oid, const char16_t *from, const char16_t *to);
    // Deletes a stored database; its name leaves the name cache.
    int DeleteStored(CEOID oid, const char16_t *name);
    zepCEdbDatabase *Database() const;
    // The stored row of that OID as a new record, read on handle: 0,
    // 100002 when there is no such row, or the mapped last error.
    int ReadStoredRow(zepCUDSHandle *handle, CEOID oid, zepCUDSRecord **out);
    // Type, time stamp, flags and change mask of the record's Root record,
    // then its write.
    int StampRoot(zepCUDSRecord *root, zepCUDSRecord *record, const FILETIME &stamp, int mode);
    // A new Root row of this table's type, stamped, with a change mask of
    // 0, written without a record; oid receives its OID.
    int WriteNewRootRow(zepCUDSContext *context, const FILETIME &stamp, std::uint32_t *oid);

    CEOID m_StoredOid;
    DWORD m_ProviderFlags;
};
