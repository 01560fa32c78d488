// The address-book object: construction and the entry time stamp.
#include "zepAddressBook.h"

#include <QDateTime>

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
