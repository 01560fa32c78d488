// The .abx books of the address-book benchmarks.
#pragma once

#include "../BenchEntry.h"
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
        bench::fillEntry(entry, i);
        entry.timestamp = zepAddressBook::getTimestamp() - quint64(i) * 36000000000ULL;
        item.fromAddress(entry);
        if (!writer.writeItem(&item, error))
            return false;
    }
    return writer.close();
}
