// Any layout of an .abx book, item by item, through libxml2's SAX2 parser.
#include "zepAbxParser.h"
#include "zepXmlGuard.h"

#include "zepAbAddress.h"
#include "zepAbItem.h"
#include "zepAbxXml.h"

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>

#include <libxml/parser.h>
#include <libxml/encoding.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr qint64 kBlock = 256 * 1024;

// The texts of an item and of an address, in the order of these tables.
QString zepAbItem::*const kItemTexts[] = {
    &zepAbItem::type,        &zepAbItem::active,  &zepAbItem::name,        &zepAbItem::Category,
    &zepAbItem::Company,     &zepAbItem::sym,     &zepAbItem::HomePhone,   &zepAbItem::WorkPhone,
    &zepAbItem::MobilePhone, &zepAbItem::Notes,   &zepAbItem::RouteMethod, &zepAbItem::imageId,
    &zepAbItem::tourId,      &zepAbItem::Length,
};
enum ItemText { kType, kActive, kName, kCategory, kCompany, kSym, kHomePhone, kWorkPhone, kMobilePhone, kNotes,
                kRouteMethod, kImageId, kTourId, kLength, kItemTextCount };
static_assert(std::size(kItemTexts) == kItemTextCount);

QString zepAbAddress::*const kAddressTexts[] = {
    &zepAbAddress::type,       &zepAbAddress::latitude, &zepAbAddress::longitude,    &zepAbAddress::name,
    &zepAbAddress::sym,        &zepAbAddress::Country,  &zepAbAddress::State,        &zepAbAddress::City,
    &zepAbAddress::Settlement, &zepAbAddress::Street,   &zepAbAddress::StreetNumber, &zepAbAddress::ZipCode,
    &zepAbAddress::Phone,      &zepAbAddress::PosType,  &zepAbAddress::Attribs,      &zepAbAddress::DriverName,
    &zepAbAddress::Distance,
};
enum AddressText { kAType, kALatitude, kALongitude, kAName, kASym, kACountry, kAState, kACity, kASettlement,
                   kAStreet, kAStreetNumber, kAZipCode, kAPhone, kAPosType, kAAttribs, kADriverName, kADistance,
                   kAddressTextCount };
static_assert(std::size(kAddressTexts) == kAddressTextCount);

enum class Special : signed char { None, Root, Item, Address, TourInfo, Pos, Time };

// What a lower-cased element name means in an item and in an address.
struct Element
{
    signed char item = -1;     // an item text, or -1
    signed char address = -1;  // an address text, or -1
    Special special = Special::None;
};

struct Known
{
    const char *name;
    Element element;
};

constexpr Known kKnown[] = {
    {"zepaddressbook", {-1, -1, Special::Root}},
    {"abitem", {-1, -1, Special::Item}},
    {"abaddress", {-1, -1, Special::Address}},
    {"tourinfo", {-1, -1, Special::TourInfo}},
    {"pos", {-1, -1, Special::Pos}},
    {"time", {-1, -1, Special::Time}},
    {"name", {kName, kAName, Special::None}},
    {"sym", {kSym, kASym, Special::None}},
    {"category", {kCategory, -1, Special::None}},
    {"company", {kCompany, -1, Special::None}},
    {"homephone", {kHomePhone, -1, Special::None}},
    {"workphone", {kWorkPhone, -1, Special::None}},
    {"mobilephone", {kMobilePhone, -1, Special::None}},
    {"notes", {kNotes, -1, Special::None}},
    {"routemethod", {kRouteMethod, -1, Special::None}},
    {"length", {kLength, -1, Special::None}},
    {"country", {-1, kACountry, Special::None}},
    {"state", {-1, kAState, Special::None}},
    {"city", {-1, kACity, Special::None}},
    {"settlement", {-1, kASettlement, Special::None}},
    {"street", {-1, kAStreet, Special::None}},
    {"streetnumber", {-1, kAStreetNumber, Special::None}},
    {"zipcode", {-1, kAZipCode, Special::None}},
    {"phone", {-1, kAPhone, Special::None}},
    {"postype", {-1, kAPosType, Special::None}},
    {"attribs", {-1, kAAttribs, Special::None}},
    {"drivername", {-1, kADriverName, Special::None}},
    {"distance", {-1, kADistance, Special::None}},
};

