// The address book of devices that keep it in an .abx file: the empty book,
// reading, counting, the three changes, and the work copies they make.
//
// A change streams the device's book one item at a time into a new book in
// the private temporary folder and then puts it in place with one rename
// (copyAddressBookFile), so a failure at any step leaves the device's file as
// it was; the change counts only once the unit holds the new book for good.
// The new book goes with the change. A damaged book is never taken for a
// short one: read, count and the changes stop with the reader's error.
#include "zepAddressBook.h"

#include "zepAbItem.h"
#include "zepAbxByteReader.h"
#include "zepAbxReader.h"
#include "zepAddress.h"
#include "zepFailure.h"
#include "zepPnd.h"
#include "zepReplacingFile.h"
#include "zepTraceFalse.h"
#include "zepUtility.h"
#include "zwPrivateFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char kEmptyBook[] = "<?xml version='1.0' encoding='UTF-8'?>\n<zepAddressBook version='1'>\n</zepAddressBook>\n";

// The work copies by kind: file name and the lock its one copy holds.
struct WorkName
{
    const char *file;
    QMutex lock;
};
WorkName &workName(zepAddressBook::WorkCopy::Kind kind)
{
    static WorkName names[] = {{"addrbackup.xml", {}}, {"logbook.abx", {}}};
    return names[kind];
}
constexpr zepAddressBook::WorkCopy::Kind kWorkKinds[] = {zepAddressBook::WorkCopy::NewBook,
                                                         zepAddressBook::WorkCopy::LogBook};

bool isEntryType(const QString &type)
{
    const QString lower = type.toLower();
    return lower == QLatin1String("poi") || lower == QLatin1String("contact") || lower == QLatin1String("home");
}

QString changeArgs(const zepAddress &entry)
{
    return QStringLiteral("%1-%2-%3-%4")
        .arg(entry.name, entry.address1, QString::number(entry.latitude, 'g', 6),
             QString::number(entry.longitude, 'g', 6));
}

int liveAddresses(const zepAbItem &item)
{
    int count = 0;
    for (const QPointer<zepAbAddress> &address : item.addresses) {
        if (address)
            ++count;
    }
    return count;
}

bool openNewBook(zepAbxReader &writer, const zepAddressBook::WorkCopy &newBook, QString &error)
{
    if (newBook.path().isEmpty()) {
        // Told with the reason the private folder could not be had.
        error = QStringLiteral("Error opening file: %1: %2").arg(newBook.shownPath(), newBook.reason());
        return false;
    }
    return writer.open(newBook.path(), error, true);
}

// Hands every item of the book at path to `each`, in order, one item object
// refilled for each. False with the reader's error when the book cannot be
// opened or is damaged (after the items before the damage).
bool readEveryItem(const QString &path, QString &error, const std::function<void(const zepAbItem &)> &each)
{
    zepAbxReader reader;
    if (!reader.open(path, error, false))
        return false;
    zepAbItem item;
    while (reader.readItem(&item, error))
        each(item);
    reader.close();
    return error.isEmpty();
}

enum class ItemCopy { Copied, WriteFailed, OtherForm };

// Copies the items of a book that stands as the writer writes one straight
// through as bytes: reading and writing them again would give the same
// bytes. OtherForm as soon as the book turns out otherwise (layout, damage),
// with part of it written already.
ItemCopy copyOwnForm(const QString &path, zepAbxReader &writer, QString &error)
{
    zepAbxByteReader reader;
    if (!reader.open(path))
        return ItemCopy::OtherForm;
    QByteArrayView bytes;
    for (;;) {
        switch (reader.next(bytes)) {
        case zepAbxByteReader::Next::Item:
            if (!writer.writeItemBytes(bytes, error))
                return ItemCopy::WriteFailed;
            break;
        case zepAbxByteReader::Next::End:
            return ItemCopy::Copied;
        case zepAbxByteReader::Next::Other:
            return ItemCopy::OtherForm;
        }
    }
}

// Writes the new book from the start again through the XML reader, which
// reads every layout and names any damage in its own words: `pass` writes
// (or holds back) each item of the book at path and says whether to go on.
// False when the new book or the book at path does not open; a failed item
// leaves its error in `error`.
bool rewriteThroughReader(const QString &path, zepAbxReader &writer, const zepAddressBook::WorkCopy &newBook,
                          QString &error, const std::function<bool(zepAbItem &)> &pass)
{
    zepAbxReader reader;
    if (!openNewBook(writer, newBook, error) || !reader.open(path, error, false))
        return false;
    zepAbItem item;
    while (reader.readItem(&item, error)) {
        if (!pass(item))
            break;
    }
    reader.close();
    return true;
}

