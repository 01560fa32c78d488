// Recognising the writer's own form of an .abx book, item by item.
#include "zepAbxByteReader.h"

#include "zepAbAddress.h"
#include "zepAbItem.h"
#include "zepAbxXml.h"

#include <cstring>
#include <string_view>

namespace {

// Compares a buffered book with the literal text the writer puts out and hands each item back as a
// view of its raw bytes. open() matches the book's start; next() then looks for the end tag or one
// whole item, and on More it calls fill() and matches again from the item's first byte. A
// mismatch, a cut or a read error sets m_Other, which holds until the next successful open().
// readItem() walks the same piece lists over bytes already matched, so it checks nothing a second
// time.
constexpr qsizetype kBlock = 256 * 1024;

// Callers answer More by reading on and Mismatch by giving up, so a text that is merely cut by the
// buffer's end must come back as More.
enum class Match {
    Done,      // taken; the cursor stands after it
    Mismatch,  // not the writer's form
    More,      // the bytes so far fit, but end before it does
};

enum class Slot {
    None,
    Text,       // element content, up to the next '<'
    Attribute,  // attribute value, up to the next '"'
    Time,       // element content that must read back as the same time
};

// A literal joins the closing tag of one value to the opening of the next, which also pins down
// the line ends and indents between them. The slot names the value that follows the literal.
struct Piece
{
    std::string_view literal;
    Slot slot;
};

constexpr std::string_view kBookStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"1\">";
// Begins with the same line end as an item, so a buffer that stops right after that byte fits
// both, and next() has to read on before it can decide.
constexpr std::string_view kBookEnd = "\n</zepAddressBook>\n";

// zepAbItem::write, element by element.
constexpr Piece kItemHead[] = {
    {"\n    <AbItem type=\"", Slot::Attribute},
    {"\" active=\"", Slot::Attribute},
    {"\">\n        <name>", Slot::Text},
    {"</name>\n        <Category>", Slot::Text},
    {"</Category>\n        <Company>", Slot::Text},
    {"</Company>\n        <time>", Slot::Time},
    {"</time>\n        <sym>", Slot::Text},
    {"</sym>\n        <HomePhone>", Slot::Text},
    {"</HomePhone>\n        <WorkPhone>", Slot::Text},
    {"</WorkPhone>\n        <MobilePhone>", Slot::Text},
    {"</MobilePhone>\n        <Notes>", Slot::Text},
    {"</Notes>\n        <RouteMethod>", Slot::Text},
    {"</RouteMethod>\n        <TourInfo image_id=\"", Slot::Attribute},
    {"\" tour_id=\"", Slot::Attribute},
    {"\"/>\n        <Length>", Slot::Text},
    {"</Length>", Slot::None},
};

// zepAbAddress::write.
constexpr std::string_view kAddressStart = "\n        <AbAddress type=\"";
// The position of a slot in this list is its index in addressFields in readItem(). A piece added,
// moved or removed here needs the same change there and in zepAbAddress::write().
constexpr Piece kAddress[] = {
    {kAddressStart, Slot::Attribute},
    {"\">\n            <pos lat=\"", Slot::Attribute},
    {"\" lon=\"", Slot::Attribute},
    {"\"/>\n            <name>", Slot::Text},
    {"</name>\n            <sym>", Slot::Text},
    {"</sym>\n            <time>", Slot::Time},
    {"</time>\n            <Country>", Slot::Text},
    {"</Country>\n            <State>", Slot::Text},
    {"</State>\n            <City>", Slot::Text},
    {"</City>\n            <Settlement>", Slot::Text},
    {"</Settlement>\n            <Street>", Slot::Text},
    {"</Street>\n            <StreetNumber>", Slot::Text},
    {"</StreetNumber>\n            <ZipCode>", Slot::Text},
    {"</ZipCode>\n            <Phone>", Slot::Text},
    {"</Phone>\n            <PosType>", Slot::Text},
    {"</PosType>\n            <Attribs>", Slot::Text},
    {"</Attribs>\n            <DriverName>", Slot::Text},
    {"</DriverName>\n            <Distance>", Slot::Text},
    {"</Distance>\n        </AbAddress>", Slot::None},
};

// Shares its line end and first four blanks with kAddressStart; the sixth byte tells them apart,
// '<' here and a fifth blank there.
constexpr std::string_view kItemEnd = "\n    </AbItem>";

// With too few bytes left, compares just those: "&l" against "&lt;" is More, "&x" is Mismatch, and
// no bytes at all are More. The cursor moves on Done alone, so a caller can try another text at
// the same place.
Match literal(const char *&at, const char *end, std::string_view text)
{
    const size_t left = size_t(end - at);
    if (left < text.size())
        return memcmp(at, text.data(), left) == 0 ? Match::More : Match::Mismatch;
    if (memcmp(at, text.data(), text.size()) != 0)
        return Match::Mismatch;
    at += text.size();
    return Match::Done;
}

// Entity references the writer makes; only text it writes again the same.
Match entity(const char *&at, const char *end, bool attribute)
{
    static constexpr std::string_view kAlways[] = {"&lt;", "&gt;", "&amp;", "&quot;"};
    static constexpr std::string_view kInAttributes[] = {"&#9;", "&#10;", "&#13;"};
    // One candidate that is cut must not end the search, so More is remembered while the others
    // are tried. In an attribute, "&#1" at the buffer's end still fits both "&#10;" and "&#13;".
    bool more = false;
    auto tryAll = [&](const auto &candidates) {
        for (std::string_view candidate : candidates) {
            const Match match = literal(at, end, candidate);
            if (match == Match::Done)
                return true;
            more = more || match == Match::More;
        }
        return false;
    };
    if (tryAll(kAlways) || (attribute && tryAll(kInAttributes)))
        return Match::Done;
    return more ? Match::More : Match::Mismatch;
}

// One UTF-8 sequence of a character XML 1.0 carries (and the writer keeps).
Match character(const char *&at, const char *end)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(at);
    const unsigned char lead = bytes[0];
    int size = 0;
    char32_t least = 0;
    // Leads 0x80 to 0xC1 fall through to Mismatch: they are continuation bytes or could only start
    // an overlong form.
    if (lead >= 0xC2 && lead < 0xE0) {
        size = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        size = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        size = 4;
        least = 0x10000;
    } else {
        return Match::Mismatch;
    }
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
    // four bytes. For C3 A9 the code starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    char32_t code = lead & (0x7F >> size);
    for (int i = 1; i < size; ++i) {
        // Checked byte by byte, so a wrong byte that is already there gives Mismatch before the
        // missing ones give More.
        if (at + i >= end)
            return Match::More;
        if ((bytes[i] & 0xC0) != 0x80)
            return Match::Mismatch;
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below its least value
    // 0x800, and F4 90 80 80 to 0x110000, above the last code point.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
        return Match::Mismatch;
    at += size;
    return Match::Done;
}

// Bytes that stand for themselves: 1 in element content, 2 in attribute
// values too, 0 for everything that needs a closer look.
struct Plain
{
    // Bytes not set below stay 0, among them the carriage return, which value() therefore refuses
    // in content and attributes alike.
    unsigned char kind[256] = {};
    constexpr Plain()
    {
        for (int c = 0x20; c <= 0x7F; ++c)
            kind[c] = 2;
        for (char c : {'<', '>', '&', '"'})
            kind[int(c)] = 0;
        kind[int('\t')] = 1;
        kind[int('\n')] = 1;
    }
};
constexpr Plain kPlain;

// A text or attribute value up to its closing byte (not taken).
Match value(const char *&at, const char *end, Slot slot)
{
    const bool attribute = slot == Slot::Attribute;
    // A raw tab or line end has kind 1, so it passes in content and fails this limit in an
    // attribute.
    const unsigned char least = attribute ? 2 : 1;
    const char stop = attribute ? '"' : '<';
    while (at < end) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (kPlain.kind[c] >= least) {
            ++at;
            continue;
        }
        // Both '<' and '"' have kind 0 and arrive here. The one that does not close this slot ends
        // as a Mismatch, since the writer puts it out as a reference.
        if (c == static_cast<unsigned char>(stop))
            return Match::Done;
        Match match = Match::Mismatch;
        if (slot == Slot::Time)
            return Match::Mismatch;  // times are plain ASCII
        if (c == '&')
            match = entity(at, end, attribute);
        else if (c >= 0x80)
            match = character(at, end);
        if (match != Match::Done)
            return match;
    }
    // The buffer ended before the closing byte. The cursor has moved by now, but next() starts
    // again from the item's first byte after reading more.
    return Match::More;
}

