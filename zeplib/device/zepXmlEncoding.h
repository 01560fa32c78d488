// zepXmlEncoding: the encoding in which a byte document from outside is
// read, decided once from its first bytes (a byte-order mark, the form of
// its first "<", its XML declaration), so that the XML guard (zepXmlGuard)
// checks the very characters its parser is then made to read; and the one
// decoder and encoder every reader and writer of such a document uses, so
// that a file written back reads as it was.
//
// Taken are the encodings of one table (kEncodings in the source), each by
// the names a declaration may give it: UTF-8 (the default) and US-ASCII;
// ISO-8859-1 to -16, windows-874 and windows-1250 to -1258, TIS-620,
// KOI8-R, KOI8-U, IBM866 and IBM850, whose markup characters are the ASCII
// bytes themselves, so the guard checks them byte by byte (and so do
// EUC-JP, EUC-KR and GB2312, whose every byte of a character past ASCII is
// past ASCII too); Shift_JIS, windows-31j, GBK, GB18030, Big5,
// Big5-HKSCS, CP949 and ISO-2022-JP, whose later bytes of a character (or
// shift state) may look like ASCII, so the guard checks their decoded
// characters; and UTF-16 and UTF-32 in either byte order, which it checks
// unit by unit. Any other encoding a declaration names (EBCDIC, UTF-7, ...)
// is refused with its name, and so is one whose width is not that of the
// bytes (a UTF-16 document declaring ISO-8859-1). Within one width the
// declaration chooses (a UTF-8 byte-order mark before a windows-1252
// declaration gives windows-1252, as libxml2 reads it; a rewrite keeps the
// mark's bytes).
//
// The Unicode forms are converted by Qt; every other one by the platform's
// iconv (zwIconv), through which libxml2 and the iconv program read the
// same bytes, so a document reads here as they read it.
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

class QTextDecoder;
class zwIconv;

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
        // The name decoders, iconv and libxml2 know it by: "UTF-8",
        // "US-ASCII", "ISO-8859-1", "windows-1252", "KOI8-R", "UTF-16LE",
        // "UTF-32BE", ...
        QByteArray name = "UTF-8";
        // The declaration's name as written ("EBCDIC" for bytes in that
        // form); empty without a declaration.
        QString declared;
        // Bytes of the byte-order mark, which the parser is not given.
        int byteOrderMark = 0;
        // Width Byte, but a character's later bytes may be ASCII ones
        // (Shift_JIS, Big5, a shift state of ISO-2022-JP): only decoded
        // characters can be checked.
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
        // The Unicode forms: Qt's own decoder, which counts what it cannot
        // decode.
        std::unique_ptr<QTextDecoder> m_Decoder;
        // Every other encoding: the platform's, and the bytes of a
        // character the block before cut.
        std::unique_ptr<zwIconv> m_Iconv;
        QByteArray m_Pending;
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
    // What encode() does with a character the encoding cannot hold.
    enum class Unheld {
        Fail,      // the whole text fails
        Reference, // written as a character reference ("&#x1F600;"), which
                   // every XML reader reads as the character itself; for
                   // text where markup takes one (element and attribute
                   // values)
    };
    // `text` in the encoding of `choice`, with its byte-order mark when the
    // document had one (the bytes it had: a UTF-8 mark before another byte
    // encoding stays a UTF-8 mark). False, with the first character it
    // cannot hold in `missing`, when the encoding cannot hold a character
    // and `unheld` is Fail, or the text holds a lone surrogate (no encoding
    // holds one).
    static bool encode(QStringView text, const Choice &choice, QByteArray &bytes, QString *missing = nullptr,
                       Unheld unheld = Unheld::Fail);
    // `text` with every character the encoding of `choice` cannot hold
    // written as a character reference: a document text that stays as it
    // reads once put into that encoding.
    static QString referenced(QStringView text, const Choice &choice);
    // The position of the first character of `text` an XML document cannot
    // carry at all, not even as a reference (control characters but tab and
    // line ends, U+FFFE, U+FFFF, lone surrogates); -1 when there is none.
    static qsizetype nonXmlCharacter(QStringView text);
    // Whether XML can carry the UTF-16 unit `unit` as a character of its
    // own; a surrogate it cannot (only a pair is a character: the caller's
    // to see). The one rule of what XML carries.
    static constexpr bool isXmlUnit(char16_t unit)
    {
        return unit == 0x09 || unit == 0x0A || unit == 0x0D || (unit >= 0x20 && unit <= 0xD7FF)
               || (unit >= 0xE000 && unit <= 0xFFFD);
    }
};
