// File names as bytes; the contract is in zepFileName.h.
#include "zepFileName.h"

#include "zwFolderHandle.h"

#include <QFile>

namespace {

// Carries file names between raw bytes and QString, and tells why a folder cannot hold a name.
// decode() asks characterLength() where UTF-8 breaks off and stores each stray byte as this base
// plus the byte, so 0xE9 becomes 0xDCE9; encode() subtracts the base again. refusal() measures
// names by the bytes encode() gives, and pathRefusal() applies it name by name.
constexpr char16_t kKeptByte = 0xDC00;

// The length of the UTF-8 character at `at`, 0 when the bytes there are
// none (a stray byte, an overlong form, a surrogate, past U+10FFFF, cut).
int characterLength(QByteArrayView bytes, qsizetype at)
{
    const uchar lead = uchar(bytes[at]);
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, 0xF5 and up would pass U+10FFFF, and 0x80 to
    // 0xBF only continue a character, so these leads all end in 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to length - 1 bytes past the lead.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const uchar next = uchar(bytes[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule out every bad form: E0 80 80 gives code 0, below 0x800,
    // and ED B3 A9 gives the surrogate U+DCE9. Both return 0, so decode() keeps their bytes one by
    // one.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

QString hex(uint value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

bool isKeptByte(QChar c)
{
    // Bytes below 0x80 are characters by themselves, so only 0xDC80 to 0xDCFF are used.
    return c.unicode() >= kKeptByte + 0x80 && c.unicode() <= kKeptByte + 0xFF;
}

// The bytes of the character at `at` of `name` and its length in units.
qsizetype encodedSize(QStringView name, qsizetype at, int &units)
{
    const QChar c = name.at(at);
    units = 1;
    // Tested before the general sizes, which would count a kept byte as three.
    if (isKeptByte(c) || c.unicode() < 0x80)
        return 1;
    if (c.isHighSurrogate() && at + 1 < name.size() && name.at(at + 1).isLowSurrogate()) {
        units = 2;
        return 4;
    }
    // A lone surrogate goes as U+FFFD, as Qt's own conversion makes it.
    return c.unicode() < 0x800 ? 2 : 3;
}

} // namespace

QString zepFileName::decode(QByteArrayView bytes)
{
    QString name;
    qsizetype at = 0;
    qsizetype run = 0;
    const auto flush = [&] {
        if (at > run)
            name += QString::fromUtf8(bytes.sliced(run, at - run));
    };
    while (at < bytes.size()) {
        const int length = characterLength(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        // The good bytes before the stray one go out first, to keep the order. In "x\xE9.set" the
        // lead E9 wants two continuation bytes but meets ".", so "x" is flushed, U+DCE9 added, and
        // a new run starts at ".".
        flush();
        name += QChar(char16_t(kKeptByte + uchar(bytes[at])));
        run = ++at;
    }
    flush();
    return name;
}

QByteArray zepFileName::encode(QStringView name)
{
    if (!holdsBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!isKeptByte(name.at(at)))
            continue;
        // Text between kept bytes is converted apart from them, since toUtf8() would replace a
        // lone surrogate with U+FFFD.
        bytes += name.sliced(run, at - run).toUtf8();
        bytes += char(name.at(at).unicode() - kKeptByte);
        run = at + 1;
    }
    bytes += name.sliced(run).toUtf8();
    return bytes;
}

bool zepFileName::holdsBytes(QStringView name)
{
    for (const QChar c : name) {
        if (isKeptByte(c))
            return true;
    }
    return false;
}

QString zepFileName::prefix(QStringView name, qsizetype bytes)
{
    qsizetype size = 0;
    qsizetype at = 0;
    while (at < name.size()) {
        int units = 1;
        const qsizetype next = encodedSize(name, at, units);
        // Stops before the character that would pass the limit: "aé" with a limit of 2 gives "a",
        // as "é" would make 3 bytes. A surrogate pair is taken or left whole.
        if (size + next > bytes)
            break;
        size += next;
        at += units;
    }
    return name.left(at).toString();
}

QString zepFileName::shown(QString name)
{
    QString shown;
    for (const QChar c : std::as_const(name)) {
        if (c.unicode() == 0)
            shown += QLatin1String("\\0");
        else if (isKeptByte(c))
            shown += QLatin1String("\\x") + hex(c.unicode() - kKeptByte, 2);
        else
            shown += c;
    }
    return shown;
}

QString zepFileName::readable(QString name)
{
    for (QChar &c : name) {
        // One unit replaces one unit, so positions and lengths found in the result also hold in
        // the original name.
        if (isKeptByte(c))
            c = QChar(0xFFFD);
    }
    return name;
}

zepFileName::Folder zepFileName::folderAt(const QString &path, bool fat)
{
    Folder folder;
    folder.nameMax = zwFolderHandle::nameMaxAt(QFile::encodeName(path).constData());
    folder.fat = fat;
    return folder;
}

QString zepFileName::refusal(QStringView name, const Folder &folder)
{
    if (folder.fat) {
        static const QString kForbidden = QStringLiteral("\"*/:<>?\\|");
        for (const QChar c : name) {
            // Comes first so that a control character is reported by its number and not put raw
            // into the message.
            if (c.unicode() < 0x20)
                return QStringLiteral("its name holds the control character U+%1, which a FAT folder cannot hold")
                    .arg(hex(c.unicode(), 4));
            if (kForbidden.contains(c))
                return QStringLiteral("its name holds \"%1\", which a FAT folder cannot hold").arg(c);
        }
        // FAT drops them: the file would get another name.
        if (name.endsWith(u'.') || name.endsWith(u' '))
            return QStringLiteral("its name ends in \"%1\", which a FAT folder drops").arg(name.back());
        if (name.size() > kFatNameMax)
            return QStringLiteral("its name is %1 characters long, longer than the %2 a FAT folder takes")
                .arg(name.size())
                .arg(kFatNameMax);
    }
    // Applies to FAT folders too, since the check above counts UTF-16 units: 200 times "é" passes
    // it, but makes 400 bytes and fails a nameMax of 255. A nameMax of 0 or less switches this
    // check off.
    const qsizetype bytes = encode(name).size();
    if (folder.nameMax > 0 && bytes > folder.nameMax)
        return QStringLiteral("its name is %1 bytes long, longer than the %2 its folder takes")
            .arg(bytes)
            .arg(folder.nameMax);
    return QString();
}

QString zepFileName::pathRefusal(QStringView relative, const Folder &folder)
{
    // All names are held against the same limits. Empty pieces from a leading or doubled "/" pass,
    // as refusal() finds nothing against an empty name.
    for (const QStringView name : relative.split(u'/')) {
        QString why = refusal(name, folder);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}
