// Shared text rules of the .abx classes.
#include "zepAbxXml.h"

#include "zepXmlEncoding.h"

#include <QHash>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zepAbxXml {

// Turns book values into the text of an .abx file and back. Times pass through steadyOffset, which
// keeps one offset per local day and thread, so readTime can stamp a time with it and timeText can
// print that time without converting it again. Writer appends UTF-8 to one growing buffer: a start
// tag stays open for attributes until the next element, text or end call goes through
// finishStartElement, which closes it and tells the caller whether a new line is due. Element
// names sit on a stack of pointers, from which end tags and indents are made.
QString timeText(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    // A time readTime made is already the local wall clock. Qt gives an
    // offset of zero as UTC, so in a zone at UTC's offset that counts too.
    const Qt::TimeSpec spec = time.timeSpec();
    // Only a time with a fixed offset can skip the conversion, and only if that offset is the
    // local one: with a local offset of 3600, a time carrying 3600 is printed as it stands, while
    // a UTC time has 0 and goes through toLocalTime.
    const std::optional<int> steady =
        spec == Qt::OffsetFromUTC || spec == Qt::UTC ? steadyOffset(time.date()) : std::nullopt;
    const QDateTime local = steady && *steady == time.offsetFromUtc() ? time : time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    const int year = date.year();
    // Every item has two times: formatted here, as ISODate would, for the
    // years it gives four digits.
    if (year < 1 || year > 9999)
        return time.toLocalTime().toString(Qt::ISODate);
    char text[19];
    // Fills a field from its last digit back, so short values get leading zeros: put(5, 7, 2)
    // writes "07" at positions 5 and 6.
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, date.month(), 2);
    text[7] = '-';
    put(8, date.day(), 2);
    text[10] = 'T';
    put(11, clock.hour(), 2);
    text[13] = ':';
    put(14, clock.minute(), 2);
    text[16] = ':';
    put(17, clock.second(), 2);
    // The array holds exactly the 19 characters and no terminating zero, so the size must be
    // passed.
    return QString::fromLatin1(text, sizeof text);
}

namespace {
// The fields of "yyyy-MM-ddThh:mm:ss", the form every writer makes; false
// for any other text or out-of-range fields.
bool fixedForm(const QString &text, QDate &date, QTime &clock)
{
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' || text.at(13) != u':'
        || text.at(16) != u':')
        return false;
    bool digits = true;
    // A character that is no digit still goes into the value but clears `digits`, so the result is
    // refused at the end whatever date it happens to make. The size check above keeps every index
    // in range.
    auto field = [&](int at, int size) {
        int value = 0;
        for (int i = at; i < at + size; ++i) {
            const char16_t c = text.at(i).unicode();
            digits = digits && c >= u'0' && c <= u'9';
            value = value * 10 + int(c - u'0');
        }
        return value;
    };
    date = QDate(field(0, 4), field(5, 2), field(8, 2));
    clock = QTime(field(11, 2), field(14, 2), field(17, 2));
    return digits && date.isValid() && clock.isValid();
}

// Local offsets by day, taken from the system's local time once per day
// and kept while TZ stays the same (until forgetLocalOffsets()).
struct DayOffsets
{
    // Stands for a day without one steady offset. No real offset can have this value, so it shares
    // the map with the offsets.
    static constexpr int kChanging = INT_MIN;
    bool tzSet = false;
    std::string tz;
    QHash<qint64, int> byDay;
};

thread_local DayOffsets dayOffsets;

DayOffsets &currentOffsets()
{
    DayOffsets &known = dayOffsets;
    const char *tz = std::getenv("TZ");
    // An unset TZ and an empty one are told apart, as they can mean different zones. Any
    // difference drops all days, because each kept offset belongs to the zone it was taken in.
    if (known.tzSet != (tz != nullptr) || (tz && known.tz != tz)) {
        known.byDay.clear();
        known.tzSet = tz != nullptr;
        known.tz = tz ? tz : "";
    }
    return known;
}
} // namespace

