// zepFileName: file names as the bytes a file system holds, and the one
// check of whether a folder can hold a name.
//
// A name on Linux is bytes, mostly UTF-8. decode() keeps every byte that
// is no part of a UTF-8 character as the lone surrogate U+DC80 + byte (no
// UTF-8 text decodes to one), so encode() gives back the very bytes: a
// file named "x\xE9.set" is listed, opened, backed up and restored under
// its own name, where Qt's own conversion (QFile::encodeName) would have
// made it "x\uFFFD.set", a name no file has. For UTF-8 names both give the
// same. Only the folder handle's calls (zwFolderHandle) take such a name;
// a QFile or QFileInfo path does not.
//
// refusal() tells why a folder cannot hold a name: longer in bytes than
// its file system takes, or, in a FAT folder (a unit), a character FAT
// forbids or a length past its 255 characters.
//
// Plain functions, no state.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class zepFileName
{
public:
    // The name `bytes` as text (see above).
    static QString decode(QByteArrayView bytes);
    // The bytes of a name decode() gave; of any other text, its UTF-8.
    static QByteArray encode(QStringView name);
    // Whether the name holds a byte decode() kept (it is no UTF-8).
    static bool holdsBytes(QStringView name);
    // The longest start of `name` whose bytes are at most `bytes`, cut
    // between characters.
    static QString prefix(QStringView name, qsizetype bytes);
    // The name as a message shows it: a zero character as "\0", a kept
    // byte as "\xE9".
    static QString shown(QString name);
    // The name with each kept byte as U+FFFD, a text every Qt call takes
    // (a pattern match refuses a lone surrogate): to match, not to open.
    static QString readable(QString name);

    // What a folder takes.
    struct Folder
    {
        long nameMax = -1; // the longest name in bytes; -1: not told
        bool fat = false;  // a FAT folder: FAT's characters and length
    };
    // The folder at `path` (or where it would be made), `fat` as given.
    static Folder folderAt(const QString &path, bool fat);
    // The most characters (UTF-16 units) a FAT name holds.
    static constexpr int kFatNameMax = 255;
    // Why `folder` cannot hold the single name `name` ("its name holds
    // "?", which a FAT folder cannot hold", "its name is 256 bytes long,
    // longer than the 255 its folder takes", ...); empty when it can.
    static QString refusal(QStringView name, const Folder &folder);
    // The refusal of the first name of the relative path `relative` (names
    // between "/") that `folder` cannot hold; empty when it holds them all.
    static QString pathRefusal(QStringView relative, const Folder &folder);
};
