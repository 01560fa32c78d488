// Writer of install archives for the install tests: the element kinds of
// the main archive (class tags, 32- and 16-bit integers, one-byte-length
// strings, booleans), version, action and file-group records, and whole
// main archives. Only the tests write archives.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

namespace pkgtest {

// Builds the archive in memory by appending to one buffer. Archive's methods put their elements at
// its end and return the archive, so the order of calls is the layout of the bytes.
// Package::bytes() writes a whole main archive this way: it calls writeVersions for the version
// lists and writeGroup for each group, which calls writeVersions and writeActions in turn. Moving
// or adding a call shifts all that follows it.
struct Archive
{
    QByteArray bytes;

    // The name's length goes out as a 16-bit word, not as the one byte of str(). "CAction" with
    // schema 1 gives FF FF, 01 00, 07 00 and then the seven letters.
    Archive &tag(const QByteArray &name, quint16 schema = 1)
    {
        word(0xFFFF);
        word(schema);
        word(quint16(name.size()));
        bytes += name;
        return *this;
    }
    Archive &i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    Archive &word(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
        return *this;
    }
    // The length is one byte while all of the string is appended, so a string must not be longer
    // than 255 bytes.
    Archive &str(const QByteArray &s)
    {
        bytes += char(uchar(s.size()));
        bytes += s;
        return *this;
    }
    Archive &boolean(bool v) { return i32(v ? 1 : 0); }
    // Record header: a class tag for the first record of a class, the
    // class-reference word after it.
    Archive &header(const QByteArray &className, bool first)
    {
        return first ? tag(className) : word(0x8001);
    }
};

// range(), exact() and pid() fill these fields by position, so their order must stay as it is.
struct Version
{
    qint32 mode = 1, lowN = 0, lowD = 100, highN = 0, highD = 100;
};

inline Version range(qint32 lowN, qint32 highN) { return {1, lowN, 100, highN, 100}; }
// exact(5) gives {0, 5, 100, 0, 100}: the high pair keeps a zero first number.
inline Version exact(qint32 n) { return {0, n, 100, 0, 100}; }
inline Version pid(qint32 id) { return {0, id, 1, 0, 1}; }

struct Action
{
    qint32 kind;
    QByteArray source;
    QByteArray destination;
};

struct Group
{
    QByteArray name = "Group";
    qint32 recordVersion = 2;
    bool checkProductId = false;
    QByteArray productIds;
    QByteArray source;
    QByteArray destination = "\\HDD";
    bool furtherFlag = false;
    QByteArray furtherText;
    bool checkVersion = false;
    QList<Version> versions;
    QList<Action> pre;
    QList<Action> post;
};

inline void writeVersions(Archive &a, const QList<Version> &list)
{
    a.word(quint16(list.size()));
    // Starts anew in each call, so every non-empty list opens with a full class tag. An empty list
    // is just the zero count.
    bool first = true;
    for (const Version &v : list) {
        a.header("CVersion", first);
        first = false;
        a.i32(v.mode).i32(v.lowN).i32(v.lowD).i32(v.highN).i32(v.highD);
    }
}

inline void writeActions(Archive &a, const QList<Action> &list)
{
    a.word(quint16(list.size()));
    bool first = true;
    for (const Action &action : list) {
        a.header("CAction", first);
        first = false;
        a.i32(action.kind).str(action.source).str(action.destination);
    }
}

inline void writeGroup(Archive &a, const Group &g, bool first = true)
{
    a.header("CFileGroup", first);
    a.str("unused").i32(g.recordVersion).str(g.name).boolean(g.checkProductId).str(g.productIds);
    a.str(g.source).str(g.destination);
    // recordVersion decides which fields exist: 0 goes from the destination straight to the
    // actions, 1 adds the further flag and text, 2 also the version check and its list.
    if (g.recordVersion > 0)
        a.boolean(g.furtherFlag).str(g.furtherText);
    if (g.recordVersion > 1) {
        a.boolean(g.checkVersion);
        writeVersions(a, g.versions);
    }
    writeActions(a, g.pre);
    writeActions(a, g.post);
}

struct Package
{
    bool checkSoftware = false;
    qint32 powerMode = 0;
    QList<Version> productIds{pid(0)};
    QList<Version> softwareVersions;
    QList<Group> groups;
    // Only this number is written; bytes() adds no records for it, whatever its value.
    quint16 unknownCount = 0;

    QByteArray bytes() const
    {
        Archive a;
        a.i32(7).str("title").boolean(true).str("a").boolean(false).str("b").boolean(true).str("c");
        a.boolean(checkSoftware).boolean(false).i32(powerMode);
        a.boolean(false).i32(3).i32(4).boolean(false).boolean(true);
        a.str("d").str("e").str("f").boolean(false).str("g").boolean(false).boolean(false);
        writeVersions(a, {range(100, 200)});
        a.boolean(false).boolean(false);
        writeVersions(a, {});
        a.boolean(true);
        writeVersions(a, productIds);
        writeVersions(a, softwareVersions);
        writeVersions(a, {exact(5)});
        a.word(unknownCount);
        a.word(quint16(groups.size()));
        bool first = true;
        // Only the first group carries the CFileGroup tag; the later ones get the reference word.
        for (const Group &g : groups) {
            writeGroup(a, g, first);
            first = false;
        }
        return a.bytes;
    }
};

} // namespace pkgtest
