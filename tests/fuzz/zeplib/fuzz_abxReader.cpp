// libFuzzer target for the .abx reader: arbitrary bytes, taken once as a
// plain book and once as a device's scrambled one, must give items one by
// one and then a regular end or an error, never a crash, a leak or a loop
// without end; each item must convert to an address entry and be written
// back as a book that reads again. The same bytes go through the AbItem
// stream reader (one entry per item, one per address) and through the
// address-book read, count and update, which must fail cleanly on damage.
// No item text is longer than the book could make it.
//
// Build and run (the corpus folder is kept between runs):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_abxReader
//   mkdir -p build/fuzz/corpus-abx
//   build/fuzz/tests/fuzz/fuzz_abxReader build/fuzz/corpus-abx tests/fuzz/zeplib/seeds-abx \
//       -max_total_time=300 -max_len=8192 -rss_limit_mb=1024
#include "zepAbAddress.h"
#include "zepAbItem.h"
#include "zepAbxReader.h"
#include "zepAddress.h"
#include "zepAddressBook.h"
#include "zepXMLAddressBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
// Copies are committed with a sync to disk; on tmpfs that costs nothing.
QTemporaryDir &folder()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/zwfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zwfuzz-XXXXXX"));
    return dir;
}

// No text of an item is longer than the book could make it: no entity is
// expanded.
void checkBounded(const zepAbItem &item, qsizetype bound)
{
    const QString zepAbItem::*itemTexts[] = {&zepAbItem::name,        &zepAbItem::Category,  &zepAbItem::Company,
                                             &zepAbItem::sym,         &zepAbItem::HomePhone, &zepAbItem::WorkPhone,
                                             &zepAbItem::MobilePhone, &zepAbItem::Notes,     &zepAbItem::RouteMethod,
                                             &zepAbItem::imageId,     &zepAbItem::tourId,    &zepAbItem::Length,
                                             &zepAbItem::type,        &zepAbItem::active};
    const QString zepAbAddress::*addressTexts[] = {
        &zepAbAddress::name,    &zepAbAddress::sym,      &zepAbAddress::Country,   &zepAbAddress::State,
        &zepAbAddress::City,    &zepAbAddress::Settlement, &zepAbAddress::Street,  &zepAbAddress::StreetNumber,
        &zepAbAddress::ZipCode, &zepAbAddress::Phone,    &zepAbAddress::PosType,   &zepAbAddress::Attribs,
        &zepAbAddress::DriverName, &zepAbAddress::Distance, &zepAbAddress::type,   &zepAbAddress::latitude,
        &zepAbAddress::longitude};
    for (const auto text : itemTexts) {
        if ((item.*text).size() > bound)
            abort();
    }
    for (const zepAbAddress *address : item.addresses) {
        for (const auto text : addressTexts) {
            if ((address->*text).size() > bound)
                abort();
        }
    }
}

// Reads every item of `path`, converting each and writing it to `copy`.
void readBook(const QString &path, const QString &copy)
{
    zepAbxReader reader;
    zepAbxReader writer;
    QString error;
    if (!reader.open(path, error, false))
        return;
    const bool writing = writer.open(copy, error, true);
    QPointer<zepAbItem> item = new zepAbItem(&reader);
    int items = 0;
    while (reader.readItem(item, error)) {
        if (!error.isEmpty() || ++items > 100000)
            abort();
        checkBounded(*item, 2 * QFileInfo(path).size() + 64);
        QList<zepAddress *> entries;
        item->toAddressList(entries);
        if (entries.size() > 1)
            abort();
        for (zepAddress *entry : entries) {
            zepAbItem rebuilt;
            rebuilt.fromAddress(*entry);
            if (writing && !writer.writeItem(&rebuilt, error))
                abort();
        }
        qDeleteAll(entries);
        if (writing && !writer.writeItem(item, error))
            abort();
    }
    reader.close();
    if (!writing)
        return;
    writer.close();
    // What the writer made must read to its end without error.
    zepAbxReader again;
    if (!again.open(copy, error, false))
        abort();
    QPointer<zepAbItem> back = new zepAbItem(&again);
    int count = 0;
    while (again.readItem(back, error)) {
        if (++count > 300000)
            abort();
    }
    if (!error.isEmpty())
        abort();
}
// Both reads of the stream reader, each bounded by the item count.
void streamBook(const QString &path)
{
    zepXMLAddressBook book;
    if (!book.open(path))
        return;
    zepAddress entry;
    int items = 0;
    while (book.readNextAddress(entry)) {
        if (++items > 100000 || entry.itemEndLine < entry.itemStartLine)
            abort();
        entry.toAbItemXml();
    }
    if (!book.open(path))
        abort();
    QList<zepAddress *> entries;
    items = 0;
    while (book.readNextAddresses(entries)) {
        if (++items > 100000)
            abort();
        qDeleteAll(entries);
    }
    if (!entries.isEmpty())
        abort();
}

// Read, count and an update of the book; a failed read hands out nothing.
void changeBook(const QString &path)
{
    zepAddressBook ab;
    QList<zepAddressRecord *> records;
    const bool read = ab.readXMLAddresBook(path, records);
    if (!read && !records.isEmpty())
        abort();
    const int count = ab.getXMLAddressCount(path);
    if (count < records.size() && read)
        abort();
    if (!records.isEmpty())
        ab.updateXMLAddress(path, *records.first());
    qDeleteAll(records);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString device = folder().filePath(QStringLiteral("LogBook.abx"));
    const QString plain = folder().filePath(QStringLiteral("plain.abx"));
    const QString copy = folder().filePath(QStringLiteral("copy.abx"));
    {
        QFile file(device);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    readBook(device, copy);
    if (!zepAbxReader::makePlainCopy(device, plain))
        abort();
    readBook(plain, copy);

    zepAbxReader whole;
    QString error;
    whole.readFile(plain, error);
    whole.writeFile(copy, error);

    streamBook(device);
    // The changes write their new book below the private temporary folder.
    qputenv("TMPDIR", folder().path().toUtf8());
    QDir().mkpath(folder().filePath(QStringLiteral("Stashwell/pnd")));
    changeBook(plain);
    return 0;
}
