// The .abx reader and writer, and the plain copy of a scrambled log book.
#include "zepAbxReader.h"

#include "zepAbItem.h"
#include "zepAbxByteReader.h"
#include "zepAbxParser.h"
#include "zepAbxXml.h"
#include "zepReplacingFile.h"
#include "zepUtility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace {
// Bytes gathered before one write to the file.
constexpr qsizetype kWriteBlock = 64 * 1024;

const QString kNotOpenForRead = QStringLiteral("XML file is NOT open.  Can not read record.");
const QString kNotOpenForWrite = QStringLiteral("XML file is NOT open.  Can not write record.");

QString openError(const QString &fileName, const QString &reason)
{
    // Both values go in with one arg() call, so a "%2" inside the file name stays as it is and
    // isn't taken for the place of the reason.
    return QStringLiteral("Error opening file: %1: %2").arg(fileName, reason);
}

QString writeError(const QString &fileName)
{
    return QStringLiteral("Error writing file: %1").arg(fileName);
}

// Leaves the root element open for the items that follow; close() and writeFile() end the document
// with writeEndDocument().
void startBook(zepAbxXml::Writer &writer, const QString &version)
{
    writer.writeStartDocument();
    writer.writeStartElement("zepAddressBook");
    writer.writeAttribute("version", version);
}
} // namespace

zepAbxReader::zepAbxReader(QObject *parent)
    : QObject(parent)
{
}

zepAbxReader::~zepAbxReader()
{
    // Finishes a book still being written, but the result of close() is lost here; a caller who
    // must know whether the book was stored calls close() first.
    if (m_File && m_File->isOpen())
        close();
}

// Call close() before opening another book: bytes still gathered for the earlier one are dropped
// here, not written. After a failure m_File exists but isn't open, so readItem() and writeItem()
// answer with their "NOT open" texts.
bool zepAbxReader::open(const QString &fileName, QString &errorText, bool forWriting)
{
    errorText.clear();
    // The stream objects never outlive the file they were given.
    m_Parser.reset();
    m_Writer.reset();
    m_Bytes.reset();
    m_BytesItems = 0;
    m_BytesEnded = false;
    delete m_File.data();
    m_File = new QFile(fileName, this);
    m_Writing = forWriting;
    m_WriteFailed = false;

    if (!forWriting) {
        if (!m_File->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            errorText = openError(fileName, m_File->errorString());
            return false;
        }
        zepAbxXml::forgetLocalOffsets();
        // The parser gets m_File while the byte reader opens the book by name for itself. The
        // parser thus still stands at the book's start if readItem() has to fall back on it.
        m_Parser = std::make_unique<zepAbxParser>(m_File.data());
        m_Bytes = std::make_unique<zepAbxByteReader>();
        if (!m_Bytes->open(fileName))
            m_Bytes.reset();
        return true;
    }
    // The old content is gone from this moment, unlike in writeFile(), which replaces the file
    // only once the new one is complete.
    if (!m_File->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_WriteFailed = true;
        errorText = openError(fileName, m_File->errorString());
        return false;
    }
    m_Writer = std::make_unique<zepAbxXml::Writer>();
    startBook(*m_Writer, QStringLiteral("1"));
    drain(false);
    return true;
}

// Passes the gathered bytes to the file once they reach a block, or whatever there is when `all`
// is set: 65,535 bytes wait, 65,536 go out. After a failed write the bytes are still cleared, so
// memory doesn't grow, and no later block is written behind the gap.
void zepAbxReader::drain(bool all)
{
    const qsizetype size = m_Writer->size();
    if (size == 0 || (!all && size < kWriteBlock))
        return;
    if (!m_WriteFailed && m_File->write(m_Writer->data(), size) != size)
        m_WriteFailed = true;
    m_Writer->clearBytes();
}

