// Device files as outside input: the XML check every reader makes first,
// and each reader of a device file refusing a document type, an element
// with too many attributes and a file longer than its kind's bound, with
// its own error and without taking the device's fields from the file.
#include "devicetestsupport.h"
#include "pndfixture.h"
#include "zwtest.h"

#include "zepDeviceFile.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"
#include "zepXmlGuard.h"
#include "zwencodings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

namespace {

using Refusal = zepXmlGuard::Refusal;
using Nesting = zepXmlGuard::Nesting;

// An element with `count` attributes.
QByteArray manyAttributes(int count, const QByteArray &name = "u", const QByteArray &attribute = "a")
{
    // Leaves the start tag open, so a caller adds the end tag or chops the ">" to make an empty
    // element. Numbering keeps the names distinct, since XML forbids repeating one in a tag: a
    // count of 2 gives "<u a0='' a1=''>".
    QByteArray tag = "<" + name;
    for (int i = 0; i < count; ++i)
        tag += " " + attribute + QByteArray::number(i) + "=''";
    return tag + ">";
}

// The fields of a device object on `root` that has read nothing.
QByteArray untouched(const QString &root, const QString &power = QStringLiteral("100"))
{
    // The expected bytes of getObject(). Comparing the whole object catches a refused file that
    // changed any stored field, not only the one a test looks at. `power` is the one field that a
    // successful read of Unit.xml changes.
    devtest::PndFields f;
    f.unitDrive = root;
    f.power = power;
    return f.bytes();
}

// A small document type whose entities grow a thousandfold when expanded.
const QByteArray kBomb = "<!DOCTYPE u [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>";

// Two bytes per character in the machine's own order and without a byte order mark, so the guard
// has to recognise UTF-16 from the zero bytes alone.
QByteArray utf16(const QByteArray &text)
{
    const QString s = QString::fromLatin1(text);
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

// `text` (by default the Latin-1 of `bytes`) in the encoding `codec`.
QByteArray encoded(const QByteArray &bytes, const char *codec, const QString &text = QString())
{
    // A null `text` means that the Latin-1 bytes say it all. Characters outside Latin-1 have to
    // come through `text`, because they would already be lost in `bytes`.
    QStringEncoder encoder(codec);
    return encoder.encode(text.isNull() ? QString::fromLatin1(bytes) : text);
}

QString vantrixFiles(const QString &root)
{
    // Ends in a slash, so callers append the bare file name.
    return root + QStringLiteral("/Android/data/com.dravik.Vantrix/files/");
}

} // namespace

// The guard is tested first by itself, on bytes, strings and blocks, then through the readers of
// zepPnd, which have to pass its reason on in their own error text. Reader tests use a fresh
// folder and a fresh device object, so a value found in the fields can only come from the file
// under test.
class TestZepOutsideInput : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;

    static void connectTo(zepPnd &pnd, const QString &unit)
    {
        // Only the root folder is set; the other fields keep the defaults of PndFields, the same
        // ones untouched() starts from, so the two can be compared byte for byte.
        devtest::PndFields f;
        f.unitDrive = unit;
        f.load(pnd);
    }

private slots:
    // Runs once before all tests. The folder is a member, so it outlives every test that relies on
    // it.
    void initTestCase() { devtest::useProgramDir(m_prog); }