// The meaning of a local name in any case: ASCII names lower-cased byte by
// byte, others as QString lower-cases them (which maps a few non-ASCII
// letters to ASCII ones).
Element classify(const char *name)
{
    const size_t size = strlen(name);
    std::string lower;
    bool ascii = true;
    for (size_t i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(name[i]) < 0x80;
    if (ascii) {
        lower.assign(name, size);
        for (char &c : lower)
            c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    } else {
        lower = QString::fromUtf8(name, qsizetype(size)).toLower().toStdString();
    }
    for (const Known &known : kKnown) {
        if (lower == known.name)
            return known.element;
    }
    return {};
}

struct ParsedAddress
{
    QString texts[kAddressTextCount];
    QDateTime time;
};

struct ParsedItem
{
    QString texts[kItemTextCount];
    std::optional<QDateTime> time;
    std::vector<ParsedAddress> addresses;
    std::optional<QString> version;  // of the last root met before the item ended
};

// libxml2's global set-up, once per process and from any thread.
void initialiseLibxml()
{
    static const bool done = [] {
        xmlInitParser();
        return true;
    }();
    (void)done;
}

// Attribute values arrive with an ampersand written as "&#38;" (libxml2
// does so whenever it does not replace entities); every other reference is
// already resolved or refused.
QString attributeText(const xmlChar *begin, const xmlChar *end)
{
    const char *from = reinterpret_cast<const char *>(begin);
    const qsizetype size = end - begin;
    if (size == 0)
        return QStringLiteral("");
    if (!memchr(from, '&', size_t(size)))
        return QString::fromUtf8(from, size);
    QByteArray bytes(from, size);
    bytes.replace("&#38;", "&");
    return QString::fromUtf8(bytes);
}

} // namespace

// The walk over libxml2's events, and the items it has made.
struct zepAbxParserState
{
    enum class Mode { Outside, Item, Address };
    enum class Target { None, ItemText, ItemTime, AddressText, AddressTime };

    QIODevice *device = nullptr;
    xmlParserCtxtPtr context = nullptr;
    QByteArray block;
    // The book's start while its encoding is not chosen; a block without
    // its carriage returns.
    QByteArray head;
    QByteArray plain;
    // A book in Shift_JIS or GB18030, whose bytes the guard cannot check,
    // goes to the guard and the parser as UTF-8, decoded here.
    std::unique_ptr<zepXmlEncoding::Decoder> decoder;
    QByteArray transcoded;
    std::optional<zepXmlEncoding::Choice> bookEncoding;
    bool finished = false;
    // libxml2 compares each attribute with all earlier ones of its element:
    // a block is checked before it reaches the parser. Its entities are
    // never expanded, so a document type may stand.
    zepXmlGuard guard{zepXmlGuard::DocumentTypes::Allowed};

    Mode mode = Mode::Outside;
    Target target = Target::None;
    int targetText = -1;
    std::string text;  // the UTF-8 of the text element being read
    int depth = 0;
    bool rootEnded = false;
    ParsedItem item;
    ParsedAddress address;
    std::optional<QString> version;  // met since the last item ended
    std::deque<ParsedItem> ready;

    // What the last start tag changed, undone when libxml2 then finds the
    // tag unfinished (it reports the element before looking for its '>').
    struct Undo
    {
        bool valid = false;
        int mode = 0;
        int target = 0;
        std::optional<QString> version;
    } undo;

    QString error;
    int errorCode = 0;
    bool partialGiven = false;
    bool partial = false;

