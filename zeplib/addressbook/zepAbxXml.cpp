// Shared text rules of the .abx classes.
#include "zepAbxXml.h"

namespace zepAbxXml {

QString lowerName(const QXmlStreamReader &reader)
{
    return reader.name().toString().toLower();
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
    return time.isValid() ? time.toLocalTime().toString(Qt::ISODate) : QString();
}

QDateTime parseTime(const QString &text)
{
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

} // namespace zepAbxXml