// One update or delete of `entry` (identity `wanted`) on an item; false when
// the item goes (a delete took its last address).
bool applyChange(zepAddressBook &book, zepAbItem &item, const zepAddress &entry, const QString &wanted, bool remove)
{
    const bool hadAddress = !item.addresses.isEmpty();
    QList<zepAddress *> entries;
    item.toAddressList(entries);
    for (zepAddress *stored : std::as_const(entries)) {
        std::unique_ptr<zepAddress> owned(stored);
        // Identities are computed on both sides, never taken from a stored uid.
        if (zepAddress::identityOf(stored->name, stored->latitude, stored->longitude) != wanted)
            continue;
        if (remove) {
            delete item.addresses.takeFirst().data();
            book.writeLog(QStringLiteral("deleteXMLAddressBook - %1, %2, %3, %4, %5")
                              .arg(stored->name, stored->uid, stored->address1, stored->city, stored->state));
        } else {
            item.fromAddress(entry);
        }
    }
    return !(remove && hadAddress && item.addresses.isEmpty());
}

} // namespace

// The changes of a batch not yet written, in the order they came.
struct zepAddressBook::AbxBatch
{
    struct Change
    {
        enum Kind { Insert, Update, Delete } kind;
        zepAddressRecord record;
        QString identity;
    };
    QString path;
    std::vector<Change> changes;

    bool hasInsert() const
    {
        return std::any_of(changes.begin(), changes.end(), [](const Change &c) { return c.kind == Change::Insert; });
    }
};

void zepAddressBook::dropAbxBatch(AbxBatch *batch)
{
    delete batch;
}

void zepAddressBook::beginBatch(bool deferred)
{
    if (m_Batching && m_Deferred && !deferred)
        flushBatch();
    m_Batching = true;
    m_Deferred = deferred;
}

bool zepAddressBook::commitBatch()
{
    const bool flushed = flushBatch();
    endUdsBatch();
    m_Batching = false;
    m_Deferred = false;
    m_HeldLost = false;
    return flushed;
}

bool zepAddressBook::stillOnUnit(const QString &path)
{
    const QFileInfo journal(path + QStringLiteral("-journal"));
    return QFileInfo::exists(path) && !(journal.exists() && journal.size() > 0);
}

bool zepAddressBook::flushBatch()
{
    m_ComputerFailure = 0;
    if (!commitHeldChanges()) {
        // What waited in the .abx queue meanwhile goes with them.
        m_AbxBatch.reset();
        return false;
    }
    if (!m_AbxBatch)
        return true;
    std::unique_ptr<AbxBatch, void (*)(AbxBatch *)> batch(std::move(m_AbxBatch));
    m_AbxBatch = {nullptr, &dropAbxBatch};
    using Change = AbxBatch::Change;
    const QString &path = batch->path;
    traceEnter(QStringLiteral("flushXMLAddressBook"), QStringLiteral("%1 - %2 changes").arg(path).arg(batch->changes.size()));

    const WorkCopy newBook(WorkCopy::NewBook);
    const bool hadBook = QFile::exists(path);
    const bool insertsOnly = std::all_of(batch->changes.begin(), batch->changes.end(),
                                         [](const Change &c) { return c.kind == Change::Insert; });
    QString error;
    zepAbxReader writer;
    if (!openNewBook(writer, newBook, error))
        return changeFailed(error, writer, newBook);
    // The entries of the changes, and the updates and deletes by identity in
    // the order they came.
    std::vector<std::unique_ptr<zepAddress>> entries;
    QHash<QString, std::vector<size_t>> byIdentity;
    for (size_t k = 0; k < batch->changes.size(); ++k) {
        const Change &c = batch->changes[k];
        entries.emplace_back(new zepAddress);
        entries.back()->fromRecord(c.record);
        if (c.kind != Change::Insert)
            byIdentity[c.identity].push_back(k);
    }
    // An item (of the book, or queued by the insert before `from`) through
    // the updates and deletes after it in order, as one change after the
    // other would have met it; only those of its own identities are tried.
    auto passOn = [&](zepAbItem &item, size_t from) {
        for (;;) {
            size_t next = batch->changes.size();
            QList<zepAddress *> stored;
            item.toAddressList(stored);
            for (zepAddress *address : std::as_const(stored)) {
                std::unique_ptr<zepAddress> owned(address);
                const auto found =
                    byIdentity.constFind(zepAddress::identityOf(address->name, address->latitude, address->longitude));
                if (found == byIdentity.constEnd())
                    continue;
                const auto at = std::lower_bound(found->begin(), found->end(), from);
                if (at != found->end())
                    next = std::min(next, *at);
            }
            if (next == batch->changes.size())
                break;
            const Change &c = batch->changes[next];
            if (!applyChange(*this, item, *entries[next], c.identity, c.kind == Change::Delete))
                return true;
            from = next + 1;
        }
        return writer.writeItem(&item, error);
    };
    const ItemCopy copy = hadBook && insertsOnly ? copyOwnForm(path, writer, error) : ItemCopy::OtherForm;
    if (hadBook && copy == ItemCopy::OtherForm
        && !rewriteThroughReader(path, writer, newBook, error, [&](zepAbItem &item) { return passOn(item, 0); })) {
        return changeFailed(error, writer, newBook);
    }
    for (size_t k = 0; error.isEmpty() && k < batch->changes.size(); ++k) {
        const Change &c = batch->changes[k];
        if (c.kind != Change::Insert)
            continue;
        zepAbItem added;
        added.fromAddress(*entries[k]);
        if (!passOn(added, k + 1))
            break;
    }
    if (!error.isEmpty()) {
        return changeFailed(error, writer, newBook);
    }
    if (!writer.close())
        return changeFailed(QStringLiteral("Error writing file: %1").arg(newBook.shownPath()), writer, newBook);
    const bool copied = copyAddressBookFile(newBook.path(), path);
    traceReturn(copied ? QStringLiteral("true") : QStringLiteral("false"));
    return copied;
}

