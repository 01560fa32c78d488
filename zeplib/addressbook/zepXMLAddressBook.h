// zepXMLAddressBook: a stream reader of an address-book XML file, one
// AbItem at a time, into zepAddress entries (one per item, or one per
// address), and two small operations on UTF-8 text files.
//
// Element names match exactly, letter case included (unlike the .abx
// reader). Each read goes on from where the previous one stopped; a new
// open starts over. Errors go through zepBase::reportError with code 1026,
// never thrown.
#pragma once

#include "zepBase.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

class zepAddress;
class zepXmlTextDevice;

class zepXMLAddressBook : public zepBase
{
    Q_OBJECT
public:
    // Object name "zepXMLAddressBook", no parent; calls init().
    zepXMLAddressBook();
    ~zepXMLAddressBook() override;

    // Forgets the file name. Always true.
    bool init();
    // Opens `path` for reading (closing a file still open). False with
    // "%1 does NOT exist!!" when there is no file; false without a report
    // when it cannot be opened; false with "XML Error: <reason>" when
    // zepXmlGuard refuses it (an encoding that is not read, a document type
    // that declares something, too many attributes, too deep) or its bytes
    // are not in its encoding. A document type that declares nothing is
    // read as if absent.
    bool open(const QString &path);
    // Closes the file when open. Always true.
    bool close();

    // Reads the next AbItem into `entry`: the item's name and phones, each
    // address value from the last address that carries it, addressType of
    // the last address, the item's start and end line. False at the end of
    // the file, on damage ("XML Error: %1") and when no file is open.
    bool readNextAddress(zepAddress &entry);
    // Reads the next AbItem as one new entry per address (owned by the
    // caller), each carrying the values of the addresses before it that it
    // does not set itself; both line numbers are the item's start line. The
    // list is emptied first; it stays empty when no whole item was read.
    bool readNextAddresses(QList<zepAddress *> &entries);

    // Appends lines first..last (counted from 1, both included) of the UTF-8
    // text file `source` to `target`. False when either file cannot be
    // opened or the target cannot be written.
    static bool copyLines(const QString &source, const QString &target, quint64 first, quint64 last);
    // Appends `text` and a line end to `path` (made when missing). False
    // when it cannot be opened or written.
    static bool appendLine(const QString &path, const QString &text);

private:
    bool readItem(zepAddress *single, QList<zepAddress *> *entries);

    QString m_FileName;
    QFile m_File;
    // What the reader reads: the file as the UTF-8 the guard checked.
    std::unique_ptr<zepXmlTextDevice> m_Text;
    QXmlStreamReader m_Reader;
};
