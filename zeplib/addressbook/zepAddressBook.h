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
};
