// zepAddressBook: the access object of a device's own address book.
//
// The facade makes one per address-book call, calls one operation with the
// device's paths and drops it. Outside a batch (beginBatch: one object for
// all the pushes of a Sync) the object keeps nothing between calls.
// Public operations trace their entry and result through zepBase; failures
// are reported through zepBase::reportError with kErrorCode and never thrown.
//
// This file holds the parts that do not depend on the backend: the time
// stamp of a new or changed entry and the state and zip rules every reader
// applies. The device-database and .abx operations join it in their own
// source files.
#pragma once

#include "zepBase.h"

#include <QList>

#include <functional>
#include <memory>

#include "zepAddressRecord.h"

class zepAbxReader;
class zepCUdsAddress;
class zepCUdsAddressBook;
class zepCUdsContact;
class zepCUdsContext;

class zepAddressBook : public zepBase
{
    Q_OBJECT
public:
    // The library code of address-book failures.
    static constexpr quint32 kErrorCode = 1026;

    // Object name "zepAddressBook", no parent.
    zepAddressBook();
    ~zepAddressBook() override;

    // The address-book time stamp of the current second: its FILETIME
    // (100 ns units since 1601-01-01 UTC) minus eight hours (288 000 000 000),
    // whole seconds only. 64-bit throughout, so it runs past 2038.
    static quint64 getTimestamp();
    // A stamp of an entry read from a book of `kind` (1 device database,
    // 2 .abx) on the scale of getTimestamp(), whatever the time zone: the
    // device database stamps an entry with the local wall-clock time of its
    // write, the .abx book keeps the getTimestamp() value it was given.
    static quint64 libraryStamp(quint64 unitStamp, int kind);
    // The record as a book of `kind` hands it back once it has been written:
    // the texts go through that book's own writing and reading steps (no
    // file is touched). Other kinds give the record unchanged.
    zepAddressRecord storedForm(const zepAddressRecord &record, int kind);

    // The code of a state or province name ("Texas" -> "TX", "São Paulo" ->
    // "SP"), or `state` exactly as given when no row of the table matches.
    // Both sides are compared as keys: characters >= 128 dropped, trimmed,
    // lower case. Traced.
    QString abreviateState(QString state);
    // True when `word` holds an ASCII digit.
    static bool isZipCode(const QString &word);

    // One row of the state table; names are lower case as stored (keys are
    // made from them at comparison time). `country` is the ISO 3166-1 code
    // of the row's country.
    struct StateRow
    {
        const char *name;
        const char *code;
        const char *country;
    };
    // The rows abreviateState searches, in search order: Mexico, Canada,
    // United States, Brazil (the first match wins).
    static const QList<StateRow> &stateTable();
    // The comparison key of a state text.
    static QString stateKey(const QString &state);
    // --- The address book in the device database (zepAddressBookUds.cpp) ---
    // Paths are the volume ("...uds/UDS-Test32.edb") and the layout file
    // beside it ("...uds/uds-test.bin"). Each operation opens its own context
    // and closes it before it returns; store errors met while walking the
    // rows leave as zepCUDSException, with the database closed.

    // Rewrites both paths to native separators and opens `context` on them.
    // A missing file or a store refusal is reported (kErrorCode): false.
    bool openUDSDatabase(QString &volumePath, QString &layoutPath, zepCUdsContext &context);
    // A commit that a killed process or a unit pulled out cut short leaves
    // its journal beside the database (stillOnUnit false): opens the
    // database once so that the journal is rolled back and the book is the
    // old one whole again. True when no journal stays; false when it does
    // (the database does not open without writing, say). Untraced.
    bool settleUDSBook(const QString &volumePath, const QString &layoutPath);
    // The AddressBook rows of the simple address group; 0 when the database
    // does not open.
    int getUDSAddressCount(QString volumePath, QString layoutPath);
    // Empties `records` (without freeing) and appends one new record per
    // home or business address with a position, home first. The caller
    // frees them. False when the database does not open.
    bool readUDSAddressBook(QString volumePath, QString layoutPath, QList<zepAddressRecord *> &records);
    // Fills `record` from the first entry that has its identity (on an
    // address with a position); untouched when none has. False only when
    // the database does not open.
    bool readSingleUDSAddress(QString volumePath, QString layoutPath, zepAddressRecord *record);
    // Deletes every entry with the record's identity on an address with a
    // position. False only when the database does not open.
    bool deleteUDSAddress(QString volumePath, QString layoutPath, zepAddressRecord *record);
    // Adds the record as a new entry and fills the record from the entry
    // just written, as a find would (no walk of the book). False when the
    // database does not open or the entry was not written.
    bool insertUDSAddress(QString volumePath, QString layoutPath, zepAddressRecord *record);
    // Overwrites the chosen address of every entry with the record's
    // identity, then fills the record from the first of them as stored. True
    // also when nothing matched.
    bool updateUDSAddress(QString volumePath, QString layoutPath, zepAddressRecord *record);
    // What delete and update do to one matching entry: its row, contact,
    // stored name and home and business addresses.
    using EntryChange = std::function<void(zepCUdsAddressBook &row, zepCUdsContact &contact, const QString &name,
                                           zepCUdsAddress &home, zepCUdsAddress &business)>;
    // Opens the database and runs `change` on every entry of a simple group
    // with an address of identity `target` that has a position. False when
    // it does not open. The walk is one transaction of the store, and an
    // open that had to bring the database to the layout is undone, so the
    // database and its sidecar keep their contents unless the walk completes.
    bool changeMatchingUDSEntries(QString &volumePath, QString &layoutPath, const QString &target,
                                  const EntryChange &change);

