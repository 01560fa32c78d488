// zepAbxParser: reads an .abx book of any layout through libxml2's SAX2
// push parser (no tree), handing out its AbItem elements one at a time.
//
// The walk rules: element names match in any case (their local name
// lower-cased), attribute names exactly and without a prefix. An AbItem is
// found at any depth outside another item; inside it a known name is taken
// at whatever depth it stands, except inside an AbAddress, which takes its
// own names; the first AbItem (AbAddress) end tag ends the item (address).
// A text element may hold text, CDATA, comments and processing
// instructions, but no element. An element met twice leaves the later
// text; an element without text gives a null text, an attribute an empty
// one. The "version" attribute of a zepAddressBook start tag outside items
// is the book's version. Carriage returns are dropped before parsing, as
// the file's text mode always did, so a raw CR never reaches a value.
//
// Encodings: the one zepXmlEncoding chooses from the book's start, which
// libxml2 is made to read whatever the declaration says; a book in
// Shift_JIS or GB18030 is decoded here (zepXmlEncoding::Decoder) and read
// as UTF-8, so the guard and the parser see the same characters.
//
// Safety: no network, no external DTD or entity is loaded, and no entity
// other than the five predefined ones is expanded: a reference to any other
// (declared in the book's DTD or not) is damage. Damage of any kind gives
// an error text; items before it are handed out first.
//
// Reads in blocks of 256 KiB; the items of at most one block are held.
// One thread at a time per object; objects on other threads are
// independent (libxml2 is initialised once per process).
#pragma once

#include <QString>

#include <memory>

class QIODevice;
class zepAbItem;
struct zepAbxParserState;

class zepAbxParser
{
public:
    enum class Next {
        Item,   // the next item
        End,    // the document ended well formed
        Error,  // damage, a refused entity or a read error: errorText()
    };

    // Reads from `device` (open for reading, not in text mode; not owned,
    // must outlive the parser), from its current position.
    explicit zepAbxParser(QIODevice *device);
    ~zepAbxParser();
    zepAbxParser(const zepAbxParser &) = delete;
    zepAbxParser &operator=(const zepAbxParser &) = delete;

    // Item: `item` is cleared and filled; its time keeps its value when the
    // item has no time element. End or Error once nothing more comes, on
    // every call from then on. On the first Error after an item began,
    // `item` is filled with what was read of it (partialItem() tells).
    // `version` takes the version of each root start tag met on the way.
    Next next(zepAbItem &item, QString &version);
    // The description of the damage, with its line and column; empty
    // unless next() gave Error.
    QString errorText() const;
    // Whether the last Error filled `item` with an item cut by the damage.
    bool partialItem() const;

private:
    std::unique_ptr<zepAbxParserState> d;
};
