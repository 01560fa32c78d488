// The address book a unit keeps in its device database: opening, counting,
// reading, finding, deleting, inserting and updating entries through the
// typed entity layer.
//
// An entry is an AddressBook row of the simple address group, its Contact
// and the contact's two Address rows, each with a GeoPoint. The address
// under reference 102402 (HomeAddress) is a home entry, the one under
// 102401 (BusinessAddress) a business entry; the other address of an entry
// is a placeholder at 0, 0 that no reader hands out. Finding, deleting and
// updating match only an address with a position, so a record at 0, 0 can
// never reach an entry through its placeholder.
#include "zepAddressBook.h"

#include "zepAddress.h"
#include "zepAddressRecord.h"
#include "zepCUDSContext.h"
#include "zepCUDSException.h"
#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsRoot.h"
#include "zepDeviceFiles.h"
#include "zepReplacingFile.h"
#include "zepTraceFalse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace {

const QString kSimpleGroup = QStringLiteral("SimpleAddressBook");
const QString kHomeGroup = QStringLiteral("Home");
// The open's buffer-pool size, passed through as the device library does.
constexpr int kOpenPool = 0x20000;

QString qtext(const zepstring_t &text)
{
    return text.c_str() ? QString::fromUtf16(text.c_str()) : QString();
}

zepstring_t ztext(const QString &text)
{
    return zepstring_t(reinterpret_cast<const char16_t *>(text.utf16()));
}

// -0.0 counts as zero, a NaN does not.
bool hasPosition(double latitude, double longitude)
{
    return !(latitude == 0 && longitude == 0);
}