// False with an empty errorText means the end of the book; false with a text means an error.
bool zepAbxReader::readItem(QPointer<zepAbItem> item, QString &errorText)
{
    if (!m_File || !m_File->isOpen() || !m_Parser) {
        errorText = kNotOpenForRead;
        return false;
    }
    // Without an item to fill, the walk still moves on by one item.
    zepAbItem spare;
    zepAbItem &target = item ? *item : spare;
    if (m_BytesEnded) {
        errorText.clear();
        return false;
    }
    if (m_Bytes) {
        QByteArrayView bytes;
        switch (m_Bytes->next(bytes)) {
        case zepAbxByteReader::Next::Item:
            m_Version = QStringLiteral("1");
            zepAbxByteReader::readItem(bytes, target);
            ++m_BytesItems;
            errorText.clear();
            return true;
        case zepAbxByteReader::Next::End:
            m_Version = QStringLiteral("1");
            // Remembered so that later calls report the end at once, without asking the byte
            // reader again or starting the parser.
            m_BytesEnded = true;
            errorText.clear();
            return false;
        case zepAbxByteReader::Next::Other:
            // From the start through the XML parser, past the items the
            // bytes gave, which reads every layout and names any damage.
            m_Bytes.reset();
            // With m_Bytes gone, each nested call goes straight to the parser and doesn't change
            // m_BytesItems. If the bytes gave three items, three are read into `spare` and the
            // fourth goes to `target`, so the caller sees no item twice.
            for (qint64 passed = 0; passed < m_BytesItems; ++passed) {
                if (!readItem(&spare, errorText))
                    return false;
            }
            break;
        }
    }
    switch (m_Parser->next(target, m_Version)) {
    case zepAbxParser::Next::Item:
        errorText.clear();
        return true;
    case zepAbxParser::Next::End:
        errorText.clear();
        return false;
    case zepAbxParser::Next::Error:
        break;
    }
    // `target` may now hold the part of an item read before the damage, although the call returns
    // false.
    errorText = m_Parser->errorText();
    return false;
}

bool zepAbxReader::writeItem(QPointer<zepAbItem> item, QString &errorText)
{
    if (!m_File || !m_File->isOpen()) {
        errorText = kNotOpenForWrite;
        return false;
    }
    // A book open for reading, or a null item, counts as success with nothing written.
    if (!m_Writing || !m_Writer || !item)
        return true;
    item->write(*m_Writer);
    return drained(errorText);
}

bool zepAbxReader::writeItemBytes(QByteArrayView item, QString &errorText)
{
    if (!m_File || !m_File->isOpen()) {
        errorText = kNotOpenForWrite;
        return false;
    }
    if (!m_Writing || !m_Writer)
        return true;
    m_Writer->writeVerbatim(item);
    return drained(errorText);
}

// True may only mean that the bytes were gathered. A failed write shows up in the call that fills
// a block, and in each later call for this book; the last bytes are judged in close().
bool zepAbxReader::drained(QString &errorText)
{
    drain(false);
    if (m_WriteFailed) {
        errorText = writeError(m_File->fileName());
        return false;
    }
    return true;
}

bool zepAbxReader::close()
{
    m_Bytes.reset();
    // The parser reads from m_File without owning it, so it goes before the file is closed.
    m_Parser.reset();
    if (!m_File)
        return true;
    const QString fileName = m_File->fileName();
    bool written = true;
    if (m_Writing && m_File->isOpen() && m_Writer) {
        m_Writer->writeEndDocument();
        // The end of the document must be in the writer before this last drain, which also takes a
        // block that isn't full.
        drain(true);
        written = !m_WriteFailed;
    }
    if (m_File->isOpen()) {
        // flush() stands first so that it runs even when an earlier write has failed.
        written = m_File->flush() && written;
        m_File->close();
    }
    // Runs after the file is closed, because it reads and replaces the book by name; it does so
    // after reading a book too.
    const bool normalised = normalise(fileName);
    if (m_Writing && !(written && normalised))
        m_WriteFailed = true;
    return written && normalised;
}

