// The outside-XML check; the contract is in zepXmlGuard.h.
#include "zepXmlGuard.h"

#include <iterator>
#include <type_traits>
#include <utility>

namespace {

const QString kComment = QStringLiteral("!--");
const QString kCData = QStringLiteral("![CDATA[");
const QString kDocType = QStringLiteral("!DOCTYPE");
// "!NOTATION", the longest keyword of a declaration, and the blank after it.
constexpr qsizetype kLongestLead = 10;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isQuote(char16_t c)
{
    return c == u'"' || c == u'\'';
}

bool isUpperLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

} // namespace

zepXmlGuard::Refusal zepXmlGuard::feed(QByteArrayView bytes)
{
    if (m_Refusal != Refusal::None)
        return m_Refusal;
    if (m_Encoding)
        return scanBytes(bytes);
    m_Head.append(bytes);
    m_Encoding = zepXmlEncoding::choose(m_Head, false);
    return m_Encoding ? begin() : m_Refusal;
}

zepXmlGuard::Refusal zepXmlGuard::feed(QStringView text)
{
    return run(text.utf16(), text.size());
}

void zepXmlGuard::useEncoding(const zepXmlEncoding::Choice &choice)
{
    m_Encoding = choice;
    begin();
}

zepXmlGuard::Refusal zepXmlGuard::finish()
{
    if (m_Refusal == Refusal::None && !m_Encoding) {
        m_Encoding = zepXmlEncoding::choose(m_Head, true);
        return begin();
    }
    return m_Refusal;
}

// The encoding is chosen: what was held back is scanned in it.
zepXmlGuard::Refusal zepXmlGuard::begin()
{
    const QByteArray head = std::exchange(m_Head, QByteArray());
    if (m_Encoding->verdict != zepXmlEncoding::Verdict::Taken) {
        m_Refusal = Refusal::Encoding;
        return m_Refusal;
    }
    return scanBytes(head);
}

zepXmlGuard::Refusal zepXmlGuard::scanBytes(QByteArrayView bytes)
{
    using Width = zepXmlEncoding::Width;
    const Width width = m_Encoding->width;
    if (m_Encoding->multiByte) {
        // A character's later bytes may look like markup: its characters
        // are checked. Where they stop decoding the parser stops too.
        if (!m_Decoder)
            m_Decoder = std::make_unique<zepXmlEncoding::Decoder>(*m_Encoding);
        const QString text = m_Decoder->decode(bytes, false);
        if (m_Decoder->failed())
            m_State = State::Done;
        return run(text.utf16(), text.size());
    }
    // Every markup character is an ASCII byte of its own.
    if (width == Width::Byte)
        return run(bytes.data(), bytes.size());
    const int unit = zepXmlEncoding::unitBytes(width);
    const bool little = width == Width::Utf16Le || width == Width::Utf32Le;
    // Units put together a few bytes at a time, in small runs; a UTF-32
    // unit past the 16 bits is no markup.
    char16_t units[512];
    qsizetype count = 0;
    for (qsizetype i = 0; i < bytes.size() && m_Refusal == Refusal::None; ++i) {
        m_Unit[m_UnitBytes++] = bytes[i];
        if (m_UnitBytes < unit)
            continue;
        m_UnitBytes = 0;
        quint32 value = 0;
        for (int b = 0; b < unit; ++b)
            value = (value << 8) | uchar(m_Unit[little ? unit - 1 - b : b]);
        units[count++] = value > 0xFFFF ? u'\uFFFD' : char16_t(value);
        if (count == qsizetype(std::size(units))) {
            run(units, count);
            count = 0;
        }
    }
    return run(units, count);
}

zepXmlGuard::Refusal zepXmlGuard::check(QByteArrayView bytes, Nesting nesting, DocumentTypes types)
{
    zepXmlGuard guard(types, nesting);
    guard.feed(bytes);
    return guard.finish();
}

zepXmlGuard::Refusal zepXmlGuard::check(QStringView text, Nesting nesting, DocumentTypes types)
{
    return zepXmlGuard(types, nesting).feed(text);
}

QString zepXmlGuard::describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::Encoding:
        return QStringLiteral("the document's encoding is not read");
    case Refusal::DocumentType:
        return QStringLiteral("the document declares a document type");
    case Refusal::Entity:
        return QStringLiteral("the document type declares or uses an entity");
    case Refusal::Declarations:
        return QStringLiteral("the document type declares elements, attributes or notations");
    case Refusal::TooManyAttributes:
        return QStringLiteral("an element has more than %1 attributes").arg(kMaxAttributes);
    case Refusal::TooManyDefaults:
        return QStringLiteral("the document type declares more than %1 attribute defaults for one element")
            .arg(kMaxAttributes);
    case Refusal::TooDeep:
        return QStringLiteral("elements nest deeper than %1 levels").arg(kMaxDepth);
    }
    return QString();
}