quint64 stampOf(const FILETIME &time)
{
    return (quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

QString exceptionLine(const zepCUDSException &e)
{
    return QStringLiteral("UDS Exception Code:%1 - %2").arg(e.GetCode()).arg(QString::fromLocal8Bit(e.what()));
}

QString exceptionLine(const std::exception &e)
{
    return QStringLiteral("UDS Exception Code:%1 - %2").arg(QStringLiteral("xxxx"), QString::fromLocal8Bit(e.what()));
}

// One address of an examined entry, with its position and, where it has
// one (a placeholder has none), its identity.
struct StoredAddress
{
    zepCUdsAddress address;
    double latitude = 0;
    double longitude = 0;
    QString identity;

    StoredAddress(const zepCUdsAddress &a, const QString &name) : StoredAddress(a, a.GeoPoint(), name) {}
    // With its point at hand.
    StoredAddress(const zepCUdsAddress &a, zepCUdsGeoPoint point, const QString &name) : address(a)
    {
        latitude = point.Lat();
        longitude = point.Lon();
        if (hasPosition(latitude, longitude))
            identity = zepAddress::identityOf(name, latitude, longitude);
    }
    bool matches(const QString &target) const { return hasPosition(latitude, longitude) && identity == target; }
};

QString addressLine(const zepAddressRecord &r, const QString &stored)
{
    return QStringLiteral("%1 Address(%8, %2, %3, %4, %5, %6, %7)")
        .arg(r.addressType == 0 ? QStringLiteral("Home") : QStringLiteral("Business"), r.name, stored,
             QString::number(r.latitude, 'g', 6), QString::number(r.longitude, 'g', 6), QString::number(r.timestamp),
             QString::number(r.iconId), r.uid);
}

// What a find hands out for an entry whose address matched: the values of
// each address with a position, home first, so with both set the business
// values stay.
void fillFound(zepAddressBook &book, const StoredAddress (&addresses)[2], const QString &name, quint64 stamp,
               zepAddressRecord *record, bool tracing)
{
    for (int kind = 0; kind < 2; ++kind) {
        const StoredAddress &found = addresses[kind];
        if (!hasPosition(found.latitude, found.longitude))
            continue;
        zepAddressRecord filled;
        filled.latitude = found.latitude;
        filled.longitude = found.longitude;
        filled.name = name;
        zepCUdsAddress address = found.address;
        filled.phone = qtext(address.Phone());
        filled.timestamp = stamp;
        filled.addressType = kind;
        filled.uid = found.identity;
        const QString stored = qtext(address.Street());
        book.splitFoundAddress(stored, filled);
        *record = filled;
        if (tracing)
            book.writeLog(addressLine(filled, stored));
    }
}

// Closes the context on every way out, exceptions included.
struct ContextCloser
{
    zepCUdsContext &context;
    ~ContextCloser() { context.Close(); }
};

// The bytes of a device database and its ".meta" sidecar before a change.
// Unless kept, they are put back when it goes (after the context closed,
// so declared before it): an open with a layout of another version adds
// tables and rewrites the sidecar even when the change then fails.
class VolumeSnapshot
{
public:
    VolumeSnapshot(const QString &volume, const QString &drive)
        : m_Drive(drive)
    {
        for (const QString &path : {volume, volume + QStringLiteral(".meta")}) {
            QFile file(path);
            Saved saved{path, file.exists(), QByteArray()};
            if (saved.existed && !(file.open(QIODevice::ReadOnly) && (saved.bytes = file.readAll(), true))) {
                m_Readable = false;
                return;
            }
            m_Files.append(saved);
        }
    }
    ~VolumeSnapshot()
    {
        if (!m_Kept && m_Readable)
            restore();
    }
    VolumeSnapshot(const VolumeSnapshot &) = delete;
    VolumeSnapshot &operator=(const VolumeSnapshot &) = delete;
    void keep() { m_Kept = true; }

private:
    struct Saved
    {
        QString path;
        bool existed;
        QByteArray bytes;
    };
    void restore() const
    {
        for (const Saved &saved : m_Files) {
            if (!saved.existed) {
                zepDeviceFiles::remove(m_Drive, saved.path);
                continue;
            }
            QFile now(saved.path);
            if (now.open(QIODevice::ReadOnly) && now.readAll() == saved.bytes)
                continue;
            now.close();
            zepReplacingFile out(saved.path, m_Drive);
            if (out.open() && out.file().write(saved.bytes) == saved.bytes.size())
                out.commit();
        }
    }
    QList<Saved> m_Files;
    QString m_Drive;
    bool m_Readable = true;
    bool m_Kept = false;
};

// Opens the database only where the open writes nothing (the layout and
// the stored tables agree); false, quietly, otherwise.
bool openUpToDate(const QString &volumePath, const QString &layoutPath, zepCUdsContext &context)
{
    if (!QFileInfo::exists(volumePath) || !QFileInfo::exists(layoutPath))
        return false;
    try {
        context.CreateObject(ztext(QDir::toNativeSeparators(volumePath)), ztext(QDir::toNativeSeparators(layoutPath)),
                             kOpenPool, zepCUDSContext::OpenNoUpgrade, zepstring_t(), false, zepstring_t(u""),
                             zepstring_t(u""));
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Opens the database for a change. Where the open itself must write (a
// layout of another version adds tables and rewrites the sidecar), the
// volume and its sidecar are copied first and put back unless kept; an
// up-to-date open writes nothing and each commit is a transaction of the
// store, so nothing is copied then.
bool openForChange(zepAddressBook &book, const QString &drive, QString &volumePath, QString &layoutPath,
                   zepCUdsContext &context, std::optional<VolumeSnapshot> &snapshot)
{
    if (openUpToDate(volumePath, layoutPath, context)) {
        volumePath = QDir::toNativeSeparators(volumePath);
        layoutPath = QDir::toNativeSeparators(layoutPath);
        return true;
    }
    snapshot.emplace(volumePath, drive);
    return book.openUDSDatabase(volumePath, layoutPath, context);
}

} // namespace

// The database a batch holds open, and what its first update or delete
// learnt of the book: every entry of a simple group by the identities of its
// addresses with a position, in the order of the walk. An entry is kept by
// its row's OID and loaded again when a change matches it: holding every
// row of a large book would hold its contact, addresses and positions too.
struct zepAddressBook::UdsBatch
{
    QString volume;
    QString layout;
    // Declared before the context: put back only after it closed.
    std::optional<VolumeSnapshot> snapshot;
    zepCUdsContext context;
    bool indexed = false;
    // An identity (the hexadecimal MD5 of an entry's name and position) by
    // its 16 bytes: a large book's index holds one or two per entry.
    struct Key
    {
        quint64 high = 0;
        quint64 low = 0;
        bool operator==(const Key &other) const { return high == other.high && low == other.low; }
        friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.high, key.low); }
    };
    static Key keyOf(const QString &identity)
    {
        // An identity is 32 hexadecimal digits; any other text is keyed by
        // its own digest, which no identity shares.
        const QByteArray digits = identity.toLatin1();
        QByteArray bytes = QByteArray::fromHex(digits);
        if (identity.size() != 32 || bytes.size() != 16 || bytes.toHex() != digits)
            bytes = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Md5);
        Key key;
        std::memcpy(&key.high, bytes.constData(), 8);
        std::memcpy(&key.low, bytes.constData() + 8, 8);
        return key;
    }
    struct Entry
    {
        int oid = 0;
        bool removed = false;
        // An entry's addresses with a position: at most its home and its
        // business address.
        quint8 keyCount = 0;
        Key keys[2];
        // Only for a row without an OID yet (written in a held transaction
        // that gave it none).
        std::unique_ptr<zepCUdsAddressBook> row;
    };
    std::vector<Entry> entries;
    // In walk order for each identity; one entry mostly, held in place.
    QHash<Key, QVarLengthArray<int, 1>> byIdentity;
    // A deferred batch's changes run in this open transaction of the store.
    bool holding = false;
    // The group the batch's inserts go to, once found or made.
    std::optional<zepCUdsAddressGroup> group;

    // A change is on the unit: the open's copy is no longer needed.
    void keep()
    {
        if (snapshot)
            snapshot->keep();
    }
    // A change went through; held, it counts once its transaction commits.
    void changed()
    {
        if (!holding)
            keep();
    }

    void add(const zepCUdsAddressBook &row, const QStringList &keys)
    {
        const int at = int(entries.size());
        Entry entry;
        entry.oid = row.GetOid();
        if (entry.oid == 0)
            entry.row = std::make_unique<zepCUdsAddressBook>(row);
        entries.push_back(std::move(entry));
        setKeys(at, keys);
    }
    // The entries whose addresses have identity, in walk order.
    QList<int> matching(const QString &identity) const
    {
        const auto found = byIdentity.constFind(keyOf(identity));
        return found == byIdentity.constEnd() ? QList<int>() : QList<int>(found->cbegin(), found->cend());
    }
    // The entry's row, loaded by its OID; throws the store's code when the
    // row is gone.
    zepCUdsAddressBook row(const Entry &entry)
    {
        if (entry.oid == 0)
            return *entry.row;
        zepCUDSRecord *record = nullptr;
        const int rc = context.GetContext()->LoadRecord(std::uint32_t(entry.oid), zepCUdsAddressBook::GetTableId(),
                                                         &record);
        if (rc < 0 || !record)
            UdsThrow(rc < 0 ? rc : UDS_E_NOT_OBJECT);
        zepCUdsAddressBook loaded(record);
        record->Release();
        return loaded;
    }
    void rekey(int at, const QStringList &keys)
    {
        Entry &entry = entries[size_t(at)];
        for (int k = 0; k < entry.keyCount; ++k) {
            const auto found = byIdentity.find(entry.keys[k]);
            if (found == byIdentity.end())
                continue;
            found->removeAll(at);
            if (found->isEmpty())
                byIdentity.erase(found);
        }
        entry.keyCount = 0;
        if (!entry.removed)
            setKeys(at, keys);
    }

private:
    void setKeys(int at, const QStringList &keys)
    {
        Entry &entry = entries[size_t(at)];
        for (const QString &identity : keys) {
            if (entry.keyCount == std::size(entry.keys))
                break;
            const Key key = keyOf(identity);
            entry.keys[entry.keyCount++] = key;
            QVarLengthArray<int, 1> &list = byIdentity[key];
            if (!list.contains(at)) {
                // Walk order: an entry keeps its place among the others.
                list.insert(std::lower_bound(list.begin(), list.end(), at), at);
            }
        }
    }
};

void zepAddressBook::dropUdsBatch(UdsBatch *batch)
{
    if (batch)
        batch->context.Close();
    delete batch;
}

namespace {

// The identities an entry is found by: those of its addresses with a position.
QStringList identityKeys(zepCUdsContact &contact, const QString &name)
{
    QStringList keys;
    const StoredAddress addresses[2] = {StoredAddress(contact.HomeAddress(), name),
                                        StoredAddress(contact.BusinessAddress(), name)};
    for (const StoredAddress &a : addresses) {
        if (hasPosition(a.latitude, a.longitude) && !keys.contains(a.identity))
            keys.append(a.identity);
    }
    return keys;
}

} // namespace

zepCUdsContext *zepAddressBook::batchContext(QString &volumePath, QString &layoutPath)
{
    const QString volume = QDir::toNativeSeparators(volumePath);
    const QString layout = QDir::toNativeSeparators(layoutPath);
    if (m_UdsBatch && (m_UdsBatch->volume != volume || m_UdsBatch->layout != layout))
        endUdsBatch();
    if (!m_UdsBatch) {
        m_UdsBatch.reset(new UdsBatch);
        if (!openForChange(*this, m_Drive, volumePath, layoutPath, m_UdsBatch->context, m_UdsBatch->snapshot)) {
            m_UdsBatch.reset();
            return nullptr;
        }
        m_UdsBatch->volume = volume;
        m_UdsBatch->layout = layout;
    }
    volumePath = volume;
    layoutPath = layout;
    return &m_UdsBatch->context;
}

void zepAddressBook::endUdsBatch()
{
    // Closing rolls a held transaction back, and its changes with it.
    if (m_UdsBatch && m_UdsBatch->holding)
        m_HeldLost = true;
    m_UdsBatch.reset();
}

void zepAddressBook::holdChanges()
{
    if (!m_Deferred || !m_UdsBatch || m_UdsBatch->holding)
        return;
    m_UdsBatch->context.BeginTransaction();
    m_UdsBatch->holding = true;
}

bool zepAddressBook::commitHeldChanges()
{
    const bool lost = m_HeldLost;
    m_HeldLost = false;
    if (!m_UdsBatch || !m_UdsBatch->holding)
        return !lost;
    UdsBatch &batch = *m_UdsBatch;
    QString failure;
    try {
        batch.context.CommitTransaction();
        batch.holding = false;
        if (!stillOnUnit(batch.volume))
            failure = QStringLiteral("%1 is no longer on the unit after its commit").arg(batch.volume);
    } catch (const zepCUDSException &e) {
        failure = exceptionLine(e);
    } catch (const std::exception &e) {
        failure = exceptionLine(e);
    }
    if (!failure.isEmpty()) {
        reportError(failure, false, kErrorCode);
        endUdsBatch();
        m_HeldLost = false;
        return false;
    }
    batch.keep();
    return !lost;
}

bool zepAddressBook::changeMatchingInBatch(zepCUdsContext &context, const QString &target, const EntryChange &change,
                                           bool removes)
{
    UdsBatch &batch = *m_UdsBatch;
    if (!batch.indexed) {
        zepCUdsCollectionRW<zepCUdsAddressBook> rows = context.AddressBooks();
        while (rows.Next()) {
            zepCUdsAddressBook row = rows.Current();
            if (!isSimpleGroup(qtext(row.AddressGroup()->Name())))
                continue;
            zepCUdsContact contact = row.Contact();
            batch.add(row, identityKeys(contact, qtext(contact.Name())));
        }
        batch.indexed = true;
    }
    const QList<int> matches = batch.matching(target);
    if (matches.isEmpty())
        return true;
    // Held by a deferred batch, or a transaction of its own.
    holdChanges();
    const bool own = !batch.holding;
    if (own)
        context.BeginTransaction();
    for (int at : matches) {
        zepCUdsAddressBook row = batch.row(batch.entries[size_t(at)]);
        zepCUdsContact contact = row.Contact();
        const QString name = qtext(contact.Name());
        zepCUdsAddress home = contact.HomeAddress();
        zepCUdsAddress business = contact.BusinessAddress();
        change(row, contact, name, home, business);
        batch.entries[size_t(at)].removed = removes;
        if (removes) {
            batch.rekey(at, {});
        } else {
            zepCUdsContact now = row.Contact();
            batch.rekey(at, identityKeys(now, qtext(now.Name())));
        }
    }
    if (own) {
        context.CommitTransaction();
        return stillOnUnit(batch.volume);
    }
    return true;
}

bool zepAddressBook::isSimpleGroup(const QString &groupName)
{
    QString name = groupName;
    name.replace(QLatin1Char('\t'), kSimpleGroup);
    return name.contains(kSimpleGroup, Qt::CaseInsensitive) || name.contains(kHomeGroup, Qt::CaseInsensitive);
}

namespace {

// address1, address2, city and the state part of a stored text; false when
// the text has neither two, three nor four comma pieces.
bool splitPieces(const QString &stored, zepAddressRecord &record, QString &statePart)
{
    const QStringList pieces = stored.split(QLatin1Char(','));
    record.address2.clear();
    record.city.clear();
    record.state.clear();
    record.zip.clear();
    statePart.clear();
    switch (pieces.size()) {
    case 2:
        record.address1 = pieces.at(0).trimmed();
        record.city = pieces.at(1).trimmed();
        return true;
    case 3:
        record.address1 = pieces.at(0).trimmed();
        record.city = pieces.at(1).trimmed();
        statePart = pieces.at(2).trimmed();
        return true;
    case 4:
        record.address1 = pieces.at(0).trimmed();
        record.address2 = pieces.at(1).trimmed();
        record.city = pieces.at(2).trimmed();
        statePart = pieces.at(3).trimmed();
        return true;
    default:
        record.address1 = stored;
        return false;
    }
}

} // namespace

void zepAddressBook::splitStoredAddress(const QString &stored, zepAddressRecord &record)
{
    QString statePart;
    splitPieces(stored, record, statePart);
    QString stateText;
    if (statePart.contains(QLatin1Char(' '))) {
        for (const QString &word : statePart.split(QLatin1Char(' '))) {
            if (isZipCode(word))
                record.zip = word;
            else
                stateText += QLatin1Char(' ') + word;
        }
    } else {
        stateText = statePart;
    }
    record.state = abreviateState(stateText.trimmed());
}

void zepAddressBook::splitFoundAddress(const QString &stored, zepAddressRecord &record)
{
    QString statePart;
    splitPieces(stored, record, statePart);
    record.state = abreviateState(statePart);
    if (record.state.contains(QLatin1Char(' '))) {
        const QStringList words = record.state.split(QLatin1Char(' '));
        record.state = words.at(0);
        record.zip = words.value(1);
    }
}

QString zepAddressBook::buildAddressText(zepAddressRecord &record)
{
    if (record.city.isEmpty() && record.state.isEmpty() && record.zip.isEmpty() && !record.address1.isEmpty())
        return record.address1;
    // One multi-argument arg: a "%1" inside a field stays as written.
    const QString text = record.address2.isEmpty()
        ? QStringLiteral("%1,\n%2,%3 %4").arg(record.address1, record.city, record.state, record.zip)
        : QStringLiteral("%1\n%2,\n%3,%4 %5").arg(record.address1, record.address2, record.city, record.state, record.zip);
    record.address1 = text;
    record.address2 = QString();
    record.city = QString();
    record.zip = QString();
    record.state = QString();
    return text;
}

bool zepAddressBook::openUDSDatabase(QString &volumePath, QString &layoutPath, zepCUdsContext &context)
{
    volumePath = QDir::toNativeSeparators(volumePath);
    layoutPath = QDir::toNativeSeparators(layoutPath);
    traceEnter(QStringLiteral("openUDSDatabase"), QStringLiteral("%1,%2").arg(volumePath, layoutPath));
    for (const QString &path : {volumePath, layoutPath}) {
        if (!QFileInfo::exists(path)) {
            reportError(QStringLiteral("%1 does NOT exist!!").arg(path), false, kErrorCode);
            return traceFalse(*this);
        }
    }
    try {
        // The paths go on as UTF-16 unchanged, so any letters of a mount
        // path (a user name in Cyrillic, say) reach the store.
        context.CreateObject(ztext(volumePath), ztext(layoutPath), kOpenPool, 0, zepstring_t(), false, zepstring_t(u""),
                             zepstring_t(u""));
    } catch (const zepCUDSException &e) {
        reportError(exceptionLine(e), false, kErrorCode);
        return traceFalse(*this);
    } catch (const std::exception &e) {
        reportError(exceptionLine(e), false, kErrorCode);
        return traceFalse(*this);
    }
    traceReturn(QStringLiteral("true"));
    return true;
}

bool zepAddressBook::settleUDSBook(const QString &volumePath, const QString &layoutPath)
{
    if (stillOnUnit(volumePath))
        return true;
    // The store's open reads the database, and SQLite rolls a journal no
    // connection holds back at a first read. Nothing is brought to the
    // layout here: an open that would write is left to the next change.
    zepCUdsContext context;
    if (!openUpToDate(volumePath, layoutPath, context))
        return false;
    try {
        context.Close();
    } catch (const std::exception &) {
        return false;
    }
    return stillOnUnit(volumePath);
}

int zepAddressBook::getUDSAddressCount(QString volumePath, QString layoutPath)
{
    traceEnter(QStringLiteral("getUDSAddressCount"), QStringLiteral("%1,%2").arg(volumePath, layoutPath));
    // A count sees every change before it.
    if (m_Batching && !flushBatch()) {
        traceReturn(QStringLiteral("false"));
        return 0;
    }
    QString volume = volumePath;
    QString layout = layoutPath;
    zepCUdsContext context;
    if (!openUDSDatabase(volume, layout, context)) {
        traceReturn(QStringLiteral("false"));
        return 0;
    }
    ContextCloser closer{context};
    int count = 0;
    // Asked once: a walk of a large book makes no trace text no one reads.
    const bool tracing = traceListened();
    zepCUdsCollectionRW<zepCUdsAddressBook> rows = context.AddressBooks();
    while (rows.Next()) {
        zepCUdsAddressBook row = rows.Current();
        const QString group = qtext(row.AddressGroup()->Name());
        if (tracing)
            writeLog(QStringLiteral("AddressGroup - %1").arg(group));
        if (isSimpleGroup(group))
            ++count;
    }
    context.Close();
    traceReturn(QStringLiteral("Address Count = %1").arg(count));
    return count;
}

bool zepAddressBook::readUDSAddressBook(QString volumePath, QString layoutPath, QList<zepAddressRecord *> &records)
{
    records.clear();
    traceEnter(QStringLiteral("readUDSAddressBook"), QStringLiteral("%1,%2").arg(volumePath, layoutPath));
    // A read sees every change before it; one that could not be written
    // fails the read.
    if (m_Batching && !flushBatch())
        return traceFalse(*this);
    QString volume = volumePath;
    QString layout = layoutPath;
    zepCUdsContext context;
    if (!openUDSDatabase(volume, layout, context)) {
        return traceFalse(*this);
    }
    ContextCloser closer{context};
    // Asked once: a walk of a large book makes no trace text no one reads.
    const bool tracing = traceListened();
    zepCUdsCollectionRW<zepCUdsAddressBook> rows = context.AddressBooks();
    while (rows.Next()) {
        zepCUdsAddressBook row = rows.Current();
        const QString group = qtext(row.AddressGroup()->Name());
        if (tracing)
            writeLog(QStringLiteral("AddressGroup - %1").arg(group));
        if (!isSimpleGroup(group))
            continue;
        zepCUdsContact contact = row.Contact();
        const QString name = qtext(contact.Name());
        const zepCUdsAddress addresses[2] = {contact.HomeAddress(), contact.BusinessAddress()};
        const quint64 stamp = stampOf(contact.Root().TimeStamp());
        for (int kind = 0; kind < 2; ++kind) {
            zepCUdsAddress address = addresses[kind];
            zepCUdsGeoPoint point = address.GeoPoint();
            const double latitude = point.Lat();
            const double longitude = point.Lon();
            if (!hasPosition(latitude, longitude))
                continue;
            auto *record = new zepAddressRecord;
            record->latitude = latitude;
            record->longitude = longitude;
            record->name = name;
            const QString stored = qtext(address.Street());
            record->phone = qtext(address.Phone());
            record->timestamp = stamp;
            record->addressType = kind;
            record->uid = zepAddress::identityOf(name, record->latitude, record->longitude);
            splitStoredAddress(stored, *record);
            records.append(record);
            if (tracing)
                writeLog(addressLine(*record, stored));
        }
    }
    context.Close();
    writeLog(QStringLiteral("---------------------------------------------\r\n"));
    traceReturn(QStringLiteral("true"));
    return true;
}

bool zepAddressBook::readSingleUDSAddress(QString volumePath, QString layoutPath, zepAddressRecord *record)
{
    traceEnter(QStringLiteral("readSingleUDSAddress"), QStringLiteral("%1,%2").arg(volumePath, layoutPath));
    const QString target = zepAddress::identityOf(record->name, record->latitude, record->longitude);
    zepCUdsContext context;
    if (!openUDSDatabase(volumePath, layoutPath, context)) {
        return traceFalse(*this);
    }
    ContextCloser closer{context};
    // Asked once: a walk of a large book makes no trace text no one reads.
    const bool tracing = traceListened();
    zepCUdsCollectionRW<zepCUdsAddressBook> rows = context.AddressBooks();
    while (rows.Next()) {
        zepCUdsAddressBook row = rows.Current();
        const QString group = qtext(row.AddressGroup()->Name());
        if (tracing)
            writeLog(QStringLiteral("AddressGroup - %1").arg(group));
        if (!isSimpleGroup(group))
            continue;
        zepCUdsContact contact = row.Contact();
        const QString name = qtext(contact.Name());
        const StoredAddress addresses[2] = {StoredAddress(contact.HomeAddress(), name),
                                            StoredAddress(contact.BusinessAddress(), name)};
        const quint64 stamp = stampOf(contact.Root().TimeStamp());
        if (!addresses[0].matches(target) && !addresses[1].matches(target))
            continue;
        writeLog(QStringLiteral("Found MD5 Match...."));
        fillFound(*this, addresses, name, stamp, record, tracing);
        break;
    }
    context.Close();
    traceReturn(QStringLiteral("true"));
    return true;
}

bool zepAddressBook::changeMatchingUDSEntries(QString &volumePath, QString &layoutPath, const QString &target,
                                              const EntryChange &change)
{
    return changeMatching(volumePath, layoutPath, target, change, false);
}

bool zepAddressBook::changeMatching(QString &volumePath, QString &layoutPath, const QString &target,
                                    const EntryChange &change, bool removes)
{
    if (m_Batching) {
        zepCUdsContext *context = batchContext(volumePath, layoutPath);
        if (!context)
            return false;
        bool onUnit = false;
        try {
            onUnit = changeMatchingInBatch(*context, target, change, removes);
        } catch (...) {
            // Rolled back as the database closes; the next change opens anew.
            endUdsBatch();
            throw;
        }
        if (!onUnit) {
            reportError(QStringLiteral("%1 is no longer on the unit after its commit").arg(volumePath), false,
                        kErrorCode);
            endUdsBatch();
            return false;
        }
        m_UdsBatch->changed();
        return true;
    }
    std::optional<VolumeSnapshot> snapshot;
    zepCUdsContext context;
    if (!openForChange(*this, m_Drive, volumePath, layoutPath, context, snapshot))
        return false;
    ContextCloser closer{context};
    // One transaction for the whole walk: a walk that stops part-way (the
    // store's exception) is rolled back as the context closes.
    context.BeginTransaction();
    // Asked once: a walk of a large book makes no trace text no one reads.
    const bool tracing = traceListened();
    zepCUdsCollectionRW<zepCUdsAddressBook> rows = context.AddressBooks();
    while (rows.Next()) {
        zepCUdsAddressBook row = rows.Current();
        const QString group = qtext(row.AddressGroup()->Name());
        if (tracing)
            writeLog(QStringLiteral("AddressGroup - %1").arg(group));
        if (!isSimpleGroup(group))
            continue;
        zepCUdsContact contact = row.Contact();
        const QString name = qtext(contact.Name());
        const StoredAddress home(contact.HomeAddress(), name);
        const StoredAddress business(contact.BusinessAddress(), name);
        if (!home.matches(target) && !business.matches(target))
            continue;
        zepCUdsAddress homeAddress = home.address;
        zepCUdsAddress businessAddress = business.address;
        change(row, contact, name, homeAddress, businessAddress);
    }
    context.CommitTransaction();
    context.Close();
    if (!stillOnUnit(volumePath)) {
        reportError(QStringLiteral("%1 is no longer on the unit after its commit").arg(volumePath), false, kErrorCode);
        return false;
    }
    if (snapshot)
        snapshot->keep();
    return true;
}

bool zepAddressBook::deleteUDSAddress(QString volumePath, QString layoutPath, zepAddressRecord *record)
{
    traceEnter(QStringLiteral("deleteUDSAddress"), QStringLiteral("%1,%2 - %3").arg(volumePath, layoutPath, record->name));
    const QString target = zepAddress::identityOf(record->name, record->latitude, record->longitude);
    const bool opened = changeMatching(
        volumePath, layoutPath, target,
        [this, record](zepCUdsAddressBook &row, zepCUdsContact &, const QString &name, zepCUdsAddress &,
                       zepCUdsAddress &) {
            writeLog(QStringLiteral("Deleting <%1> <%2> <%3> from AddressBook")
                         .arg(name, record->uid, QString::number(record->timestamp)));
            row.Remove();
        },
        true);
    traceReturn(opened ? QStringLiteral("true") : QStringLiteral("false"));
    return opened;
}

bool zepAddressBook::insertUDSAddress(QString volumePath, QString layoutPath, zepAddressRecord *record)
{
    traceEnter(QStringLiteral("insertUDSAddress"),
               QStringLiteral("%1,%2 - %3").arg(volumePath, layoutPath, record->name));
    record->iconId = 0;
    const QString text = buildAddressText(*record);
    std::optional<VolumeSnapshot> snapshot;
    zepCUdsContext own;
    zepCUdsContext *opened = m_Batching ? batchContext(volumePath, layoutPath) : nullptr;
    if (!m_Batching && openForChange(*this, m_Drive, volumePath, layoutPath, own, snapshot))
        opened = &own;
    if (!opened) {
        return traceFalse(*this);
    }
    zepCUdsContext &context = *opened;
    ContextCloser closer{own};
    if (m_Batching)
        holdChanges();
    // In a batch a change that leaves with the store's exception closes the
    // batch's database (rolled back); the next change opens anew.
    struct BatchGuard
    {
        zepAddressBook *book;
        bool done = false;
        ~BatchGuard()
        {
            if (!done && book)
                book->endUdsBatch();
        }
    } batchGuard{m_Batching ? this : nullptr};

    // Only a group named exactly so is reused; update and the readers take
    // more names (isSimpleGroup). A batch looks for it once.
    zepCUdsAddressGroup group;
    bool haveGroup = m_Batching && m_UdsBatch->group;
    if (haveGroup)
        group = *m_UdsBatch->group;
    if (!haveGroup) {
        zepCUdsCollectionRW<zepCUdsAddressGroup> groups = context.AddressGroups();
        while (!haveGroup && groups.Next()) {
            zepCUdsAddressGroup candidate = groups.Current();
            const QString name = qtext(candidate.Name());
            if (name == kSimpleGroup || name == kHomeGroup) {
                group = candidate;
                haveGroup = true;
            }
        }
    }
    if (!haveGroup) {
        writeLog(QStringLiteral("Creating Address Group: SimpleAddressBook"));
        context.Create(group);
        group.Name() = ztext(kSimpleGroup);
    }
    if (m_Batching)
        m_UdsBatch->group = group;

    zepCUdsGeoPoint entryPoint, placeholderPoint;
    zepCUdsContact contact;
    zepCUdsAddress entryAddress, placeholderAddress;
    zepCUdsAddressBook book;
    context.Create(entryPoint);
    context.Create(placeholderPoint);
    context.Create(contact);
    context.Create(entryAddress);
    context.Create(placeholderAddress);
    context.Create(book);

    writeLog(QStringLiteral("Inserting (%1) '%2' into AddressBook...").arg(record->uid, record->name));
    QString summary = QStringLiteral("type=(%1) lat='%2' lon='%3' addr1='%4' phone='%5'")
                          .arg(QString::number(record->addressType), QString::number(record->latitude, 'g', 6),
                               QString::number(record->longitude, 'g', 6), text, record->phone);
    summary.remove(QLatin1Char('\n'));
    summary.remove(QLatin1Char('\r'));
    writeLog(summary);

    const bool home = record->addressType == 0;
    auto step = [this, home](const char *line) {
        if (home)
            writeLog(QString::fromLatin1(line));
    };
    entryPoint.Lat() = record->latitude;
    entryPoint.Lon() = record->longitude;
    placeholderPoint.Lat() = 0.0;
    placeholderPoint.Lon() = 0.0;
    step("Processing Address Name...");
    const zepstring_t name = ztext(record->name);
    step("Processing Address Name...#1");
    entryAddress.Name() = name;
    step("Processing Address Name...#2");
    placeholderAddress.Name() = name;
    step("Processing Address Name...#3");
    contact.Name() = name;
    step("Processing Address Street...");
    const zepstring_t street = ztext(text);
    step("Processing Address Street...#1");
    entryAddress.Street() = street;
    step("Processing Address Street...#2");
    entryAddress.GeoPoint() = entryPoint;
    step("Processing Address Street...#3");
    placeholderAddress.GeoPoint() = placeholderPoint;
    step("Processing Phone...");
    const zepstring_t phone = ztext(record->phone);
    step("Processing Phone...#1");
    entryAddress.Phone() = phone;
    step("Processing Setting New Contact w/home address...");
    if (home)
        contact.HomeAddress() = entryAddress;
    else
        contact.BusinessAddress() = entryAddress;
    step("Processing Setting New Contact w/home address...#1");
    if (home)
        contact.BusinessAddress() = placeholderAddress;
    else
        contact.HomeAddress() = placeholderAddress;
    step("Processing setting abook w/new contact..");
    book.Contact() = contact;
    step("Processing setting abook w/new contact..Dest Type");
    contact.DestType() = 1;
    step("Processing IconID");
    try {
        contact.IconID() = record->iconId;
    } catch (const zepCUDSException &e) {
        if (!home)
            writeLog(exceptionLine(e));
    } catch (const std::exception &e) {
        if (home)
            throw;
        writeLog(exceptionLine(e));
    }
    step("Processing AdressGroup=AG");
    book.AddressGroup() = group;
    step("Processing abook.write");
    // A commit that failed left nothing the caller may count as written.
    bool written = false;
    try {
        book.Commit();
        written = true;
    } catch (const zepCUDSException &e) {
        writeLog(exceptionLine(e));
    } catch (const std::exception &e) {
        writeLog(exceptionLine(e));
    }
    if (written && !(m_Batching && m_UdsBatch->holding) && !stillOnUnit(volumePath)) {
        writeLog(QStringLiteral("%1 is no longer on the unit after its commit").arg(volumePath));
        written = false;
    }
    if (!written) {
        own.Close();
        return traceFalse(*this);
    }
    step("Processing abook.write - Done");
    if (snapshot)
        snapshot->keep();
    if (m_Batching) {
        m_UdsBatch->changed();
        if (m_UdsBatch->indexed)
            m_UdsBatch->add(book, identityKeys(contact, qtext(contact.Name())));
    }

    // The record is what the store now holds for the entry just written,
    // read from the rows this call wrote and not found again by a walk of
    // the book (nor by loading them once more through the contact).
    if (hasPosition(record->latitude, record->longitude)) {
        writeLog(QStringLiteral("Found MD5 Match...."));
        const StoredAddress entry(entryAddress, entryPoint, record->name);
        const StoredAddress placeholder(placeholderAddress, placeholderPoint, record->name);
        const StoredAddress written[2] = {home ? entry : placeholder, home ? placeholder : entry};
        fillFound(*this, written, qtext(contact.Name()), stampOf(contact.Root().TimeStamp()), record,
                  traceListened());
    }
    batchGuard.done = true;
    own.Close();
    traceReturn(QStringLiteral("true"));
    return true;
}

bool zepAddressBook::updateUDSAddress(QString volumePath, QString layoutPath, zepAddressRecord *record)
{
    record->iconId = 0;
    traceEnter(QStringLiteral("updateUDSAddress"),
               QStringLiteral("%1,%2 - %3").arg(volumePath, layoutPath, record->name));
    const QString target = zepAddress::identityOf(record->name, record->latitude, record->longitude);
    const QString text = buildAddressText(*record);
    // Every matching row gets the values as they came in; the re-reads only
    // change what the caller gets back.
    const zepAddressRecord incoming = *record;
    bool refilled = false;
    const bool opened = changeMatchingUDSEntries(
        volumePath, layoutPath, target,
        [&](zepCUdsAddressBook &row, zepCUdsContact &contact, const QString &storedName, zepCUdsAddress &home,
            zepCUdsAddress &business) {
            writeLog(QStringLiteral("Found MD5 Match for Update...."));
            writeLog(QStringLiteral("Updating (%1) %2 in AddressBook").arg(target, storedName));
            zepCUdsAddress address = incoming.addressType == 1 ? business : home;
            address.Street() = ztext(text);
            address.Name() = ztext(incoming.name);
            zepCUdsGeoPoint point = address.GeoPoint();
            point.Lat() = incoming.latitude;
            point.Lon() = incoming.longitude;
            point.Commit();
            try {
                contact.IconID() = incoming.iconId;
            } catch (const zepCUDSException &) {
                // The icon is not ours to insist on; the phone comes next.
            }
            address.Phone() = ztext(incoming.phone);
            address.Commit();
            contact.Name() = ztext(incoming.name);
            contact.Commit();
            row.Commit();
            // The record gets the first matching entry as now stored.
            if (refilled)
                return;
            refilled = true;
            writeLog(QStringLiteral("Found MD5 Match...."));
            const QString name = qtext(contact.Name());
            const StoredAddress stored[2] = {StoredAddress(contact.HomeAddress(), name),
                                             StoredAddress(contact.BusinessAddress(), name)};
            fillFound(*this, stored, name, stampOf(contact.Root().TimeStamp()), record, traceListened());
        });
    traceReturn(opened ? QStringLiteral("true") : QStringLiteral("false"));
    return opened;
}
