// zepHttp: the two routines that take SOAP replies apart.
//
// Neither reads a text zepXmlGuard refuses: a document type's entities,
// once expanded, could make a small reply fill the memory, and many
// attributes on one element keep the parser busy for minutes (a reply has
// neither).
#include "zepHttp.h"
#include "zepXmlGuard.h"

#include <QXmlStreamReader>

bool zepHttp::getXmlElementText(const QString &xml, const QString &name, QString &text, bool *refused)
{
    const bool refusal = zepXmlGuard::check(xml) != zepXmlGuard::Refusal::None;
    if (refused)
        *refused = refusal;
    if (refusal) {
        text.clear();
        return false;
    }
    const QString wanted = name.toLower();
    QString current;
    QString last;
    QString found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            break;
        switch (token) {
        case QXmlStreamReader::StartElement:
            current = reader.name().toString();
            break;
        case QXmlStreamReader::Characters:
            last = reader.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            // The current name stays at the last start tag, so the end tags
            // of the enclosing elements repeat the match.
            if (current.toLower().contains(wanted))
                found = last;
            break;
        default:
            break;
        }
    }
    // In a laid-out reply the end tags around the result element follow runs
    // of white space; such a run is no result.
    if (found.trimmed().isEmpty()) {
        text.clear();
        return false;
    }
    text = found;
    return true;
}

bool zepHttp::parseXmlToMap(const QString &xml, QHash<QString, QString> &map)
{
    map.clear();
    if (zepXmlGuard::check(xml) != zepXmlGuard::Refusal::None)
        return false;
    QString current;
    QString buffer;
    bool inLeaf = false;
    QHash<QString, qint64> nextSuffix;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            break;
        switch (token) {
        case QXmlStreamReader::StartElement:
            current = reader.name().toString();
            inLeaf = true;
            break;
        case QXmlStreamReader::Characters:
            buffer = reader.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            if (inLeaf) {
                const QString key = current.toLower();
                if (!map.contains(key)) {
                    map.insert(key, buffer);
                } else {
                    // Entries are never removed, so the first free suffix
                    // only grows: start where the last search of this key
                    // ended (many repeats stay linear).
                    qint64 &n = nextSuffix[key];
                    if (n == 0)
                        n = 1;
                    while (map.contains(key + QString::number(n)))
                        ++n;
                    map.insert(key + QString::number(n), buffer);
                    ++n;
                }
                buffer.clear();
                current.clear();
                inLeaf = false;
            }
            break;
        default:
            break;
        }
    }
    return true;
}