    // A group whose entries form the address book: tabs replaced by
    // "SimpleAddressBook", then containing it or "Home", case ignored.
    static bool isSimpleGroup(const QString &groupName);
    // The reader's split of a stored address text into the record's
    // address1, address2, city, state and zip.
    void splitStoredAddress(const QString &stored, zepAddressRecord &record);
    // The find's split: the whole state part abbreviated first, then cut
    // into state and zip at blanks.
    void splitFoundAddress(const QString &stored, zepAddressRecord &record);
    // The one text a written address stores; also puts it into address1 and
    // empties address2, city, state and zip when it is built.
    static QString buildAddressText(zepAddressRecord &record);
    // --- end of the device database block ---

    // --- Address book in an .abx file (zepAddressBookAbx.cpp) ---
    // Every change streams the device's book item by item into a new book
    // in <temp>/Stashwell/pnd (a WorkCopy, gone when the change ends) and
    // then puts that book in the device file's place in one rename, so the
    // device's file is always the old book or the new one. Changes in one
    // process run one at a time.

    // True when a file exists at `path` or the empty book was written there.
    bool createEmptyXMLAddressBook(const QString &path);
    // Appends one new record (owned by the caller) for the first address of
    // every "poi", "contact" or "home" item (any case), states abbreviated.
    // False with the reader's error text (kErrorCode) when the book cannot
    // be opened or is damaged; nothing is appended then.
    bool readXMLAddresBook(const QString &path, QList<zepAddressRecord *> &records);
    // The number of addresses of all entry items; 0 when the book is
    // missing, cannot be opened or is damaged.
    int getXMLAddressCount(const QString &path);
    // Stamps `record` with getTimestamp() (kept also when the insert fails)
    // and appends it as the last item; creates the book when missing.
    bool insertXMLAddress(const QString &path, zepAddressRecord *record);
    // Rewrites every item whose first address has the record's identity
    // (name and position) with the record's values; true also when none does.
    bool updateXMLAddress(const QString &path, const zepAddressRecord &record);
    // Drops the first address of every item whose first address has the
    // record's identity, and the item with its last address.
    bool deleteXMLAddress(const QString &path, const zepAddressRecord &record);
    // Replaces `target` with a complete copy of `source` (written beside the
    // target and renamed over it); the target is untouched on failure. True
    // only once the unit holds the copy for good (stillOnUnit): every
    // change of an .abx book reaches the unit through here.
    bool copyAddressBookFile(const QString &source, const QString &target);
    // The zepFailure code of the cause of the last failed .abx change (or
    // copy) when it lay on this computer: the new book in the private
    // temporary folder could not be made, written or read again
    // (zepFailure::computerFailureIn). 0 after a change that went through or
    // failed on the unit.
    quint32 computerFailure() const { return m_ComputerFailure; }
    // "<private temp>/pnd", the folder of the new books of changes (and of
    // the log book's working copy), below the private temporary folder held
    // (zepUtility::privateTempFolder): a path through its descriptor, so no
    // book is written where another user swapped a folder in at its name.
    // Empty when the private temporary folder cannot be had.
    static QString abxWorkFolder();
    // A copy of a unit's book in abxWorkFolder(): the new book of a change
    // or the plain copy of the log book. It is removed, whatever became of
    // it, when the object goes, so no copy of a unit's book outlives the
    // change or read that made it. One copy of a kind at a time in the
    // process: the object holds its kind's lock for its life.
    class WorkCopy
    {
    public:
        enum Kind { NewBook, LogBook };
        explicit WorkCopy(Kind kind);
        ~WorkCopy();
        WorkCopy(const WorkCopy &) = delete;
        WorkCopy &operator=(const WorkCopy &) = delete;
        // The copy's path; empty when the private temporary folder cannot
        // be had.
        const QString &path() const { return m_Path; }
        // Its name for messages, also when the folder cannot be had.
        QString shownPath() const;
        // Why the folder could not be had; empty when it was.
        const QString &reason() const { return m_Reason; }
        // The zepFailure code of a failure to make, write or read it
        // (zepFailure::computerFailureIn its folder, or the disk that folder
        // was to be made on).
        quint32 failure() const;

