// Parsing, lookups and conversions shared by every document reader.
#include "XMLParserBase.h"

#include "WriteLog.h"
#include "zepXmlGuard.h"

#include <QDomDocument>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Turns text into a DOM tree and gives the readers the means to walk it and convert its values.
// Both parse entries come through this function and differ only in the document types they accept.
// The lookups take null nodes and answer with null elements, so a reader can chain them and test
// once at the end. openUserReply joins parsing, the User fields and a path walk for replies that
// need them together.
bool parse(const QString &text, QDomDocument &document, zepXmlGuard::DocumentTypes types)
{
    // The outside-XML check first (document type, attributes), then a
    // streaming pass that stops at the first element too deep, before the
    // DOM builder spends memory and time on either.
    if (zepXmlGuard::check(text, zepXmlGuard::Nesting::Any, types) != zepXmlGuard::Refusal::None)
        return false;
    QXmlStreamReader scan(text);
    // Agrees with the DOM parse below, which runs without namespaces too; otherwise an undeclared
    // prefix would count as an error here.
    scan.setNamespaceProcessing(false);
    int depth = 0;
    while (!scan.atEnd()) {
        switch (scan.readNext()) {
        case QXmlStreamReader::StartElement:
            // The root has depth 1, so 256 nested elements pass and the 257th is refused.
            if (++depth > XMLParserBase::MaxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop also ends on a syntax error, since atEnd is true after one; this test tells it from
    // the normal end.
    if (scan.hasError())
        return false;

    // Built in a local, so a failed setContent leaves the caller's document as it was.
    QDomDocument parsed;
    if (!parsed.setContent(text, false))
        return false;
    document = parsed;
    return !document.documentElement().isNull();
}

} // namespace

bool XMLParserBase::parseDocument(const QString &text, QDomDocument &document)
{
    return parse(text, document, zepXmlGuard::DocumentTypes::Refused);
}

bool XMLParserBase::parseDeviceDocument(const QString &text, QDomDocument &document)
{
    return parse(text, document, zepXmlGuard::DocumentTypes::Bare);
}

QDomElement XMLParserBase::childElement(const QDomNode &parent, const QString &tag)
{
    // Own loop rather than firstChildElement(): an empty tag there matches
    // any element.
    for (QDomNode n = parent.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.toElement().tagName() == tag)
            return n.toElement();
    }
    return QDomElement();
}

// Siblings of other names are stepped over: in the order Item, Note, Item, the first leads to the
// third.
QDomElement XMLParserBase::nextSameElement(const QDomElement &element)
{
    const QString tag = element.tagName();
    for (QDomNode n = element.nextSibling(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.toElement().tagName() == tag)
            return n.toElement();
    }
    return QDomElement();
}

QDomElement XMLParserBase::childPath(const QDomNode &parent, std::initializer_list<const char *> path)
{
    QDomNode at = parent;
    for (const char *tag : path) {
        // There is no way back to a later sibling: if only the second Item holds the next tag, the
        // result is null.
        at = childElement(at, QLatin1String(tag));
        if (at.isNull())
            return QDomElement();
    }
    // For an empty path this is parent itself, or null when parent is not an element.
    return at.toElement();
}

QDomElement XMLParserBase::openUserReply(const QString &reply, QDomDocument &document,
                                         std::initializer_list<const char *> path)
{
    if (!parseDocument(reply, document))
        return QDomElement();
    const QDomElement root = document.documentElement();
    const QDomElement user = childElement(root, QStringLiteral("User"));
    if (user.isNull())
        return QDomElement();
    ReadUserInfo(user);
    return path.size() == 0 ? root : childPath(root, path);
}

QString XMLParserBase::GetItemText(const QDomNode &node, const QString &tag) const
{
    QString text;
    const QDomElement item = childElement(node, tag);
    if (item.isNull())
        return text;
    // Depth-first over the descendants, in document order.
    QDomNode n = item.firstChild();
    // An element holding "x", a child with "y" and then "z" gives "xyz".
    while (!n.isNull()) {
        if (n.isText() || n.isCDATASection())
            text += n.nodeValue();
        if (n.hasChildNodes()) {
            n = n.firstChild();
            continue;
        }
        // Climbs from a last sibling to the nearest ancestor that has a following one. Stopping at
        // item keeps the walk from running on into item's own siblings.
        while (n != item && n.nextSibling().isNull())
            n = n.parentNode();
        if (n == item)
            break;
        n = n.nextSibling();
    }
    return text;
}

QString XMLParserBase::GetItemAttribute(const QDomElement &element, const QString &name) const
{
    if (!element.hasAttribute(name)) {
        WriteLog(1, "[XMLParserBase][GetItemAttribute]have no the %s attribute", name.toLatin1().constData());
        return QString();
    }
    return element.attribute(name);
}

void XMLParserBase::ReadUserInfo(const QDomNode &user)
{
    // Without this return a null node would overwrite the fields with empty texts and zeros.
    if (user.isNull())
        return;
    Auth_Key = GetItemText(user, QStringLiteral("Auth_Key"));
    Name = GetItemText(user, QStringLiteral("Name"));
    Usertoken = GetItemText(user, QStringLiteral("Usertoken"));
    Action = toInt(GetItemText(user, QStringLiteral("Action")));
    Message = GetItemText(user, QStringLiteral("Message"));
    Status = toInt(GetItemText(user, QStringLiteral("Status")));
    Datetime = GetItemText(user, QStringLiteral("Datetime"));
    Redirect = GetItemText(user, QStringLiteral("Redirect"));
}

int XMLParserBase::toInt(const QString &text)
{
    bool ok = false;
    // Overflow fails the conversion too: "2147483648" gives 0.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

quint32 XMLParserBase::toSize(const QString &text)
{
    bool ok = false;
    // The highest value is 4294967295; "4294967296" gives 0 and does not wrap.
    const uint value = text.trimmed().toUInt(&ok, 10);
    return ok ? quint32(value) : 0;
}

double XMLParserBase::toCoordinate(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}
