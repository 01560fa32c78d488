// The address-book object: construction and the entry time stamp.
#include "zepAddressBook.h"

#include "zepAbItem.h"
#include "zepAddress.h"

#include <QDateTime>

#include <memory>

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
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(wallSecond, Qt::UTC);
    const QDateTime local(wall.date(), wall.time());
    if (!local.isValid())
        return unitStamp;
    const qint64 real = local.toSecsSinceEpoch() * kFileTimePerSecond + kFileTimeOfEpoch - kStampOffset;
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