// Turns an empty root written as one tag into a start tag and an end tag on separate lines. A file
// that is absent, above the limit, unreadable or without such a tag is left alone and counts as
// success; only a failed replacement gives false.
bool zepAbxReader::normalise(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > kNormaliseLimit)
        return true;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QByteArray bytes = file.readAll();
    file.close();
    // Only the root tag itself is rewritten; other quotes of the file stay
    // as they are.
    const QByteArray replacement = "<zepAddressBook version=\"1\">\n</zepAddressBook>\n";
    const QByteArray doubleQuoted = "<zepAddressBook version=\"1\"/>";
    const QByteArray singleQuoted = "<zepAddressBook version='1'/>";
    if (!bytes.contains(doubleQuoted) && !bytes.contains(singleQuoted))
        return true;
    bytes.replace(doubleQuoted, replacement);
    bytes.replace(singleQuoted, replacement);
    // The file may be the unit's own book: its temporary file must be one a
    // sweep of the unit knows to be under way.
    zepReplacingFile out(fileName);
    if (!out.open())
        return false;
    return out.file().write(bytes) == bytes.size() && out.commit();
}

// Works on its own file and parser, so a book opened with open() keeps its place, though m_Version
// is shared. Items are added to those already in m_Items: reading three and then four leaves
// seven.
bool zepAbxReader::readFile(const QString &fileName, QString &errorText)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        errorText = openError(fileName, file.errorString());
        return false;
    }
    zepAbxXml::forgetLocalOffsets();
    zepAbxParser parser(&file);
    for (;;) {
        // Released only when it is added to m_Items; an item made for a call that meets the end is
        // deleted here.
        auto item = std::make_unique<zepAbItem>(this);
        switch (parser.next(*item, m_Version)) {
        case zepAbxParser::Next::Item:
            m_Items.append(item.release());
            continue;
        case zepAbxParser::Next::End:
            errorText.clear();
            return true;
        case zepAbxParser::Next::Error:
            // The item the damage cut is kept as far as it was read.
            if (parser.partialItem())
                m_Items.append(item.release());
            errorText = parser.errorText();
            return false;
        }
    }
}

bool zepAbxReader::writeFile(const QString &fileName, QString &errorText)
{
    zepReplacingFile out(fileName);
    out.sweepFirst();
    if (!out.open()) {
        errorText = openError(fileName, out.errorString());
        return false;
    }
    QFile &file = out.file();
    zepAbxXml::Writer writer;
    bool written = true;
    // Writes the gathered bytes if there are at least `least` of them. Once a write fails,
    // `written` stays false and later bytes are only discarded.
    auto pass = [&](qsizetype least) {
        if (writer.size() < least)
            return;
        written = written && file.write(writer.data(), writer.size()) == writer.size();
        writer.clearBytes();
    };
    startBook(writer, m_Version);
    for (const QPointer<zepAbItem> &item : std::as_const(m_Items)) {
        // An entry becomes null when its item is deleted elsewhere; it is skipped.
        if (item)
            item->write(writer);
        pass(kWriteBlock);
    }
    writer.writeEndDocument();
    // A least size of 1 sends out whatever remains below a full block.
    pass(1);
    if (!written || !out.commit()) {
        errorText = writeError(fileName);
        return false;
    }
    return true;
}

bool zepAbxReader::makePlainCopy(const QString &source, const QString &target)
{
    if (!QFileInfo::exists(source))
        return false;
    try {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return false;
        // The old target goes only when the new copy is complete.
        zepReplacingFile copy(target);
        copy.sweepFirst();
        if (!copy.open())
            return false;
        QFile &out = copy.file();
        // A source without "?xml" in its first 50 bytes, in either case of letters, is taken as
        // scrambled.
        const bool scrambled = !in.read(50).toLower().contains("?xml");
        // The test above moved the position, and the copy must begin with the first byte.
        if (!in.seek(0))
            return false;
        QByteArray block;
        while (!in.atEnd()) {
            block = in.read(4096);
            // A read error is no end of file: stop rather than loop.
            if (block.isEmpty())
                return false;
            if (scrambled) {
                char *bytes = block.data();
                for (qsizetype i = 0; i < block.size(); ++i)
                    bytes[i] = char(quint8(bytes[i]) ^ kScrambleByte);
            }
            if (out.write(block) != block.size())
                return false;
        }
        return copy.commit();
    } catch (const std::bad_alloc &) {
        return false;
    }
}