    void guard_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The three columns are the expected refusals for one text under the three settings. They
        // are held as int, which QTest can store and print without knowing the enum.
        QTest::addColumn<int>("allowed");   // the refusal with any document type taken (.abx)
        QTest::addColumn<int>("bare");      // with one that declares nothing (device files)
        QTest::addColumn<int>("refused");   // and with none (replies)
        const int none = int(Refusal::None);
        const int type = int(Refusal::DocumentType);
        const int entity = int(Refusal::Entity);
        const int declarations = int(Refusal::Declarations);
        const int many = int(Refusal::TooManyAttributes);
        const int defaults = int(Refusal::TooManyDefaults);
        // The bound for one element, counting the attributes written in its tag together with the
        // defaults declared for it.
        const int most = zepXmlGuard::kMaxAttributes;
        const QByteArray limit = manyAttributes(most);
        const QByteArray past = manyAttributes(most + 1);
        // An ATTLIST of `count` defaults for `element`.
        const auto list = [](const QByteArray &element, int count, const QByteArray &from = "d") {
            // Each default's value holds ">" and a double quote inside single quotes. A scanner
            // that ends the declaration at the first ">" or loses track of the quotes would
            // miscount what follows.
            QByteArray text = "<!ATTLIST " + element;
            for (int i = 0; i < count; ++i)
                text += " " + from + QByteArray::number(i) + " CDATA 'x>\"'";
            return text + ">";
        };
        QByteArray entities = "<!DOCTYPE u [";
        // The `<=` makes one more entity than the attribute bound, which shows that entities are
        // not counted as attributes.
        for (int i = 0; i <= most; ++i)
            entities += "<!ENTITY e" + QByteArray::number(i) + " 'value'>";
        entities += "]>";
        QTest::newRow("plain") << QByteArray("<?xml version=\"1.0\"?><u a='1' b=\"2\"><v/>t</u>") << none << none << none;
        // One text, three answers: taken where document types are allowed, refused for its
        // entities where only a bare one is, and refused for the document type itself where none
        // is.
        QTest::newRow("document type") << "<?xml version=\"1.0\"?>\n" + kBomb + "<u>&d;</u>" << none << entity << type;
        QTest::newRow("bare document type") << QByteArray("<!DOCTYPE u><u a='1'/>") << none << none << type;
        // The public identifier holds ">" and a single quote between double quotes. Neither may
        // end the document type, and identifiers alone declare nothing, so it still counts as
        // bare.
        QTest::newRow("bare, external identifiers")
            << QByteArray("<!DOCTYPE u PUBLIC \"-//x//u>'\" 'u.dtd'><u/>") << none << none << type;
        // What looks like a declaration inside a comment or a processing instruction is only text,
        // so this subset is as good as empty.
        QTest::newRow("subset of comments and instructions")
            << QByteArray("<!DOCTYPE u [ <!-- <!ENTITY x 'y'> --> <?pi <!ATTLIST u a CDATA 'b'>?> ]><u/>") << none
            << none << type;
        QTest::newRow("65 entities nothing uses") << entities + "<u/>" << none << entity << type;
        // A parameter entity reference is refused like an entity declaration, since what it stands
        // for could be any declaration.
        QTest::newRow("a parameter entity") << QByteArray("<!DOCTYPE u [%p;]><u/>") << none << entity << type;
        QTest::newRow("an element declaration") << QByteArray("<!DOCTYPE u [<!ELEMENT u ANY>]><u/>") << none
                                                << declarations << type;
        QTest::newRow("document type in a comment") << QByteArray("<!-- <!DOCTYPE u> --><u/>") << none << none << none;
        QTest::newRow("document type in CDATA") << QByteArray("<u><![CDATA[<!DOCTYPE u>]]></u>") << none << none << none;
        // A document type is not allowed after the root element, so a parser stops there. The
        // guard stops too, and the tag behind it with one attribute too many no longer matters.
        QTest::newRow("document type after the root") << QByteArray("<u/><!DOCTYPE u>") + past << none << none << none;
        QTest::newRow("as many attributes as allowed") << limit + "</u>" << none << none << none;
        QTest::newRow("one attribute too many") << past + "</u>" << many << many << many;
        // chopped(1) takes the ">" off so that "/>" can close the tag. An empty element must be
        // held to the same bound as an open one.
        QTest::newRow("too many on an empty element") << "<r>" + past.chopped(1) + "/></r>" << many << many << many;
        // The two values hold over 200 equals signs but the element has two attributes. Counting
        // "=" characters instead of attributes would refuse this harmless text.
        QTest::newRow("equals signs in values") << "<u a='" + QByteArray(200, '=') + "' b=\"==>\"/>" << none << none << none;
        QTest::newRow("attributes in a comment") << "<!--" + past + "--><u/>" << none << none << none;
        QTest::newRow("attributes in CDATA") << "<u><![CDATA[" + past + "]]></u>" << none << none << none;
        QTest::newRow("attributes in an instruction") << "<?pi " + past + "?><u/>" << none << none << none;
        // Where the parser stops, so does the count.
        QTest::newRow("attributes after a broken tag") << "<u a='1' <" + past << none << none << none;
        // The apostrophe in the comment, the "]>" in the entity's value and the quote in the
        // instruction would each mislead a plain search for the subset's end. Where entities are
        // allowed the guard has to get past all three and still count the tag behind them; the
        // bare setting stops at the entity first.
        QTest::newRow("subset with quotes and comments, then too many")
            << "<!DOCTYPE u [<!-- it's --><!ENTITY e \"]>'\"><?pi '?>]>" + past + "</u>" << many << entity << type;
        // External identifiers are accepted in two of the settings, so there the answer comes from
        // the tag that follows. Under the strictest setting the document type comes first and
        // decides.
        QTest::newRow("external document type, then too many")
            << "<!DOCTYPE u SYSTEM \"x>'.dtd\">" + past + "</u>" << many << many << type;
        // What one element carries: its attributes and the defaults its
        // type declares for it, in one list or several.
        QTest::newRow("defaults and attributes at the bound")
            << "<!DOCTYPE u [" + list("u", most / 2) + "]>" + manyAttributes(most / 2) + "</u>" << none
            << declarations << type;
        QTest::newRow("defaults and attributes past it")
            << "<!DOCTYPE u [" + list("u", most / 2) + "]>" + manyAttributes(most / 2 + 1) + "</u>" << many
            << declarations << type;
        // The list is matched by the full name with its prefix. Comparing only the part behind the
        // colon, or only the one before it, would not be the element's name.
        QTest::newRow("defaults of a prefixed element")
            << "<!DOCTYPE p:u [" + list("p:u", most / 2) + "]>" + manyAttributes(most / 2 + 1, "p:u") + "</p:u>"
            << many << declarations << type;
        // Both lists are full but belong to "v" and "uu", while the element is "u". Matching by
        // the beginning of a name would add the list for "uu" and refuse the text.
        QTest::newRow("defaults of another element")
            << "<!DOCTYPE r [" + list("v", most) + list("uu", most) + "]><r>" + manyAttributes(most) + "</u></r>"
            << none << declarations << type;
        QTest::newRow("as many defaults as allowed, in two lists")
            << "<!DOCTYPE u [" + list("u", most / 2) + list("u", most / 2, "e") + "]><u/>" << none << declarations
            << type;
        // Here the declarations alone pass the bound, so the refusal names the defaults. The
        // element itself carries no attribute, which shows that the lists are added up as they are
        // declared.
        QTest::newRow("a default too many, in two lists")
            << "<!DOCTYPE u [" + list("u", most / 2) + list("u", most / 2 + 1, "e") + "]><u/>" << defaults
            << declarations << type;
        // mid(13, size - 15) drops the 13 characters of "<!DOCTYPE u [" in front and the "]>"
        // behind, leaving the bare declarations. One real default and one attribute fewer than the
        // bound fill it exactly, so any quoted entity or notation value taken for a default would
        // tip it over.
        QTest::newRow("entity values and identifiers are no defaults")
            << "<!DOCTYPE u [" + entities.mid(13, entities.size() - 15)
                   + "<!ENTITY x SYSTEM 'a' ><!NOTATION n PUBLIC 'p' 's'>" + list("u", 1) + "]>"
                   + manyAttributes(most - 1) + "</u>"
            << none << entity << type;
    }
    void guard()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, allowed);
        QFETCH(int, bare);
        QFETCH(int, refused);
        // Pairs each setting with its expected column, so one row of data is checked three times
        // over.
        const std::pair<zepXmlGuard::DocumentTypes, int> modes[] = {
            {zepXmlGuard::DocumentTypes::Allowed, allowed},
            {zepXmlGuard::DocumentTypes::Bare, bare},
            {zepXmlGuard::DocumentTypes::Refused, refused},
        };
        const Nesting any = Nesting::Any;
        for (const auto &[types, expected] : modes) {
            // The same text as single bytes, as a string, as UTF-16 and as UTF-32 must get the
            // same answer. A limit that held in one form only could be passed by re-encoding the
            // file.
            QCOMPARE(int(zepXmlGuard::check(text, any, types)), expected);
            QCOMPARE(int(zepXmlGuard::check(QString::fromLatin1(text), any, types)), expected);
            QCOMPARE(int(zepXmlGuard::check(utf16(text), any, types)), expected);
            QCOMPARE(int(zepXmlGuard::check(encoded(text, "UTF-32BE"), any, types)), expected);
            // Fed in blocks of any size, the guard decides the same.
            for (const int block : {1, 2, 3, 7}) {
                // The guard keeps state between blocks, so a fresh pair is needed for each block
                // size. With blocks of 1 or 3 bytes the UTF-16 units, quotes and markers such as
                // "<!--" are torn apart, and the answer must not change.
                zepXmlGuard narrow(types);
                zepXmlGuard wide(types);
                // The mark in front makes the encoding explicit, in contrast to the unmarked
                // UTF-16 checked above. The bytes behind it must then be little-endian.
                const QByteArray wideText = "\xFF\xFE" + utf16(text);
                for (qsizetype at = 0; at < text.size(); at += block)
                    narrow.feed(text.mid(at, block));
                // An empty block changes nothing.
                for (qsizetype at = 0; at < wideText.size(); at += block) {
                    wide.feed(wideText.mid(at, block));
                    wide.feed(QByteArrayView());
                }
                // finish() has to come after the last block: only then is it known that nothing
                // more will complete a pending decision.
                QCOMPARE(int(narrow.finish()), expected);
                QCOMPARE(int(wide.finish()), expected);
            }
        }
    }

    // Byte input is checked in the characters of the encoding its start
    // names, and the encodings whose markup the guard cannot see are refused
    // by name, as are declarations that do not fit the bytes. Each taken
    // one decodes to the text the guard checked.
    void guardEncodings_data()
    {
        QTest::addColumn<QByteArray>("codec");    // QStringEncoder's name of the bytes; empty: as written
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<QByteArray>("declared"); // the declaration's name; empty: none
        QTest::addColumn<QString>("refusal");     // the reason; empty: taken
        const auto notRead = [](const char *name) {
            // The wording for an encoding that the guard does not take at all. The name in it is
            // not always the declared one, as the EBCDIC row shows.
            return QStringLiteral("the document's encoding \"%1\" is not read").arg(QLatin1String(name));
        };
        const auto notIn = [](const char *name) {
            // The wording for a declaration that contradicts how the bytes are laid out, for
            // instance single bytes that claim to be UTF-16.
            return QStringLiteral("the document declares the encoding \"%1\", which its bytes are not in")
                .arg(QLatin1String(name));
        };
        const QByteArray none;
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << none << none << QString();
        // The mark and the declaration agree, and "utf8" without its hyphen has to be recognised
        // as the same name.
        QTest::newRow("UTF-8, declared, with a mark") << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF")
                                                     << QByteArray("utf8") << QString();
        QTest::newRow("US-ASCII") << QByteArray("US-ASCII") << none << QByteArray("US-ASCII") << QString();
        QTest::newRow("Latin-1") << QByteArray("ISO-8859-1") << none << QByteArray("ISO-8859-1") << QString();
        QTest::newRow("Latin-1 as latin1") << QByteArray("ISO-8859-1") << none << QByteArray("latin1") << QString();
        QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << none << QByteArray("ISO_8859-15") << QString();
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << none << QByteArray("Windows-1252") << QString();
        // Of a UTF-8 mark and a declaration that differ, the declaration wins: the é is written as
        // a single windows-1252 byte and must decode.
        QTest::newRow("windows-1252 after a UTF-8 mark")
            << QByteArray("windows-1252") << QByteArray("\xEF\xBB\xBF") << QByteArray("windows-1252") << QString();
        QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << none << none << QString();
        // Neither a mark nor the declared name says which byte comes first, so the order has to be
        // found from the zero bytes around the first characters.
        QTest::newRow("UTF-16BE, declared") << QByteArray("UTF-16BE") << none << QByteArray("UTF-16") << QString();
        QTest::newRow("UTF-16LE with a mark") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE")
                                              << QByteArray("UTF-16") << QString();
        QTest::newRow("UTF-16BE with a mark") << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF") << none << QString();
        QTest::newRow("UTF-32LE") << QByteArray("UTF-32LE") << none << none << QString();
        QTest::newRow("UTF-32BE, declared") << QByteArray("UTF-32BE") << none << QByteArray("UTF-32") << QString();
        // The length is given because the mark holds zero bytes, at which a plain string literal
        // would end. Its first two bytes are also the UTF-16LE mark, so the longer mark has to be
        // looked for first.
        QTest::newRow("UTF-32LE with a mark") << QByteArray("UTF-32LE") << QByteArray("\xFF\xFE\0\0", 4)
                                              << QByteArray("UTF-32") << QString();
        QTest::newRow("UTF-32BE with a mark") << QByteArray("UTF-32BE") << QByteArray("\0\0\xFE\xFF", 4) << none
                                              << QString();
        // The declaration is itself written in EBCDIC, so the encoding is recognised by its bytes,
        // and the reason says EBCDIC rather than the declared IBM037.
        QTest::newRow("EBCDIC, declared") << QByteArray("IBM037") << none << QByteArray("IBM037") << notRead("EBCDIC");
        // An empty codec leaves the text in plain bytes. The declaration can then be read as it
        // stands, and the refusal carries the name it gives.
        QTest::newRow("EBCDIC, cp037 without its form") << QByteArray() << none << QByteArray("cp037")
                                                        << notRead("cp037");
        QTest::newRow("UTF-7") << QByteArray("UTF-7") << none << QByteArray("UTF-7") << notRead("UTF-7");
        QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << none << QByteArray("Shift_JIS") << QString();
        QTest::newRow("Shift_JIS as SJIS") << QByteArray("Shift_JIS") << none << QByteArray("sjis") << QString();
        QTest::newRow("GB18030") << QByteArray("GB18030") << none << QByteArray("GB18030") << QString();
        QTest::newRow("Big5") << QByteArray("Big5") << none << QByteArray("Big5") << QString();
        QTest::newRow("EUC-KR as euc_kr") << QByteArray("EUC-KR") << none << QByteArray("euc_kr") << QString();
        QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << none << QByteArray("koi8-r") << QString();
        QTest::newRow("EUC-TW, not read") << QByteArray() << none << QByteArray("EUC-TW") << notRead("EUC-TW");
        // Single bytes cannot be UTF-16, or else the declaration could not have been read this
        // way. Trusting the name would decode the text into something the guard did not check.
        QTest::newRow("UTF-16 declared in bytes") << QByteArray("UTF-8") << none << QByteArray("UTF-16")
                                                  << notIn("UTF-16");
        QTest::newRow("Latin-1 declared in UTF-16") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE")
                                                    << QByteArray("ISO-8859-1") << notIn("ISO-8859-1");
        QTest::newRow("UTF-32 declared in UTF-16") << QByteArray("UTF-16BE") << none << QByteArray("UTF-32")
                                                   << notIn("UTF-32");
    }
    void guardEncodings()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, bom);
        QFETCH(QByteArray, declared);
        QFETCH(QString, refusal);
        const int most = zepXmlGuard::kMaxAttributes;
        // Once at the bound and once past it: an encoding that is taken must also have its
        // attributes counted, not merely be accepted.
        for (const int count : {most, most + 1}) {
            QString text = declared.isEmpty() ? QString()
                                              : QStringLiteral("<?xml version='1.0' encoding='%1'?>\n")
                                                    .arg(QString::fromLatin1(declared));
            // Every taken encoding but ASCII and the Asian and Cyrillic ones
            // carries the é, Shift_JIS a word of its own whose second byte
            // is "]".
            const bool noAccent = codec == "US-ASCII" || codec == "Big5" || codec == "EUC-KR" || codec == "KOI8-R";
            text += QString::fromLatin1(manyAttributes(count, "u"))
                    + (noAccent               ? QStringLiteral("cafe</u>")
                       : codec == "Shift_JIS" ? QStringLiteral("\u30AB\u30D5\u30A7\u30BE</u>")
                                              : QStringLiteral("caf\u00e9</u>"));
            // The mark is added after the conversion, so it is not encoded a second time. Rows
            // without a codec fall back to Latin-1 bytes.
            const QByteArray bytes = bom + (codec.isEmpty() ? text.toLatin1() : encoded(text.toLatin1(), codec, text));
            // The encoding is judged before the content, so a refused one gives the same answer
            // for both counts.
            const Refusal expected = !refusal.isEmpty()    ? Refusal::Encoding
                                     : count > most        ? Refusal::TooManyAttributes
                                                           : Refusal::None;
            QCOMPARE(zepXmlGuard::check(bytes), expected);
            zepXmlGuard guard;
            // Five fits neither the two-byte nor the four-byte units, so marks, declaration and
            // characters are cut across blocks here too.
            for (qsizetype at = 0; at < bytes.size(); at += 5)
                guard.feed(bytes.mid(at, 5));
            QCOMPARE(guard.finish(), expected);
            if (expected == Refusal::Encoding)
                QCOMPARE(guard.reason(), refusal);
            QString decoded;
            QString reason;
            // decode() makes the same decision as check() and gives the text only if it was taken.
            // The result includes the declaration but not the mark; after a refusal it is empty,
            // and the reason equals that of the guard fed in blocks.
            QCOMPARE(zepXmlGuard::decode(bytes, decoded, reason, Nesting::Any, zepXmlGuard::DocumentTypes::Refused),
                     expected == Refusal::None);
            QCOMPARE(decoded, expected == Refusal::None ? text : QString());
            QCOMPARE(reason, guard.reason());
        }
    }

    // A declaration is looked for in the first kHeadBytes only: a longer
    // one counts as none, and the parser is made to ignore it too.
    void guardDeclarationTooLong()
    {
        // The spaces alone fill the range that is searched, so the encoding name lies beyond it.
        // UTF-7 would be refused if it were seen, which makes it plain whether it was.
        const QByteArray head = "<?xml version='1.0'" + QByteArray(zepXmlEncoding::kHeadBytes, ' ') + "encoding='UTF-7'?>";
        // The second argument says whether the document ends with these bytes. The result is
        // optional because more bytes may still be needed before a choice can be made.
        const std::optional<zepXmlEncoding::Choice> choice = zepXmlEncoding::choose(head + "<u/>", true);
        QVERIFY(choice);
        QCOMPARE(int(choice->verdict), int(zepXmlEncoding::Verdict::Taken));
        // What a document without a readable declaration counts as.
        QCOMPARE(choice->name, QByteArray("UTF-8"));
        // Fewer bytes than that, and the document goes on: not chosen yet.
        QVERIFY(!zepXmlEncoding::choose(head.left(100), false));
        // The same 100 bytes as the line before, but now known to be all there is, so a choice has
        // to be made.
        QVERIFY(zepXmlEncoding::choose(head.left(100), true));
    }

    // In Shift_JIS and GB18030 a character's second byte may be "]": the
    // guard checks the characters, not the bytes, so a CDATA section is
    // not taken to close early (65 attributes in it are text), nor one
    // that really closes missed.
    void guardMultiByte_data()
    {
        QTest::addColumn<QByteArray>("codec");    // as the declaration names it
        QTest::addColumn<QString>("iconv");       // iconv's name, which writes the bytes
        QTest::addColumn<QString>("closing"); // a character whose second byte is "]"
        // In Shift_JIS this kana is the bytes 0x83 0x5D, and 0x5D is also the ASCII code of "]".
        QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << "SHIFT_JIS" << QStringLiteral("\u30BE");
        QTest::newRow("windows-31j") << QByteArray("windows-31j") << "CP932" << QStringLiteral("\u30BE");
        QTest::newRow("GB18030") << QByteArray("GB18030") << "GB18030" << QStringLiteral("\u4E5A");
        QTest::newRow("GBK") << QByteArray("GBK") << "GBK" << QStringLiteral("\u4E5A");
        QTest::newRow("Big5") << QByteArray("Big5") << "BIG5" << QStringLiteral("\u4E5F");
        QTest::newRow("Big5-HKSCS") << QByteArray("Big5-HKSCS") << "BIG5-HKSCS" << QStringLiteral("\u4E5F");
        // A shift state: the kana's bytes are "$]".
        QTest::newRow("ISO-2022-JP") << QByteArray("ISO-2022-JP") << "ISO-2022-JP" << QStringLiteral("\u307D");
    }
    void guardMultiByte()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QString, iconv);
        QFETCH(QString, closing);
        // Hides the helper of the same name and keeps its parameters, but leaves the conversion to
        // iconv. The bytes therefore come from another implementation than the one that decodes
        // them.
        const auto encoded = [&iconv](const QByteArray &, const char *, const QString &text) {
            return zwIconvTo(text, iconv);
        };
        const QString declaration = QStringLiteral("<?xml version='1.0' encoding='%1'?>").arg(QString::fromLatin1(codec));
        const QString many = QString::fromLatin1(manyAttributes(zepXmlGuard::kMaxAttributes + 1, "x"));
        // In a two-byte encoding the character's second byte followed by "]>" looks like "]]>" to
        // a byte search. That would end the section early and count the attributes behind it,
        // which are really text.
        const QString inText = declaration + QStringLiteral("<u><![CDATA[") + closing + QStringLiteral("]>") + many
                               + QStringLiteral("]]></u>");
        // The counterpart: here the section really ends, right after such a character, and the
        // element behind it is over the bound. Skipping one byte too many would miss the end and
        // let it through.
        const QString inMarkup = declaration + QStringLiteral("<u><![CDATA[") + closing + QStringLiteral("]]>") + many
                                 + QStringLiteral("</x></u>");
        QVERIFY(encoded({}, codec.constData(), inText).contains("]]>"));
        QCOMPARE(zepXmlGuard::check(encoded({}, codec.constData(), inText)), Refusal::None);
        QCOMPARE(zepXmlGuard::check(encoded({}, codec.constData(), inMarkup)), Refusal::TooManyAttributes);
        QString text;
        QString reason;
        QVERIFY(zepXmlGuard::decode(encoded({}, codec.constData(), inText), text, reason, Nesting::Any,
                                    zepXmlGuard::DocumentTypes::Refused));
        // Accepting the text is not enough; decoding has to return each character, including the
        // one whose second byte is misleading.
        QCOMPARE(text, inText);
        // U+FFFD written in GB18030 is a character, not damage.
        if (codec == "GB18030") {
            // A decoder usually marks damage with this very character. Finding it in the result is
            // therefore no proof of damage where the encoding can carry it itself.
            const QString replacement = declaration + QStringLiteral("<u>\uFFFD</u>");
            QVERIFY(zepXmlGuard::decode(encoded({}, "GB18030", replacement), text, reason, Nesting::Any,
                                        zepXmlGuard::DocumentTypes::Refused));
            QCOMPARE(text, replacement);
        }
    }

    // Bytes the chosen encoding cannot carry are damage, named.
    void guardUndecodable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // 0xC3 begins a two-byte character, but 0x28 is not a continuation byte.
        QTest::newRow("UTF-8") << QByteArray("<u>\xC3\x28</u>") << "UTF-8";
        QTest::newRow("US-ASCII") << QByteArray("<?xml version='1.0' encoding='ascii'?><u>\xE9</u>") << "US-ASCII";
        // The length 9 gives four whole units and the first byte of a fifth, so the text ends in
        // half a character. Dropping that byte silently would hide a cut file.
        QTest::newRow("UTF-16, half a unit") << QByteArray("<\0u\0/\0>\0x", 9) << "UTF-16LE";
        QTest::newRow("Shift_JIS, no such byte") << QByteArray("<?xml version='1.0' encoding='Shift_JIS'?><u>\xFF</u>")
                                                 << "Shift_JIS";
        QTest::newRow("Shift_JIS, cut in a character")
            << QByteArray("<?xml version='1.0' encoding='Shift_JIS'?><u/>\x83") << "Shift_JIS";
        // 0x81 0x30 is the first half of a four-byte character. The document's markup is already
        // complete before it, so only the end of the input shows the damage.
        QTest::newRow("GB18030, cut in a character") << QByteArray("<?xml version='1.0' encoding='GB18030'?><u/>\x81\x30")
                                                     << "GB18030";
        // This byte has no character assigned in the encoding, and neither have those of the
        // windows-1252 and TIS-620 rows. They must not turn into control characters or replacement
        // signs.
        QTest::newRow("ISO-8859-7, a byte it leaves out")
            << QByteArray("<?xml version='1.0' encoding='ISO-8859-7'?><u>\xAE</u>") << "ISO-8859-7";
        QTest::newRow("windows-1252, a byte it leaves out")
            << QByteArray("<?xml version='1.0' encoding='windows-1252'?><u>\x81</u>") << "windows-1252";
        QTest::newRow("TIS-620, a byte it leaves out")
            << QByteArray("<?xml version='1.0' encoding='TIS-620'?><u>\xDB</u>") << "TIS-620";
        QTest::newRow("EUC-KR, cut in a character")
            << QByteArray("<?xml version='1.0' encoding='EUC-KR'?><u/>\xB0") << "EUC-KR";
        // 0xA1 is a valid first byte but 0x20 cannot follow it. The space must not be swallowed as
        // part of a pair.
        QTest::newRow("Big5, no such pair") << QByteArray("<?xml version='1.0' encoding='Big5'?><u>\xA1\x20</u>")
                                            << "Big5";
        QTest::newRow("ISO-2022-JP, a byte past ASCII")
            << QByteArray("<?xml version='1.0' encoding='ISO-2022-JP'?><u>\xE9</u>") << "ISO-2022-JP";
    }
    void guardUndecodable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        // Filled beforehand, so that the test shows decode() clearing the text on failure instead
        // of leaving what was there.
        QString text = QStringLiteral("left over");
        QString reason;
        QVERIFY(!zepXmlGuard::decode(bytes, text, reason, Nesting::Any, zepXmlGuard::DocumentTypes::Refused));
        QVERIFY(text.isEmpty());
        // The name in the reason is the encoding's standard one, not the spelling of the
        // declaration: "ascii" is reported as US-ASCII, and a text without any declaration as
        // UTF-8 or UTF-16LE.
        QCOMPARE(reason, QStringLiteral("the document holds bytes that its encoding (%1) cannot carry").arg(name));
    }

    // Device files are shallow: nesting past the bound is refused where the
    // reader asks for it, and only elements that stay open count.
    void guardNesting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("tooDeep");
        // Opens `depth` elements, puts `inside` at the deepest point and closes them all, so the
        // text is well formed and only its depth can be refused.
        const auto nested = [](int depth, const QByteArray &inside) {
            return QByteArray("<a>").repeated(depth) + inside + QByteArray("</a>").repeated(depth);
        };
        const int most = zepXmlGuard::kMaxDepth;
        QTest::newRow("at the bound") << nested(most, "text") << false;
        QTest::newRow("one level past") << nested(most + 1, "") << true;
        // The empty element sits one level below the bound but closes at once, so it does not
        // count. The slash in its attribute value must not be taken for the end of the tag.
        QTest::newRow("an empty element past it") << nested(most, "<b x='/'/>") << false;
        // Twice as many elements as the bound allows in depth, one after the other. Depth has to
        // go down again at each end tag, or a long flat file would be refused.
        QTest::newRow("siblings, never deep") << QByteArray("<r>") + QByteArray("<a><b/></a>").repeated(2 * most) + "</r>"
                                              << false;
        // Deep enough that a reader calling itself once for each level could run out of stack. The
        // guard has to answer without doing so.
        QTest::newRow("300,000 levels") << nested(300000, "") << true;
    }
    void guardNesting()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, tooDeep);
        QCOMPARE(zepXmlGuard::check(text, zepXmlGuard::Nesting::Bounded),
                 tooDeep ? Refusal::TooDeep : Refusal::None);
        QCOMPARE(zepXmlGuard::check(QString::fromLatin1(text), zepXmlGuard::Nesting::Bounded),
                 tooDeep ? Refusal::TooDeep : Refusal::None);
        // Without the second argument depth is not bounded, so even the deepest row is taken. A
        // reader that needs the bound has to ask for it.
        QCOMPARE(zepXmlGuard::check(text), Refusal::None);
    }

    // A million attributes (over 12 MB) are counted in one pass.
    void guardIsLinear()
    {
        const QByteArray text = manyAttributes(1000000, "u", "attr") + "</u>";
        // Makes sure that the input really has the size the test is about. No time is measured: a
        // guard that rescanned the text for each attribute would show by the test taking very
        // long.
        QVERIFY(text.size() > 12 * 1000 * 1000);
        QCOMPARE(zepXmlGuard::check(text), Refusal::TooManyAttributes);
        QCOMPARE(zepXmlGuard::check(QString::fromLatin1(text)), Refusal::TooManyAttributes);
    }

    // Each XML file of a device: what its reader answers for a document it
    // refuses (nothing of the file reaches the device's fields) or reads: a
    // document type that declares nothing is read as if it were absent, and
    // a phone profile in any encoding taken reads as in UTF-8.
    void xmlFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason"); // the refusal; empty: read
        QTest::addColumn<QString>("value");  // the power reading, serial number or device id read
        const QString entity = zepXmlGuard::describe(Refusal::Entity);
        const QString many = zepXmlGuard::describe(Refusal::TooManyAttributes);
        const QString declarations = zepXmlGuard::describe(Refusal::Declarations);
        // A single declared attribute, far below the bound. It is refused because device files may
        // carry only a document type that declares nothing.
        const QByteArray list = "<!DOCTYPE u [<!ATTLIST u a CDATA 'b'>]>";
        // Refers to the last entity of kBomb, so expanding it would put a thousand times the
        // original ten characters into the field.
        const QByteArray unit = "<u><powerstatus>&d;</powerstatus></u>";
        const QByteArray profile = "<p><device><serialnumber>&d;</serialnumber></device></p>";
        const QByteArray restore = "<PndContent><UnitInfo><serialnumber>&d;</serialnumber></UnitInfo></PndContent>";
        QTest::newRow("Unit.xml, document type") << "APP/Unit.xml" << kBomb + unit << entity << QString();
        QTest::newRow("Unit.xml, 100,000 attributes")
            << "APP/Unit.xml" << manyAttributes(100000) + "<powerstatus>AC</powerstatus></u>" << many << QString();
        QTest::newRow("Unit.xml, declared attributes") << "APP/Unit.xml" << list + unit << declarations << QString();
        QTest::newRow("DeviceProfile.xml, document type")
            << "DeviceProfile.xml" << kBomb + profile << entity << QString();
        QTest::newRow("DeviceProfile.xml, declared attributes")
            << "DeviceProfile.xml" << list + profile << declarations << QString();
        // The whole file including its declaration is in EBCDIC, so the reason names what the
        // bytes show. In the UTF-7 row below only the body is converted and the declaration stays
        // readable.
        QTest::newRow("DeviceProfile.xml, EBCDIC")
            << "DeviceProfile.xml" << encoded("<?xml version='1.0' encoding='IBM037'?>" + profile, "IBM037")
            << "the document's encoding \"EBCDIC\" is not read" << QString();
        QTest::newRow("DeviceProfile.xml, UTF-7")
            << "DeviceProfile.xml" << "<?xml version='1.0' encoding='UTF-7'?>" + encoded(profile, "UTF-7")
            << "the document's encoding \"UTF-7\" is not read" << QString();
        QTest::newRow("DeviceProfile.xml, 100,000 attributes")
            << "DeviceProfile.xml" << manyAttributes(100000, "p") + "<device><serialnumber>1</serialnumber></device></p>"
            << many << QString();
        // The reason is set because the file is refused, yet xmlFiles() expects the reader to
        // succeed: this file only adds a device id to the profile.
        QTest::newRow("BrindleInfo.xml, document type")
            << "BrindleInfo.xml" << kBomb + "<BrindleInfo><DeviceId>&d;</DeviceId></BrindleInfo>" << entity << QString();
        QTest::newRow("RestorePoint.txt, document type")
            << "SYS/RestorePoint.txt" << kBomb + restore << entity << QString();
        QTest::newRow("RestorePoint.txt, declared attributes") << "SYS/RestorePoint.txt" << list + restore
                                                               << declarations << QString();
        // Every element is closed again and no attribute is used, so depth is the one thing left
        // to refuse.
        QTest::newRow("RestorePoint.txt, 300,000 levels")
            << "SYS/RestorePoint.txt"
            << "<PndContent>" + QByteArray("<a>").repeated(300000) + QByteArray("</a>").repeated(300000) + "</PndContent>"
            << zepXmlGuard::describe(Refusal::TooDeep) << QString();
        QTest::newRow("Unit.xml, 100,000 levels")
            << "APP/Unit.xml" << "<u>" + QByteArray("<a>").repeated(100000) + "<powerstatus>AC</powerstatus>"
                   + QByteArray("</a>").repeated(100000) + "</u>"
            << zepXmlGuard::describe(Refusal::TooDeep) << QString();
        QTest::newRow("RestorePoint.txt, 100,000 attributes")
            << "SYS/RestorePoint.txt"
            << "<PndContent>" + manyAttributes(100000, "UnitInfo") + "<serialnumber>1</serialnumber></UnitInfo></PndContent>"
            << many << QString();
        // Nothing is declared, so these files have to be read as if the line were not there.
        const QByteArray bare = "<?xml version='1.0'?>\n<!DOCTYPE X>\n";
        // Both identifiers and a subset holding only a comment still count as bare. The named file
        // must not be needed for reading the document.
        const QByteArray external = "<!DOCTYPE X PUBLIC '-//maker//X' \"x.dtd\" [ <!-- nothing --> ]>";
        // The é is one byte in windows-1252, two in UTF-8 and UTF-16 and four in UTF-32, so
        // reading the profile in the wrong encoding changes the serial number.
        const QString serial = QStringLiteral("P\u00e91");
        // The mark is passed separately because an encoder made from a name such as UTF-16LE does
        // not have to write one. `serial` is captured by reference and is used only inside this
        // function.
        const auto encodedProfile = [&serial](const QString &declaration, const char *codec, const QByteArray &bom = {}) {
            QStringEncoder encoder(codec);
            return bom + QByteArray(encoder.encode(declaration + QStringLiteral("<p><device><serialnumber>%1</serialnumber>"
                                                                                "</device></p>").arg(serial)));
        };
        QTest::newRow("Unit.xml, bare")
            << "APP/Unit.xml" << bare + "<u><powerstatus>AC</powerstatus></u>" << QString() << "AC";
        QTest::newRow("Unit.xml, identifiers and a comment")
            << "APP/Unit.xml" << external + "<u><powerstatus>DC</powerstatus></u>" << QString() << "DC";
        QTest::newRow("DeviceProfile.xml, bare")
            << "DeviceProfile.xml" << bare + encodedProfile(QString(), "UTF-8") << QString() << serial;
        QTest::newRow("DeviceProfile.xml, windows-1252")
            << "DeviceProfile.xml"
            << encodedProfile(QStringLiteral("<?xml version='1.0' encoding='windows-1252'?>"), "windows-1252") << QString()
            << serial;
        QTest::newRow("DeviceProfile.xml, UTF-16 with a mark")
            << "DeviceProfile.xml"
            << encodedProfile(QStringLiteral("<?xml version='1.0' encoding='UTF-16'?>"), "UTF-16LE", "\xFF\xFE")
            << QString() << serial;
        QTest::newRow("DeviceProfile.xml, UTF-32BE")
            << "DeviceProfile.xml" << encodedProfile(QString(), "UTF-32BE") << QString() << serial;
        QTest::newRow("BrindleInfo.xml, bare")
            << "BrindleInfo.xml" << bare + "<BrindleInfo><DeviceId>D7</DeviceId></BrindleInfo>" << QString() << "D7";
        QTest::newRow("RestorePoint.txt, bare")
            << "SYS/RestorePoint.txt"
            << bare + "<PndContent><UnitInfo><serialnumber>S9</serialnumber></UnitInfo></PndContent>" << QString() << "S9";
    }
    void xmlFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QFETCH(QString, value);
        const bool read = reason.isEmpty();
        QTemporaryDir dir;
        const QString root = dir.path();
        zepPnd pnd;
        connectTo(pnd, root);
        if (file == QLatin1String("APP/Unit.xml")) {
            QVERIFY(devtest::writeFile(dir.filePath(file), text));
            QCOMPARE(pnd.readUnitXml(), read);
            // After a refusal the object must equal one that has read nothing. After a read only
            // the power value may differ, so the comparison also catches a field changed by
            // mistake.
            QCOMPARE(pnd.getObject(), read ? untouched(root, value) : untouched(root));
            if (!read)
                QCOMPARE(pnd.lastError(), QStringLiteral("Damaged identity file %1/APP/Unit.xml: %2").arg(root, reason));
        } else if (file == QLatin1String("SYS/RestorePoint.txt")) {
            QVERIFY(devtest::writeFile(dir.filePath(file), text));
            QCOMPARE(pnd.readRestorePoint(dir.filePath(file)), read);
            // For the refused rows `value` is empty, so the same line checks that no serial number
            // got through.
            QCOMPARE(pnd.getSerialNumber(), value);
            if (!read)
                QCOMPARE(pnd.lastError(), QStringLiteral("Error Opening %1: Error:%2").arg(dir.filePath(file), reason));
            // Refused is not damaged: the file stays on the unit.
            QVERIFY(QFileInfo::exists(dir.filePath(file)));
        } else {
            const bool brindle = file == QLatin1String("BrindleInfo.xml");
            // The phone's profile is needed in both cases. When the other file is under test, the
            // profile gets harmless content so that its own reading cannot be the cause of a
            // failure.
            QVERIFY(devtest::writeFile(vantrixFiles(root) + QStringLiteral("DeviceProfile.xml"),
                                       brindle ? QByteArray("<p><device><modelname>M</modelname></device></p>") : text));
            if (brindle)
                QVERIFY(devtest::writeFile(vantrixFiles(root) + file, text));
            // A refused BrindleInfo.xml does not make the whole reading fail. The refusal shows
            // only in the device id, which stays empty; a refused profile, in contrast, makes the
            // reading fail with an error.
            QCOMPARE(pnd.readVantrixInfo(), read || brindle);
            QCOMPARE(brindle ? pnd.vantrixDeviceId() : pnd.getSerialNumber(), value);
            if (!read && !brindle)
                QCOMPARE(pnd.lastError(), QStringLiteral("Damaged identity file %1DeviceProfile.xml: %2")
                                              .arg(vantrixFiles(root), reason));
        }
    }

    // Every XML file a unit or a phone holds, in each encoding a unit, a
    // phone or a Windows tool writes (declared, marked, CR LF line ends,
    // which a text-mode read broke for UTF-16 and UTF-32), read through the
    // real reader: it gives what xmllint reads in the same file, and what
    // iconv made from the text. A file that declares nothing and is no
    // UTF-8 is windows-1252 (xmllint refuses it).
    void filesInEveryEncoding_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("iconv");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QString>("value");
        const QString latin = QStringLiteral("Zo\u00eb M\u00fcller");
        // The euro sign separates windows-1252 from ISO-8859-1, which has no such character, so
        // taking one for the other would not go unnoticed.
        const QString euro = QStringLiteral("Gr\u00fc\u00dfe \u20ac");
        // Ends in the kana whose second Shift_JIS byte is "]", here inside an ordinary element
        // instead of a CDATA section.
        const QString japanese = QStringLiteral("\u5730\u56f3\u30be");
        const QString chinese = QStringLiteral("\u5730\u56fe \u00e9");
        const QByteArray none;
        const QByteArray mark16("\xFF\xFE");
        // The length keeps the two zero bytes of the mark; without it the array would end after
        // the second byte and be the UTF-16 mark.
        const QByteArray mark32("\xFF\xFE\0\0", 4);
        for (const char *file : {"DeviceProfile.xml", "APP/Unit.xml", "SYS/RestorePoint.txt"}) {
            // Puts the file's name before the row's, since row names have to differ between the
            // three files. newRow() copies the text, so the temporary string may go at the end of
            // the statement.
            const auto row = [file](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(file), QLatin1String(name))));
            };
            row("UTF-16 with a mark, CR LF") << file << "UTF-16LE" << mark16 << "UTF-16" << true << latin;
            row("UTF-16BE, CR LF") << file << "UTF-16BE" << none << "UTF-16" << true << chinese;
            row("UTF-32 with a mark, CR LF") << file << "UTF-32LE" << mark32 << "UTF-32" << true << japanese;
            row("UTF-32BE, CR LF") << file << "UTF-32BE" << none << QString() << true << latin;
            row("UTF-8 with a mark, CR LF") << file << "UTF-8" << QByteArray("\xEF\xBB\xBF") << QString() << true << euro;
            row("ISO-8859-1, CR LF") << file << "ISO-8859-1" << none << "ISO-8859-1" << true << latin;
            row("windows-1252") << file << "WINDOWS-1252" << none << "windows-1252" << false << euro;
            row("Shift_JIS, CR LF") << file << "SHIFT_JIS" << none << "Shift_JIS" << true << japanese;
            row("GB18030") << file << "GB18030" << none << "GB18030" << false << chinese;
            // The bytes are no valid UTF-8 and nothing names their encoding, so this row covers
            // the fallback.
            row("windows-1252 declaring nothing") << file << "WINDOWS-1252" << none << QString() << true << euro;
            for (const zwEncodingSample &sample : zwEncodingSamples())
                row(sample.declared) << file << sample.iconv << none << sample.declared << true << sample.text;
        }
    }
    void filesInEveryEncoding()
    {
        QFETCH(QString, file);
        QFETCH(QString, iconv);
        QFETCH(QByteArray, mark);
        QFETCH(QString, declared);
        QFETCH(bool, crlf);
        QFETCH(QString, value);
        // The line end is part of the text before it is converted, so in UTF-16 and UTF-32 each of
        // its characters takes two or four bytes like any other.
        const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QString text = declared.isEmpty() ? QString()
                                          : QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(declared) + end;
        // Asks xmllint for the same element that the device's reader takes its value from.
        QString xpath;
        if (file == QLatin1String("APP/Unit.xml")) {
            text += QStringLiteral("<unit>") + end + QStringLiteral("  <powerstatus>%1</powerstatus>").arg(value) + end
                    + QStringLiteral("</unit>") + end;
            xpath = QStringLiteral("string(//powerstatus)");
        } else if (file == QLatin1String("DeviceProfile.xml")) {
            text += QStringLiteral("<profile>") + end + QStringLiteral("  <device>") + end
                    + QStringLiteral("    <serialnumber>%1</serialnumber>").arg(value) + end + QStringLiteral("  </device>") + end
                    + QStringLiteral("</profile>") + end;
            xpath = QStringLiteral("string(//serialnumber)");
        } else {
            text += QStringLiteral("<PndContent><UnitInfo>") + end + QStringLiteral("<serialnumber>%1</serialnumber>").arg(value)
                    + end + QStringLiteral("</UnitInfo></PndContent>") + end;
            xpath = QStringLiteral("string(//serialnumber)");
        }
        // iconv's little- and big-endian names write no mark, so it is put in front by hand where
        // a row wants one.
        const QByteArray bytes = mark + zwIconvTo(text, iconv);
        // A failed conversion would leave nothing but the mark; this stops the test there instead
        // of blaming the reader.
        QVERIFY(bytes.size() > mark.size());
        QTemporaryDir dir;
        const QString root = dir.path();
        const QString path = file == QLatin1String("DeviceProfile.xml") ? vantrixFiles(root) + file : dir.filePath(file);
        QVERIFY(devtest::writeFile(path, bytes));
        // The independent reading, where xmllint takes the file.
        const bool lint = (!declared.isEmpty() || !mark.isEmpty() || iconv == QLatin1String("UTF-8"))
                          && !iconv.startsWith(QLatin1String("UTF-32"));
        // Left out are the files that neither a mark, a declaration nor UTF-8 explains, and those
        // in UTF-32. For them the iconv check below remains.
        if (lint)
            QCOMPARE(zwXmllintXPath(path, xpath), value);
        // Converting back proves that the file on disk holds the intended text, so a difference
        // found later comes from the reader. The mark is cut off first, as it is not part of the
        // text.
        QCOMPARE(zwIconvFrom(bytes.mid(mark.size()), iconv), text);

        zepPnd pnd;
        connectTo(pnd, root);
        QString got;
        if (file == QLatin1String("APP/Unit.xml")) {
            // The reading as it is kept (the getter answers "100" always).
            QVERIFY2(pnd.readUnitXml(), qPrintable(pnd.lastError()));
            // Compares the whole object, so the value has to arrive unchanged and no other field
            // may have moved.
            QCOMPARE(pnd.getObject(), untouched(root, value));
            return;
        } else if (file == QLatin1String("DeviceProfile.xml")) {
            QVERIFY2(pnd.readVantrixInfo(), qPrintable(pnd.lastError()));
            got = pnd.getSerialNumber();
        } else {
            QVERIFY2(pnd.readRestorePoint(path), qPrintable(pnd.lastError()));
            got = pnd.getSerialNumber();
        }
        QCOMPARE(got, value);
    }

    // A restore point in its envelope, as the script command writes it,
    // and a profile the device object writes, read back with their names.
    void restorePointRoundTrips()
    {
        QTemporaryDir dir;
        const QString value = QStringLiteral("S\u00e9rie \u20ac");
        const QString file = dir.filePath(QStringLiteral("RestorePoint.txt"));
        const QString document =
            QStringLiteral("<PndContent><UnitInfo><serialnumber>%1</serialnumber></UnitInfo></PndContent>").arg(value);
        // toLatin1() could not carry the euro sign, so the serial number survives only because the
        // envelope holds the document in encoded form.
        QVERIFY(devtest::writeFile(file, zepKeyContainer().encode(document).toLatin1()));
        zepPnd pnd;
        connectTo(pnd, dir.path());
        QVERIFY2(pnd.readRestorePoint(file), qPrintable(pnd.lastError()));
        QCOMPARE(pnd.getSerialNumber(), value);
        // A CR LF file of the document itself, in UTF-16.
        QVERIFY(devtest::writeFile(file, QByteArray("\xFF\xFE") + zwIconvTo(document + QStringLiteral("\r\n"), QStringLiteral("UTF-16LE"))));
        // A new object, because the first one already holds the expected serial number and would
        // pass even if the second file were not read.
        zepPnd again;
        connectTo(again, dir.path());
        QVERIFY2(again.readRestorePoint(file), qPrintable(again.lastError()));
        QCOMPARE(again.getSerialNumber(), value);
    }

    // A file one byte past its kind's bound is refused unread; one at the
    // bound is read.
    void sizeBounds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("past");
        // Pairs each file with the limit of its kind, so the test follows the limits if they are
        // changed.
        const struct {
            const char *file;
            qint64 limit;
        } kinds[] = {
            {"SYS/USBTRANS/Unit_ID.dat", zepDeviceFile::kUnitIdLimit},
            {"APP/Unit.xml", zepDeviceFile::kUnitXmlLimit},
            {"APP/wince_vehiclenav.ini", zepDeviceFile::kNavigationIniLimit},
            {"SYS/RestorePoint.txt", zepDeviceFile::kRestorePointLimit},
            {"DeviceProfile.xml", zepDeviceFile::kPhoneProfileLimit},
        };
        for (const auto &kind : kinds) {
            // Two sizes for each kind, exactly the limit and one byte more, pin down that the
            // limit itself is still allowed.
            QTest::addRow("%s at the bound", kind.file) << kind.file << kind.limit << false;
            QTest::addRow("%s past the bound", kind.file) << kind.file << kind.limit << true;
        }
    }
    void sizeBounds()
    {
        QFETCH(QString, file);
        QFETCH(qint64, limit);
        QFETCH(bool, past);
        QTemporaryDir dir;
        const QString root = dir.path();
        const qint64 size = limit + (past ? 1 : 0);
        // Each file says what it must, then pads itself to the size with
        // what its reader passes over.
        const auto padded = [size](QByteArray head, const QByteArray &tail, char pad) {
            // Fills up to exactly `size` bytes: the padding is what the beginning and the end
            // leave over. Head and tail together must therefore be shorter than the smallest
            // limit, or the count would become negative.
            head += QByteArray(size - head.size() - tail.size(), pad);
            return head + tail;
        };
        zepPnd pnd;
        connectTo(pnd, root);
        // The file's name is in each reader's message; the reason says the
        // size and the limit.
        const QString tooLarge = QStringLiteral("the file is %1 bytes, more than its limit of %2 bytes").arg(size).arg(limit);
        // Checks the shared wording once on its own, so the messages below can be put together
        // from the same text.
        if (past)
            QCOMPARE(zepDeviceFile::tooLargeText(size, limit), tooLarge);
        if (file.endsWith(QLatin1String("Unit_ID.dat"))) {
            QVERIFY(devtest::writeFile(dir.filePath(file), padded("Serial Number = S123\r\n", "", ' ')));
            // This reader answers true even for a file that is too large. The refusal shows in the
            // empty serial number and in lastError().
            QVERIFY(pnd.readUnitIDDat());
            QCOMPARE(pnd.getSerialNumber(), past ? QString() : QStringLiteral("S123"));
            if (past)
                QCOMPARE(pnd.lastError(), QStringLiteral("Damaged identity file %1: %2").arg(dir.filePath(file), tooLarge));
        } else if (file.endsWith(QLatin1String("Unit.xml"))) {
            QVERIFY(devtest::writeFile(dir.filePath(file), padded("<u><powerstatus>87</powerstatus>", "</u>", ' ')));
            QCOMPARE(pnd.readUnitXml(), !past);
            // 100 is the power value of an object that has read nothing, so the refused file's 87
            // must not appear.
            QCOMPARE(pnd.getObject(), untouched(root, past ? QStringLiteral("100") : QStringLiteral("87")));
            if (past)
                QCOMPARE(pnd.lastError(), QStringLiteral("Damaged identity file %1: %2").arg(dir.filePath(file), tooLarge));
        } else if (file.endsWith(QLatin1String(".ini"))) {
            // Padded with line ends instead of spaces, so the rest of the file is empty lines and
            // the path's own line is not made longer.
            QVERIFY(devtest::writeFile(dir.filePath(file), padded("[NIMBRA_IMAGES]\nA=\\HDD\\MAP\\a.img\n", "", '\n')));
            // The device's path comes back with forward slashes and without the file name. Too
            // large a file gives an empty list; this reader's error text is not checked here.
            QCOMPARE(pnd.readMapPaths(), past ? QStringList() : QStringList{"/HDD/MAP"});
        } else if (file.endsWith(QLatin1String("RestorePoint.txt"))) {
            // The filler stands between two elements, where spaces carry no value, and the end tag
            // comes last. A reader that took only the first part of the file would therefore find
            // it incomplete.
            QVERIFY(devtest::writeFile(dir.filePath(file),
                                       padded("<PndContent><UnitInfo><serialnumber>S9</serialnumber></UnitInfo>",
                                              "</PndContent>", ' ')));
            QCOMPARE(pnd.readRestorePoint(dir.filePath(file)), !past);
            QCOMPARE(pnd.getSerialNumber(), past ? QString() : QStringLiteral("S9"));
            if (past)
                QCOMPARE(pnd.lastError(), QStringLiteral("Error Opening %1: Error:%2").arg(dir.filePath(file), tooLarge));
        } else {
            QVERIFY(devtest::writeFile(vantrixFiles(root) + file,
                                       padded("<p><device><serialnumber>P1</serialnumber></device>", "</p>", ' ')));
            QCOMPARE(pnd.readVantrixInfo(), !past);
            QCOMPARE(pnd.getSerialNumber(), past ? QString() : QStringLiteral("P1"));
            if (past)
                QCOMPARE(pnd.lastError(), QStringLiteral("Damaged identity file %1: %2").arg(vantrixFiles(root) + file, tooLarge));
        }
    }

    // Checked first, a restore point is still laid out for a trace that
    // is read.
    void restorePointLaidOutInTheTrace()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RestorePoint.txt"));
        // Written on a single line, so any line breaks and indents in the trace come from the
        // reader and not from the file.
        QVERIFY(devtest::writeFile(file, "<PndContent><UnitInfo><serialnumber>S9</serialnumber></UnitInfo></PndContent>"));
        zepPnd pnd;
        connectTo(pnd, dir.path());
        // Attached before the read, since the trace is written while it runs.
        QSignalSpy log(&pnd, &zepBase::log);
        QVERIFY(pnd.readRestorePoint(file));
        const QStringList traced = devtest::bodies(log);
        // Searching a string list with an expression demands that it match the whole entry, so the
        // leading ".*" is needed for whatever stands before the heading.
        const qsizetype at = traced.indexOf(QRegularExpression(QStringLiteral(".*----readRestorePoint Xml----")));
        QVERIFY(at >= 0);
        // The layout follows the heading directly: one line for each opening element, three spaces
        // further in per level, with the serial number's text kept on its own line. Only the first
        // three lines are compared, so the closing tags are left open.
        QCOMPARE(traced.mid(at + 1, 3), (QStringList{">readRestorePoint-<PndContent>", ">readRestorePoint-   <UnitInfo>",
                                                     ">readRestorePoint-      <serialnumber>S9</serialnumber>"}));
    }
};

ZW_TEST(TestZepOutsideInput)
#include "tst_zepOutsideInput.moc"
