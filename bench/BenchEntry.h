// The generated entries of the address-book benchmarks: texts and positions
// that vary from entry to entry.
#pragma once

#include <QLatin1Char>
#include <QString>

namespace bench {

// The fields an address record and an .abx address share, for entry i.
template <class Entry>
void fillEntry(Entry &entry, int i)
{
    entry.name = QStringLiteral("Entry %1").arg(i);
    entry.address1 = QStringLiteral("%1 Long Street Name").arg(i % 977);
    entry.city = QStringLiteral("Springfield");
    entry.state = QStringLiteral("TX");
    entry.zip = QStringLiteral("7%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
    entry.phone = QStringLiteral("555-%1").arg(i % 10000);
    entry.latitude = 30 + (i % 1000) / 1000.0;
    entry.longitude = -97 - (i % 777) / 1000.0;
}

} // namespace bench
