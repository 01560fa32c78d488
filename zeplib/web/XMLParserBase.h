// The base of every reader of an XML document that arrives as text: the web
// replies, the device-info document and the mileage log book.
//
// A reader is made for one document, fed it once through Open, read and
// destroyed; it holds no lock and shares nothing, so any thread may own one.
// The rules every reader follows:
//   - the text is parsed as a DOM document without namespace processing;
//     text that is not well-formed XML leaves the reader untouched;
//   - the root element is taken whatever its name;
//   - elements are looked up among the direct children of an element by
//     exact, case-sensitive tag name: the first of that name, or that one and
//     every following sibling of the same name;
//   - a required level that is missing makes Open return false there; what
//     was read before stays, and Open never clears a list first, so a second
//     Open appends to the lists and overwrites the single fields;
//   - nothing throws and nothing reports beyond the result and the program
//     log (level 1, %s values in Latin-1).
// Documents that zepXmlGuard refuses (a document type, too many attributes
// on an element), or that nest elements deeper than MaxDepth, are refused
// as unreadable: no reply or device document has any of these, and each is
// a way to make the parser eat memory or time. A file from a device (the
// log book) may have a document type that declares nothing.
#pragma once

#include <QDomElement>
#include <QDomNode>
#include <QString>

#include <initializer_list>

class QDomDocument;

class XMLParserBase
{
public:
    XMLParserBase() = default;
    virtual ~XMLParserBase() = default;

    // Parses text and fills the reader; true when every element the reader
    // requires was found.
    virtual bool Open(const QString &text) = 0;

    // Whole character content of the first direct child element of node
    // named tag: the text and CDATA of that element and of all its
    // descendants in document order, untrimmed. Empty for a null node or
    // when there is no such child. Never logs.
    QString GetItemText(const QDomNode &node, const QString &tag) const;

    // Value of the attribute name of element. A missing attribute logs
    // "[XMLParserBase][GetItemAttribute]have no the <name> attribute" and
    // gives an empty text; a present but empty one gives an empty text quietly.
    QString GetItemAttribute(const QDomElement &element, const QString &name) const;

    // Fills the eight User fields below from the children of user (Action
    // and Status as ints, a missing child empty or 0). A null node changes
    // nothing.
    void ReadUserInfo(const QDomNode &user);

    // The value conversions every reader uses. Each takes the whole text with
    // white space around it allowed, and anything else gives 0:
    // toInt: a base-10 signed 32-bit integer;
    static int toInt(const QString &text);
    // toSize: a base-10 unsigned 32-bit integer (a negative number gives 0);
    static quint32 toSize(const QString &text);
    // toCoordinate: a finite floating-point number with a point as decimal
    // separator, whatever the user's locale.
    static double toCoordinate(const QString &text);

    // Deepest element nesting a document may have.
    static constexpr int MaxDepth = 256;

    // Fields of the User element of a web reply.
    QString Auth_Key;
    QString Name;
    QString Usertoken;
    int Action = 0;
    QString Message;
    int Status = 0;
    QString Datetime;
    QString Redirect;

protected:
    // Parses text into document under the rules above; false for text that
    // is not well-formed XML, is refused by zepXmlGuard or nests too deep.
    static bool parseDocument(const QString &text, QDomDocument &document);
    // The same for a file from a device, which may name a document type
    // that declares nothing.
    static bool parseDeviceDocument(const QString &text, QDomDocument &document);

    // First direct child element of parent named tag (exact); null if none.
    static QDomElement childElement(const QDomNode &parent, const QString &tag);
    // Next sibling element of element with the same tag name; null if none.
    static QDomElement nextSameElement(const QDomElement &element);
    // Calls visit(element) for the first child of parent named tag and each
    // following sibling of that name, in document order; gives how many.
    template <typename Visit>
    static int forEachChild(const QDomNode &parent, const QString &tag, Visit visit)
    {
        int count = 0;
        for (QDomElement e = childElement(parent, tag); !e.isNull(); e = nextSameElement(e), ++count)
            visit(e);
        return count;
    }
    // Walks path from parent, each level the first child of that name; null
    // at the first level that is missing.
    static QDomElement childPath(const QDomNode &parent, std::initializer_list<const char *> path);

    // The opening of a web reply that carries a required User element:
    // parses reply into document, reads User under the root with
    // ReadUserInfo and walks path from the root. Gives the element at the
    // end of path (the root for an empty path), or null when the text is
    // unreadable or User is missing (nothing read) or a level of path is
    // missing (User fields read).
    QDomElement openUserReply(const QString &reply, QDomDocument &document, std::initializer_list<const char *> path);
};
