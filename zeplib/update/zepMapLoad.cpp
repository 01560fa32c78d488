// Reading and rewriting the device map list; the contract is in zepMapLoad.h.
#include "zepMapLoad.h"

#include "zepDeviceFile.h"
#include "zepReplacingFile.h"
#include "zepUtility.h"
#include "zepXmlGuard.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <utility>

namespace {

const QString kMarker = QStringLiteral("---Paste Here---");
const QString kOpen = QStringLiteral("<mapfilelist>");
const QString kClose = QStringLiteral("</mapfilelist>");
const QString kEightSpaces = QStringLiteral("        ");

// Where the document's own list element stands: its start tag begins at
// `start`, its end tag (the start tag itself when empty) ends at `end`.
struct ListSpan {
    qsizetype start = -1;
    qsizetype end = -1;
    bool empty = false;
};

// The span the template replaces, taken from the text positions of the
// list tags, as the file's layout has it; false when those tags are not
// the document's own list element (in a comment, say), since a list
// pasted there would land outside the document's structure.
bool templateSpan(const QString &text, const ListSpan &list, qsizetype *from, qsizetype *to)
{
    if (list.start < 0)
        return false;
    const qsizetype start = text.indexOf(kOpen, 0, Qt::CaseInsensitive);
    const qsizetype end = text.indexOf(kClose, 0, Qt::CaseInsensitive);
    if (start >= 0 && end >= start) {
        if (list.empty || start != list.start || end + kClose.size() != list.end)
            return false;
        *from = start;
        *to = end + kClose.size();
        return true;
    }
    // The form this class writes for a list without entries.
    static const QRegularExpression empty(QStringLiteral("\\A<mapfilelist\\s*/>\\z"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!list.empty || start >= 0 || end >= 0
        || !empty.match(QStringView(text).mid(list.start, list.end - list.start)).hasMatch())
        return false;
    *from = list.start;
    *to = list.end;
    return true;
}

// text[from, to) without the spans of `cuts` that lie in it, its "\n\n"
// folded to "\n" (one pass, left to right).
QString piece(const QString &text, qsizetype from, qsizetype to, const QList<std::pair<qsizetype, qsizetype>> &cuts)
{
    QString out;
    qsizetype at = from;
    for (const auto &[start, end] : cuts) {
        if (start < from || end > to)
            continue;
        out += QStringView(text).mid(at, start - at);
        at = end;
    }
    out += QStringView(text).mid(at, to - at);
    out.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    return out;
}

// An entry's name for a message: a character XML cannot carry as "\u0001".
QString shownText(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        if (!zepXmlEncoding::isXmlUnit(c.unicode()) && !c.isSurrogate())
            shown += QStringLiteral("\\u")
                     + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace

zepMapLoad::zepMapLoad(QObject *parent)
    : QObject(parent)
{
}

void zepMapLoad::clearItems()
{
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items))
        delete item.data();
    m_Items.clear();
}

bool zepMapLoad::readMapList(QString path, QString &error)
{
    m_Path = path;
    m_Loaded = false;
    m_Template.clear();
    clearItems();

    // Bytes, never text mode: a UTF-16 list's line ends hold 0x0D bytes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Error opening file: %1").arg(path);
        return false;
    }
    QByteArray bytes;
    QString reason;
    if (zepDeviceFile::read(file, zepDeviceFile::kMapListLimit, bytes, &reason) != zepDeviceFile::Read::Ok) {
        error = QStringLiteral("Error reading %1: %2").arg(path, reason);
        return false;
    }
    file.close();
    // Checked and read in its own encoding, which a rewrite keeps.
    QString text;
    if (!zepXmlGuard::decode(bytes, text, reason, zepXmlGuard::Nesting::Bounded, zepXmlGuard::DocumentTypes::Bare,
                             &m_Encoding, &zepDeviceFile::undeclaredEncoding())) {
        error = QStringLiteral("Error reading %1: %2").arg(path, reason);
        return false;
    }
    bytes.clear();
    // Read as text, so the reader's offsets are the template's; the text
    // ends at the first zero character, which the reader takes for damage.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QXmlStreamReader reader(text);
    ListSpan list;
    int listDepth = 0;
    bool listDone = false;
    bool listInEntry = false;
    qsizetype startTagEnd = -1;
    // Entries outside the list are written into it, so their elements leave
    // the template: each entry is in the file once.
    QList<std::pair<qsizetype, qsizetype>> cuts;
    int entryDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The reader stands just past the token's last character; a start
        // tag holds no other "<" (not even in its values).
        const qsizetype after = qsizetype(reader.characterOffset());
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString().toLower();
            if (listDepth > 0) {
                ++listDepth;
            } else if (!listDone && name == QLatin1String("mapfilelist")) {
                startTagEnd = after;
                list.start = text.lastIndexOf(QLatin1Char('<'), after - 1);
                listDepth = 1;
                listInEntry = entryDepth > 0;
            }
            if (entryDepth > 0) {
                ++entryDepth;
            } else if (listDepth == 0 && name == QLatin1String("mapfile")) {
                cuts.append({text.lastIndexOf(QLatin1Char('<'), after - 1), -1});
                entryDepth = 1;
            }
            if (name == QLatin1String("mapfile")) {
                auto *item = new zepMapItems(this);
                const QXmlStreamAttributes attributes = reader.attributes();
                item->setName(attributes.value(QLatin1String("name")).toString());
                item->setType(attributes.value(QLatin1String("type")).toString());
                m_Items.append(item);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (entryDepth > 0 && --entryDepth == 0)
                cuts.last().second = after;
            if (listDepth > 0 && --listDepth == 0) {
                list.end = after;
                // An empty element's two tokens end at the same place.
                list.empty = after == startTagEnd;
                listDone = true;
            }
        }
    }
    if (reader.hasError()) {
        error = reader.errorString();
        return false;
    }
    const qsizetype zero = text.indexOf(QChar(0));
    const QString head = zero >= 0 ? text.left(zero) : text;
    qsizetype from = 0;
    qsizetype to = 0;
    if (listInEntry || !templateSpan(head, list, &from, &to)) {
        clearItems();
        error = QStringLiteral("Error reading %1: no <mapfilelist> ... </mapfilelist>").arg(path);
        return false;
    }
    // Folded in two parts: no "\n\n" spans the marker.
    QString tpl = piece(head, 0, from, cuts);
    m_MarkerAt = tpl.size();
    tpl += kMarker + piece(head, to, head.size(), cuts);

    m_Template = tpl;
    m_Loaded = true;
    error.clear();
    return true;
}

