// The encoding of an outside document; the contract is in zepXmlEncoding.h.
#include "zepXmlEncoding.h"

#include "zwIconv.h"

#include <QTextCodec>

#include <string>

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

// Every encoding a document may declare, by the names it may go by. The
// names are compared as canonical() keys them: upper case, without "-",
// "_" and blanks.
struct Known
{
    const char *name; // as decoders, iconv, libxml2 and messages name it
    zepXmlEncoding::Width width; // Byte; Utf16Le and Utf32Le stand for either order
    bool multiByte;              // see Choice::multiByte
    const char *keys;            // the keyed names, separated by blanks
};
using W = zepXmlEncoding::Width;
const Known kEncodings[] = {
    {"UTF-8", W::Byte, false, "UTF8"},
    {"US-ASCII", W::Byte, false, "USASCII ASCII"},
    {"ISO-8859-1", W::Byte, false, "ISO88591 LATIN1 L1"},
    {"ISO-8859-2", W::Byte, false, "ISO88592 LATIN2 L2"},
    {"ISO-8859-3", W::Byte, false, "ISO88593 LATIN3 L3"},
    {"ISO-8859-4", W::Byte, false, "ISO88594 LATIN4 L4"},
    {"ISO-8859-5", W::Byte, false, "ISO88595 CYRILLIC"},
    {"ISO-8859-6", W::Byte, false, "ISO88596 ARABIC"},
    {"ISO-8859-7", W::Byte, false, "ISO88597 GREEK"},
    {"ISO-8859-8", W::Byte, false, "ISO88598 HEBREW"},
    {"ISO-8859-9", W::Byte, false, "ISO88599 LATIN5 L5"},
    {"ISO-8859-10", W::Byte, false, "ISO885910 LATIN6 L6"},
    {"ISO-8859-11", W::Byte, false, "ISO885911"},
    // ISO-8859-12 was never made.
    {"ISO-8859-13", W::Byte, false, "ISO885913 LATIN7 L7"},
    {"ISO-8859-14", W::Byte, false, "ISO885914 LATIN8 L8"},
    {"ISO-8859-15", W::Byte, false, "ISO885915 LATIN9 L9"},
    {"ISO-8859-16", W::Byte, false, "ISO885916 LATIN10 L10"},
    {"windows-874", W::Byte, false, "WINDOWS874 CP874"},
    {"windows-1250", W::Byte, false, "WINDOWS1250 CP1250"},
    {"windows-1251", W::Byte, false, "WINDOWS1251 CP1251"},
    {"windows-1252", W::Byte, false, "WINDOWS1252 CP1252"},
    {"windows-1253", W::Byte, false, "WINDOWS1253 CP1253"},
    {"windows-1254", W::Byte, false, "WINDOWS1254 CP1254"},
    {"windows-1255", W::Byte, false, "WINDOWS1255 CP1255"},
    {"windows-1256", W::Byte, false, "WINDOWS1256 CP1256"},
    {"windows-1257", W::Byte, false, "WINDOWS1257 CP1257"},
    {"windows-1258", W::Byte, false, "WINDOWS1258 CP1258"},
    {"TIS-620", W::Byte, false, "TIS620"},
    {"KOI8-R", W::Byte, false, "KOI8R"},
    {"KOI8-U", W::Byte, false, "KOI8U"},
    {"IBM866", W::Byte, false, "IBM866 CP866"},
    {"IBM850", W::Byte, false, "IBM850 CP850"},
    {"EUC-JP", W::Byte, false, "EUCJP"},
    {"EUC-KR", W::Byte, false, "EUCKR"},
    {"GB2312", W::Byte, false, "GB2312 EUCCN"},
    {"Shift_JIS", W::Byte, true, "SHIFTJIS SJIS MSKANJI CSSHIFTJIS"},
    {"windows-31j", W::Byte, true, "WINDOWS31J CP932 MS932"},
    {"GBK", W::Byte, true, "GBK CP936"},
    {"GB18030", W::Byte, true, "GB18030"},
    {"Big5", W::Byte, true, "BIG5 CSBIG5"},
    {"Big5-HKSCS", W::Byte, true, "BIG5HKSCS"},
    {"CP949", W::Byte, true, "CP949 UHC"},
    {"ISO-2022-JP", W::Byte, true, "ISO2022JP CSISO2022JP"},
    {"UTF-16", W::Utf16Le, false, "UTF16 UTF16LE UTF16BE"},
    {"UTF-32", W::Utf32Le, false, "UTF32 UTF32LE UTF32BE"},
};

