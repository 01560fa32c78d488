// The encoding of an outside document; the contract is in zepXmlEncoding.h.
#include "zepXmlEncoding.h"

#include <QTextCodec>

namespace {

const QString kDeclarationStart = QStringLiteral("<?xml");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The width and the byte-order mark the first four bytes show (fewer only
// at the end of the document). XML's own table: a mark, or the zero bytes
// around the first "<" of a document in UTF-16 or UTF-32.
zepXmlEncoding::Choice widthOf(QByteArrayView head)
{
    using Width = zepXmlEncoding::Width;
    zepXmlEncoding::Choice choice;
    const auto at = [&head](qsizetype i) { return i < head.size() ? int(uchar(head[i])) : -1; };
    const auto is = [&](std::initializer_list<int> bytes) {
        qsizetype i = 0;
        for (const int b : bytes) {
            if (at(i++) != b)
                return false;
        }
        return true;
    };
    const auto set = [&choice](Width width, const char *name, int mark) {
        choice.width = width;
        choice.name = name;
        choice.byteOrderMark = mark;
    };
    if (is({0xEF, 0xBB, 0xBF}))
        set(Width::Byte, "UTF-8", 3);
    else if (is({0x00, 0x00, 0xFE, 0xFF}))
        set(Width::Utf32Be, "UTF-32BE", 4);
    else if (is({0xFF, 0xFE, 0x00, 0x00}))
        set(Width::Utf32Le, "UTF-32LE", 4);
    else if (is({0xFE, 0xFF}))
        set(Width::Utf16Be, "UTF-16BE", 2);
    else if (is({0xFF, 0xFE}))
        set(Width::Utf16Le, "UTF-16LE", 2);
    else if (is({0x00, 0x00, 0x00, '<'}))
        set(Width::Utf32Be, "UTF-32BE", 0);
    else if (is({'<', 0x00, 0x00, 0x00}))
        set(Width::Utf32Le, "UTF-32LE", 0);
    else if (is({0x00, '<'}))
        set(Width::Utf16Be, "UTF-16BE", 0);
    else if (is({'<', 0x00}))
        set(Width::Utf16Le, "UTF-16LE", 0);
    else if (is({0x4C, 0x6F, 0xA7, 0x94})) {
        // "<?xm" in EBCDIC: its declaration cannot be read without it.
        choice.verdict = zepXmlEncoding::Verdict::Refused;
        choice.declared = QStringLiteral("EBCDIC");
    }
    return choice;
}

// The characters of `head` after the mark as far as markup goes: each
// unit of the width, non-ASCII ones as U+FFFD.
QString markupOf(QByteArrayView head, const zepXmlEncoding::Choice &choice)
{
    using Width = zepXmlEncoding::Width;
    const int unit = zepXmlEncoding::unitBytes(choice.width);
    const bool little = choice.width == Width::Utf16Le || choice.width == Width::Utf32Le;
    QString text;
    for (qsizetype i = choice.byteOrderMark; i + unit <= head.size(); i += unit) {
        quint32 value = 0;
        for (int b = 0; b < unit; ++b) {
            const quint32 byte = uchar(head[i + (little ? unit - 1 - b : b)]);
            value = (value << 8) | byte;
        }
        text += QChar(char16_t(value < 0x80 ? value : 0xFFFD));
    }
    return text;
}

struct Declared
{
    bool open = false;    // the text may still become, or is, a declaration
    bool closed = false;  // its "?>" was found
    qsizetype start = -1; // the encoding value, when named
    qsizetype end = -1;
};

// Reads the declaration at the start of `text`, as far as it goes.
Declared readDeclaration(QStringView text)
{
    Declared d;
    const QStringView lead = text.left(kDeclarationStart.size() + 1);
    if (lead.size() <= kDeclarationStart.size()) {
        d.open = QStringView(kDeclarationStart).startsWith(lead);
        return d;
    }
    if (!lead.startsWith(kDeclarationStart) || !isBlank(lead.back()))
        return d;
    d.open = true;
    qsizetype i = kDeclarationStart.size();
    const qsizetype size = text.size();
    // Pseudo-attributes: name = 'value', until "?>".
    while (i < size) {
        while (i < size && isBlank(text[i]))
            ++i;
        if (i < size && text[i] == u'?') {
            // Cut between "?" and ">": more bytes decide.
            if (i + 1 >= size)
                return d;
            if (text[i + 1] == u'>') {
                d.closed = true;
                return d;
            }
        }
        const qsizetype nameStart = i;
        while (i < size && text[i].isLetter())
            ++i;
        const QStringView name = text.mid(nameStart, i - nameStart);
        while (i < size && isBlank(text[i]))
            ++i;
        if (i >= size)
            return d;
        if (text[i] != u'=' || name.isEmpty()) {
            // Damage, which the parser will find: no declared name.
            d.closed = true;
            d.start = d.end = -1;
            return d;
        }
        ++i;
        while (i < size && isBlank(text[i]))
            ++i;
        if (i >= size)
            return d;
        const QChar quote = text[i];
        if (quote != u'"' && quote != u'\'') {
            d.closed = true;
            d.start = d.end = -1;
            return d;
        }
        const qsizetype valueStart = ++i;
        while (i < size && text[i] != quote)
            ++i;
        if (i >= size)
            return d;
        if (name == QLatin1String("encoding")) {
            d.start = valueStart;
            d.end = i;
        }
        ++i;
    }
    return d;
}

// The decoder's name for a declared name, with the width it needs; empty
// for a name no reader takes. Case, "-", "_" and blanks do not count.
QByteArray canonical(const QString &declared, zepXmlEncoding::Width &width)
{
    using Width = zepXmlEncoding::Width;
    QByteArray key;
    for (const QChar c : declared) {
        if (c != u'-' && c != u'_' && c != u' ')
            key += char(c.toUpper().unicode() < 0x80 ? c.toUpper().unicode() : '?');
    }
    width = Width::Byte;
    if (key == "UTF8")
        return "UTF-8";
    if (key == "USASCII" || key == "ASCII")
        return "US-ASCII";
    if (key == "LATIN1")
        return "ISO-8859-1";
    const auto number = [&key](const char *prefix, int low, int high) {
        if (!key.startsWith(prefix))
            return -1;
        bool ok = false;
        const int n = key.mid(qsizetype(qstrlen(prefix))).toInt(&ok);
        return ok && n >= low && n <= high ? n : -1;
    };
    // ISO-8859-12 was never made.
    if (const int n = number("ISO8859", 1, 16); n > 0 && n != 12)
        return "ISO-8859-" + QByteArray::number(n);
    if (const int n = number("WINDOWS", 1250, 1258); n > 0)
        return "windows-" + QByteArray::number(n);
    if (const int n = number("CP", 1250, 1258); n > 0)
        return "windows-" + QByteArray::number(n);
    if (key == "SHIFTJIS" || key == "SJIS" || key == "MSKANJI" || key == "CSSHIFTJIS")
        return "Shift_JIS";
    if (key == "GB18030")
        return "GB18030";
    if (key == "UTF16" || key == "UTF16LE" || key == "UTF16BE") {
        width = Width::Utf16Le;
        return "UTF-16";
    }
    if (key == "UTF32" || key == "UTF32LE" || key == "UTF32BE") {
        width = Width::Utf32Le;
        return "UTF-32";
    }
    return QByteArray();
}

} // namespace

int zepXmlEncoding::unitBytes(Width width)
{
    switch (width) {
    case Width::Byte:
        break;
    case Width::Utf16Le:
    case Width::Utf16Be:
        return 2;
    case Width::Utf32Le:
    case Width::Utf32Be:
        return 4;
    }
    return 1;
}

std::optional<zepXmlEncoding::Choice> zepXmlEncoding::choose(QByteArrayView head, bool ended)
{
    const bool whole = ended || head.size() >= kHeadBytes;
    if (head.size() < 4 && !whole)
        return std::nullopt;
    head = head.first(qMin(head.size(), kHeadBytes));
    Choice choice = widthOf(head);
    if (choice.verdict != Verdict::Taken)
        return choice;
    const QString markup = markupOf(head, choice);
    const Declared declared = readDeclaration(markup);
    if (declared.open && !declared.closed && !whole)
        return std::nullopt;
    if (!declared.closed || declared.start < 0)
        return choice;
    choice.declared = markup.mid(declared.start, declared.end - declared.start);
    Width width = Width::Byte;
    const QByteArray name = canonical(choice.declared, width);
    if (name.isEmpty()) {
        choice.verdict = Verdict::Refused;
        return choice;
    }
    const bool wide16 = choice.width == Width::Utf16Le || choice.width == Width::Utf16Be;
    const bool wide32 = choice.width == Width::Utf32Le || choice.width == Width::Utf32Be;
    const bool fits = width == Width::Byte ? choice.width == Width::Byte : width == Width::Utf16Le ? wide16 : wide32;
    if (!fits) {
        choice.verdict = Verdict::Mismatch;
        return choice;
    }
    // The bytes tell the byte order of the wide ones.
    if (width == Width::Byte) {
        choice.name = name;
        choice.multiByte = name == "Shift_JIS" || name == "GB18030";
    }
    return choice;
}

bool zepXmlEncoding::declaredName(QStringView text, qsizetype &start, qsizetype &end)
{
    const Declared declared = readDeclaration(text.left(kHeadBytes));
    if (!declared.closed || declared.start < 0)
        return false;
    start = declared.start;
    end = declared.end;
    return true;
}

QString zepXmlEncoding::refusalText(const Choice &choice)
{
    switch (choice.verdict) {
    case Verdict::Taken:
        break;
    case Verdict::Refused:
        return QStringLiteral("the document's encoding \"%1\" is not read").arg(choice.declared);
    case Verdict::Mismatch:
        return QStringLiteral("the document declares the encoding \"%1\", which its bytes are not in")
            .arg(choice.declared);
    }
    return QString();
}

QString zepXmlEncoding::undecodableText(const Choice &choice)
{
    return QStringLiteral("the document holds bytes that its encoding (%1) cannot carry")
        .arg(QString::fromLatin1(choice.name));
}

std::optional<zepXmlEncoding::Choice> zepXmlEncoding::named(const QByteArray &name)
{
    std::optional<Choice> choice = choose("<?xml version='1.0' encoding='" + name + "'?>", true);
    if (!choice || choice->verdict != Verdict::Taken)
        return std::nullopt;
    choice->declared.clear();
    return choice;
}

namespace {

// The codec of a taken choice: Qt's own for the Unicode forms and Latin-1.
QTextCodec *codecOf(const zepXmlEncoding::Choice &choice)
{
    return QTextCodec::codecForName(choice.name);
}

bool isNative(const QByteArray &name)
{
    return name == "UTF-8" || name == "ISO-8859-1" || name.startsWith("UTF-16") || name.startsWith("UTF-32");
}

const QChar kReplacement(0xFFFD);

} // namespace

zepXmlEncoding::Decoder::Decoder(const Choice &choice)
    : m_Codec(codecOf(choice))
    , m_Native(isNative(choice.name))
    , m_MultiByte(choice.multiByte)
    , m_Utf32(choice.name.startsWith("UTF-32"))
    , m_Little(choice.name.endsWith("LE"))
{
    if (!m_Codec) {
        m_Failed = true;
        return;
    }
    // A mark after the one the caller dropped is a character of the text.
    m_Decoder = std::make_unique<QTextDecoder>(m_Codec, QTextCodec::IgnoreHeader);
    if (!m_Native && m_Codec->canEncode(kReplacement))
        m_Replacement = m_Codec->fromUnicode(QString(kReplacement));
}

zepXmlEncoding::Decoder::~Decoder() = default;

QString zepXmlEncoding::Decoder::decode(QByteArrayView bytes, bool last)
{
    if (m_Failed)
        return QString();
    QString text = m_Decoder->toUnicode(bytes.data(), int(bytes.size()));
    if (last && m_MultiByte) {
        // The codec keeps a character the end cut and never says so: a line
        // end after it makes it come out, as damage.
        text += m_Decoder->toUnicode("\n", 1);
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
    }
    if (m_Utf32) {
        // No unit past U+10FFFF, none a surrogate: Qt's decoder makes
        // characters of those too.
        m_Unit += bytes.toByteArray();
        const qsizetype whole = m_Unit.size() - m_Unit.size() % 4;
        for (qsizetype i = 0; i < whole && !m_Failed; i += 4) {
            quint32 unit = 0;
            for (int b = 0; b < 4; ++b)
                unit = (unit << 8) | uchar(m_Unit[i + (m_Little ? 3 - b : b)]);
            m_Failed = unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF);
        }
        m_Unit.remove(0, whole);
    }
    // Every surrogate in its pair, also across blocks.
    for (qsizetype i = 0; i < text.size() && !m_Failed; ++i) {
        const QChar c = text.at(i);
        if (m_High)
            m_Failed = !c.isLowSurrogate();
        else
            m_Failed = c.isLowSurrogate();
        m_High = !m_Failed && !m_High && c.isHighSurrogate();
    }
    m_Failed = m_Failed || (last && m_High);
    if (m_Native) {
        m_Failed = m_Failed || m_Decoder->hasFailure() || (last && m_Decoder->needsMoreData());
    } else {
        // Bytes it cannot decode come out as U+FFFD; so does the encoding's
        // own form of that character, which is text.
        if (!m_Replacement.isEmpty()) {
            const QByteArray seen = m_Tail + bytes.toByteArray();
            for (qsizetype at = seen.indexOf(m_Replacement); at >= 0; at = seen.indexOf(m_Replacement, at + 1))
                ++m_Replacements;
            m_Tail = seen.right(m_Replacement.size() - 1);
        }
        m_Replacements -= text.count(kReplacement);
        m_Failed = m_Failed || m_Replacements < 0;
    }
    return m_Failed ? QString() : text;
}

bool zepXmlEncoding::decode(QByteArrayView bytes, const Choice &choice, QString &text)
{
    Decoder decoder(choice);
    text = decoder.decode(bytes.sliced(qMin<qsizetype>(choice.byteOrderMark, bytes.size())), true);
    if (decoder.failed())
        text.clear();
    return !decoder.failed();
}

bool zepXmlEncoding::encode(QStringView text, const Choice &choice, QByteArray &bytes, QString *missing)
{
    bytes.clear();
    QTextCodec *codec = codecOf(choice);
    if (!codec)
        return false;
    // No mark of the codec's own: the document's, when it had one.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    if (choice.byteOrderMark > 0) {
        const QChar mark(0xFEFF);
        bytes = codec->fromUnicode(&mark, 1, &state);
    }
    bytes += codec->fromUnicode(text.data(), int(text.size()), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return true;
    bytes.clear();
    if (missing) {
        missing->clear();
        for (qsizetype i = 0; i < text.size() && missing->isEmpty(); ++i) {
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, length).toString();
            if (!codec->canEncode(character))
                *missing = character;
            i += length - 1;
        }
    }
    return false;
}