// Queues a change of the book at path in the batch, writing another book's
// queue first. False only when that write failed.
bool zepAddressBook::queueXMLChange(const QString &path, int kind, const zepAddressRecord &record)
{
    if (m_AbxBatch && m_AbxBatch->path != path && !flushBatch())
        return false;
    if (!m_AbxBatch) {
        m_AbxBatch.reset(new AbxBatch);
        m_AbxBatch->path = path;
    }
    m_AbxBatch->changes.push_back(AbxBatch::Change{AbxBatch::Change::Kind(kind), record,
                                                   zepAddress::identityOf(record.name, record.latitude, record.longitude)});
    return true;
}

bool zepAddressBook::batchHasBook(const QString &path) const
{
    return QFile::exists(path) || (m_AbxBatch && m_AbxBatch->path == path && m_AbxBatch->hasInsert());
}

QString zepAddressBook::abxWorkFolder()
{
    const QString base = zepUtility::privateTempFolder();
    if (base.isEmpty())
        return QString();
    // The private temporary folder may be new (a desktop empties its runtime
    // folder at every start): pnd is made private like it.
    const QString folder = base + QStringLiteral("/pnd");
    const bool create = !QFileInfo(folder).isSymLink() && !QFileInfo::exists(folder);
    return zwPrivateFolder(QFile::encodeName(folder).constData(), create) ? folder : QString();
}

bool zepAddressBook::createEmptyXMLAddressBook(const QString &path)
{
    if (QFile::exists(path))
        return true;
    writeLog(QStringLiteral("Creating Empty AddressBook: %1").arg(path));
    // Written beside and renamed into place, on the drive: a book cut short
    // would read as damaged from now on.
    zepReplacingFile file(path, m_Drive);
    if (!file.open())
        return false;
    QByteArray text(kEmptyBook);
    text.replace('\'', '"');
    if (file.file().write(text) != text.size()) {
        file.cancel();
        return false;
    }
    return file.commit(true);
}

bool zepAddressBook::readXMLAddresBook(const QString &path, QList<zepAddressRecord *> &records)
{
    traceEnter(QStringLiteral("readXMLAddresBook"), path);
    // A read sees every change before it; one that could not be written
    // fails the read.
    if (!flushBatch())
        return traceFalse(*this);
    if (!QFile::exists(path)) {
        reportError(QStringLiteral("%1 does not exist!").arg(path), false, 0);
        return traceFalse(*this);
    }
    QString error;
    QList<zepAddressRecord *> found;
    QList<zepAddress *> entries;
    const bool read = readEveryItem(path, error, [&](const zepAbItem &item) {
        item.toAddressList(entries);
        const bool keep = isEntryType(item.type);
        for (zepAddress *entry : std::as_const(entries)) {
            std::unique_ptr<zepAddress> owned(entry);
            if (!keep)
                continue;
            entry->state = abreviateState(entry->state);
            writeLog(QStringLiteral("readXMLAddressBook - %1, %2, %3, %4, %5")
                         .arg(entry->name, entry->uid, entry->address1, entry->city, entry->state));
            auto *record = new zepAddressRecord;
            entry->toRecord(*record);
            found.append(record);
        }
        entries.clear();
    });
    if (!read) {
        // Half a book must not pass for the whole one.
        qDeleteAll(found);
        reportError(error, false, kErrorCode);
        return traceFalse(*this);
    }
    records.append(found);
    traceReturn(QStringLiteral("true"));
    return true;
}

