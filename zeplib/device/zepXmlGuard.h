// zepXmlGuard: the check every reader of an XML document from outside (a
// file from a device, a web reply) makes before its parser sees the text.
//
// Things no real document has are refused, because the parsers would
// spend memory or time on them far beyond the document's size:
//   - a document type that declares entities (once expanded they can make
//     a small file fill the memory) or other markup, where the reader takes
//     none (see DocumentTypes);
//   - an element with more than kMaxAttributes attributes, counting the
//     defaults its document type declares for it, and more than that many
//     defaults declared for one element (both Qt's stream reader and
//     libxml2 compare each attribute, and each declared default, with all
//     earlier ones, so time grows with the square of their number);
//   - for the files of a device, which are all shallow, elements nested
//     deeper than kMaxDepth (the stream reader keeps some 200 bytes per
//     open element, many times what its tag takes in the file). Replies
//     may nest deeper; their readers bound what they build themselves;
//   - bytes in an encoding the guard cannot check (zepXmlEncoding): byte
//     input is checked in the characters of the encoding zepXmlEncoding
//     chooses (decoded first where a character's later bytes may look like
//     ASCII), and its parser must then be made to read that encoding
//     (decode() does so for Qt's readers; the .abx reader names it to
//     libxml2), whatever the document's declaration says.
// The scan is a small lexer, linear in the text: it skips comments, CDATA
// sections and processing instructions, and counts the "=" outside quotes
// of each start tag. Where the text stops being well-formed the parser
// stops too, so the scan stops there as well.
//
// A guard keeps its state between feed() calls, so a document read in
// blocks is checked block by block (finish() after the last block of byte
// input); check() takes a whole text. No lock; one thread per guard.
#pragma once

