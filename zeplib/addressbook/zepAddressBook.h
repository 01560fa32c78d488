// zepAddressBook: the access object of a device's own address book.
//
// The facade makes one per address-book call, calls one operation with the
// device's paths and drops it; the object keeps nothing between calls.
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

#include "zepAddressRecord.h"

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

    // --- Address book in an .abx file (zepAddressBookAbx.cpp) ---
    // Every change streams the device's book item by item into a new book
    // in <temp>/Stashwell/pnd and then puts that book in the device file's
    // place in one rename, so the device's file is always the old book or
    // the new one. Changes in one process run one at a time.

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
    // target and renamed over it); the target is untouched on failure.
    bool copyAddressBookFile(const QString &source, const QString &target);
    // "<temp>/Stashwell/pnd", the folder of the new books of changes; empty
    // when the private temporary folder cannot be had.
    static QString abxWorkFolder();

private:
    bool changeXMLAddress(const QString &path, const zepAddressRecord &record, bool remove);
    // --- end of the .abx block ---
};