bool zepMapLoad::insertMapName(QString name, QString type)
{
    if (!m_Loaded || m_Template.size() < 2)
        return false;
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items)) {
        if (item && item->name().contains(name, Qt::CaseInsensitive))
            return true;
    }
    auto *item = new zepMapItems(this);
    item->setName(name.trimmed());
    item->setType(type.trimmed());
    m_Items.append(item);
    QString error;
    if (writeMapList(m_Path, error))
        return true;
    m_Items.removeLast();
    delete item;
    return false;
}

bool zepMapLoad::deleteMatching(const QString &text, bool byType)
{
    if (!m_Loaded || m_Template.size() < 2)
        return false;
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return true;
    QList<QPointer<zepMapItems>> kept;
    QList<QPointer<zepMapItems>> dropped;
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items)) {
        if (!item)
            continue;
        const QString value = byType ? item->type() : item->name();
        (value.contains(needle, Qt::CaseInsensitive) ? dropped : kept).append(item);
    }
    if (dropped.isEmpty())
        return true;
    const QList<QPointer<zepMapItems>> before = m_Items;
    m_Items = kept;
    QString error;
    if (!writeMapList(m_Path, error)) {
        m_Items = before;
        return false;
    }
    for (const QPointer<zepMapItems> &item : std::as_const(dropped))
        delete item.data();
    return true;
}

bool zepMapLoad::deleteMapName(QString name)
{
    return deleteMatching(name, false);
}

bool zepMapLoad::deleteMapType(QString type)
{
    return deleteMatching(type, true);
}

bool zepMapLoad::writeMapList(QString path, QString &error)
{
    // Without a template the rest of the file would be lost.
    if (!m_Loaded) {
        error = QStringLiteral("No map list has been read");
        m_WriteError = error;
        return false;
    }
    // A character no XML can carry, not even as a reference, would be
    // dropped by the writer: the entry is refused, named, and nothing is
    // written.
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items)) {
        if (!item
            || (zepXmlEncoding::nonXmlCharacter(item->name()) < 0 && zepXmlEncoding::nonXmlCharacter(item->type()) < 0))
            continue;
        m_WriteError = QStringLiteral("the entry \"%1\" of type \"%2\" holds a character the list cannot hold")
                           .arg(shownText(item->name()), shownText(item->type()));
        error = QStringLiteral("Error writing file: %1: %2").arg(path, m_WriteError);
        return false;
    }
    QString list;
    QXmlStreamWriter writer(&list);
    writer.setAutoFormatting(true);
    writer.writeStartElement(QStringLiteral("mapfilelist"));
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items)) {
        if (!item)
            continue;
        writer.writeEmptyElement(QStringLiteral("mapfile"));
        writer.writeAttribute(QStringLiteral("name"), item->name());
        writer.writeAttribute(QStringLiteral("type"), item->type());
    }
    writer.writeEndElement();

    list.replace(QStringLiteral("\n"), QStringLiteral("\n") + kEightSpaces);
    const QString block = list.trimmed() + QLatin1Char('\n');

    // The template keeps its marker, so a second change on this object
    // still lands in the list.
    // Only the marker this object put there: the same words elsewhere in
    // the file are the file's own text.
    QString text = m_Template;
    text.replace(m_MarkerAt, kMarker.size(), block);
    text.remove(QStringLiteral("\n") + kEightSpaces + QStringLiteral("\n") + kEightSpaces);

    // In the list's own encoding, so every name reads back as it was: a
    // character it cannot hold as itself goes as a reference (the text
    // around the list came from the file, so only names can need one).
    QByteArray bytes;
    QString missing;
    if (!zepXmlEncoding::encode(text, m_Encoding, bytes, &missing, zepXmlEncoding::Unheld::Reference)) {
        m_WriteError = QStringLiteral("its encoding (%1) cannot hold \"%2\"")
                           .arg(QString::fromLatin1(m_Encoding.name), missing);
        error = QStringLiteral("Error writing file: %1: %2").arg(path, m_WriteError);
        return false;
    }
    zepReplacingFile file(path, m_Drive);
    file.sweepFirst();
    // Unbuffered, so a short write shows in write()'s count.
    if (!file.open(QIODevice::Unbuffered)) {
        m_WriteError = file.errorString();
        error = QStringLiteral("Error opening file: %1").arg(path);
        return false;
    }
    const bool written = file.file().write(bytes) == bytes.size();
    if (!written || !file.commit(true)) {
        m_WriteError = written ? file.errorString() : zepUtility::failureReason(file.file());
        error = QStringLiteral("Error writing file: %1").arg(path);
        return false;
    }
    m_WriteError.clear();
    error.clear();
    return true;
}