    // Names are interned in the parser's dictionary: their meaning is kept
    // by pointer, in a small table that a collision merely refills.
    struct Slot
    {
        const xmlChar *name = nullptr;
        Element element;
    };
    Slot names[64];

    Element elementOf(const xmlChar *name)
    {
        Slot &slot = names[(reinterpret_cast<quintptr>(name) >> 3) & 63];
        if (slot.name != name) {
            slot.name = name;
            slot.element = classify(reinterpret_cast<const char *>(name));
        }
        return slot.element;
    }

    // The first damage wins; the parser hands out nothing after it.
    void fail(const QString &why, int code = 0)
    {
        if (error.isEmpty()) {
            error = why;
            errorCode = code;
            if (code == XML_ERR_GT_REQUIRED && undo.valid) {
                mode = Mode(undo.mode);
                target = Target(undo.target);
                version = std::move(undo.version);
            }
        }
        if (context)
            context->disableSAX = 1;
    }

    void startText(Target kind, int index)
    {
        target = kind;
        targetText = index;
        text.clear();
    }

    void endText()
    {
        QString value = text.empty() ? QString() : QString::fromUtf8(text.data(), qsizetype(text.size()));
        switch (target) {
        case Target::ItemText:
            item.texts[targetText] = std::move(value);
            break;
        case Target::ItemTime:
            item.time = zepAbxXml::readTime(value);
            break;
        case Target::AddressText:
            address.texts[targetText] = std::move(value);
            break;
        case Target::AddressTime:
            address.time = zepAbxXml::readTime(value);
            break;
        case Target::None:
            break;
        }
        target = Target::None;
        text.clear();
    }

    void start(const xmlChar *localName, const xmlChar **attributes, int count);
    void end(const xmlChar *localName);
    void feed();
    // Makes the parser, reading `choice`; false (the error set) when it
    // cannot.
    bool start(const zepXmlEncoding::Choice &choice);
    void fill(ParsedItem &from, zepAbItem &to);
};

