// zepXmlGuard: the check every reader of an XML document from outside (a
// file from a device, a web reply) makes before its parser sees the text.
//
// Things no real document has are refused, because the parsers would
// spend memory or time on them far beyond the document's size:
//   - a document type declaration (its internal entities, once expanded,
//     can make a small file fill the memory);
//   - an element with more than kMaxAttributes attributes (both Qt's stream
//     reader and libxml2 compare each attribute with all earlier ones of
//     its element, so time grows with the square of their number);
//   - for the files of a device, which are all shallow, elements nested
//     deeper than kMaxDepth (the stream reader keeps some 200 bytes per
//     open element, many times what its tag takes in the file). Replies
//     may nest deeper; their readers bound what they build themselves.
// The scan is a small lexer, linear in the text: it skips comments, CDATA
// sections and processing instructions, and counts the "=" outside quotes
// of each start tag. Where the text stops being well-formed the parser
// stops too, so the scan stops there as well.
//
// A guard keeps its state between feed() calls, so a document read in
// blocks is checked block by block; check() takes a whole text. Byte input
// is taken as any ASCII-compatible encoding, or as UTF-16 when its first
// two bytes say so (a byte-order mark, or "<" beside a zero byte). No lock; one thread per guard.
// A reader whose parser never expands an entity (the .abx reader) may let
// document types through: the guard then scans past the declaration and
// its internal subset and still counts the attributes. As every attribute
// default the subset declares is added to its elements (and compared with
// the others), a subset with more than kMaxAttributes literals counts as
// an element with too many attributes.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

class zepXmlGuard
{
public:
    enum class Refusal {
        None,              // nothing found; the parser may read the text
        DocumentType,      // a document type declaration before the root
        TooManyAttributes, // an element with more than kMaxAttributes
        TooDeep,           // elements nested deeper than kMaxDepth
    };
    // Far above the few attributes any element of a device file or reply has.
    static constexpr int kMaxAttributes = 64;
    // The deepest nesting a device file may have (as XMLParserBase's).
    static constexpr int kMaxDepth = 256;

    enum class DocumentTypes { Refused, Allowed };
    enum class Nesting { Any, Bounded };
    explicit zepXmlGuard(DocumentTypes types = DocumentTypes::Refused, Nesting nesting = Nesting::Any)
        : m_Types(types)
        , m_Nesting(nesting)
    {
    }

    // Scans the next block of a document; the first refusal found stays.
    Refusal feed(QByteArrayView bytes);
    Refusal feed(QStringView text);
    Refusal refusal() const { return m_Refusal; }

    static Refusal check(QByteArrayView bytes, Nesting nesting = Nesting::Any);
    static Refusal check(QStringView text, Nesting nesting = Nesting::Any);
    // The reason as a reader reports it ("the document declares a document
    // type", ...); empty for None.
    static QString describe(Refusal refusal);

private:
    enum class State {
        Text,         // character data
        Open,         // after "<", deciding what follows
        StartTag,     // inside a start tag, outside quotes
        Quoted,       // inside an attribute value
        EndTag,       // inside an end tag
        Comment,      // inside "<!--"
        CData,        // inside "<![CDATA["
        Instruction,  // inside "<?"
        DocType,      // inside "<!DOCTYPE", outside its internal subset
        DocTypeQuoted,// inside a literal of it
        Subset,       // inside the internal subset "[" ... "]"
        SubsetQuoted, // inside a literal of a declaration there
        SubsetOpen,   // after "<" in the subset, deciding what follows
        Done,         // past the end of what a parser would read
    };
    template <typename Char>
    Refusal run(const Char *data, qsizetype size);
    void open(char16_t c);

    enum class Width { Unknown, Byte, Utf16Le, Utf16Be };
    Width m_Width = Width::Unknown;
    // The first byte of a UTF-16 unit that a block cut in two, or of the
    // input while its width is undecided.
    int m_HalfUnit = -1;
    const DocumentTypes m_Types;
    const Nesting m_Nesting;
    int m_Depth = 0;
    // The last character of a start tag outside quotes was "/".
    bool m_Slash = false;
    State m_State = State::Text;
    // Where a comment or processing instruction returns to.
    State m_Return = State::Text;
    Refusal m_Refusal = Refusal::None;
    bool m_ElementSeen = false;
    // The characters after "<" while Open decides; never longer than
    // "![CDATA[".
    QString m_Lead;
    char16_t m_Quote = 0;
    int m_Attributes = 0;
    int m_SubsetLiterals = 0;
    // How many characters of the closing "-->", "]]>" or "?>" were seen.
    int m_Closing = 0;
};
