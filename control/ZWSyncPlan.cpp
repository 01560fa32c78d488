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
    if (localChanged && deviceChanged)
        // Both edited: the later stamp wins; the same stamp keeps the
        // computer's.
        return f.localStamp >= f.deviceStamp ? send : pull;
    if (localChanged)
        return send;
    if (deviceChanged)
        return pull;
    return RowAction::Mark;
}

EntryAction decideEntry(const EntryFacts &f)
{
    if (f.hasRow)
        return f.writtenThisRun ? EntryAction::Record : EntryAction::Leave;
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

QString fingerprintOf(const zepAddressRecord &e)
{
    const QString text = QStringList{e.name,
                                     e.address1,
                                     e.address2,
                                     e.city,
                                     e.state,
                                     e.zip,
                                     e.phone,
                                     QString::number(e.iconId),
                                     QString::number(e.addressType),
                                     QString::number(e.latitude, 'f', 6),
                                     QString::number(e.longitude, 'f', 6)}
                             .join(QChar(0x1f));
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace ZWSyncPlan