namespace {

zepAbxParserState &stateOf(void *context)
{
    return *static_cast<zepAbxParserState *>(context);
}

// The value of the unprefixed attribute `name` of a start tag into
// `target`, only when the tag carries it (then true). libxml2 gives each
// attribute as local name, prefix, URI, value and value end.
bool takeAttribute(const xmlChar **attributes, int count, const char *name, QString &target)
{
    for (int i = 0; i < count; ++i) {
        const xmlChar **attribute = attributes + 5 * i;
        if (!attribute[1] && strcmp(reinterpret_cast<const char *>(attribute[0]), name) == 0) {
            target = attributeText(attribute[3], attribute[4]);
            return true;
        }
    }
    return false;
}

void onStart(void *context, const xmlChar *localName, const xmlChar *, const xmlChar *, int, const xmlChar **, int count,
             int, const xmlChar **attributes)
{
    stateOf(context).start(localName, attributes, count);
}

void onEnd(void *context, const xmlChar *localName, const xmlChar *, const xmlChar *)
{
    stateOf(context).end(localName);
}

void onText(void *context, const xmlChar *text, int size)
{
    zepAbxParserState &state = stateOf(context);
    if (state.target != zepAbxParserState::Target::None)
        state.text.append(reinterpret_cast<const char *>(text), size_t(size));
}

xmlEntityPtr onEntity(void *context, const xmlChar *name)
{
    // Only called for names other than the predefined five. Declarations
    // in the DTD look their names up too: only a reference in the content
    // is damage.
    zepAbxParserState &state = stateOf(context);
    if (state.depth == 0 && !state.rootEnded)
        return nullptr;
    state.fail(QStringLiteral("Entity '%1' is not allowed in an address book.")
                              .arg(QString::fromUtf8(reinterpret_cast<const char *>(name))));
    return nullptr;
}

xmlEntityPtr onParameterEntity(void *context, const xmlChar *name)
{
    stateOf(context).fail(QStringLiteral("Parameter entity '%1' is not allowed in an address book.")
                              .arg(QString::fromUtf8(reinterpret_cast<const char *>(name))));
    return nullptr;
}

xmlParserInputPtr onResolve(void *context, const xmlChar *, const xmlChar *systemId)
{
    stateOf(context).fail(QStringLiteral("External entity '%1' is not loaded.")
                              .arg(QString::fromUtf8(reinterpret_cast<const char *>(systemId))));
    return nullptr;
}

void onError(void *context, xmlErrorPtr error)
{
    if (!error || error->level < XML_ERR_ERROR)
        return;
    // Validity is no concern of a reader that does not validate.
    if (error->domain == XML_FROM_DTD || error->domain == XML_FROM_VALID)
        return;
    QString message = QString::fromUtf8(error->message ? error->message : "XML error").simplified();
    if (error->line > 0)
        message += QStringLiteral(" (line %1, column %2)").arg(error->line).arg(error->int2);
    stateOf(context).fail(message, error->code);
}

const xmlSAXHandler &handler()
{
    static const xmlSAXHandler sax = [] {
        xmlSAXHandler h;
        memset(&h, 0, sizeof h);
        h.initialized = XML_SAX2_MAGIC;
        h.startElementNs = onStart;
        h.endElementNs = onEnd;
        h.characters = onText;
        h.ignorableWhitespace = onText;
        h.cdataBlock = onText;
        h.getEntity = onEntity;
        h.getParameterEntity = onParameterEntity;
        h.resolveEntity = onResolve;
        h.serror = onError;
        return h;
    }();
    return sax;
}

// Errors raised without a parser (input conversion) reach the thread's
// structured handler: ours while the parser runs, the previous one after.
class ErrorScope
{
public:
    explicit ErrorScope(void *state)
        : m_Context(xmlStructuredErrorContext)
        , m_Handler(xmlStructuredError)
    {
        xmlSetStructuredErrorFunc(state, onError);
    }
    ~ErrorScope() { xmlSetStructuredErrorFunc(m_Context, m_Handler); }
    ErrorScope(const ErrorScope &) = delete;
    ErrorScope &operator=(const ErrorScope &) = delete;

private:
    void *m_Context;
    xmlStructuredErrorFunc m_Handler;
};

} // namespace

void zepAbxParserState::start(const xmlChar *localName, const xmlChar **attributes, int count)
{
    ++depth;
    undo.valid = true;
    undo.mode = int(mode);
    undo.target = int(target);
    undo.version = version;
    if (target != Target::None) {
        fail(QStringLiteral("Expected character data."));
        return;
    }
    const Element element = elementOf(localName);
    switch (mode) {
    case Mode::Outside:
        if (element.special == Special::Root) {
            QString value;
            if (takeAttribute(attributes, count, "version", value))
                version = std::move(value);
        } else if (element.special == Special::Item) {
            item = ParsedItem();
            takeAttribute(attributes, count, "type", item.texts[kType]);
            takeAttribute(attributes, count, "active", item.texts[kActive]);
            mode = Mode::Item;
        }
        break;
    case Mode::Item:
        if (element.special == Special::Address) {
            address = ParsedAddress();
            takeAttribute(attributes, count, "type", address.texts[kAType]);
            mode = Mode::Address;
        } else if (element.special == Special::TourInfo) {
            takeAttribute(attributes, count, "image_id", item.texts[kImageId]);
            takeAttribute(attributes, count, "tour_id", item.texts[kTourId]);
        } else if (element.special == Special::Time) {
            startText(Target::ItemTime, -1);
        } else if (element.item >= 0) {
            startText(Target::ItemText, element.item);
        }
        break;
    case Mode::Address:
        if (element.special == Special::Pos) {
            takeAttribute(attributes, count, "lat", address.texts[kALatitude]);
            takeAttribute(attributes, count, "lon", address.texts[kALongitude]);
        } else if (element.special == Special::Time) {
            startText(Target::AddressTime, -1);
        } else if (element.address >= 0) {
            startText(Target::AddressText, element.address);
        }
        break;
    }
}