#include "zepXmlEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class zepXmlGuard
{
public:
    enum class Refusal {
        None,              // nothing found; the parser may read the text
        Encoding,          // an encoding no reader takes, or one its bytes are not in
        DocumentType,      // a document type declaration, where none is taken
        Entity,            // a document type declaring an entity, where a bare one is taken
        Declarations,      // a document type declaring other markup, where a bare one is taken
        TooManyAttributes, // an element with more than kMaxAttributes, its declared defaults counted
        TooManyDefaults,   // more than kMaxAttributes defaults declared for one element
        TooDeep,           // elements nested deeper than kMaxDepth
    };
    // Far above the few attributes any element of a device file or reply has.
    static constexpr int kMaxAttributes = 64;
    // The deepest nesting a device file may have (as XMLParserBase's).
    static constexpr int kMaxDepth = 256;

    enum class DocumentTypes {
        Refused, // none at all (web replies)
        // One that declares nothing, read as if absent: no internal subset,
        // or one of comments and instructions only (device files read by
        // Qt's stream reader, which expands the entities a subset declares).
        Bare,
        // Any: the .abx reader, whose parser expands no entity other than
        // XML's five and refuses a reference to any other.
        Allowed,
    };
    enum class Nesting { Any, Bounded };
    explicit zepXmlGuard(DocumentTypes types = DocumentTypes::Refused, Nesting nesting = Nesting::Any)
        : m_Types(types)
        , m_Nesting(nesting)
    {
    }

    // Scans the next block of a document; the first refusal found stays.
    // Byte input is held back until its encoding is chosen (at most
    // zepXmlEncoding::kHeadBytes), so a short document needs finish().
    Refusal feed(QByteArrayView bytes);
    // Text input: characters already decoded, whatever a declaration says.
    Refusal feed(QStringView text);
    // For a caller that chooses the encoding from the raw start of the
    // bytes and then changes them (drops carriage returns) before its
    // parser and feed() see them; called before anything is fed.
    void useEncoding(const zepXmlEncoding::Choice &choice);
    // The byte input ended: chooses its encoding from what came, if not yet
    // chosen, and scans what was held back.
    Refusal finish();
    Refusal refusal() const { return m_Refusal; }
    // The encoding of byte input, once chosen.
    const std::optional<zepXmlEncoding::Choice> &encoding() const { return m_Encoding; }
    // The reason of the refusal as a reader reports it, with the encoding's
    // name where that is the reason; empty for None.
    QString reason() const;

    static Refusal check(QByteArrayView bytes, Nesting nesting = Nesting::Any,
                         DocumentTypes types = DocumentTypes::Refused);
    static Refusal check(QStringView text, Nesting nesting = Nesting::Any,
                         DocumentTypes types = DocumentTypes::Refused);
    // The reason as a reader reports it ("the document declares a document
    // type", ...); empty for None. Encoding names are told by reason().
    static QString describe(Refusal refusal);

    // The way a Qt reader takes a byte document: `bytes` checked and
    // decoded in the encoding chosen for them, into `text` (which, being
    // text, the reader takes whatever the declaration says), and that
    // encoding into `chosen`, for a writer that writes the document back.
    // False, with `text` empty and the reason in `reason`, for a refusal or
    // for bytes the encoding cannot carry. A byte document that neither
    // marks nor declares an encoding and is no UTF-8 is read in
    // `undeclared` where one is given (a byte encoding, checked alike).
    static bool decode(QByteArrayView bytes, QString &text, QString &reason, Nesting nesting,
                       DocumentTypes types, zepXmlEncoding::Choice *chosen = nullptr,
                       const zepXmlEncoding::Choice *undeclared = nullptr);

private:
    enum class State {
        Text,         // character data
        Open,         // after "<", deciding what follows
        StartTag,     // inside a start tag, outside quotes
        Literal,      // inside an attribute value or a literal of a declaration
        EndTag,       // inside an end tag
        Comment,      // inside "<!--"
        CData,        // inside "<![CDATA["
        Instruction,  // inside "<?"
        DocType,      // inside "<!DOCTYPE", outside its internal subset
        Subset,       // inside the internal subset "[" ... "]", between declarations
        SubsetOpen,   // after "<" in the subset, deciding what follows
        ListName,     // after "<!ATTLIST", reading the element's name
        Declaration,  // inside a declaration of the subset, outside quotes
        Done,         // past the end of what a parser would read
    };
    template <typename Char>
    Refusal run(const Char *data, qsizetype size);
    void step(char16_t c);
    void open(char16_t c);
    void openInSubset(char16_t c);
    bool openComment(char16_t c, State back);
    // One character inside a declaration of the subset, outside quotes.
    void inDeclaration(char16_t c);
    // Enters a literal closed by `quote`, then goes on in `after`.
    void literal(char16_t quote, State after);
    Refusal scanBytes(QByteArrayView bytes);
    Refusal begin();
    // The start tag's name is complete: its declared defaults count.
    void nameEnded();

    const DocumentTypes m_Types;
    const Nesting m_Nesting;
    std::optional<zepXmlEncoding::Choice> m_Encoding;
    // The characters of a multi-byte encoding.
    std::unique_ptr<zepXmlEncoding::Decoder> m_Decoder;
    // Byte input held back until its encoding is chosen.
    QByteArray m_Head;
    // The bytes of a unit (UTF-16, UTF-32) a block cut.
    char m_Unit[4] = {};
    int m_UnitBytes = 0;
    int m_Depth = 0;
    // The last character of a start tag outside quotes was "/".
    bool m_Slash = false;
    State m_State = State::Text;
    // Where a comment or processing instruction returns to, and a literal.
    State m_Return = State::Text;
    State m_AfterLiteral = State::Text;
    Refusal m_Refusal = Refusal::None;
    bool m_ElementSeen = false;
    // The characters after "<" while Open decides; never longer than
    // "![CDATA[" or "!NOTATION".
    QString m_Lead;
    char16_t m_Quote = 0;
    int m_Attributes = 0;
    // How many characters of the closing "-->", "]]>" or "?>" were seen.
    int m_Closing = 0;
    // Defaults the subset declares, by element name, and the longest name.
    QHash<QString, int> m_Defaults;
    qsizetype m_LongestName = 0;
    // The count of the element whose ATTLIST is being read (no other name
    // is added meanwhile, so it stays in place).
    int *m_Counted = nullptr;
    // The name of the ATTLIST being read or of the start tag being named.
    QString m_Name;
    bool m_Naming = false;
};
