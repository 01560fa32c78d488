// zepXmlEncoding: the encoding in which a byte document from outside is
// read, decided once from its first bytes (a byte-order mark, the form of
// its first "<", its XML declaration), so that the XML guard (zepXmlGuard)
// checks the very characters its parser is then made to read; and the one
// decoder and encoder every reader and writer of such a document uses
// (Core5Compat's QTextCodec), so that a file written back reads as it was.
//
// Taken are the encodings whose markup characters are the ASCII bytes
// themselves: UTF-8 (the default), US-ASCII, ISO-8859-1 to -16 and
// windows-1250 to -1258, which the guard checks byte by byte; Shift_JIS and
// GB18030, whose later bytes of a character may look like ASCII, so the
// guard checks their decoded characters; and UTF-16 and UTF-32 in either
// byte order, which it checks unit by unit. Any other encoding a
// declaration names (EBCDIC, UTF-7, ...) is refused with its name, and so
// is one whose width is not that of the bytes (a UTF-16 document declaring
// ISO-8859-1). Within one width the declaration chooses (a UTF-8
// byte-order mark before a windows-1252 declaration gives windows-1252, as
// parsers always read it).
//
// choose() never answers for a start that more bytes could change: a
// prefix of a document gets no answer, or the answer the whole one gets.
//
// Plain functions and a decoder object, no shared state; one thread per
// decoder.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QTextCodec;
class QTextDecoder;

class zepXmlEncoding
{
public:
    enum class Width { Byte, Utf16Le, Utf16Be, Utf32Le, Utf32Be };
    enum class Verdict {
        Taken,     // `name` is the encoding to read in
        Refused,   // `declared` names an encoding no reader takes
        Mismatch,  // `declared` names an encoding of another width
    };
    struct Choice
    {
        Verdict verdict = Verdict::Taken;
        Width width = Width::Byte;
        // The name decoders know it by: "UTF-8", "US-ASCII", "ISO-8859-1",
        // "windows-1252", "UTF-16LE", "UTF-32BE", ...
        QByteArray name = "UTF-8";
        // The declaration's name as written ("EBCDIC" for bytes in that
        // form); empty without a declaration.
        QString declared;
        // Bytes of the byte-order mark, which the parser is not given.
        int byteOrderMark = 0;
        // Width Byte, but a character's later bytes may be ASCII ones
        // (Shift_JIS, GB18030): only decoded characters can be checked.
        bool multiByte = false;
    };

    // The bytes of one unit: 1, 2 or 4.
    static int unitBytes(Width width);

    // The most of a document's start that the choice looks at: a longer
    // declaration counts as none (the parser is told to ignore it anyway).
    static constexpr qsizetype kHeadBytes = 4096;

    // The choice for a document that begins with `head`. Empty while more
    // bytes could change it: `head` shorter than kHeadBytes, its
    // declaration not yet closed, and `ended` false (the document goes on).
    static std::optional<Choice> choose(QByteArrayView head, bool ended);

    // Where the value of the declaration's encoding pseudo-attribute stands
    // in a decoded document `text` ([start, end) in its characters); false
    // when the text opens with no declaration naming one, or one not closed
    // within kHeadBytes characters.
    static bool declaredName(QStringView text, qsizetype &start, qsizetype &end);

    // "the document's encoding "EBCDIC" is not read", "the document
    // declares the encoding "UTF-16", which its bytes are not in"; empty
    // for a choice that is taken.
    static QString refusalText(const Choice &choice);
    // "the document holds bytes that its encoding (Shift_JIS) cannot carry".
    static QString undecodableText(const Choice &choice);

    // The choice of a document in bytes that declares `name`
    // ("windows-1252", "GB18030", ...) without a mark; empty for a name
    // not taken or one of another width (UTF-16).
    static std::optional<Choice> named(const QByteArray &name);

    // The bytes after the mark, in the encoding of `choice` (taken), as
    // text: a stream decoder that keeps what a block cut. It fails (and
    // gives nothing more) on bytes the encoding cannot carry, the end cut
    // inside a character included.
    class Decoder
    {
    public:
        explicit Decoder(const Choice &choice);
        ~Decoder();
        Decoder(const Decoder &) = delete;
        Decoder &operator=(const Decoder &) = delete;
        // The characters of the next block; `last` for the final one.
        QString decode(QByteArrayView bytes, bool last);
        bool failed() const { return m_Failed; }

    private:
        QTextCodec *m_Codec = nullptr;
        std::unique_ptr<QTextDecoder> m_Decoder;
        // The form of U+FFFD in the encoding, where it has one: such bytes
        // are text, any other U+FFFD the decoder gives is damage.
        QByteArray m_Replacement;
        // Its count in the bytes so far, and the last bytes of the block
        // before (a form a block cut).
        qsizetype m_Replacements = 0;
        QByteArray m_Tail;
        // Qt's own codecs (UTF-8, -16, -32, Latin-1) count what they cannot
        // decode; the others give U+FFFD for it.
        bool m_Native = false;
        bool m_MultiByte = false;
        // Qt's UTF-32 decoder takes any unit: each is checked to be a code
        // point; the bytes of one a block cut wait here.
        bool m_Utf32 = false;
        bool m_Little = false;
        QByteArray m_Unit;
        // A high surrogate that ended the last block, waiting for its low.
        bool m_High = false;
        bool m_Failed = false;
    };
    // The whole of `bytes` (the mark included, which is dropped) decoded
    // in `choice`; false for bytes it cannot carry.
    static bool decode(QByteArrayView bytes, const Choice &choice, QString &text);
    // `text` in the encoding of `choice`, with its byte-order mark when the
    // document had one. False, with the first character it cannot hold in
    // `missing`, when the encoding cannot hold every character.
    static bool encode(QStringView text, const Choice &choice, QByteArray &bytes, QString *missing = nullptr);
};