void zepAbxParserState::end(const xmlChar *localName)
{
    undo.valid = false;
    if (--depth == 0)
        rootEnded = true;
    if (target != Target::None) {
        endText();
        return;
    }
    if (mode == Mode::Outside)
        return;
    const Special special = elementOf(localName).special;
    if (mode == Mode::Item && special == Special::Item) {
        item.version = std::move(version);
        version.reset();
        ready.push_back(std::move(item));
        mode = Mode::Outside;
    } else if (mode == Mode::Address && special == Special::Address) {
        item.addresses.push_back(std::move(address));
        mode = Mode::Item;
    }
}

void zepAbxParserState::feed()
{
    ErrorScope scope(this);
    if (block.isEmpty())
        block.resize(kBlock);
    const qint64 got = device->read(block.data(), kBlock);
    if (got < 0) {
        const auto *file = qobject_cast<const QFileDevice *>(device);
        fail(QStringLiteral("Error reading file: %1").arg(file ? file->fileName() : device->errorString()));
        finished = true;
        return;
    }
    const bool last = got == 0;
    QByteArrayView bytes(block.data(), got);
    if (!context) {
        // The encoding is chosen from the book's raw start, held back until
        // it can be; the parser is then told to read that one.
        head.append(bytes);
        std::optional<zepXmlEncoding::Choice> choice = zepXmlEncoding::choose(head, last);
        if (!choice)
            return;
        bookEncoding = choice;
        if (choice->verdict == zepXmlEncoding::Verdict::Taken && choice->multiByte) {
            decoder = std::make_unique<zepXmlEncoding::Decoder>(*choice);
            choice = zepXmlEncoding::Choice();
        }
        guard.useEncoding(*choice);
        if (!start(*choice))
            return;
        bytes = QByteArrayView(head).sliced(choice->byteOrderMark);
    }
    if (decoder) {
        transcoded = decoder->decode(bytes, last).toUtf8();
        if (decoder->failed()) {
            fail(QStringLiteral("The book holds bytes that its encoding (%1) cannot carry.")
                     .arg(QString::fromLatin1(bookEncoding->name)));
            finished = true;
            return;
        }
        bytes = transcoded;
    }
    // The file's text mode dropped every carriage return before the XML
    // reader saw the bytes; books have always been read so. In UTF-16 and
    // UTF-32 a byte is no character: there the parser's own line-end rule
    // applies.
    const char *data = bytes.data();
    qsizetype size = bytes.size();
    if (size > 0 && guard.encoding()->width == zepXmlEncoding::Width::Byte && memchr(data, '\r', size_t(size))) {
        plain.resize(size);
        char *to = plain.data();
        for (qsizetype i = 0; i < size; ++i) {
            if (data[i] != '\r')
                *to++ = data[i];
        }
        data = plain.constData();
        size = to - plain.constData();
    }
    if (guard.feed(QByteArrayView(data, size)) != zepXmlGuard::Refusal::None
        || (last && guard.finish() != zepXmlGuard::Refusal::None)) {
        fail(QStringLiteral("The book cannot be read: %1.").arg(guard.reason()));
        finished = true;
        return;
    }
    const bool hadNoError = error.isEmpty();
    // Bytes the encoding cannot convert stay behind unread, and libxml2
    // merely finds the document cut (a few bytes are a cut indeed).
    const xmlParserInputBufferPtr input = context->input ? context->input->buf : nullptr;
    const bool undecoded = last && input && input->encoder && input->raw && xmlBufUse(input->raw) > 3;
    // The result also counts warnings; damage comes through onError, or
    // (input that cannot be decoded) as a parser stopped without a word.
    const int result = xmlParseChunk(context, data, int(size), last ? 1 : 0);
    head.clear();
    if (error.isEmpty() && (!context->wellFormed || (!last && context->instate == XML_PARSER_EOF)))
        fail(QStringLiteral("The book cannot be read as XML (error %1).").arg(result), result);
    // The last call only says the input ended: what it finds wrong is a
    // cut, whatever libxml2 calls it ("extra content", "couldn't find end").
    if (last && !rootEnded && (error.isEmpty() || hadNoError)) {
        error = !undecoded ? QStringLiteral("Premature end of document.")
                           : QStringLiteral("The book holds bytes that its encoding (%1) cannot carry.")
                                 .arg(QString::fromLatin1(bookEncoding->name));
    }
    if (last || !error.isEmpty())
        finished = true;
}

