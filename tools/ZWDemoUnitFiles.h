// Further files of the demo car unit: the advertisement statistics
// (USR/AdPerformanceData.bin) and an .abx address book (USR/UGDS.BIN, the
// book AddressBook/AddrBook.abx and the scrambled log book
// AddressBook/LogBook.abx beside it), for a unit without a device database;
// the log book alone for a unit with one; and the demo phone's .abx book.
#pragma once

#include "ZWDemoDevice.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ZWDemoUnitFiles
{
public:
    // The 452-byte statistics file (little-endian, version 1) with small
    // distinct counts; profile record i counts from 100 * (i + 1).
    static QByteArray adsData();
    static bool writeAdsData(const QString &unitFolder, QString *error = nullptr);

    // An .abx book of `entries` items, by turns POI, Contact and Home, each
    // with one address, and one Route item with two addresses that no count
    // of entries includes.
    // Entries are named "<name> <i>".
    static QByteArray abxBook(int entries, const QByteArray &name = "Entry");
    // Trips for the log book: two of 10 miles in 15 minutes each, one
    // without a length (not a trip) and one that ends before it starts.
    static QList<ZWDemoDevice::Trip> demoTrips();
    // Writes USR/UGDS.BIN, AddressBook/AddrBook.abx (abxBook(entries)) and
    // AddressBook/LogBook.abx (demoTrips(), scrambled) under unitFolder.
    static bool writeAbxBook(const QString &unitFolder, int entries, QString *error = nullptr);
    // Writes AddressBook/LogBook.abx (demoTrips(), scrambled) alone.
    static bool writeLogBook(const QString &unitFolder, QString *error = nullptr);
    // Writes the phone's .abx book: USR/UGDS.BIN and AddressBook/AddrBook.abx
    // (abxBook(entries, "Phone entry")), no log book.
    static bool writePhoneBook(const QString &phoneFolder, int entries, QString *error = nullptr);
};
