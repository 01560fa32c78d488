// zepAbxXml: the small text rules the .abx item and address classes share.
//
// Times are ISO 8601 local date-times without a zone; every text written is
// first made writable as XML 1.0, so that no value can yield a file the
// reader then refuses.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QXmlStreamWriter>

#include <optional>

namespace zepAbxXml {

// "yyyy-MM-ddThh:mm:ss" in local time; empty for an invalid time.
QString timeText(const QDateTime &time);
// The time of such a text (local time); an invalid time when it does not
// parse.
QDateTime parseTime(const QString &text);
// The same instant and wall clock as parseTime, read the way a book's
// times are: on a day whose local offset does not change the time carries
// that offset (Qt::OffsetFromUTC), and the system's local time is asked
// once per day rather than once per time; otherwise as parseTime.
QDateTime readTime(const QString &text);
// The local offset (seconds east of UTC) that holds all through the local
// day `date`; none when it changes on or next to that day. Kept per thread
// while TZ stays the same.
std::optional<int> steadyOffset(const QDate &date);
// Forgets the kept offsets, so that a change of the system's time zone is
// seen (each book that is opened starts afresh).
void forgetLocalOffsets();
// `text` without the characters XML 1.0 cannot carry (controls other than
// tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates).
QString writable(const QString &text);
// <name>text</name>, also when the text is empty.
void writeText(QXmlStreamWriter &writer, const char *name, const QString &text);
void writeAttribute(QXmlStreamWriter &writer, const char *name, const QString &value);

// Writes elements as QXmlStreamWriter does with auto-formatting (a line per
// element, four spaces per level, a text element on one line, an element
// without content closed with "/>"), straight into UTF-8 bytes that the
// caller takes from bytes() and passes on. QXmlStreamWriter hands every
// tag, name and escaped piece to its device one at a time, which cost more
// than all the rest of a book change.
// Texts are escaped as QXmlStreamWriter escapes them: < > & " always, tab,
// line feed and carriage return in attribute values; characters XML 1.0
// cannot carry are left out. Names are taken as they are and must outlive
// the element (string literals).
class Writer
{
public:
    Writer() = default;

    // <?xml version="1.0" encoding="UTF-8"?>
    void writeStartDocument();
    void writeStartElement(const char *name);
    // An element that takes attributes but no content.
    void writeEmptyElement(const char *name);
    // On the element just started; empty values included.
    void writeAttribute(const char *name, QStringView value);
    // <name>text</name>, also when the text is empty.
    void writeTextElement(const char *name, QStringView text);
    void writeEndElement();
    // An element given as the bytes this writer makes for it at the current
    // depth, its line end and indent first (what zepAbxByteReader hands
    // out); the writer then goes on as after writing it.
    void writeVerbatim(QByteArrayView element);
    // Ends every open element and the last line.
    void writeEndDocument();

    // The bytes written since the last clearBytes().
    const char *data() const { return m_Buffer.constData(); }
    qsizetype size() const { return m_Used; }
    void clearBytes() { m_Used = 0; }

private:
    // Closes a start tag still open; whether text was written since the
    // last tag (then an end tag follows it on the same line).
    bool finishStartElement(bool contents);
    void indent(qsizetype level);
    // Room for `bytes` more at the end of the output.
    char *room(qsizetype bytes)
    {
        if (m_Buffer.size() - m_Used < bytes)
            growBy(bytes);
        return m_Data + m_Used;
    }
    void growBy(qsizetype bytes);
    void append(const char *bytes, qsizetype size);
    void append(const char *latin1);
    void appendEscaped(QStringView text, bool attribute);
    void appendUtf8(QStringView text);

    QByteArray m_Buffer;
    char *m_Data = nullptr;
    qsizetype m_Used = 0;
    QList<const char *> m_Tags;
    QStringEncoder m_Encoder {QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    bool m_InStartElement = false;
    bool m_InEmptyElement = false;
    bool m_LastWasStartElement = false;
    bool m_WroteSomething = false;
};

void writeText(Writer &writer, const char *name, const QString &text);
void writeAttribute(Writer &writer, const char *name, const QString &value);

} // namespace zepAbxXml
