// The AbItem stream reader and its text-file helpers.
#include "zepXMLAddressBook.h"
#include "zepXmlGuard.h"
#include "zepXmlTextDevice.h"

#include "zepAddress.h"
#include "zepAddressBook.h"

#include <QDate>
#include <QDateTime>
#include <QStringConverter>
#include <QStringList>
#include <QTextStream>
#include <QTime>

#include <limits>
#include <memory>

namespace {

// The distance from 1601-01-01, where FILETIME counts from, to 1970-01-01, where Qt's epoch
// seconds count from, in 100 ns units: 11644473600 seconds times 10000000.
constexpr qint64 kFileTimeOfEpoch = 116444736000000000LL;
constexpr qint64 kFileTimePerSecond = 10000000LL;

// What a walk over one item collects.
struct Collected
{
    // Lives as long as the item, not the address, so a later address keeps the city, position or
    // time of an earlier one unless it brings its own.
    zepAddressRecord values;
    QString street;
    QString streetNumber;
    QString homePhone;
    QString workPhone;
    bool business = false;
    bool inItem = false;
    bool inAddress = false;
    qint32 startLine = 0;
};

// Splits at `separator` and reads the first three parts as whole numbers; further parts are
// ignored. "2012-05-07" gives 2012, 5 and 7, while "12:30:15.5" fails at its last part. On false,
// `out` may already hold some of the numbers, so callers must not use it.
bool threeNumbers(const QString &text, QChar separator, int out[3])
{
    const QStringList parts = text.split(separator);
    if (parts.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// The FILETIME of "yyyy-MM-ddThh:mm:ss[Z]" taken as local time; false (and
// `stamp` untouched) when the text is no such time.
bool fileTimeOf(QString text, quint64 &stamp)
{
    // The zone mark is dropped without any conversion: "10:00:00Z" and "10:00:00" give the same
    // stamp.
    text.remove(QLatin1Char('Z'));
    const QStringList halves = text.split(QLatin1Char('T'));
    int date[3];
    int time[3];
    if (halves.size() < 2 || !threeNumbers(halves.at(0), QLatin1Char('-'), date)
        || !threeNumbers(halves.at(1), QLatin1Char(':'), time))
        return false;
    // Numbers that parsed but name no real date or time, such as month 13, are caught by the
    // validity test that follows.
    const QDateTime local(QDate(date[0], date[1], date[2]), QTime(time[0], time[1], time[2]), Qt::LocalTime);
    if (!local.isValid())
        return false;
    const qint64 seconds = local.toSecsSinceEpoch();
    // Only times from 1601 on, and none whose units overflow 64 bits.
    constexpr qint64 lowest = -(kFileTimeOfEpoch / kFileTimePerSecond);
    // Both bounds are worked out in seconds, before the multiplication, because the check would
    // come too late once the product had overflowed. At the lowest second, -11644473600, the stamp
    // is exactly 0.
    constexpr qint64 highest = (std::numeric_limits<qint64>::max() - kFileTimeOfEpoch) / kFileTimePerSecond;
    if (seconds < lowest || seconds > highest)
        return false;
    stamp = quint64(seconds * kFileTimePerSecond + kFileTimeOfEpoch);
    return true;
}

void fill(zepAddress &entry, const zepAddressRecord &values)
{
    entry.fromRecord(values);
}

} // namespace

zepXMLAddressBook::zepXMLAddressBook()
    : zepBase(nullptr)
{
    setObjectName(QStringLiteral("zepXMLAddressBook"));
    init();
}

zepXMLAddressBook::~zepXMLAddressBook()
{
    close();
}

bool zepXMLAddressBook::init()
{
    writeLog(QStringLiteral("init()"));
    m_FileName.clear();
    return true;
}

// Works in two passes over the same file: the guard reads it to the end first, then the file is
// rewound and handed to the stream reader through a fresh text device. On every false return the
// file is closed, so later reads give false at once.
bool zepXMLAddressBook::open(const QString &path)
{
    if (m_File.isOpen())
        close();
    if (!QFile::exists(path)) {
        reportError(QStringLiteral("%1 does NOT exist!!").arg(path), false, zepAddressBook::kErrorCode);
        return false;
    }
    m_FileName = path;
    m_File.setFileName(path);
    if (!m_File.open(QIODevice::ReadOnly))
        return false;
    // Checked whole, block by block, before the stream reader sees any of
    // it, in the characters it will read: a document type's entities would
    // be expanded into memory.
    QString reason;
    {
        // Guard and text device live only in this block. The device reads from m_File and moves
        // its position, so it has to be gone before the file is rewound and the reader's own
        // device is made.
        zepXmlGuard guard(zepXmlGuard::DocumentTypes::Bare, zepXmlGuard::Nesting::Bounded);
        zepXmlTextDevice text(&m_File);
        while (guard.refusal() == zepXmlGuard::Refusal::None) {
            const QByteArray block = text.read(256 * 1024);
            if (block.isEmpty())
                break;
            guard.feed(block);
        }
        guard.finish();
        // A decoding error goes before the guard's reason, since the guard only saw the text up to
        // the point where decoding stopped.
        reason = text.errorText().isEmpty() ? guard.reason() : text.errorText();
    }
    if (!reason.isEmpty() || !m_File.seek(0)) {
        m_File.close();
        reportError(QStringLiteral("XML Error: %1").arg(reason), false, zepAddressBook::kErrorCode);
        return false;
    }
    m_Reader.clear();
    m_Text = std::make_unique<zepXmlTextDevice>(&m_File);
    m_Reader.setDevice(m_Text.get());
    return true;
}

bool zepXMLAddressBook::close()
{
    if (m_File.isOpen()) {
        // The reader holds a plain pointer to the text device, and the device one to the file, so
        // they are let go in that order: reader, device, file.
        m_Reader.setDevice(nullptr);
        m_Text.reset();
        m_File.close();
    }
    return true;
}

bool zepXMLAddressBook::readNextAddress(zepAddress &entry)
{
    return readItem(&entry, nullptr);
}

bool zepXMLAddressBook::readNextAddresses(QList<zepAddress *> &entries)
{
    entries.clear();
    // Every finished address has already put a heap entry in the list by the time the item turns
    // out to be cut short, which is why failure has to delete them here.
    if (readItem(nullptr, &entries))
        return true;
    // The addresses of an item that never ended are not handed out.
    qDeleteAll(entries);
    entries.clear();
    return false;
}

// Shared by both public readers, each passing one of the two targets and null for the other. Walks
// the tokens, gathers values in `c`, makes an entry at each address end when `entries` is given,
// and fills `single` at the item's end. Returning there leaves the reader just behind the item,
// where the next call goes on.
bool zepXMLAddressBook::readItem(zepAddress *single, QList<zepAddress *> *entries)
{
    if (!m_File.isOpen())
        return false;
    Collected c;
    // Refers into `c`, and stays valid when a new item assigns a fresh Collected to it, because
    // the object itself is the same.
    zepAddressRecord &v = c.values;
    while (!m_Reader.atEnd()) {
        m_Reader.readNext();
        const QStringView name = m_Reader.name();
        if (m_Reader.isStartElement()) {
            if (name == QLatin1String("AbItem")) {
                // Starting from a blank state keeps values of the previous item, or of an item
                // left unfinished, out of this one.
                c = Collected();
                c.inItem = true;
                c.startLine = qint32(m_Reader.lineNumber());
            } else if (!c.inItem) {
                continue;
            } else if (name == QLatin1String("AbAddress")) {
                // Set anew by each address, so at the item's end it tells the type of the last
                // one. An item without addresses counts as type 0.
                c.business = m_Reader.attributes().value(QLatin1String("type")) == QLatin1String("Work");
                c.inAddress = true;
            } else if (name == QLatin1String("name")) {
                // A name inside an address is not the item's name and is passed over.
                if (!c.inAddress)
                    v.name = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("pos")) {
                const QXmlStreamAttributes attributes = m_Reader.attributes();
                const QStringView lat = attributes.value(QLatin1String("lat"));
                const QStringView lon = attributes.value(QLatin1String("lon"));
                // A missing or empty attribute keeps the earlier coordinate; text that is no
                // number sets it to 0.
                if (!lat.isEmpty())
                    v.latitude = lat.toDouble();
                if (!lon.isEmpty())
                    v.longitude = lon.toDouble();
            } else if (name == QLatin1String("time")) {
                // The result may be ignored: a time that cannot be read leaves the timestamp as it
                // was.
                fileTimeOf(m_Reader.readElementText(QXmlStreamReader::IncludeChildElements), v.timestamp);
            } else if (name == QLatin1String("City")) {
                v.city = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("State")) {
                v.state = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("ZipCode")) {
                v.zip = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("Street")) {
                c.street = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("StreetNumber")) {
                c.streetNumber = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("HomePhone")) {
                c.homePhone = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("WorkPhone")) {
                c.workPhone = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("Phone")) {
                // Lasts only when no address ends after it in the item, since each address end
                // sets the phone from the home or work number.
                v.phone = m_Reader.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (m_Reader.isEndElement() && c.inItem) {
            if (name == QLatin1String("AbAddress") && c.inAddress) {
                // One pass, so a marker in the number never pulls in the street.
                v.address1 = QStringLiteral("%1 %2").arg(c.streetNumber, c.street);
                v.iconId = 0;
                v.phone = c.business ? c.workPhone : c.homePhone;
                c.inAddress = false;
                if (entries) {
                    auto entry = std::make_unique<zepAddress>();
                    v.addressType = c.business ? 1 : 0;
                    // Taken from name and position as they stand at this address, so it must come
                    // before the record is copied into the entry.
                    v.uid = zepAddress::identityOf(v.name, v.latitude, v.longitude);
                    fill(*entry, v);
                    entry->itemStartLine = c.startLine;
                    entry->itemEndLine = c.startLine;
                    entries->append(entry.release());
                }
            } else if (name == QLatin1String("AbItem")) {
                v.uid = zepAddress::identityOf(v.name, v.latitude, v.longitude);
                v.iconId = 0;
                v.addressType = c.business ? 1 : 0;
                if (single) {
                    fill(*single, v);
                    single->itemStartLine = c.startLine;
                    single->itemEndLine = qint32(m_Reader.lineNumber());
                }
                // With `entries`, an item that has no address also ends here: true with an empty
                // list, which callers must tell apart from the end of the file.
                return true;
            }
        }
    }
    // The text device is asked first, so that a decoding failure is reported in its own words and
    // not as the parse error it may lead to. A plain end of the file matches none of the cases and
    // is not reported.
    if (m_Text && !m_Text->errorText().isEmpty())
        reportError(QStringLiteral("XML Error: %1").arg(m_Text->errorText()), false, zepAddressBook::kErrorCode);
    else if (m_Reader.hasError())
        reportError(QStringLiteral("XML Error: %1").arg(m_Reader.errorString()), false, zepAddressBook::kErrorCode);
    else if (m_File.error() != QFileDevice::NoError)
        reportError(QStringLiteral("Cannot read file %1 Error:%2").arg(m_FileName, m_File.errorString()), false,
                    zepAddressBook::kErrorCode);
    return false;
}

// With first 3 and last 5 it reads five lines and appends three. The source is opened first, so a
// missing source does not create the target. Each copied line ends in a single LF, whatever ended
// it in the source, and a `last` past the end copies what there is.
bool zepXMLAddressBook::copyLines(const QString &source, const QString &target, quint64 first, quint64 last)
{
    QFile in(source);
    QFile out(target);
    // Bytes, never text mode: the stream takes CR LF as a line end itself.
    if (!in.open(QIODevice::ReadOnly))
        return false;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QTextStream reader(&in);
    reader.setEncoding(QStringConverter::Utf8);
    QTextStream writer(&out);
    writer.setEncoding(QStringConverter::Utf8);
    quint64 number = 0;
    while (number < last && !reader.atEnd()) {
        const QString line = reader.readLine();
        ++number;
        if (number >= first)
            writer << line << '\n';
    }
    // Text still in the writer's buffer has not met the disk yet; without the flush a full disk
    // would go unseen by the status check.
    writer.flush();
    const bool written = writer.status() == QTextStream::Ok && out.error() == QFileDevice::NoError;
    out.close();
    return written;
}

bool zepXMLAddressBook::appendLine(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = text.toUtf8() + '\n';
    // Compared in bytes of the UTF-8 form, not in characters, and flushed so that a failure of the
    // buffered write also gives false.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written;
}