int zepAddressBook::getXMLAddressCount(const QString &path)
{
    if (!flushBatch() || !QFile::exists(path))
        return 0;
    QString error;
    int count = 0;
    const bool read = readEveryItem(path, error, [&count](const zepAbItem &item) {
        if (isEntryType(item.type))
            count += liveAddresses(item);
    });
    if (!read) {
        reportError(error, false, kErrorCode);
        return 0;
    }
    writeLog(QStringLiteral("Xml Address Count = %1").arg(count));
    writeLog(QStringLiteral("------------------------------------------------------"));
    return count;
}

bool zepAddressBook::copyAddressBookFile(const QString &source, const QString &target)
{
    m_ComputerFailure = 0;
    writeLog(QStringLiteral("Copying %1 to %2...").arg(source, target));
    // What cannot be read of the source is this computer's failure.
    const auto sourceFailed = [&] {
        m_ComputerFailure = zepFailure::computerFailureIn(QFileInfo(source).absolutePath());
        writeLog(QStringLiteral("   Copy failed!"));
        return false;
    };
    if (!QFile::exists(source)) {
        writeLog(QStringLiteral("  %1 does not exist to copy").arg(source));
        return sourceFailed();
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return sourceFailed();
    // Written beside the target and renamed over it: the target is the old
    // book or the new one, never a part of either.
    zepReplacingFile out(target, m_Drive);
    out.sweepFirst();
    bool copied = out.open();
    while (copied) {
        const QByteArray block = in.read(1 << 16);
        if (in.error() != QFileDevice::NoError)
            return sourceFailed();
        if (out.file().write(block) != block.size())
            copied = false;
        else if (block.isEmpty())
            break;
    }
    copied = copied && out.commit(true);
    // The rename may have gone to a unit pulled out meanwhile: the copy
    // counts only where the unit still holds it.
    if (copied && !stillOnUnit(target)) {
        reportError(QStringLiteral("%1 is no longer on the unit after it was written").arg(target), false, kErrorCode);
        copied = false;
    }
    writeLog(copied ? QStringLiteral("   Copy succeeded!") : QStringLiteral("   Copy failed!"));
    return copied;
}

bool zepAddressBook::changeFailed(const QString &error, zepAbxReader &writer, const WorkCopy &newBook,
                                  const QString &traced)
{
    // Asked before the close, which may fail on its own.
    const bool onComputer = newBook.path().isEmpty() || writer.writeFailed();
    writer.close();
    reportError(error, false, kErrorCode);
    if (onComputer)
        m_ComputerFailure = newBook.failure();
    return traceFalse(*this, traced);
}

zepAddressBook::WorkCopy::WorkCopy(Kind kind)
    : m_Kind(kind)
{
    WorkName &name = workName(kind);
    name.lock.lock();
    const QString folder = abxWorkFolder();
    if (folder.isEmpty())
        m_Reason = qt_error_string(errno);
    else
        m_Path = folder + QLatin1Char('/') + QLatin1String(name.file);
}

zepAddressBook::WorkCopy::~WorkCopy()
{
    if (!m_Path.isEmpty())
        QFile::remove(m_Path);
    workName(m_Kind).lock.unlock();
}

QString zepAddressBook::WorkCopy::shownPath() const
{
    if (!m_Path.isEmpty())
        return zepUtility::shownPath(m_Path);
    return zepUtility::privateTempFolderPath() + QStringLiteral("/pnd/") + QLatin1String(workName(m_Kind).file);
}

quint32 zepAddressBook::WorkCopy::failure() const
{
    if (!m_Path.isEmpty())
        return zepFailure::computerFailureIn(QFileInfo(m_Path).absolutePath());
    // The folder could not be had: the disk it was to be made on tells.
    QString above = QFileInfo(zepUtility::privateTempFolderPath()).absolutePath();
    while (!QFileInfo(above).isDir() && QFileInfo(above).absolutePath() != above)
        above = QFileInfo(above).absolutePath();
    return zepFailure::computerFailureIn(above);
}

void zepAddressBook::removeWorkCopies()
{
    const QString folder = abxWorkFolder();
    if (folder.isEmpty())
        return;
    for (const WorkCopy::Kind kind : kWorkKinds) {
        // Waits for a copy in use, which goes with its owner.
        QMutexLocker locker(&workName(kind).lock);
        QFile::remove(folder + QLatin1Char('/') + QLatin1String(workName(kind).file));
    }
    zepReplacingFile::removeLeftovers(folder, folder);
}

bool zepAddressBook::insertXMLAddress(const QString &path, zepAddressRecord *record)
{
    if (!record)
        return false;
    m_ComputerFailure = 0;
    // The caller reads the stamp back, also after a failure.
    record->timestamp = getTimestamp();
    zepAddress entry;
    entry.fromRecord(*record);
    traceEnter(QStringLiteral("insertXMLAddress"), changeArgs(entry));
    if (m_Batching && m_Deferred) {
        const QString ok = batchHasBook(path) ? QStringLiteral("1") : QStringLiteral("true");
        if (!queueXMLChange(path, AbxBatch::Change::Insert, *record))
            return traceFalse(*this);
        traceReturn(ok);
        return true;
    }

    const WorkCopy newBook(WorkCopy::NewBook);
    const bool hadBook = QFile::exists(path);
    const QString ok = hadBook ? QStringLiteral("1") : QStringLiteral("true");
    const QString failed = hadBook ? QStringLiteral("0") : QStringLiteral("false");
    QString error;
    zepAbxReader writer;
    if (!openNewBook(writer, newBook, error))
        return changeFailed(error, writer, newBook);
    const ItemCopy copy = hadBook ? copyOwnForm(path, writer, error) : ItemCopy::Copied;
    if (copy == ItemCopy::OtherForm
        && !rewriteThroughReader(path, writer, newBook, error,
                                 [&](zepAbItem &item) { return writer.writeItem(&item, error); })) {
        return changeFailed(error, writer, newBook);
    }
    zepAbItem item;
    if (error.isEmpty()) {
        item.fromAddress(entry);
        writer.writeItem(&item, error);
    }
    if (!error.isEmpty()) {
        return changeFailed(error, writer, newBook, failed);
    }
    if (!writer.close())
        return changeFailed(QStringLiteral("Error writing file: %1").arg(newBook.shownPath()), writer, newBook,
                            failed);
    const bool copied = copyAddressBookFile(newBook.path(), path);
    traceReturn(copied ? ok : failed);
    return copied;
}

bool zepAddressBook::updateXMLAddress(const QString &path, const zepAddressRecord &record)
{
    return changeXMLAddress(path, record, false);
}

bool zepAddressBook::deleteXMLAddress(const QString &path, const zepAddressRecord &record)
{
    return changeXMLAddress(path, record, true);
}

bool zepAddressBook::changeXMLAddress(const QString &path, const zepAddressRecord &record, bool remove)
{
    m_ComputerFailure = 0;
    zepAddress entry;
    entry.fromRecord(record);
    traceEnter(remove ? QStringLiteral("deleteXMLAddress") : QStringLiteral("updateXMLAddress"), changeArgs(entry));
    if (m_Batching && m_Deferred) {
        if (!batchHasBook(path)) {
            reportError(QStringLiteral("%1 does not exist").arg(path), false, 0);
            return traceFalse(*this);
        }
        if (!queueXMLChange(path, remove ? AbxBatch::Change::Delete : AbxBatch::Change::Update, record))
            return traceFalse(*this, QStringLiteral("0"));
        traceReturn(QStringLiteral("1"));
        return true;
    }

    const WorkCopy newBook(WorkCopy::NewBook);
    if (!QFile::exists(path)) {
        reportError(QStringLiteral("%1 does not exist").arg(path), false, 0);
        return traceFalse(*this);
    }
    QString error;
    zepAbxReader reader;
    zepAbxReader writer;
    if (!reader.open(path, error, false))
        return changeFailed(error, writer, newBook);
    if (!openNewBook(writer, newBook, error)) {
        reader.close();
        return changeFailed(error, writer, newBook);
    }

    const QString wanted = zepAddress::identityOf(entry.name, entry.latitude, entry.longitude);
    zepAbItem item;
    while (reader.readItem(&item, error)) {
        if (!applyChange(*this, item, entry, wanted, remove))
            continue;
        if (!writer.writeItem(&item, error))
            break;
    }
    reader.close();
    if (!error.isEmpty()) {
        return changeFailed(error, writer, newBook, QStringLiteral("0"));
    }
    if (!writer.close())
        return changeFailed(QStringLiteral("Error writing file: %1").arg(newBook.shownPath()), writer, newBook,
                            QStringLiteral("0"));
    const bool copied = copyAddressBookFile(newBook.path(), path);
    traceReturn(copied ? QStringLiteral("1") : QStringLiteral("0"));
    return copied;
}