std::optional<int> steadyOffset(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    DayOffsets &known = currentOffsets();
    const auto found = known.byDay.constFind(date.toJulianDay());
    if (found != known.byDay.constEnd())
        return *found == DayOffsets::kChanging ? std::nullopt : std::optional<int>(*found);
    // From the last second of the day before to the first of the day after:
    // one offset at all five means no change of offset within the day (no
    // gap, no hour twice), so every time of it converts with that offset.
    const QDateTime probes[] = {QDateTime(date.addDays(-1), QTime(23, 59, 59)), QDateTime(date, QTime(0, 0)),
                                QDateTime(date, QTime(12, 0)), QDateTime(date, QTime(23, 59, 59)),
                                QDateTime(date.addDays(1), QTime(0, 0))};
    int offset = DayOffsets::kChanging;
    bool steady = true;
    // The first probe sets the offset and each later one must match it: 3600, 3600, 7200 ends as
    // not steady at the third, and the remaining probes are then no longer compared.
    for (const QDateTime &probe : probes) {
        steady = steady && probe.isValid()
                 && (offset == DayOffsets::kChanging || probe.offsetFromUtc() == offset);
        if (steady)
            offset = probe.offsetFromUtc();
    }
    // Changing days are kept too, so they are not probed again for every time that falls on them.
    known.byDay.insert(date.toJulianDay(), steady ? offset : DayOffsets::kChanging);
    return steady ? std::optional<int>(offset) : std::nullopt;
}

// Clears the calling thread's offsets only. currentOffsets notices a new TZ by itself, but not a
// system zone changed while TZ stays as it was.
void forgetLocalOffsets()
{
    dayOffsets.byDay.clear();
}

QDateTime parseTime(const QString &text)
{
    // The writers' form taken apart here; anything else (other forms,
    // out-of-range fields) as ISODate reads it.
    QDate date;
    QTime clock;
    if (fixedForm(text, date, clock))
        return QDateTime(date, clock);
    // A text with a zone, such as a trailing Z, gives a time that is not local; timeText converts
    // it when it is written.
    return QDateTime::fromString(text, Qt::ISODate);
}

QDateTime readTime(const QString &text)
{
    QDate date;
    QTime clock;
    if (fixedForm(text, date, clock)) {
        // Without a steady offset the wall clock alone may name no instant or two, so such a day
        // is left to parseTime and Qt's local time rules.
        if (const std::optional<int> offset = steadyOffset(date))
            return QDateTime(date, clock, Qt::OffsetFromUTC, *offset);
    }
    return parseTime(text);
}

QString writable(const QString &text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && zepXmlEncoding::isXmlUnit(text.at(i).unicode()))
        ++i;
    if (i == size)
        return text;
    QString out = text.left(i);
    for (; i < size; ++i) {
        const QChar c = text.at(i);
        // A pair is taken as a whole before isXmlUnit is asked about either half; a half without
        // its partner gets no such pass.
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (zepXmlEncoding::isXmlUnit(c.unicode())) {
            out += c;
        }
    }
    return out;
}

void writeText(QXmlStreamWriter &writer, const char *name, const QString &text)
{
    writer.writeTextElement(QLatin1String(name), writable(text));
}

void writeAttribute(QXmlStreamWriter &writer, const char *name, const QString &value)
{
    writer.writeAttribute(QLatin1String(name), writable(value));
}

// Needs no writable() call, unlike the QXmlStreamWriter overload, because appendEscaped leaves out
// the forbidden characters itself.
void writeText(Writer &writer, const char *name, const QString &text)
{
    writer.writeTextElement(name, text);
}

void writeAttribute(Writer &writer, const char *name, const QString &value)
{
    writer.writeAttribute(name, value);
}