bool zepAbxParserState::start(const zepXmlEncoding::Choice &choice)
{
    if (choice.verdict != zepXmlEncoding::Verdict::Taken) {
        fail(QStringLiteral("The book cannot be read: %1.").arg(guard.reason()));
        finished = true;
        return false;
    }
    context = xmlCreatePushParserCtxt(const_cast<xmlSAXHandler *>(&handler()), this, nullptr, 0, nullptr);
    if (!context) {
        fail(QStringLiteral("Out of memory"));
        finished = true;
        return false;
    }
    // The encoding the guard checked, whatever the declaration says.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    // Whatever a process-wide default says: no entity replaced, no DTD
    // loaded, nothing validated.
    context->replaceEntities = 0;
    context->loadsubset = 0;
    context->validate = 0;
    context->keepBlanks = 1;
    if (choice.name == "UTF-8") {
        xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
        return true;
    }
    const xmlCharEncodingHandlerPtr encoding = xmlFindCharEncodingHandler(choice.name.constData());
    if (!encoding || xmlSwitchToEncoding(context, encoding) < 0) {
        fail(QStringLiteral("The book's encoding (%1) cannot be read here.").arg(QString::fromLatin1(choice.name)));
        finished = true;
        return false;
    }
    return true;
}

void zepAbxParserState::fill(ParsedItem &from, zepAbItem &to)
{
    to.clear();
    for (int i = 0; i < kItemTextCount; ++i)
        to.*kItemTexts[i] = std::move(from.texts[i]);
    if (from.time)
        to.time = *from.time;
    for (ParsedAddress &parsed : from.addresses) {
        auto *made = new zepAbAddress(&to);
        for (int i = 0; i < kAddressTextCount; ++i)
            made->*kAddressTexts[i] = std::move(parsed.texts[i]);
        made->time = parsed.time;
        to.addresses.append(made);
    }
}

zepAbxParser::zepAbxParser(QIODevice *device)
    : d(std::make_unique<zepAbxParserState>())
{
    initialiseLibxml();
    d->device = device;
}

zepAbxParser::~zepAbxParser()
{
    if (d->context) {
        if (d->context->myDoc)
            xmlFreeDoc(d->context->myDoc);
        xmlFreeParserCtxt(d->context);
    }
}

zepAbxParser::Next zepAbxParser::next(zepAbItem &item, QString &version)
{
    while (d->ready.empty() && !d->finished)
        d->feed();
    if (!d->ready.empty()) {
        ParsedItem &front = d->ready.front();
        if (front.version)
            version = *front.version;
        d->fill(front, item);
        d->ready.pop_front();
        return Next::Item;
    }
    if (d->version)
        version = *d->version;
    if (d->error.isEmpty())
        return Next::End;
    d->partial = false;
    if (!d->partialGiven) {
        d->partialGiven = true;
        // What was read of an item the damage cut, as far as it came.
        if (d->mode != zepAbxParserState::Mode::Outside) {
            if (d->target != zepAbxParserState::Target::None)
                d->endText();
            if (d->mode == zepAbxParserState::Mode::Address)
                d->item.addresses.push_back(std::move(d->address));
            d->fill(d->item, item);
            d->partial = true;
        }
    }
    return Next::Error;
}

QString zepAbxParser::errorText() const
{
    return d->error;
}

bool zepAbxParser::partialItem() const
{
    return d->partial;
}
