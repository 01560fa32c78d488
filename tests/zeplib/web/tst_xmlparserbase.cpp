// The reader base: what text it refuses (not XML, document types, deep
// nesting), root and child lookup, the User element, GetItemText and
// GetItemAttribute, the value conversions, and a second Open on one reader.
#include "readertestsupport.h"
#include "zwcpuclock.h"
#include "zwtest.h"

#include "LoginAuthorizeXML.h"
#include "RegisterUnitXML.h"
#include "XMLParserBase.h"

#include <QDomDocument>
#include <QLocale>

#include <limits>

namespace {
// A reader that keeps the parsed document, so tests reach its nodes.
class DocumentReader : public XMLParserBase
{
public:
    // parseDocument alone decides the outcome here; no User element is looked up, so documents
    // such as bare nested tags open through this reader although LoginAuthorizeXML would refuse
    // them.
    bool Open(const QString &text) override { return parseDocument(text, document); }
    QDomElement root() const { return document.documentElement(); }
    QDomDocument document;
};

// The opening tags come first, then as many closing ones, so nested(3) gives three a elements
// inside each other with the innermost empty. The root counts as level one, which makes depth
// equal to the number of levels.
QString nested(int depth)
{
    return QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth);
}

// l0 holds three characters and each further entity holds ten references to the one before it. l1
// is 10 copies, l2 is 100, and l9 is 10^9 copies, so the single reference in Name would expand to
// 3 000 000 000 characters.
QString entityBomb()
{
    QString dtd = QStringLiteral("<!DOCTYPE r [<!ENTITY l0 \"lol\">");
    for (int i = 1; i < 10; ++i) {
        // Every pass may refer only to the entity declared by the pass before, i - 1, which is why
        // the loop starts at 1 and l0 is written by hand.
        dtd += QStringLiteral("<!ENTITY l%1 \"").arg(i);
        for (int j = 0; j < 10; ++j)
            dtd += QStringLiteral("&l%1;").arg(i - 1);
        dtd += QStringLiteral("\">");
    }
    return dtd + QStringLiteral("]><r><User><Name>&l9;</Name></User></r>");
}

// One entity of 4000 characters used 50 000 times: small text, 200 million
// characters once expanded.
QString entityAmplifier()
{
    // Each reference is three characters, so the input is about 150 000 characters plus the 4000
    // of the entity itself. Unlike entityBomb there is no nesting: the growth comes from
    // repetition alone, which a check on entity depth would let through.
    return QStringLiteral("<!DOCTYPE r [<!ENTITY e \"%1\">]><r><User><Name>").arg(QString(4000, QLatin1Char('x')))
        + QStringLiteral("&e;").repeated(50000) + QStringLiteral("</Name></User></r>");
}
} // namespace

