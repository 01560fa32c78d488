// zepAbxReader: sequential reader and writer of one .abx file (a device's
// address book or log book), its whole-file read and write, and the plain
// copy of a log book that the device stores scrambled.
//
// Calling order: open once (for reading or for writing), then readItem or
// writeItem as often as needed, then close. The .abx format: UTF-8, root
// "zepAddressBook" with attribute "version" ("1" when written item by
// item), one AbItem element per entry found at any depth; a written file is
// indented four spaces per level with LF line ends. A book is read in the
// encoding its mark or declaration names (zepAbxParser) and always written
// in UTF-8 with a declaration that says so, so its names read back as
// they were.
//
// No operation throws; failures come back as false with an error text.
// One thread at a time; no locking.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QFile;
class zepAbItem;
class zepAbxByteReader;
class zepAbxParser;
namespace zepAbxXml {
class Writer;
}

class zepAbxReader : public QObject
{
    Q_OBJECT
public:
    // The byte a device combines (exclusive-or) with every byte of a log
    // book it stores scrambled; the same step undoes it. The demo-device
    // generator scrambles its log books with it too.
    static constexpr quint8 kScrambleByte = 0xA5;
    // Books of at most this many bytes are checked by close() for the
    // empty-element root.
    static constexpr qint64 kNormaliseLimit = 3000;

    // Idle: empty version, no items, no file.
    explicit zepAbxReader(QObject *parent = nullptr);
    // Closes a file still open (as close() does).
    ~zepAbxReader() override;

    // Opens `fileName` for reading, or for writing (truncated; the
    // declaration and the root start tag with version "1" are written at
    // once). False with "Error opening file: <fileName>" when it cannot be
    // opened; errorText is empty on success. Replaces the previous file.
    bool open(const QString &fileName, QString &errorText, bool forWriting);
    // Reads the next AbItem of the file into `item` (cleared first). True
    // after exactly one item, errorText empty. False with errorText empty at
    // the end of the document (and on every call after it); false with the
    // parser's error description when the document is damaged or cut, or
    // uses an entity other than the predefined ones (zepAbxParser);
    // false with "XML file is NOT open.  Can not read record." when no file
    // is open for reading.
    bool readItem(QPointer<zepAbItem> item, QString &errorText);
    // Writes `item` as one AbItem element. False with "XML file is NOT open.
    // Can not write record." when no file is open; false with "Error writing
    // file: <name>" once a write to the file failed; true otherwise (on a
    // reader opened for reading it writes nothing).
    bool writeItem(QPointer<zepAbItem> item, QString &errorText);
    // Writes one AbItem element given as the bytes zepAbxByteReader handed
    // out; the same results as writeItem.
    bool writeItemBytes(QByteArrayView item, QString &errorText);
    // Ends the document of a writer, closes the file, and then, for any file
    // of at most kNormaliseLimit bytes whose root is the empty-element tag
    // <zepAddressBook version="1"/> (either quote), rewrites that tag as a
    // start tag and an end tag on lines of their own, also on a reader
    // opened only for reading. False when the rewrite or a write of the
    // writer failed; true otherwise, also when nothing was open.
    bool close();
    // A writer whose file could not be opened, written or closed: what
    // failed was the file written, not a file read.
    bool writeFailed() const { return m_Writing && m_WriteFailed; }

    // Reads every AbItem of the file into items() (appended; the items are
    // children of the reader) and the root's version into version(). False
    // with "Error opening file: <name>" or the parser's error description
    // (the item the damage cut is kept as far as it was read).
    bool readFile(const QString &fileName, QString &errorText);
    // Writes items() as a whole file with version() as the root's version
    // (an empty list gives the empty-element root). False with "Error
    // opening file: <name>" or "Error writing file: <name>"; the old file
    // stays in place then.
    bool writeFile(const QString &fileName, QString &errorText);

    // Copies `source` to `target` (its folder made when missing). When the
    // first 50 bytes of the source hold "?xml" in any case the copy is byte
    // for byte; otherwise every byte is combined with kScrambleByte. True
    // when the whole file was copied. False when the source is missing (an
    // existing target then stays as it is), cannot be read, or the target
    // cannot be written; the target is replaced only by a complete copy.
    static bool makePlainCopy(const QString &source, const QString &target);
    // The device model's name for makePlainCopy.
    static bool copyLogBook(const QString &source, const QString &target) { return makePlainCopy(source, target); }

    // The "version" attribute of the last root element a read met.
    QString version() const { return m_Version; }
    void setVersion(const QString &version) { m_Version = version; }
    QList<QPointer<zepAbItem>> &items() { return m_Items; }

private:
    bool normalise(const QString &fileName);
    // Writes what the writer made once a block is full, or all of it.
    void drain(bool all);
    // drain(false), then writeItem's result.
    bool drained(QString &errorText);

    QString m_Version;
    QList<QPointer<zepAbItem>> m_Items;
    // Reads every layout (zepAbxParser); the fallback of the byte reader.
    std::unique_ptr<zepAbxParser> m_Parser;
    // What the writer makes goes to the file in blocks: one item at most
    // beyond a block is held, whatever the size of the book.
    std::unique_ptr<zepAbxXml::Writer> m_Writer;
    bool m_WriteFailed = false;
    QPointer<QFile> m_File;
    bool m_Writing = false;
    // A book in the writer's own form is taken apart from its bytes, without
    // the XML parser; where it turns out otherwise the parser takes over,
    // passing the items already handed out.
    std::unique_ptr<zepAbxByteReader> m_Bytes;
    qint64 m_BytesItems = 0;  // items handed out from the bytes
    bool m_BytesEnded = false;
};