void Writer::writeStartDocument()
{
    finishStartElement(false);
    append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// The result describes the state before this call, while `contents` sets it for the next one. In
// writeTextElement the start tag is closed with true, so writeEndElement gets true back and puts
// "</name>" right behind the text; after child elements it gets false and starts a new line.
bool Writer::finishStartElement(bool contents)
{
    const bool hadSomethingWritten = m_WroteSomething;
    m_WroteSomething = contents;
    if (!m_InStartElement)
        return hadSomethingWritten;
    if (m_InEmptyElement) {
        append("/>");
        m_Tags.removeLast();
        m_LastWasStartElement = false;
    } else {
        append(">");
    }
    m_InStartElement = m_InEmptyElement = false;
    return hadSomethingWritten;
}

// Doubling keeps the number of copies low for a large output. The buffer is usually longer than
// what was written, so m_Used and not its size marks the end.
void Writer::growBy(qsizetype bytes)
{
    // Owned by this writer alone, so the data pointer stays until the next
    // growth.
    m_Buffer.resize(qMax(2 * m_Buffer.size(), m_Used + bytes + 4096));
    m_Data = m_Buffer.data();
}

void Writer::append(const char *bytes, qsizetype size)
{
    memcpy(room(size), bytes, size_t(size));
    m_Used += size;
}

void Writer::append(const char *latin1)
{
    append(latin1, qsizetype(strlen(latin1)));
}

// The line feed comes before the element, not after it: level 2 gives one line feed and eight
// spaces, 9 bytes.
void Writer::indent(qsizetype level)
{
    char *at = room(1 + 4 * level);
    *at = '\n';
    memset(at + 1, ' ', size_t(4 * level));
    m_Used += 1 + 4 * level;
}

void Writer::writeStartElement(const char *name)
{
    if (!finishStartElement(false))
        indent(m_Tags.size());
    m_Tags.append(name);
    append("<", 1);
    append(name);
    m_InStartElement = m_LastWasStartElement = true;
}

void Writer::writeEmptyElement(const char *name)
{
    writeStartElement(name);
    // The tag stays on the stack until the next call closes it with "/>" and takes it off. It
    // needs no end call of its own: a writeEndElement right after it ends the parent.
    m_InEmptyElement = true;
}

void Writer::writeAttribute(const char *name, QStringView value)
{
    // Once the start tag is closed, an attribute would land in the content, so it is ignored.
    if (!m_InStartElement)
        return;
    append(" ", 1);
    append(name);
    append("=\"", 2);
    appendEscaped(value, true);
    append("\"", 1);
}

void Writer::writeTextElement(const char *name, QStringView text)
{
    writeStartElement(name);
    finishStartElement(true);
    appendEscaped(text, false);
    writeEndElement();
}

void Writer::writeEndElement()
{
    if (m_Tags.isEmpty())
        return;
    // Nothing written since the start tag: close it as an empty element.
    if (m_InStartElement && !m_InEmptyElement) {
        append("/>");
        m_LastWasStartElement = m_InStartElement = false;
        m_Tags.removeLast();
        return;
    }
    if (!finishStartElement(false) && !m_LastWasStartElement)
        indent(m_Tags.size() - 1);
    if (m_Tags.isEmpty())
        return;
    m_LastWasStartElement = false;
    append("</", 2);
    append(m_Tags.takeLast());
    append(">", 1);
}

// `element` must not point into this writer's own buffer, which may move when room is made for the
// copy.
void Writer::writeVerbatim(QByteArrayView element)
{
    finishStartElement(false);
    append(element.data(), element.size());
    // Without this, a parent whose start tag was the last one written would get its end tag on the
    // same line as the element.
    m_LastWasStartElement = false;
}

void Writer::writeEndDocument()
{
    while (!m_Tags.isEmpty())
        writeEndElement();
    // Line feeds are otherwise written only in front of a tag, so the last line needs its own.
    append("\n", 1);
}

void Writer::appendUtf8(QStringView text)
{
    if (text.isEmpty())
        return;
    // Room is made for the longest possible result; the returned end then sets m_Used to what was
    // really written.
    char *end = m_Encoder.appendToBuffer(room(m_Encoder.requiredSpace(text.size())), text);
    m_Used = end - m_Data;
}

void Writer::appendEscaped(QStringView text, bool attribute)
{
    const qsizetype size = text.size();
    // Start of the text not yet written. Plain characters only extend the run, which is encoded in
    // one go when something must be replaced or dropped: "a&b" writes "a", then "&amp;", and the
    // last call adds "b".
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        // Most characters pass as they are.
        if (c >= 0x3F && c < 0xD800)
            continue;
        const char *replacement = nullptr;
        bool drop = false;
        switch (c) {
        case u'<':
            replacement = "&lt;";
            break;
        case u'>':
            replacement = "&gt;";
            break;
        case u'&':
            replacement = "&amp;";
            break;
        case u'"':
            replacement = "&quot;";
            break;
        case u'\t':
            // A parser turns a raw tab or line end in an attribute value into a space, so there
            // they are written as references.
            replacement = attribute ? "&#9;" : nullptr;
            break;
        case u'\n':
            replacement = attribute ? "&#10;" : nullptr;
            break;
        case u'\r':
            replacement = attribute ? "&#13;" : nullptr;
            break;
        default:
            if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) {
                drop = true;
            } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
                // Steps over the low half, which would otherwise be dropped as a lone surrogate;
                // the pair stays in the run.
                ++i;
            } else if (QChar::isSurrogate(c)) {
                drop = true;
            }
            break;
        }
        if (!replacement && !drop)
            continue;
        appendUtf8(text.mid(run, i - run));
        if (replacement)
            append(replacement);
        run = i + 1;
    }
    appendUtf8(text.mid(run));
}

} // namespace zepAbxXml