// Most tests here are pairs: a slot ending in _data fills a table, and Qt Test then runs the slot
// of the same name once per row. The column names given to addColumn must match the variable names
// in QFETCH, and the types must match too.
class TestXMLParserBase : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the first test and cleanupTestCase once after the
    // last, so this pair of calls brackets the whole run.
    void initTestCase() { readertest::quiet(); }
    void cleanupTestCase() { readertest::loud(); }

    // Every row must make Open return false. The rows go from text that is no XML at all, through
    // markup that is not well-formed, to input that is well-formed but refused for its document
    // type or its depth.
    void refusesUnreadableText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  \n ");
        QTest::newRow("plain text") << QStringLiteral("Service unavailable");
        QTest::newRow("unclosed") << QStringLiteral("<r><User><Name>x</Name></r>");
        QTest::newRow("two roots") << QStringLiteral("<r><User/></r><r/>");
        QTest::newRow("bad entity") << QStringLiteral("<r><User><Name>&nope;</Name></User></r>");
        QTest::newRow("entity bomb") << entityBomb();
        QTest::newRow("entity amplifier") << entityAmplifier();
        // This one is well-formed and expands to a single character. It pins that the presence of
        // a document type is enough for refusal, whatever the entities in it would cost.
        QTest::newRow("harmless document type")
            << QStringLiteral("<!DOCTYPE r [<!ENTITY e \"x\">]><r><User><Name>&e;</Name></User></r>");
        // The r and User elements add two levels around the nested part, so this document is
        // MaxDepth + 2 levels deep. It has a User element, so a missing User cannot be the reason
        // for the refusal.
        QTest::newRow("too deep") << QStringLiteral("<r><User>") + nested(XMLParserBase::MaxDepth)
                + QStringLiteral("</User></r>");
        // This is 1.4 million characters of plain tags. Code that recursed once per level before
        // checking the depth could run out of stack here, so the row also guards against a crash.
        QTest::newRow("far too deep") << nested(200000);
    }
    void refusesUnreadableText()
    {
        QFETCH(QString, text);
        const zwtest::CpuClock work;
        LoginAuthorizeXML reader;
        // Name and Action get values that differ from their cleared state, an empty string and 0.
        // A reader that reset or partly filled its fields before noticing the bad text would fail
        // the comparisons below.
        reader.Name = QStringLiteral("before");
        reader.Action = 3;
        QVERIFY(!reader.Open(text));
        // Untouched, and refused before any costly parse (in processor
        // time: a loaded machine stretches the wall-clock time many times).
        QCOMPARE(reader.Name, QStringLiteral("before"));
        QCOMPARE(reader.Action, 3);
        QVERIFY2(work.elapsedMs() < 10000, qPrintable(QString::number(work.elapsedMs())));
    }

    // Exactly MaxDepth levels are accepted and one more is refused. The same reader serves both
    // calls, so the refusal also shows that an earlier success does not carry over.
    void depthLimitIsInclusive()
    {
        DocumentReader reader;
        QVERIFY(reader.Open(nested(XMLParserBase::MaxDepth)));
        QVERIFY(!reader.Open(nested(XMLParserBase::MaxDepth + 1)));
    }

    // The root element may have any name, since only its User child matters. Each row wraps the
    // same User in a different root and must give the same Name.
    void rootOfAnyName_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("Result") << QStringLiteral("<Result><User><Name>ann</Name></User></Result>");
        QTest::newRow("odd name") << QStringLiteral("<x-y.z><User><Name>ann</Name></User></x-y.z>");
        QTest::newRow("prefixed, no namespace processing")
            << QStringLiteral("<s:Body xmlns:s=\"urn:x\"><User><Name>ann</Name></User></s:Body>");
        // The comments stand where a careless lookup would trip: one before the root and one
        // before User. Neither may be taken for the root or for the first child element.
        QTest::newRow("declaration and comments")
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c --><R><!-- c --><User><Name>ann</Name></User></R>");
    }
    void rootOfAnyName()
    {
        QFETCH(QString, reply);
        LoginAuthorizeXML reader;
        QVERIFY(reader.Open(reply));
        QCOMPARE(reader.Name, QStringLiteral("ann"));
    }

    // All rows are well-formed, so a false from Open can only come from the lookup. User has to be
    // a direct child of the root, spelled in exactly this letter case and without a prefix.
    void userLookupIsExact_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("lower case") << QStringLiteral("<r><user><Name>ann</Name></user></r>");
        QTest::newRow("grandchild") << QStringLiteral("<r><Wrap><User><Name>ann</Name></User></Wrap></r>");
        QTest::newRow("prefixed") << QStringLiteral("<r xmlns:a=\"urn:x\"><a:User><Name>ann</Name></a:User></r>");
        // Here User is the root and holds a Name, but the search begins among the children of the
        // root, so it finds nothing.
        QTest::newRow("root itself") << QStringLiteral("<User><Name>ann</Name></User>");
    }
    void userLookupIsExact()
    {
        QFETCH(QString, reply);
        LoginAuthorizeXML reader;
        QVERIFY(!reader.Open(reply));
        QCOMPARE(reader.Name, QString());
    }

    void readsUserFields()
    {
        LoginAuthorizeXML reader;
        // The reply is full of decoys: a Name inside Other before the User, a second Name in the
        // same User, and a second User after it. The first Name of the first User must win.
        QVERIFY(reader.Open(QStringLiteral(
            "<r><Other><Name>no</Name></Other><User><Auth_Key>k1</Auth_Key><Name> Ann </Name><Usertoken>t-9</Usertoken>"
            "<Action> 2 </Action><Message>Welcome</Message><Status>-1</Status><Datetime>2024-01-02</Datetime>"
            "<Redirect>http://r/</Redirect><Name>second</Name></User><User><Name>later</Name></User></r>")));
        QCOMPARE(reader.Auth_Key, QStringLiteral("k1"));
        // Text fields keep their blanks while numbers are trimmed: " Ann " stays as it is, but " 2
        // " in Action below reads as 2.
        QCOMPARE(reader.Name, QStringLiteral(" Ann "));
        QCOMPARE(reader.Usertoken, QStringLiteral("t-9"));
        QCOMPARE(reader.Action, 2);
        QCOMPARE(reader.Message, QStringLiteral("Welcome"));
        QCOMPARE(reader.Status, -1);
        QCOMPARE(reader.Datetime, QStringLiteral("2024-01-02"));
        QCOMPARE(reader.Redirect, QStringLiteral("http://r/"));
    }

    void emptyUserClearsFields()
    {
        LoginAuthorizeXML reader;
        QVERIFY(reader.Open(QStringLiteral("<r><User><Name>ann</Name><Action>4</Action><Status>5</Status></User></r>")));
        // Reusing the reader matters: the fields still hold ann, 4 and 5 from the first Open. An
        // element that is missing from the new User sets its field to empty or 0 instead of
        // leaving the old value.
        QVERIFY(reader.Open(QStringLiteral("<r><User/></r>")));
        QCOMPARE(reader.Name, QString());
        QCOMPARE(reader.Auth_Key, QString());
        QCOMPARE(reader.Action, 0);
        QCOMPARE(reader.Status, 0);
    }

    // A null node differs from an empty User element: the empty element clears the fields, as the
    // test above shows, while a null node must return before any field is assigned.
    void readUserInfoOnNullNodeChangesNothing()
    {
        LoginAuthorizeXML reader;
        reader.Name = QStringLiteral("kept");
        reader.Status = 9;
        reader.ReadUserInfo(QDomNode());
        QCOMPARE(reader.Name, QStringLiteral("kept"));
        QCOMPARE(reader.Status, 9);
    }

    // The rows look for a tag below the root and expect the text of its first match. A match must
    // be a direct child with the same letter case; where there is none, the result is empty.
    void getItemText_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("<r><a>x</a></r>") << QStringLiteral("a") << QStringLiteral("x");
        QTest::newRow("untrimmed") << QStringLiteral("<r><a>  x y \n</a></r>") << QStringLiteral("a")
                                   << QStringLiteral("  x y \n");
        QTest::newRow("first of two") << QStringLiteral("<r><a>1</a><a>2</a></r>") << QStringLiteral("a")
                                      << QStringLiteral("1");
        // The text is gathered in document order: 1, then 2 and 3 from the nested elements, <4>
        // from the CDATA section and &5 from the escaped ampersand. The comment and the processing
        // instruction add nothing, which leaves 123<4>&5.
        QTest::newRow("nested and CDATA")
            << QStringLiteral("<r><a>1<b>2<c>3</c></b><![CDATA[<4>]]><!-- no --><?pi no?>&amp;5</a></r>")
            << QStringLiteral("a") << QStringLiteral("123<4>&5");
        QTest::newRow("grandchild only") << QStringLiteral("<r><b><a>x</a></b></r>") << QStringLiteral("a")
                                         << QString();
        QTest::newRow("other case") << QStringLiteral("<r><A>x</A></r>") << QStringLiteral("a") << QString();
        QTest::newRow("empty element") << QStringLiteral("<r><a/></r>") << QStringLiteral("a") << QString();
        QTest::newRow("empty tag") << QStringLiteral("<r><a>x</a></r>") << QString() << QString();
        QTest::newRow("attribute is no text") << QStringLiteral("<r><a v=\"1\"/></r>") << QStringLiteral("a")
                                              << QString();
    }
    void getItemText()
    {
        QFETCH(QString, document);
        QFETCH(QString, tag);
        QFETCH(QString, text);
        DocumentReader reader;
        QVERIFY(reader.Open(document));
        // The watch starts after Open so that it sees just the lookup. An absent element must stay
        // silent, unlike an absent attribute, which GetItemAttribute logs.
        readertest::LogWatch log;
        QCOMPARE(reader.GetItemText(reader.root(), tag), text);
        QCOMPARE(log.messages(), QStringList());
    }

    void getItemTextOfNullNode()
    {
        DocumentReader reader;
        QCOMPARE(reader.GetItemText(QDomNode(), QStringLiteral("a")), QString());
    }

    void getItemTextAtDepthLimit()
    {
        DocumentReader reader;
        // The r and a elements use up two levels, so MaxDepth - 2 inner elements bring the
        // document to exactly the accepted limit. The text sits at the deepest level, so gathering
        // it must walk through all of them.
        const int inner = XMLParserBase::MaxDepth - 2;
        QVERIFY(reader.Open(QStringLiteral("<r><a>") + QStringLiteral("<b>").repeated(inner) + QStringLiteral("x")
                            + QStringLiteral("</b>").repeated(inner) + QStringLiteral("</a></r>")));
        QCOMPARE(reader.GetItemText(reader.root(), QStringLiteral("a")), QStringLiteral("x"));
    }

    void getItemAttribute_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("present") << QStringLiteral("id") << QStringLiteral("7") << QStringList();
        // An empty attribute and a missing one both return an empty string. The log is what tells
        // them apart: this row expects no message, while the next one expects one.
        QTest::newRow("present, empty") << QStringLiteral("empty") << QString() << QStringList();
        QTest::newRow("missing") << QStringLiteral("size") << QString()
                                 << QStringList{QStringLiteral("[XMLParserBase][GetItemAttribute]have no the size attribute")};
        QTest::newRow("other case") << QStringLiteral("ID") << QString()
                                    << QStringList{QStringLiteral("[XMLParserBase][GetItemAttribute]have no the ID attribute")};
        // The euro sign has no place in Latin-1, so it appears as a question mark in the logged
        // name. The message is therefore not a faithful copy of names outside that character set.
        QTest::newRow("name in Latin-1") << QString::fromUtf8("p\u20ac") << QString()
                                         << QStringList{QStringLiteral("[XMLParserBase][GetItemAttribute]have no the p? attribute")};
    }
    void getItemAttribute()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QStringList, logged);
        DocumentReader reader;
        QVERIFY(reader.Open(QStringLiteral("<r id=\"7\" empty=\"\"/>")));
        readertest::LogWatch log;
        QCOMPARE(reader.GetItemAttribute(reader.root(), name), value);
        QCOMPARE(log.messages(), logged);
    }

    // Blanks around the number are dropped and the rest must be a whole decimal number that fits
    // an int. Anything else gives 0, so a caller cannot tell an unreadable text from a real zero.
    void toInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << QStringLiteral("42") << 42;
        QTest::newRow("blanks around") << QStringLiteral(" \t42\n ") << 42;
        QTest::newRow("negative") << QStringLiteral("-7") << -7;
        QTest::newRow("plus sign") << QStringLiteral("+5") << 5;
        QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
        QTest::newRow("largest") << QStringLiteral("2147483647") << std::numeric_limits<int>::max();
        QTest::newRow("smallest") << QStringLiteral("-2147483648") << std::numeric_limits<int>::min();
        // One above the largest int gives 0. It is neither clamped to 2147483647 nor wrapped round
        // to -2147483648, and the row below checks the same at the lower end.
        QTest::newRow("above range") << QStringLiteral("2147483648") << 0;
        QTest::newRow("below range") << QStringLiteral("-2147483649") << 0;
        QTest::newRow("far out of range") << QStringLiteral("99999999999999999999999") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("letters") << QStringLiteral("abc") << 0;
        QTest::newRow("fraction") << QStringLiteral("4.5") << 0;
        QTest::newRow("trailing letters") << QStringLiteral("12abc") << 0;
        QTest::newRow("inner blank") << QStringLiteral("1 2") << 0;
        // The base is fixed at ten. With automatic base detection this text would read as 16, and
        // the leading zeros of 007 above would mean octal.
        QTest::newRow("hexadecimal") << QStringLiteral("0x10") << 0;
        QTest::newRow("group separator") << QStringLiteral("1,000") << 0;
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663") << 0;
    }
    void toInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(XMLParserBase::toInt(text), value);
    }

    // Action and Status go through the same conversion.
    void userNumbersConvert()
    {
        // An Action that is no number does not make Open fail: it becomes 0, and the Status after
        // it is still read, with its blanks dropped.
        LoginAuthorizeXML reader;
        QVERIFY(reader.Open(QStringLiteral("<r><User><Action>two</Action><Status> 17 </Status></User></r>")));
        QCOMPARE(reader.Action, 0);
        QCOMPARE(reader.Status, 17);
    }

    // Same rules as toInt but for an unsigned 32-bit range: 4294967295 is 2^32 - 1 and still fits,
    // one more gives 0.
    void toSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("value");
        QTest::newRow("plain") << QStringLiteral("123456") << quint32(123456);
        QTest::newRow("blanks around") << QStringLiteral(" 9 ") << quint32(9);
        QTest::newRow("largest") << QStringLiteral("4294967295") << quint32(4294967295u);
        QTest::newRow("above range") << QStringLiteral("4294967296") << quint32(0);
        // A negative size must become 0. Converted as signed and then cast, -5 would turn into
        // 4294967291, a size of nearly 4 GiB.
        QTest::newRow("negative") << QStringLiteral("-5") << quint32(0);
        QTest::newRow("minus zero") << QStringLiteral("-0") << quint32(0);
        QTest::newRow("empty") << QString() << quint32(0);
        QTest::newRow("letters") << QStringLiteral("big") << quint32(0);
        QTest::newRow("fraction") << QStringLiteral("1.5") << quint32(0);
    }
    void toSize()
    {
        QFETCH(QString, text);
        QFETCH(quint32, value);
        QCOMPARE(XMLParserBase::toSize(text), value);
    }

    void toCoordinate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << QStringLiteral("12.5") << 12.5;
        QTest::newRow("negative, blanks") << QStringLiteral(" -73.25 ") << -73.25;
        QTest::newRow("integer") << QStringLiteral("40") << 40.0;
        QTest::newRow("exponent") << QStringLiteral("1.5e1") << 15.0;
        QTest::newRow("comma") << QStringLiteral("12,5") << 0.0;
        QTest::newRow("letters") << QStringLiteral("north") << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        // Qt's own text-to-double conversion accepts inf and nan, so a successful conversion is
        // not enough. Only finite values may come out, since one nan would spread through every
        // later calculation.
        QTest::newRow("infinity") << QStringLiteral("inf") << 0.0;
        QTest::newRow("not a number") << QStringLiteral("nan") << 0.0;
        QTest::newRow("overflow") << QStringLiteral("1e400") << 0.0;
    }
    void toCoordinate()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The user's locale never changes how a number reads.
        const QLocale before;
        // German writes a comma as the decimal sign, so a conversion that followed the default
        // locale would read "12,5" as 12.5. The comma row expects 0 and the plain row 12.5 even
        // now.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const double got = XMLParserBase::toCoordinate(text);
        // The default locale is restored before the comparison because a failing QCOMPARE returns
        // from the function at once, and the tests after it would then run under the German
        // locale.
        QLocale::setDefault(before);
        QCOMPARE(got, value);
    }

    // A second Open appends to the lists and overwrites the single fields;
    // a failed one leaves both.
    void secondOpenAppends()
    {
        RegisterUnitXML reader;
        QVERIFY(reader.Open(QStringLiteral(
            "<r><User><Name>first</Name><Status>1</Status></User><Products><Item><SN>A</SN></Item></Products></r>")));
        QVERIFY(reader.Open(QStringLiteral(
            "<r><User><Name>second</Name></User><Products><Item><SN>B</SN></Item></Products></r>")));
        QCOMPARE(reader.Name, QStringLiteral("second"));
        // The second User has no Status, so the 1 from the first reply is gone and the field is
        // back at 0. Overwriting covers absent elements as well as present ones.
        QCOMPARE(reader.Status, 0);
        QCOMPARE(reader.InfoList.size(), 2);
        QCOMPARE(reader.InfoList.at(0).SN, QStringLiteral("A"));
        QCOMPARE(reader.InfoList.at(1).SN, QStringLiteral("B"));
        // The text breaks off inside Products, after a complete SN. Item C must not be in the list
        // afterwards, so nothing may be stored before the whole document has parsed.
        QVERIFY(!reader.Open(QStringLiteral("<r><Products><Item><SN>C</SN>")));
        QCOMPARE(reader.Name, QStringLiteral("second"));
        QCOMPARE(reader.InfoList.size(), 2);
    }
};

ZW_TEST(TestXMLParserBase)
#include "tst_xmlparserbase.moc"
