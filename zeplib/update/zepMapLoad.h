// zepMapLoad: reads and rewrites the device's map list ("<drive>/MAP/
// MapLoad.xml"), the element "<mapfilelist>" holding one empty "mapfile"
// element per map with the attributes "name" and "type".
//
// readMapList() keeps the file's text as a template, with the whole list
// replaced by the marker "---Paste Here---", and reads the entries; the
// change operations rewrite only the list and carry the text around it
// through (CR LF read as LF, blank lines folded; never read in text mode,
// which would take the 0x0D bytes out of a UTF-16 line end). Entries are
// found as elements named "mapfile" in any letter case; attribute names are
// exact.
//
// The file is read in the encoding its byte-order mark or declaration
// names (zepXmlEncoding: UTF-8, UTF-16, UTF-32, ISO-8859-x, windows-125x,
// KOI8-R, EUC-JP, Big5, ...; one naming none that is no UTF-8 as
// windows-1252, zepDeviceFile) and rewritten in that same encoding, with
// the mark it had (a UTF-8 mark before a windows-1252 declaration stays),
// so every name reads back as it was: a character the encoding cannot hold
// is written as a character reference, as the file may have held it. A
// name holding a character no XML document can carry (a control
// character) fails the change, naming the entry, and leaves the file as it
// was.
//
// The file is device input: a file that cannot be parsed, is longer than
// zepDeviceFile::kMapListLimit, is refused by zepXmlGuard (a document type
// that declares nothing is read as if absent), holds bytes its encoding
// cannot carry, or whose first "<mapfilelist>" ... "</mapfilelist>" (or
// empty "<mapfilelist/>") is not the start and end tag of its first
// mapfilelist element (a tag in a comment, say), is refused with an error text and never written. Entries
// outside the list are read too; a rewrite moves them into the list, so the
// file holds each entry once and stays well-formed. A rewrite goes to a
// temporary name beside the file and is renamed over it, so the file is
// always the old list or the new one.
//
// Used on one thread, for one change: construct, readMapList(), one change.
// Nothing throws.
#pragma once

#include "zepMapItems.h"
#include "zepXmlEncoding.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class zepMapLoad : public QObject
{
    Q_OBJECT
public:
    explicit zepMapLoad(QObject *parent = nullptr);

    // Loads template and entries from `path`. False with `error` set to
    // "Error opening file: <path>", to the XML reader's description, or to
    // the missing-list text; the change operations then refuse to write.
    // True with `error` empty.
    bool readMapList(QString path, QString &error);

    // Appends an entry (name and type trimmed) and rewrites the file, unless
    // a listed name already contains `name` (case ignored): then true and
    // nothing written. False before a successful read or when writing fails.
    bool insertMapName(QString name, QString type);
    // Drops every entry whose name (type) contains the trimmed text, case
    // ignored, and rewrites the file once. A blank text or no match answers
    // true without writing. False before a successful read or when writing
    // fails.
    bool deleteMapName(QString name);
    bool deleteMapType(QString type);

    // Writes the template with the current list to `path`, in the
    // encoding the list was read in. False, with `error` set, before a
    // successful read, when a name holds a character no XML carries, and
    // when the file cannot be written; the file is then as it was.
    bool writeMapList(QString path, QString &error);
    // Why the last write failed (the entry XML cannot carry, the file's
    // error); empty after one that succeeded.
    QString writeError() const { return m_WriteError; }
    // The drive the list must stay on when written (zepReplacingFile).
    void setDrive(const QString &drive) { m_Drive = drive; }

    // The entries in file order; they are children of this object.
    QList<QPointer<zepMapItems>> items() const { return m_Items; }
    QString templateText() const { return m_Template; }

private:
    bool deleteMatching(const QString &text, bool byType);
    void clearItems();

    QList<QPointer<zepMapItems>> m_Items;
    QString m_Template;
    QString m_Path;
    // Where the marker stands in the template.
    qsizetype m_MarkerAt = 0;
    QString m_Drive;
    // The encoding the list was read in, and is written in.
    zepXmlEncoding::Choice m_Encoding;
    QString m_WriteError;
    bool m_Loaded = false;
};