// The row of a declared name; none for a name no reader takes.
const Known *canonical(const QString &declared)
{
    QByteArray key;
    for (const QChar c : declared) {
        if (c != u'-' && c != u'_' && c != u' ')
            key += char(c.toUpper().unicode() < 0x80 ? c.toUpper().unicode() : '?');
    }
    if (key.isEmpty())
        return nullptr;
    for (const Known &known : kEncodings) {
        for (const QByteArray &name : QByteArray(known.keys).split(' ')) {
            if (name == key)
                return &known;
        }
    }
    return nullptr;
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
    const Known *known = canonical(choice.declared);
    if (!known) {
        choice.verdict = Verdict::Refused;
        return choice;
    }
    const bool wide16 = choice.width == Width::Utf16Le || choice.width == Width::Utf16Be;
    const bool wide32 = choice.width == Width::Utf32Le || choice.width == Width::Utf32Be;
    const bool fits = known->width == Width::Byte      ? choice.width == Width::Byte
                      : known->width == Width::Utf16Le ? wide16
                                                       : wide32;
    if (!fits) {
        choice.verdict = Verdict::Mismatch;
        return choice;
    }
    // The bytes tell the byte order of the wide ones.
    if (known->width == Width::Byte) {
        choice.name = known->name;
        choice.multiByte = known->multiByte;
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

// The Unicode forms, which Qt converts itself and which hold every
// character; the platform converts the others.
bool isUnicode(const QByteArray &name)
{
    return name == "UTF-8" || name.startsWith("UTF-16") || name.startsWith("UTF-32");
}

QTextCodec *unicodeCodec(const zepXmlEncoding::Choice &choice)
{
    return isUnicode(choice.name) ? QTextCodec::codecForName(choice.name) : nullptr;
}

// The code point whose UTF-8 form starts at `at` (whole: the text came
// from a QString), and its length there.
char32_t codePointAt(const QByteArray &utf8, qsizetype at, int &length)
{
    const uchar lead = uchar(utf8.at(at));
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const QList<uint> code = QString::fromUtf8(utf8.constData() + at, length).toUcs4();
    return code.isEmpty() ? char32_t(0xFFFD) : char32_t(code.first());
}

QString characterText(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// The first lone surrogate of `text`, or -1.
qsizetype loneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

} // namespace

zepXmlEncoding::Decoder::Decoder(const Choice &choice)
    : m_Utf32(choice.name.startsWith("UTF-32"))
    , m_Little(choice.name.endsWith("LE"))
{
    if (QTextCodec *codec = unicodeCodec(choice)) {
        // A mark after the one the caller dropped is a character of the text.
        m_Decoder = std::make_unique<QTextDecoder>(codec, QTextCodec::IgnoreHeader);
        return;
    }
    m_Iconv = std::make_unique<zwIconv>("UTF-8", choice.name.constData());
    m_Failed = !m_Iconv->isOpen();
}

zepXmlEncoding::Decoder::~Decoder() = default;

QString zepXmlEncoding::Decoder::decode(QByteArrayView bytes, bool last)
{
    if (m_Failed)
        return QString();
    if (m_Iconv) {
        // The platform's bytes are whole characters, in UTF-8; a character
        // a block cut waits for the next.
        m_Pending += bytes.toByteArray();
        std::string out;
        std::size_t used = 0;
        const zwIconv::Result result = m_Iconv->convert(m_Pending.constData(), size_t(m_Pending.size()), out, used);
        m_Pending.remove(0, qsizetype(used));
        m_Failed = result == zwIconv::Result::Invalid || (last && !m_Pending.isEmpty());
        return m_Failed ? QString() : QString::fromUtf8(out.data(), qsizetype(out.size()));
    }
    QString text = m_Decoder->toUnicode(bytes.data(), int(bytes.size()));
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
    m_Failed = m_Failed || (last && m_High) || m_Decoder->hasFailure() || (last && m_Decoder->needsMoreData());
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

bool zepXmlEncoding::encode(QStringView text, const Choice &choice, QByteArray &bytes, QString *missing,
                            Unheld unheld)
{
    bytes.clear();
    const auto fail = [&](const QString &character) {
        bytes.clear();
        if (missing)
            *missing = character;
        return false;
    };
    // No encoding holds half a character.
    if (const qsizetype lone = loneSurrogate(text); lone >= 0)
        return fail(text.mid(lone, 1).toString());

    if (QTextCodec *codec = unicodeCodec(choice)) {
        // No mark of the codec's own: the document's, when it had one.
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        if (choice.byteOrderMark > 0) {
            const QChar mark(0xFEFF);
            bytes = codec->fromUnicode(&mark, 1, &state);
        }
        bytes += codec->fromUnicode(text.data(), int(text.size()), &state);
        return true;
    }
    zwIconv converter(choice.name.constData(), "UTF-8");
    if (!converter.isOpen())
        return fail(QString());
    // A byte encoding's mark is the one a document in bytes can have: the
    // UTF-8 one, kept as its bytes whatever the declaration chose.
    std::string out = choice.byteOrderMark > 0 ? std::string("\xEF\xBB\xBF") : std::string();
    const QByteArray utf8 = text.toUtf8();
    qsizetype at = 0;
    while (at < utf8.size()) {
        std::size_t used = 0;
        const zwIconv::Result result =
            converter.convert(utf8.constData() + at, size_t(utf8.size() - at), out, used);
        at += qsizetype(used);
        if (result == zwIconv::Result::Done)
            break;
        int length = 1;
        const char32_t code = codePointAt(utf8, at, length);
        if (unheld == Unheld::Fail)
            return fail(characterText(code));
        // In the text's current shift state, as any ASCII of it.
        const QByteArray reference = "&#x" + QByteArray::number(quint32(code), 16).toUpper() + ';';
        std::size_t taken = 0;
        if (converter.convert(reference.constData(), size_t(reference.size()), out, taken) != zwIconv::Result::Done)
            return fail(characterText(code));
        at += length;
    }
    converter.finish(out);
    bytes = QByteArray(out.data(), qsizetype(out.size()));
    return true;
}

QString zepXmlEncoding::referenced(QStringView text, const Choice &choice)
{
    QByteArray bytes;
    QString back;
    Choice plain = choice;
    plain.byteOrderMark = 0;
    if (!encode(text, plain, bytes, nullptr, Unheld::Reference) || !decode(bytes, plain, back))
        return text.toString();
    return back;
}

qsizetype zepXmlEncoding::nonXmlCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!isXmlUnit(c))
            return i;
    }
    return -1;
}
