// zepAbxByteReader: reads an .abx book that stands exactly as this library
// writes one, handing out each item as the bytes the writer made for it, so
// that a change copies the items it leaves alone without taking them apart.
//
// The writer's form: the declaration and root tag zepAbxReader starts a
// book with, the items as zepAbItem::write gives them (every element in its
// place and spelling, four spaces per level, LF line ends), the root's end
// tag, one line end, the end of the file. Inside it every text is one the
// writer would give back byte for byte after reading it: valid UTF-8 of
// characters XML 1.0 carries, no carriage return, < > & " only as &lt; &gt;
// &amp; &quot;, in attribute values no raw tab or line end (the writer's
// &#9; &#10; &#13; are taken), and each time a text that reads back as the
// same text. Such a book is well formed, and reading one of its items and
// writing it again gives that item's bytes. Anything else (another layout,
// damage, a cut, a read error) is "other": the caller must then take the
// book through the XML reader, which reads every layout and names the
// damage.
//
// Reads in blocks of 256 KiB; at most one item beyond a block is held.
// One thread at a time per object.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

class zepAbItem;

class zepAbxByteReader
{
public:
    enum class Next {
        Item,   // the next item's bytes
        End,    // the root's end tag ended the file
        Other,  // the rest is not in the writer's form, or cannot be read
    };

    zepAbxByteReader() = default;
    zepAbxByteReader(const zepAbxByteReader &) = delete;
    zepAbxByteReader &operator=(const zepAbxByteReader &) = delete;

    // Opens `fileName` and takes the declaration and root tag. False when
    // the file cannot be opened or read, or does not begin in the writer's
    // form.
    bool open(const QString &fileName);
    // Item: `item` holds the next item's bytes, its line end and indent
    // first, valid until the next call. End once the book ended in the
    // writer's form. Other when it does not go on in that form, cannot be
    // read, or was never opened. After End or Other every call gives Other;
    // the file is closed then.
    Next next(QByteArrayView &item);

    // Fills `item` (cleared first; its addresses made children of it) from
    // the bytes of one item that next() handed out, with the values the XML
    // reader (zepAbItem::read) takes from the same bytes.
    static void readItem(QByteArrayView bytes, zepAbItem &item);

private:
    // Moves what is left to the front and reads more after it. False on a
    // read error; sets m_AtEnd when the file has nothing more.
    bool fill();

    QFile m_File;
    QByteArray m_Buffer;
    qsizetype m_Begin = 0;  // first byte not handed out yet
    qsizetype m_End = 0;    // end of the bytes read
    bool m_AtEnd = false;
    bool m_Other = true;
};