    private:
        Kind m_Kind;
        QString m_Path;
        QString m_Reason;
    };
    // Removes what a killed process left in abxWorkFolder(): the work
    // copies no object holds now, and copies cut short (zepReplacingFile's
    // leftovers). A Sync calls it as it starts.
    static void removeWorkCopies();
    // The unit drive the device's book files must stay on when written.
    void setDrive(const QString &drive) { m_Drive = drive; }
    // --- end of the .abx block ---

    // --- A batch of changes (a Sync's pushes) ---
    // Between beginBatch and commitBatch the changes share their work. On
    // the device database: one open for the batch and one walk, at the
    // first update or delete, that finds the entries later ones match.
    // Without deferred, each change is its own transaction of the store (a
    // process killed mid-batch leaves every entry old or new) and an .abx
    // change is written before it returns. With deferred, the changes wait
    // for flushBatch (or commitBatch), each answered as if written (an
    // insert stamped, and on the database filled from the entry, at once):
    // on the database they run in one transaction of the store that the
    // flush commits; on an .abx book they are queued and the book is written
    // once, as a change writes it (beside the book, then renamed). A change
    // of another book, a read or a count flushes first. A failed change or
    // flush leaves none of the changes waiting with it on the unit.
    // Outside a batch every call stands alone.
    void beginBatch(bool deferred = false);
    // Writes the changes that wait. True only when there were none, or when
    // all of them are on the unit for good: the store's commit (or the
    // book's rename) returned, the book is still there by its path and no
    // journal of the commit stayed beside it (see stillOnUnit).
    bool flushBatch();
    // flushBatch, then the database is closed and the batch ends; false when
    // the flush failed.
    bool commitBatch();
    bool inBatch() const { return m_Batching; }

    // Whether what a commit or rename wrote to the book at path can be
    // counted on: the path still leads to the book (the unit did not go
    // away meanwhile) and no journal stays beside it (a commit that did not
    // finish is undone at the next open).
    static bool stillOnUnit(const QString &path);

private:
    bool changeXMLAddress(const QString &path, const zepAddressRecord &record, bool remove);
    // Closes the new book's writer and reports a change's error, a failure
    // of this computer when the new book could not be had, made or written
    // (computerFailure) and of the unit's book otherwise, and ends the
    // change's trace with `traced`. False.
    bool changeFailed(const QString &error, zepAbxReader &writer, const WorkCopy &newBook,
                      const QString &traced = QStringLiteral("false"));
    // Begins the store transaction a deferred batch holds its database
    // changes in, unless one is held already.
    void holdChanges();
    // Commits the held transaction of a deferred batch; false (and the
    // batch's database closed) when it failed or did not reach the unit,
    // or when held changes were rolled back since the last flush.
    bool commitHeldChanges();
    // The open database of the batch for these paths (opened, or reopened
    // for other paths, as a change opens it); null when it does not open.
    zepCUdsContext *batchContext(QString &volumePath, QString &layoutPath);
    // Closes the batch's database (an open transaction rolls back).
    void endUdsBatch();
    bool changeMatching(QString &volumePath, QString &layoutPath, const QString &target, const EntryChange &change,
                        bool removes);
    bool changeMatchingInBatch(zepCUdsContext &context, const QString &target, const EntryChange &change,
                               bool removes);
    struct UdsBatch;
    struct AbxBatch;
    bool queueXMLChange(const QString &path, int kind, const zepAddressRecord &record);
    // A book is there, or the batch's queue will make it.
    bool batchHasBook(const QString &path) const;
    static void dropUdsBatch(UdsBatch *batch);
    static void dropAbxBatch(AbxBatch *batch);
    std::unique_ptr<UdsBatch, void (*)(UdsBatch *)> m_UdsBatch{nullptr, &dropUdsBatch};
    std::unique_ptr<AbxBatch, void (*)(AbxBatch *)> m_AbxBatch{nullptr, &dropAbxBatch};
    bool m_Batching = false;
    bool m_Deferred = false;
    // Held database changes were rolled back (a change failed, the batch's
    // database closed) since the last flush.
    bool m_HeldLost = false;
    QString m_Drive;
    quint32 m_ComputerFailure = 0;
};
