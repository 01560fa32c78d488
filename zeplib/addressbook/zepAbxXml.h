// zepAbxXml: the small text rules the .abx item and address classes share.
//
// Element names are matched in any case (their local name lower-cased);
// times are ISO 8601 local date-times without a zone; every text written is
// first made writable as XML 1.0, so that no value can yield a file the
// reader then refuses.
#pragma once

#include <QDateTime>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zepAbxXml {

// The lower-cased local name of the reader's current token.
QString lowerName(const QXmlStreamReader &reader);
// The attribute `name` (exact spelling) of the current start tag into
// `target`, only when the tag carries it.
void takeAttribute(const QXmlStreamReader &reader, const char *name, QString &target);
// "yyyy-MM-ddThh:mm:ss" in local time; empty for an invalid time.
QString timeText(const QDateTime &time);
// The time of such a text; an invalid time when it does not parse.
QDateTime parseTime(const QString &text);
// `text` without the characters XML 1.0 cannot carry (controls other than
// tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates).
QString writable(const QString &text);
// <name>text</name>, also when the text is empty.
void writeText(QXmlStreamWriter &writer, const char *name, const QString &text);
void writeAttribute(QXmlStreamWriter &writer, const char *name, const QString &value);

} // namespace zepAbxXml
