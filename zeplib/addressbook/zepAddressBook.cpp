// The address-book object: construction and the entry time stamp.
#include "zepAddressBook.h"

#include "zepAbItem.h"
#include "zepAddress.h"

#include <QDateTime>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {
// FILETIME of 1970-01-01 00:00 UTC, and its units per second.
constexpr qint64 kFileTimeOfEpoch = 116444736000000000LL;
constexpr qint64 kFileTimePerSecond = 10000000LL;
// The device's address-book clock runs eight hours behind UTC.
constexpr qint64 kStampOffset = 288000000000LL;
} // namespace

zepAddressBook::zepAddressBook()
    : zepBase(nullptr)
{
    setObjectName(QStringLiteral("zepAddressBook"));
}

zepAddressBook::~zepAddressBook() = default;

quint64 zepAddressBook::getTimestamp()
{
    return quint64(QDateTime::currentSecsSinceEpoch() * kFileTimePerSecond + kFileTimeOfEpoch - kStampOffset);
}

quint64 zepAddressBook::libraryStamp(quint64 unitStamp, int kind)
{
    if (kind != 1 || unitStamp < quint64(kFileTimeOfEpoch))
        return unitStamp;
    // The wall-clock second read as a local time gives the real second.
    const quint64 sinceEpoch = unitStamp - quint64(kFileTimeOfEpoch);
    const qint64 wallSecond = qint64(sinceEpoch / quint64(kFileTimePerSecond));
    const quint64 fraction = sinceEpoch % quint64(kFileTimePerSecond);
    // The entries of a book, and the writes of a batch, mostly share their
    // second: its local reading is worked out once per second and zone (each
    // reading looks at the zone's file).
    struct Reading
    {
        qint64 wallSecond;
        std::string zone;
        std::optional<qint64> realSecond; // none: no such local time
    };
    thread_local std::optional<Reading> last;
    const char *zoneNow = std::getenv("TZ");
    const std::string zone = zoneNow ? zoneNow : "";
    if (!last || last->wallSecond != wallSecond || last->zone != zone) {
        const QDateTime wall = QDateTime::fromSecsSinceEpoch(wallSecond, Qt::UTC);
        const QDateTime local(wall.date(), wall.time());
        last = Reading{wallSecond, zone, local.isValid() ? std::optional<qint64>(local.toSecsSinceEpoch()) : std::nullopt};
    }
    if (!last->realSecond)
        return unitStamp;
    const qint64 real = *last->realSecond * kFileTimePerSecond + kFileTimeOfEpoch - kStampOffset;
    return real < 0 ? unitStamp : quint64(real) + fraction;
}

zepAddressRecord zepAddressBook::storedForm(const zepAddressRecord &record, int kind)
{
    zepAddressRecord out = record;
    if (kind == 1) {
        zepAddressRecord written = record;
        splitStoredAddress(buildAddressText(written), out);
    } else if (kind == 2) {
        zepAddress entry;
        entry.fromRecord(record);
        zepAbItem item;
        item.fromAddress(entry);
        QList<zepAddress *> back;
        item.toAddressList(back);
        if (!back.isEmpty()) {
            std::unique_ptr<zepAddress> first(back.takeFirst());
            qDeleteAll(back);
            first->state = abreviateState(first->state);
            first->toRecord(out);
        }
        // The book carries no second address line.
        out.address2.clear();
    }
    return out;
}