QString zepXmlGuard::reason() const
{
    if (m_Refusal == Refusal::Encoding && m_Encoding)
        return zepXmlEncoding::refusalText(*m_Encoding);
    return describe(m_Refusal);
}

bool zepXmlGuard::decode(QByteArrayView bytes, QString &text, QString &reason, Nesting nesting,
                         DocumentTypes types, zepXmlEncoding::Choice *chosen,
                         const zepXmlEncoding::Choice *undeclared)
{
    text.clear();
    zepXmlGuard guard(types, nesting);
    guard.feed(bytes);
    if (guard.finish() != Refusal::None) {
        reason = guard.reason();
        return false;
    }
    zepXmlEncoding::Choice choice = *guard.encoding();
    bool decoded = zepXmlEncoding::decode(bytes, choice, text);
    // Guarded alike: both are read byte by byte.
    if (!decoded && undeclared && choice.declared.isEmpty() && choice.byteOrderMark == 0
        && choice.width == zepXmlEncoding::Width::Byte) {
        choice = *undeclared;
        decoded = zepXmlEncoding::decode(bytes, choice, text);
    }
    if (!decoded) {
        reason = zepXmlEncoding::undecodableText(choice);
        return false;
    }
    if (chosen)
        *chosen = choice;
    reason.clear();
    return true;
}

// A comment or processing instruction the lead has begun, which goes back
// to `back` when it ends; false for other leads.
bool zepXmlGuard::openComment(char16_t c, State back)
{
    const bool comment = m_Lead == kComment;
    if (!comment && !(m_Lead.size() == 1 && c == u'?'))
        return false;
    m_State = comment ? State::Comment : State::Instruction;
    m_Return = back;
    m_Closing = 0;
    return true;
}

// One character after "<" outside the subset: decides the markup once the
// lead says which.
void zepXmlGuard::open(char16_t c)
{
    m_Lead += QChar(c);
    if (openComment(c, State::Text))
        return;
    if (m_Lead == kCData) {
        m_State = State::CData;
        m_Closing = 0;
    } else if (m_Lead == kDocType) {
        // After the root a declaration is an error the parser stops at.
        if (m_ElementSeen)
            m_State = State::Done;
        else if (m_Types == DocumentTypes::Refused)
            m_Refusal = Refusal::DocumentType;
        else
            m_State = State::DocType;
    } else if (m_Lead.size() == 1 && c == u'/') {
        m_State = State::EndTag;
    } else if (m_Lead.at(0) == QLatin1Char('!')) {
        // Still the start of one of the three, or another declaration,
        // which no parser takes in a document's content or prolog.
        if (!kComment.startsWith(m_Lead) && !kCData.startsWith(m_Lead) && !kDocType.startsWith(m_Lead))
            m_State = State::Done;
    } else {
        m_State = State::StartTag;
        m_ElementSeen = true;
        m_Attributes = 0;
        m_Slash = false;
        // The first character is the name's (or damage the parser stops at).
        if (c == u'>' || c == u'<' || isQuote(c) || c == u'=') {
            m_State = State::Done;
            return;
        }
        // The name is kept only while it may still be one with defaults.
        m_Naming = m_LongestName > 0;
        if (m_Naming)
            m_Name = QChar(c);
    }
}

// One character after "<" in the internal subset.
void zepXmlGuard::openInSubset(char16_t c)
{
    m_Lead += QChar(c);
    if (openComment(c, State::Subset))
        return;
    if (m_Lead.at(0) != QLatin1Char('!') || m_Lead.size() > kLongestLead) {
        m_State = State::Done;
        return;
    }
    if (kComment.startsWith(m_Lead) || (m_Lead.size() > 1 && isUpperLetter(c)))
        return;
    // The keyword ended; a blank must follow it.
    const QStringView keyword = QStringView(m_Lead).mid(1, m_Lead.size() - 2);
    const bool entity = keyword == QLatin1String("ENTITY");
    const bool list = keyword == QLatin1String("ATTLIST");
    if (!isBlank(c) || !(entity || list || keyword == QLatin1String("ELEMENT") || keyword == QLatin1String("NOTATION"))) {
        m_State = State::Done;
        return;
    }
    if (m_Types != DocumentTypes::Allowed) {
        m_Refusal = entity ? Refusal::Entity : Refusal::Declarations;
        return;
    }
    m_Name.clear();
    m_Counted = nullptr;
    m_State = list ? State::ListName : State::Declaration;
}

void zepXmlGuard::literal(char16_t quote, State after)
{
    m_Quote = quote;
    m_AfterLiteral = after;
    m_State = State::Literal;
}

