// Shared text rules of the .abx classes.
#include "zepAbxXml.h"

#include <cstring>

namespace zepAbxXml {

LowerName::LowerName(QStringView name)
{
    const qsizetype size = name.size();
    if (size <= kInline) {
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t c = name[i].unicode();
            if (c >= 0x80)
                break;
            m_Ascii[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        if (i == size) {
            m_Size = size;
            return;
        }
    }
    m_Other = name.toString().toLower();
}

bool LowerName::operator==(QLatin1String other) const
{
    if (m_Size < 0)
        return m_Other == other;
    return other.size() == m_Size && memcmp(other.data(), m_Ascii, size_t(m_Size)) == 0;
}

LowerName lowerName(const QXmlStreamReader &reader)
{
    return LowerName(reader.name());
}

void takeAttribute(const QXmlStreamReader &reader, const char *name, QString &target)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QLatin1String key(name);
    if (attributes.hasAttribute(key))
        target = attributes.value(key).toString();
}

QString timeText(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    const int year = date.year();
    // Every item has two times: formatted here, as ISODate would, for the
    // years it gives four digits.
    if (year < 1 || year > 9999)
        return local.toString(Qt::ISODate);
    char text[19];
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
    return QString::fromLatin1(text, sizeof text);
}

QDateTime parseTime(const QString &text)
{
    // The form every writer makes, "yyyy-MM-ddThh:mm:ss", taken apart here;
    // anything else (other forms, out-of-range fields) as ISODate reads it.
    if (text.size() == 19 && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u'T' && text.at(13) == u':'
        && text.at(16) == u':') {
        bool digits = true;
        auto field = [&](int at, int size) {
            int value = 0;
            for (int i = at; i < at + size; ++i) {
                const char16_t c = text.at(i).unicode();
                digits = digits && c >= u'0' && c <= u'9';
                value = value * 10 + int(c - u'0');
            }
            return value;
        };
        const QDate date(field(0, 4), field(5, 2), field(8, 2));
        const QTime clock(field(11, 2), field(14, 2), field(17, 2));
        if (digits && date.isValid() && clock.isValid())
            return QDateTime(date, clock);
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

namespace {
bool allowed(char16_t unit)
{
    return unit == 0x9 || unit == 0xA || unit == 0xD || (unit >= 0x20 && unit <= 0xD7FF)
           || (unit >= 0xE000 && unit <= 0xFFFD);
}
} // namespace

QString writable(const QString &text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && allowed(text.at(i).unicode()))
        ++i;
    if (i == size)
        return text;
    QString out = text.left(i);
    for (; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (allowed(c.unicode())) {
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
    m_InEmptyElement = true;
}

void Writer::writeAttribute(const char *name, QStringView value)
{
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

void Writer::writeVerbatim(QByteArrayView element)
{
    finishStartElement(false);
    append(element.data(), element.size());
    m_LastWasStartElement = false;
}

void Writer::writeEndDocument()
{
    while (!m_Tags.isEmpty())
        writeEndElement();
    append("\n", 1);
}

void Writer::appendUtf8(QStringView text)
{
    if (text.isEmpty())
        return;
    char *end = m_Encoder.appendToBuffer(room(m_Encoder.requiredSpace(text.size())), text);
    m_Used = end - m_Data;
}

void Writer::appendEscaped(QStringView text, bool attribute)
{
    const qsizetype size = text.size();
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
