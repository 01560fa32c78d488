// The .abx books of the address-book benchmarks.
#pragma once

#include "zepAbItem.h"
#include "zepAbxReader.h"
#include "zepAddress.h"
#include "zepAddressBook.h"

#include <QString>

// A book of `items` items as the writer makes them, one address each, with
// texts and positions that vary from item to item.
inline bool makeAbxBook(const QString &path, int items)
{
    zepAbxReader writer;
    QString error;
    if (!writer.open(path, error, true))
        return false;
    zepAbItem item;
    for (int i = 0; i < items; ++i) {
        zepAddress entry;
        entry.name = QStringLiteral("Entry %1").arg(i);
        entry.address1 = QStringLiteral("%1 Long Street Name").arg(i % 977);
        entry.city = QStringLiteral("Springfield");
        entry.state = QStringLiteral("TX");
        entry.zip = QStringLiteral("7%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        entry.phone = QStringLiteral("555-%1").arg(i % 10000);
        entry.latitude = 30 + (i % 1000) / 1000.0;
        entry.longitude = -97 - (i % 777) / 1000.0;
        entry.timestamp = zepAddressBook::getTimestamp() - quint64(i) * 36000000000ULL;
        item.fromAddress(entry);
        if (!writer.writeItem(&item, error))
            return false;
    }
    return writer.close();
}
