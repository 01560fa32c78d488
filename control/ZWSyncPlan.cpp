// The decisions of a synchronisation run, one function for a local row and
// one for a device entry; the table test in tests/control drives both.
#include "ZWSyncPlan.h"

#include <QCryptographicHash>
#include <QStringList>

namespace ZWSyncPlan {

Tick tickOf(int column)
{
    switch (column) {
    case columnOf(Tick::Changed):
        return Tick::Changed;
    case columnOf(Tick::InStep):
        return Tick::InStep;
    default:
        return Tick::Off;
    }
}

RowAction decideRow(const RowFacts &f)
{
    if (f.tick == Tick::Off)
        return RowAction::Leave;
    // Ticked and gone from the device: written again.
    if (f.entry == Entry::Missing)
        return RowAction::Insert;
    const RowAction send = f.sameIdentity ? RowAction::Update : RowAction::Replace;
    const RowAction pull = f.sameIdentity ? RowAction::Pull : RowAction::PullRenamed;
    const bool localChanged = f.tick == Tick::Changed;
    const bool deviceChanged = f.entry == Entry::Changed;
    if (localChanged && deviceChanged) {
        if (f.baseKnown)
            return RowAction::Merge;
        // Both edited, the last Sync's texts unknown: the later stamp wins
        // whole; the same stamp keeps the computer's.
        return f.localStamp >= f.deviceStamp ? send : pull;
    }
    if (localChanged)
        return send;
    if (deviceChanged)
        return pull;
    return RowAction::Mark;
}

EntryAction decideEntry(const EntryFacts &f)
{
    if (f.hasRow && f.writtenThisRun)
        return EntryAction::Record;
    if (f.hasRow && f.rowTick == Tick::Off)
        // The unit holds the POI: the tick shows it, so its later changes
        // flow to the computer and on to the other units.
        return f.rowAgrees ? EntryAction::Mark : EntryAction::Resend;
    if (f.hasRow)
        return EntryAction::Leave;
    if (!f.deletionPending)
        return EntryAction::Copy;
    // A POI renamed or moved here keeps its former entry until it can
    // replace it (the first pass settled which side wins).
    if (f.replacementPending)
        return EntryAction::Wait;
    // An edit on the device after the deletion here is kept.
    if (f.sinceLastSync == Entry::Changed)
        return EntryAction::Copy;
    return EntryAction::Delete;
}

namespace {
const QChar kTextSeparator(0x1f);
constexpr int kTextCount = 11;

QString coordinate(double degrees)
{
    return QString::number(degrees, 'f', 6);
}

bool partDiffers(const zepAddressRecord &a, const zepAddressRecord &b, Part part)
{
    switch (part) {
    case NamePart:
        return a.name != b.name;
    case PlacePart:
        return a.address1 != b.address1 || a.address2 != b.address2 || a.city != b.city || a.state != b.state
               || a.zip != b.zip || coordinate(a.latitude) != coordinate(b.latitude)
               || coordinate(a.longitude) != coordinate(b.longitude);
    case PhonePart:
        return a.phone != b.phone;
    case TypePart:
        return a.addressType != b.addressType;
    case PoiTypePart:
        return a.iconId != b.iconId;
    }
    return false;
}

constexpr Part kParts[] = {NamePart, PlacePart, PhonePart, TypePart, PoiTypePart};
} // namespace

QString textsOf(const zepAddressRecord &e)
{
    return QStringList{e.name,
                       e.address1,
                       e.address2,
                       e.city,
                       e.state,
                       e.zip,
                       e.phone,
                       QString::number(e.iconId),
                       QString::number(e.addressType),
                       coordinate(e.latitude),
                       coordinate(e.longitude)}
        .join(kTextSeparator);
}

bool entryOfTexts(const QString &texts, zepAddressRecord *entry)
{
    const QStringList f = texts.split(kTextSeparator);
    if (texts.isEmpty() || f.size() != kTextCount)
        return false;
    zepAddressRecord e;
    e.name = f.at(0);
    e.address1 = f.at(1);
    e.address2 = f.at(2);
    e.city = f.at(3);
    e.state = f.at(4);
    e.zip = f.at(5);
    e.phone = f.at(6);
    e.iconId = f.at(7).toInt();
    e.addressType = f.at(8).toInt();
    e.latitude = f.at(9).toDouble();
    e.longitude = f.at(10).toDouble();
    *entry = e;
    return true;
}

QString fingerprintOf(const zepAddressRecord &e)
{
    return QString::fromLatin1(QCryptographicHash::hash(textsOf(e).toUtf8(), QCryptographicHash::Md5).toHex());
}

Seen seenOf(const zepAddressRecord &entry)
{
    return Seen{entry.uid, fingerprintOf(entry), textsOf(entry)};
}

Merge merge(const zepAddressRecord &base, const zepAddressRecord &computer, const zepAddressRecord &device,
            bool computerLater)
{
    Merge m;
    for (const Part part : kParts) {
        if (!partDiffers(computer, device, part))
            continue;
        // A unit that gives no POI type (0) neither changed one nor can
        // take one.
        if (part == PoiTypePart && device.iconId == 0)
            continue;
        const bool here = partDiffers(computer, base, part);
        const bool there = partDiffers(device, base, part);
        if (here && (!there || computerLater))
            m.fromComputer |= part;
        else if (there)
            m.fromDevice |= part;
    }
    return m;
}

void takeParts(zepAddressRecord &r, const zepAddressRecord &from, unsigned parts)
{
    if (parts & NamePart)
        r.name = from.name;
    if (parts & PlacePart) {
        r.address1 = from.address1;
        r.address2 = from.address2;
        r.city = from.city;
        r.state = from.state;
        r.zip = from.zip;
        r.latitude = from.latitude;
        r.longitude = from.longitude;
    }
    if (parts & PhonePart)
        r.phone = from.phone;
    if (parts & TypePart)
        r.addressType = from.addressType;
    if (parts & PoiTypePart)
        r.iconId = from.iconId;
}

bool commitDue(int bookKind, int waiting, int committed)
{
    if (waiting <= 0)
        return false;
    constexpr int kAbxBook = 2;
    return bookKind == kAbxBook ? waiting >= committed : waiting >= kDatabaseGroup;
}

} // namespace ZWSyncPlan