// A time text that the item's read and write give back unchanged (not one
// in a local-time gap, say).
bool sameTimeAgain(const char *begin, const char *end)
{
    if (begin == end)
        return true;
    // value() let nothing but ASCII into a time slot, so Latin-1 gives the same characters.
    const QString text = QString::fromLatin1(begin, end - begin);
    return zepAbxXml::timeText(zepAbxXml::readTime(text)) == text;
}

template<size_t N>
Match pieces(const char *&at, const char *end, const Piece (&list)[N])
{
    for (const Piece &piece : list) {
        Match match = literal(at, end, piece.literal);
        if (match != Match::Done)
            return match;
        if (piece.slot == Slot::None)
            continue;
        // value() leaves the cursor on the closing byte, so begin and the cursor enclose just the
        // value for the time check.
        const char *begin = at;
        match = value(at, end, piece.slot);
        if (match != Match::Done)
            return match;
        if (piece.slot == Slot::Time && !sameTimeAgain(begin, at))
            return Match::Mismatch;
    }
    return Match::Done;
}

Match item(const char *&at, const char *end)
{
    Match match = pieces(at, end, kItemHead);
    // Looks ahead for an address and puts the cursor back, because kAddress itself opens with
    // kAddressStart. Once that text is ruled out, the item's end tag has to follow; an item
    // without addresses gets there in the first round.
    while (match == Match::Done) {
        const char *mark = at;
        match = literal(at, end, kAddressStart);
        at = mark;
        if (match == Match::Done)
            match = pieces(at, end, kAddress);
        else if (match == Match::Mismatch)
            return literal(at, end, kItemEnd);
    }
    return match;
}