void zepXmlGuard::inDeclaration(char16_t c)
{
    if (isQuote(c)) {
        literal(c, State::Declaration);
        if (m_Counted && ++*m_Counted > kMaxAttributes)
            m_Refusal = Refusal::TooManyDefaults;
    } else if (c == u'>') {
        m_State = State::Subset;
        m_Counted = nullptr;
    } else if (c == u'<') {
        m_State = State::Done;
    }
}

void zepXmlGuard::nameEnded()
{
    m_Naming = false;
    const auto found = m_Defaults.constFind(m_Name);
    if (found != m_Defaults.cend()) {
        m_Attributes += *found;
        if (m_Attributes > kMaxAttributes)
            m_Refusal = Refusal::TooManyAttributes;
    }
}

Q_ALWAYS_INLINE void zepXmlGuard::step(char16_t c)
{
    switch (m_State) {
    case State::Text:
        if (c == u'<') {
            m_State = State::Open;
            m_Lead.clear();
        }
        break;
    case State::Open:
        open(c);
        break;
    case State::StartTag:
        if (m_Naming) {
            if (!isBlank(c) && c != u'/' && c != u'>' && c != u'=' && !isQuote(c) && c != u'<') {
                m_Name += QChar(c);
                // Longer than any name with defaults: none can match.
                if (m_Name.size() > m_LongestName)
                    m_Naming = false;
                break;
            }
            nameEnded();
            if (m_Refusal != Refusal::None)
                break;
        }
        if (c == u'>') {
            m_State = State::Text;
            // An element that is not empty stays open.
            if (!m_Slash && ++m_Depth > kMaxDepth && m_Nesting == Nesting::Bounded)
                m_Refusal = Refusal::TooDeep;
        } else if (isQuote(c)) {
            literal(c, State::StartTag);
        } else if (c == u'=') {
            if (++m_Attributes > kMaxAttributes)
                m_Refusal = Refusal::TooManyAttributes;
        } else if (c == u'<') {
            m_State = State::Done;
        }
        m_Slash = c == u'/';
        break;
    case State::Literal:
        if (c == m_Quote)
            m_State = m_AfterLiteral;
        break;
    case State::EndTag:
        if (c == u'>') {
            m_State = State::Text;
            --m_Depth;
        }
        break;
    case State::Comment:
    case State::CData: {
        const char16_t run = m_State == State::Comment ? u'-' : u']';
        if (c == u'>' && m_Closing >= 2)
            m_State = m_State == State::Comment ? m_Return : State::Text;
        else
            m_Closing = c == run ? m_Closing + 1 : 0;
        break;
    }
    case State::Instruction:
        if (c == u'>' && m_Closing == 1)
            m_State = m_Return;
        else
            m_Closing = c == u'?' ? 1 : 0;
        break;
    case State::DocType:
        if (isQuote(c)) {
            literal(c, State::DocType);
        } else if (c == u'[') {
            m_State = State::Subset;
        } else if (c == u'>') {
            m_State = State::Text;
        }
        break;
    case State::Subset:
        if (c == u'<') {
            m_State = State::SubsetOpen;
            m_Lead.clear();
        } else if (c == u']') {
            m_State = State::DocType;
        } else if (c == u'%' && m_Types != DocumentTypes::Allowed) {
            m_Refusal = Refusal::Entity;
        } else if (!isBlank(c)) {
            // A parameter entity, which the .abx parser refuses, or damage.
            m_State = State::Done;
        }
        break;
    case State::SubsetOpen:
        openInSubset(c);
        break;
    case State::ListName:
        if (!isBlank(c) && c != u'>' && !isQuote(c)) {
            m_Name += QChar(c);
        } else if (!m_Name.isEmpty() || !isBlank(c)) {
            // Each literal of the list is a default of the element's.
            m_Counted = &m_Defaults[m_Name];
            m_LongestName = qMax(m_LongestName, m_Name.size());
            m_State = State::Declaration;
            inDeclaration(c);
        }
        break;
    case State::Declaration:
        inDeclaration(c);
        break;
    case State::Done:
        break;
    }
}

template <typename Char>
zepXmlGuard::Refusal zepXmlGuard::run(const Char *data, qsizetype size)
{
    const auto at = [data](qsizetype i) { return char16_t(static_cast<std::make_unsigned_t<Char>>(data[i])); };
    for (qsizetype i = 0; i < size && m_Refusal == Refusal::None && m_State != State::Done; ++i) {
        // Text and literals, most of any document, are passed over in place
        // up to the one character that ends them.
        if (m_State == State::Text || m_State == State::Literal) {
            const char16_t end = m_State == State::Text ? u'<' : m_Quote;
            while (i < size && at(i) != end)
                ++i;
            if (i == size)
                break;
        }
        step(at(i));
    }
    return m_Refusal;
}
