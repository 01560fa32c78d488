// zepXmlEncoding: the encoding in which a byte document from outside is
// read, decided once from its first bytes (a byte-order mark, the form of
// its first "<", its XML declaration), so that the XML guard (zepXmlGuard)
// checks the very characters its parser is then made to read.
//
// Taken are the encodings whose markup characters are the ASCII bytes
// themselves, which the guard checks byte by byte: UTF-8 (the default),
// US-ASCII, ISO-8859-1 to -16 and windows-1250 to -1258; and UTF-16 and
// UTF-32 in either byte order, which it checks unit by unit. Any other
// encoding a declaration names (EBCDIC, UTF-7, the multi-byte Asian sets,
// ...) is refused with its name, and so is one whose width is not that of
// the bytes (a UTF-16 document declaring ISO-8859-1). Within one width the
// declaration chooses (a UTF-8 byte-order mark before a windows-1252
// declaration gives windows-1252, as parsers always read it).
//
// Plain functions, no state.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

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
};
