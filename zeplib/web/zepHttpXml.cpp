// zepHttp: the two routines that take SOAP replies apart.
//
// Neither reads past a document type declaration: its entities, once
// expanded, could make a small reply fill the memory (a reply has none).
#include "zepHttp.h"

#include <QXmlStreamReader>

namespace {

// Whether the reading ended at a document type declaration: at its token,
// or at an error inside it (the reader refuses some declarations before it
// hands the declaration over), before the first element.
bool stoppedAtDocumentType(const QXmlStreamReader &reader, const QString &xml, bool elementSeen)
{
    if (reader.tokenType() == QXmlStreamReader::DTD)
        return true;
    return reader.hasError() && !elementSeen
           && QStringView(xml).left(qsizetype(reader.characterOffset())).contains(u"<!DOCTYPE");
}

} // namespace

bool zepHttp::getXmlElementText(const QString &xml, const QString &name, QString &text, bool *refused)
{
    if (refused)
        *refused = false;
    const QString wanted = name.toLower();
    QString current;
    QString last;
    QString found;
    bool elementSeen = false;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError() || token == QXmlStreamReader::DTD)
            break;
        switch (token) {
        case QXmlStreamReader::StartElement:
            elementSeen = true;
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
    if (stoppedAtDocumentType(reader, xml, elementSeen)) {
        if (refused)
            *refused = true;
        text.clear();
        return false;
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
    QString current;
    QString buffer;
    bool inLeaf = false;
    QHash<QString, qint64> nextSuffix;
    bool elementSeen = false;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError() || token == QXmlStreamReader::DTD)
            break;
        switch (token) {
        case QXmlStreamReader::StartElement:
            elementSeen = true;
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
    // Before the first element, so nothing was entered yet.
    return !stoppedAtDocumentType(reader, xml, elementSeen);
}