// The text of a value the form check took: UTF-8 with the writer's entity
// references. An empty element text is null, as the XML reader gives it; an
// empty attribute value is empty.
QString decoded(const char *begin, const char *end, bool attribute)
{
    if (begin == end)
        return attribute ? QStringLiteral("") : QString();
    const char *amp = static_cast<const char *>(memchr(begin, '&', size_t(end - begin)));
    if (!amp)
        return QString::fromUtf8(begin, end - begin);
    static constexpr struct
    {
        std::string_view reference;
        char character;
    } kReferences[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'},
                       {"&#9;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'}};
    QByteArray bytes;
    // A reference is longer than the character it stands for, so the raw length is enough room.
    bytes.reserve(end - begin);
    const char *at = begin;
    while (amp) {
        bytes.append(at, amp - at);
        at = amp;
        // Needs an entry for each reference entity() accepts. One missing here would leave the
        // cursor on the same '&', and the outer loop would find it again without end.
        for (const auto &r : kReferences) {
            if (size_t(end - at) >= r.reference.size() && memcmp(at, r.reference.data(), r.reference.size()) == 0) {
                bytes.append(r.character);
                at += r.reference.size();
                break;
            }
        }
        // The search goes on behind the reference, so decoded text is not decoded twice:
        // "&amp;lt;" gives "&lt;" and not "<".
        amp = static_cast<const char *>(memchr(at, '&', size_t(end - at)));
    }
    bytes.append(at, end - at);
    return QString::fromUtf8(bytes);
}

// Walks the pieces of a checked item, handing each slot's value to `take`
// in order.
template<size_t N, class Take>
void takeValues(const char *&at, const Piece (&list)[N], Take take)
{
    for (const Piece &piece : list) {
        // Skips the literal by its length without comparing it, which holds just for bytes that
        // item() has matched.
        at += piece.literal.size();
        if (piece.slot == Slot::None)
            continue;
        const char stop = piece.slot == Slot::Attribute ? '"' : '<';
        const char *begin = at;
        // Has no end check: the matched form guarantees the closing byte, and a value cannot
        // contain it raw.
        while (*at != stop)
            ++at;
        take(piece.slot, begin, at);
    }
}

} // namespace

void zepAbxByteReader::readItem(QByteArrayView bytes, zepAbItem &item)
{
    // Although clear() keeps the time, the old one does not survive: this form has a time slot in
    // every item, and even an empty one is assigned below.
    item.clear();
    const char *at = bytes.data();
    const char *const end = bytes.data() + bytes.size();
    // Indexed by the slot's position in kItemHead. The null pointer at index 5 holds the place of
    // the time, which is told by its kind and is not a QString.
    QString *const itemFields[] = {&item.type,      &item.active,      &item.name,      &item.Category,
                                   &item.Company,   nullptr,           &item.sym,       &item.HomePhone,
                                   &item.WorkPhone, &item.MobilePhone, &item.Notes,     &item.RouteMethod,
                                   &item.imageId,   &item.tourId,      &item.Length};
    int slot = 0;
    takeValues(at, kItemHead, [&](Slot kind, const char *begin, const char *stop) {
        if (kind == Slot::Time)
            item.time = zepAbxXml::readTime(decoded(begin, stop, false));
        else
            *itemFields[slot] = decoded(begin, stop, kind == Slot::Attribute);
        // Counts the time slot too, otherwise the fields after it would shift by one.
        ++slot;
    });
    const std::string_view start = kAddressStart;
    // The cursor now stands behind the Length element; the loop ends when the item's end tag is
    // next.
    while (size_t(end - at) >= start.size() && memcmp(at, start.data(), start.size()) == 0) {
        auto *address = new zepAbAddress(&item);
        QString *const addressFields[] = {&address->type,     &address->latitude, &address->longitude,
                                          &address->name,     &address->sym,      nullptr,
                                          &address->Country,  &address->State,    &address->City,
                                          &address->Settlement, &address->Street, &address->StreetNumber,
                                          &address->ZipCode,  &address->Phone,    &address->PosType,
                                          &address->Attribs,  &address->DriverName, &address->Distance};
        slot = 0;
        takeValues(at, kAddress, [&](Slot kind, const char *begin, const char *stop) {
            if (kind == Slot::Time)
                address->time = zepAbxXml::readTime(decoded(begin, stop, false));
            else
                *addressFields[slot] = decoded(begin, stop, kind == Slot::Attribute);
            ++slot;
        });
        item.addresses.append(address);
    }
}

bool zepAbxByteReader::fill()
{
    const qsizetype kept = m_End - m_Begin;
    // Moving the rest to the front overwrites bytes handed out before, which is why an earlier
    // view from next() does not outlive this call. The two ranges may overlap, hence memmove.
    if (m_Begin > 0) {
        memmove(m_Buffer.data(), m_Buffer.constData() + m_Begin, size_t(kept));
        m_Begin = 0;
        m_End = kept;
    }
    // An item longer than the buffer makes it grow.
    if (m_Buffer.size() - kept < kBlock)
        m_Buffer.resize(qMax(2 * m_Buffer.size(), kept + kBlock));
    const qint64 got = m_File.read(m_Buffer.data() + m_End, m_Buffer.size() - m_End);
    if (got < 0)
        return false;
    // A short read does not count as the end; that takes a read that returns nothing.
    m_AtEnd = got == 0;
    m_End += got;
    return true;
}

bool zepAbxByteReader::open(const QString &fileName)
{
    zepAbxXml::forgetLocalOffsets();
    m_File.close();
    m_File.setFileName(fileName);
    m_Begin = m_End = 0;
    m_AtEnd = false;
    // Stays set unless the book's start matches, so next() answers Other at once after a failed
    // open().
    m_Other = true;
    if (!m_File.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // The first round sees an empty range, which literal() reports as More, and so leads to the
    // first fill().
    for (;;) {
        const char *at = m_Buffer.constData() + m_Begin;
        const Match match = literal(at, m_Buffer.constData() + m_End, kBookStart);
        if (match == Match::Done) {
            m_Begin = at - m_Buffer.constData();
            m_Other = false;
            return true;
        }
        if (match == Match::Mismatch || m_AtEnd || !fill())
            return false;
    }
}

zepAbxByteReader::Next zepAbxByteReader::next(QByteArrayView &bytes)
{
    while (!m_Other) {
        // Taken anew in each round, because fill() can move the bytes or reallocate the buffer.
        const char *begin = m_Buffer.constData() + m_Begin;
        const char *end = m_Buffer.constData() + m_End;
        const char *at = begin;
        const Match ending = literal(at, end, kBookEnd);
        Match match = ending;
        if (ending == Match::Done) {
            // The end tag counts only as the last bytes of the file.
            if (at != end) {
                m_Other = true;
                break;
            }
            // An end tag that closes the buffer may still have bytes behind it in the file. It is
            // taken as More until a read has returned nothing.
            if (m_AtEnd) {
                m_Other = true;
                m_File.close();
                return Next::End;
            }
            match = Match::More;
        } else {
            at = begin;
            match = item(at, end);
            if (match == Match::Done) {
                bytes = QByteArrayView(begin, at - begin);
                m_Begin += at - begin;
                return Next::Item;
            }
            // A few bytes may still begin either.
            if (ending == Match::More)
                match = Match::More;
        }
        // More with the file used up means the book is cut, so it ends as Other just like a
        // mismatch or a read error.
        if (match == Match::Mismatch || m_AtEnd || !fill())
            m_Other = true;
    }
    m_File.close();
    return Next::Other;
}
