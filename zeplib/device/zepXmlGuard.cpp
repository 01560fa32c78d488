// The outside-XML check; the contract is in zepXmlGuard.h.
#include "zepXmlGuard.h"

#include <iterator>
#include <type_traits>

namespace {

const QString kComment = QStringLiteral("!--");
const QString kCData = QStringLiteral("![CDATA[");
const QString kDocType = QStringLiteral("!DOCTYPE");

} // namespace

zepXmlGuard::Refusal zepXmlGuard::feed(QByteArrayView bytes)
{
    if (m_Width == Width::Unknown) {
        // The first two bytes decide, whatever blocks they come in.
        if (bytes.isEmpty())
            return m_Refusal;
        if (m_HalfUnit < 0) {
            m_HalfUnit = uchar(bytes[0]);
            bytes = bytes.sliced(1);
            if (bytes.isEmpty())
                return m_Refusal;
        }
        const uchar a = uchar(m_HalfUnit);
        const uchar b = uchar(bytes[0]);
        m_Width = Width::Byte;
        if ((a == 0xFF && b == 0xFE) || (a == '<' && b == 0))
            m_Width = Width::Utf16Le;
        else if ((a == 0xFE && b == 0xFF) || (a == 0 && b == '<'))
            m_Width = Width::Utf16Be;
        if (m_Width == Width::Byte) {
            const char first = char(a);
            m_HalfUnit = -1;
            run(&first, 1);
        }
    }
    if (m_Width == Width::Byte)
        return run(bytes.data(), bytes.size());
    // Units put together two bytes at a time, in small runs.
    char16_t units[512];
    qsizetype count = 0;
    for (qsizetype i = 0; i < bytes.size() && m_Refusal == Refusal::None; ++i) {
        if (m_HalfUnit < 0) {
            m_HalfUnit = uchar(bytes[i]);
            continue;
        }
        const uchar second = uchar(bytes[i]);
        units[count++] = m_Width == Width::Utf16Le ? char16_t(m_HalfUnit | (second << 8))
                                                   : char16_t((m_HalfUnit << 8) | second);
        m_HalfUnit = -1;
        if (count == qsizetype(std::size(units))) {
            run(units, count);
            count = 0;
        }
    }
    return run(units, count);
}

zepXmlGuard::Refusal zepXmlGuard::feed(QStringView text)
{
    return run(text.utf16(), text.size());
}

zepXmlGuard::Refusal zepXmlGuard::check(QByteArrayView bytes, Nesting nesting)
{
    return zepXmlGuard(DocumentTypes::Refused, nesting).feed(bytes);
}

zepXmlGuard::Refusal zepXmlGuard::check(QStringView text, Nesting nesting)
{
    return zepXmlGuard(DocumentTypes::Refused, nesting).feed(text);
}

QString zepXmlGuard::describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::DocumentType:
        return QStringLiteral("the document declares a document type");
    case Refusal::TooManyAttributes:
        return QStringLiteral("an element has more than %1 attributes").arg(kMaxAttributes);
    case Refusal::TooDeep:
        return QStringLiteral("elements nest deeper than %1 levels").arg(kMaxDepth);
    }
    return QString();
}

// One character after "<": decides the markup once the lead says which.
void zepXmlGuard::open(char16_t c)
{
    m_Lead += QChar(c);
    if (m_State == State::SubsetOpen) {
        // Declarations of the subset are read on as its text; only their
        // literals, comments and instructions matter.
        if (m_Lead == kComment) {
            m_State = State::Comment;
            m_Return = State::Subset;
            m_Closing = 0;
        } else if (m_Lead.size() == 1 && c == u'?') {
            m_State = State::Instruction;
            m_Return = State::Subset;
            m_Closing = 0;
        } else if (!kComment.startsWith(m_Lead)) {
            m_State = State::Subset;
            if (c == u'"' || c == u'\'') {
                m_Quote = c;
                m_State = State::SubsetQuoted;
                if (++m_SubsetLiterals > kMaxAttributes)
                    m_Refusal = Refusal::TooManyAttributes;
            }
        }
        return;
    }
    if (m_Lead == kComment) {
        m_State = State::Comment;
        m_Return = State::Text;
        m_Closing = 0;
    } else if (m_Lead == kCData) {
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
    } else if (m_Lead.size() == 1 && c == u'?') {
        m_State = State::Instruction;
        m_Return = State::Text;
        m_Closing = 0;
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
        if (c == u'>' || c == u'<' || c == u'"' || c == u'\'' || c == u'=')
            m_State = State::Done;
    }
}

template <typename Char>
zepXmlGuard::Refusal zepXmlGuard::run(const Char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size && m_Refusal == Refusal::None && m_State != State::Done; ++i) {
        const char16_t c = char16_t(static_cast<std::make_unsigned_t<Char>>(data[i]));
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
            if (c == u'>') {
                m_State = State::Text;
                // An element that is not empty stays open.
                if (!m_Slash && ++m_Depth > kMaxDepth && m_Nesting == Nesting::Bounded)
                    m_Refusal = Refusal::TooDeep;
            } else if (c == u'"' || c == u'\'') {
                m_Quote = c;
                m_State = State::Quoted;
            } else if (c == u'=') {
                if (++m_Attributes > kMaxAttributes)
                    m_Refusal = Refusal::TooManyAttributes;
            } else if (c == u'<') {
                m_State = State::Done;
            }
            m_Slash = c == u'/';
            break;
        case State::Quoted:
            if (c == m_Quote)
                m_State = State::StartTag;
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
            if (c == u'"' || c == u'\'') {
                m_Quote = c;
                m_State = State::DocTypeQuoted;
            } else if (c == u'[') {
                m_State = State::Subset;
            } else if (c == u'>') {
                m_State = State::Text;
            }
            break;
        case State::DocTypeQuoted:
            if (c == m_Quote)
                m_State = State::DocType;
            break;
        case State::Subset:
            if (c == u'"' || c == u'\'') {
                m_Quote = c;
                m_State = State::SubsetQuoted;
                if (++m_SubsetLiterals > kMaxAttributes)
                    m_Refusal = Refusal::TooManyAttributes;
            } else if (c == u'<') {
                m_State = State::SubsetOpen;
                m_Lead.clear();
            } else if (c == u']') {
                m_State = State::DocType;
            }
            break;
        case State::SubsetQuoted:
            if (c == m_Quote)
                m_State = State::Subset;
            break;
        case State::SubsetOpen:
            open(c);
            break;
        case State::Done:
            break;
        }
    }
    return m_Refusal;
}
