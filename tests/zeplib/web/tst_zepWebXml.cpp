// The two routines that take SOAP replies apart, and the request-building
// helpers of the web client: tables of documents and texts.
#include "zwtest.h"

#include "zepHttp.h"
#include "zepWebInterface.h"

using Map = QHash<QString, QString>;

// Checks the web client's text handling from tables, without a network. Each slot ending in _data
// adds named rows, and Qt Test then runs the slot of the same name without that ending once per
// row, where QFETCH reads the columns by name and type. The XML rows cover finding one element's
// text, flattening a document into a map, refusing document types and reading a whole SOAP reply,
// in which a second document sits escaped inside the first. The other rows pin how versions,
// addresses, placeholders and service addresses are split or built. Slots share no state, and
// output variables mostly start with stale content so that a routine which leaves them untouched
// fails.
class TestZepWebXml : public QObject
{
    Q_OBJECT
private slots:
    // The name is matched as a part of the element name, so "Result" finds authenticateResult and
    // aResult alike. A row that expects false also expects an empty text.
    void elementText_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("text");
        // The reader turns the escaped markup back into characters, so the text handed out is
        // itself an XML document that can be parsed in a second step. authenticateResponse
        // encloses the match but does not contain "Result".
        QTest::newRow("escaped result") << QStringLiteral(
            "<soap:Envelope xmlns:soap='http://www.w3.org/2003/05/soap-envelope'><soap:Body><authenticateResponse>"
            "<authenticateResult>&lt;ZephraneGPS&gt;&lt;Status&gt;1&lt;/Status&gt;&lt;/ZephraneGPS&gt;"
            "</authenticateResult></authenticateResponse></soap:Body></soap:Envelope>")
                                        << QStringLiteral("Result") << true
                                        << QStringLiteral("<ZephraneGPS><Status>1</Status></ZephraneGPS>");
        // Neither the case of the element nor that of the wanted name counts, and the name may sit
        // in the middle: "result" matches XRESULTx.
        QTest::newRow("case ignored both ways") << QStringLiteral("<r><XRESULTx>v</XRESULTx></r>")
                                                << QStringLiteral("result") << true << QStringLiteral("v");
        // A match stays open after its own end tag. At </aResult> the text is "first"; then "tail"
        // is read and </r> takes it over, so the last run wins.
        QTest::newRow("enclosing end tag repeats the match")
            << QStringLiteral("<r><aResult>first</aResult>tail</r>") << QStringLiteral("Result") << true
            << QStringLiteral("tail");
        // The start tag of c closes the match, so "y" cannot replace "x". Together with the row
        // above this fixes when a match ends: at the next start tag, not at its own end tag.
        QTest::newRow("later element ends the match")
            << QStringLiteral("<r><aResult>x</aResult><c>y</c></r>") << QStringLiteral("Result") << true
            << QStringLiteral("x");
        // CDATA reaches the parser's caller as a separate run of characters. The later run
        // replaces the earlier one, giving "two" and not "onetwo".
        QTest::newRow("runs not joined") << QStringLiteral("<aResult>one<![CDATA[two]]></aResult>")
                                         << QStringLiteral("Result") << true << QStringLiteral("two");
        QTest::newRow("no such element") << QStringLiteral("<r><a>x</a></r>") << QStringLiteral("Result") << false
                                         << QString();
        // The element is there and would give "v" once the entity is expanded, yet the document
        // type alone makes the call fail.
        QTest::newRow("document type refused")
            << QStringLiteral("<!DOCTYPE r [<!ENTITY e 'v'>]><r><aResult>&e;</aResult></r>") << QStringLiteral("Result")
            << false << QString();
        // An element without text counts as not found, so a caller cannot tell it from a missing
        // one by the return value.
        QTest::newRow("empty element") << QStringLiteral("<r><aResult></aResult></r>") << QStringLiteral("Result")
                                       << false << QString();
        // The same rule as for "tail", with a line break in its place: the white space before </r>
        // replaces "doc", and white space alone is no result. An indented reply therefore yields
        // nothing, while the same reply on one line would yield "doc".
        QTest::newRow("laid out: white space is no result")
            << QStringLiteral("<r>\n  <aResult>doc</aResult>\n</r>\n") << QStringLiteral("Result") << false
            << QString();
        // The text was complete before the broken tag, so it is kept and the call still reports
        // success.
        QTest::newRow("parse error keeps what came before")
            << QStringLiteral("<r><aResult>x</aResult><broken") << QStringLiteral("Result") << true
            << QStringLiteral("x");
        QTest::newRow("no xml") << QStringLiteral("plain words") << QStringLiteral("Result") << false << QString();
    }
    // Starting from "old" makes the failing rows meaningful: the text must be emptied, not left
    // alone. QCOMPARE takes a null and an empty QString as equal, so QString() in a row accepts
    // either.
    void elementText()
    {
        QFETCH(QString, xml);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QString, text);
        QString out = QStringLiteral("old");
        QCOMPARE(zepHttp::getXmlElementText(xml, name, out), found);
        QCOMPARE(out, text);
    }

    // Keys are lower-case names of elements without child elements; the path to them is not part
    // of the key.
    void flatten_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<Map>("map");
        QTest::newRow("leaf status") << QStringLiteral("<ZephraneGPS><User><Status>1</Status></User></ZephraneGPS>")
                                     << Map{{QStringLiteral("status"), QStringLiteral("1")}};
        // The first of several equal names keeps the plain key and the numbering starts at 1 with
        // the second, so three n elements give n, n1 and n2.
        QTest::newRow("repeats numbered") << QStringLiteral("<r><n>a</n><n>b</n><n>c</n></r>")
                                          << Map{{QStringLiteral("n"), QStringLiteral("a")},
                                                 {QStringLiteral("n1"), QStringLiteral("b")},
                                                 {QStringLiteral("n2"), QStringLiteral("c")}};
        // Names are lowered before they are compared, so NAME collides with Name and gets the
        // suffix.
        QTest::newRow("case folded") << QStringLiteral("<r><Name>a</Name><NAME>b</NAME></r>")
                                     << Map{{QStringLiteral("name"), QStringLiteral("a")},
                                            {QStringLiteral("name1"), QStringLiteral("b")}};
        // A suffix may already be taken by a real element. Here a1 exists when the second a
        // arrives, so that one moves on to a2 and the third a to a3; neither overwrites "y".
        QTest::newRow("first free suffix") << QStringLiteral("<r><a>x</a><a1>y</a1><a>z</a><a>w</a></r>")
                                           << Map{{QStringLiteral("a"), QStringLiteral("x")},
                                                  {QStringLiteral("a1"), QStringLiteral("y")},
                                                  {QStringLiteral("a2"), QStringLiteral("z")},
                                                  {QStringLiteral("a3"), QStringLiteral("w")}};
        // The text of a is used up at its end tag, so b gets an empty value and not a second "x".
        QTest::newRow("empty leaf after a leaf") << QStringLiteral("<r><a>x</a><b></b></r>")
                                                 << Map{{QStringLiteral("a"), QStringLiteral("x")},
                                                        {QStringLiteral("b"), QString()}};
        // A start tag does not clear the text read before it. "lead" belongs to r, but b is the
        // next leaf to end and takes it.
        QTest::newRow("empty leaf takes the last run")
            << QStringLiteral("<r>lead<b/></r>") << Map{{QStringLiteral("b"), QStringLiteral("lead")}};
        // Only y is a leaf. r and x leave no key, the attributes k and a leave none either, and
        // "mixed" is replaced by "deep" before a leaf ends.
        QTest::newRow("path, attributes and mixed text dropped")
            << QStringLiteral("<r k='v'>mixed<x><y a='1'>deep</y></x></r>")
            << Map{{QStringLiteral("y"), QStringLiteral("deep")}};
        // The wrong end tag stops the parser before b is complete, so b is absent while a stays.
        QTest::newRow("entries before an error stay") << QStringLiteral("<r><a>1</a><b>2</c></r>")
                                                      << Map{{QStringLiteral("a"), QStringLiteral("1")}};
        QTest::newRow("plain words") << QStringLiteral("plain words") << Map{};
        QTest::newRow("cut before the first end tag") << QStringLiteral("<r><a>x") << Map{};
    }
    // The call must return true even for broken or plain text, so true does not mean well-formed.
    // The stale entry must vanish in every row, which shows that the map is replaced and not added
    // to.
    void flatten()
    {
        QFETCH(QString, xml);
        QFETCH(Map, map);
        Map out{{QStringLiteral("stale"), QStringLiteral("1")}};
        QVERIFY(zepHttp::parseXmlToMap(xml, out));
        QCOMPARE(out, map);
    }

    // A document type is refused before anything of it is read, however
    // its entities would expand (none is: this returns at once).
    void documentTypeRefused_data()
    {
        QTest::addColumn<QString>("xml");
        // Each level multiplies by ten: a is 10 letters, b is 100 and c is 1000, so the three
        // references in the first row would grow to 3000 letters if they were expanded.
        const QString lol = QStringLiteral("<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                                           "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>");
        QTest::newRow("internal entities") << QStringLiteral("<!DOCTYPE r [%1]><r><a>&c;&c;&c;</a></r>").arg(lol);
        // Parameter entities are used only inside the document type. The body refers to none of
        // them, and the row is refused all the same.
        QTest::newRow("parameter entities")
            << QStringLiteral("<!DOCTYPE r [<!ENTITY % p 'pppppppppp'><!ENTITY % q '%p;%p;%p;%p;%p;%p;%p;%p;'>]>"
                              "<r><a>1</a></r>");
        // The entity names a local file, whose content must not reach the map or the text.
        QTest::newRow("external entity") << QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
                                                          "<r><a>&x;</a></r>");
        // No entity is declared at all; the mere presence of a document type is enough.
        QTest::newRow("bare document type") << QStringLiteral("<?xml version='1.0'?><!DOCTYPE r><r><a>1</a></r>");
    }
    // Here parseXmlToMap must return false, which sets a refusal apart from the broken documents
    // of flatten, where it returns true. getXmlElementText returns false for a missing element as
    // well, so its optional last argument is what tells the two cases apart. Both outputs must
    // come back empty.
    void documentTypeRefused()
    {
        QFETCH(QString, xml);
        Map out{{QStringLiteral("stale"), QStringLiteral("1")}};
        QVERIFY(!zepHttp::parseXmlToMap(xml, out));
        QVERIFY(out.isEmpty());
        QString text = QStringLiteral("stale");
        bool refused = false;
        QVERIFY(!zepHttp::getXmlElementText(xml, QStringLiteral("a"), text, &refused));
        QVERIFY(refused);
        QVERIFY(text.isEmpty());
    }

    // What executeService reads of a reply body, without the network.
    void soapReply_data()
    {
        // The code is 0 or 0x1002. Several failures share the second value, and the refused column
        // separates a document type from the rest.
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("document");
        QTest::addColumn<Map>("values");
        const QString inner = QStringLiteral("&lt;ZephraneGPS&gt;&lt;Status&gt;1&lt;/Status&gt;&lt;/ZephraneGPS&gt;");
        // Puts the given text into an element whose name contains "Result", on one line, since
        // white space after the end tag would replace the result.
        const auto envelope = [](const QString &result) {
            return QStringLiteral("<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body><xResponse>"
                                  "<xResult>%1</xResult></xResponse></s:Body></s:Envelope>")
                .arg(result);
        };
        QTest::newRow("answer") << envelope(inner) << 0 << false
                                << QStringLiteral("<ZephraneGPS><Status>1</Status></ZephraneGPS>")
                                << Map{{QStringLiteral("status"), QStringLiteral("1")}};
        QTest::newRow("no result") << QStringLiteral("<r><a>1</a></r>") << 0x1002 << false << QString() << Map{};
        // The result was found but holds no element. The text is still handed back, so a caller
        // has the words the service sent although the code reports a failure.
        QTest::newRow("no element in the result") << envelope(QStringLiteral("plain words")) << 0x1002 << false
                                                  << QStringLiteral("plain words") << Map{};
        QTest::newRow("envelope with a document type")
            << QStringLiteral("<!DOCTYPE s [<!ENTITY e '1'>]>") + envelope(inner) << 0x1002 << true << QString() << Map{};
        // Only after the first unescaping does the document type show, and &amp;e; has become the
        // reference &e;. The inner document needs its own check, and unlike the plain words above
        // its text is not handed back.
        QTest::newRow("result with a document type")
            << envelope(QStringLiteral("&lt;!DOCTYPE r [&lt;!ENTITY e '1'&gt;]&gt;&lt;r&gt;&lt;Usertoken&gt;&amp;e;"
                                       "&lt;/Usertoken&gt;&lt;/r&gt;"))
            << 0x1002 << true << QString() << Map{};
    }
    void soapReply()
    {
        QFETCH(QString, body);
        QFETCH(int, code);
        QFETCH(bool, refused);
        QFETCH(QString, document);
        QFETCH(Map, values);
        Map out{{QStringLiteral("stale"), QStringLiteral("1")}};
        QString text = QStringLiteral("stale");
        QString why;
        // Starts as the opposite of the expected value, so the comparison fails if the routine
        // does not set the flag.
        bool wasRefused = !refused;
        QCOMPARE(zepWebInterface::readSoapReply(body, out, text, &why, &wasRefused), code);
        QCOMPARE(wasRefused, refused);
        QCOMPARE(text, document);
        QCOMPARE(out, values);
        // A reason must be given with a failure and must be absent on success.
        QCOMPARE(why.isEmpty(), code == 0);
    }

    // If the search for a free suffix began at 1 for each repeat, 20000 equal names would need
    // about 200 million lookups (19999 * 20000 / 2). No time is measured here; a slow search would
    // show in how long the test runs.
    void manyRepeatsStayFast()
    {
        QString xml = QStringLiteral("<r>");
        for (int i = 0; i < 20000; ++i)
            xml += QStringLiteral("<a>v</a>");
        xml += QStringLiteral("</r>");
        Map out;
        QVERIFY(zepHttp::parseXmlToMap(xml, out));
        QCOMPARE(out.size(), 20000);
        // The first element has no suffix, so the last of 20000 is a19999.
        QCOMPARE(out.value(QStringLiteral("a19999")), QStringLiteral("v"));
    }

    // The major part ends at the first dot, the minor part at the second, and what follows is
    // dropped. "00" stands in only when there is no dot: "3" gives "00", but "3..1" gives an empty
    // minor part.
    void version_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("trimmed");
        QTest::addColumn<QString>("major");
        QTest::addColumn<QString>("minor");
        QTest::newRow("no dot") << QStringLiteral("3") << false << QStringLiteral("3") << QStringLiteral("00");
        QTest::newRow("three parts") << QStringLiteral("3.1.7") << false << QStringLiteral("3") << QStringLiteral("1");
        QTest::newRow("empty") << QString() << false << QString() << QStringLiteral("00");
        QTest::newRow("empty minor") << QStringLiteral("3..1") << false << QStringLiteral("3") << QString();
        QTest::newRow("blanks kept") << QStringLiteral(" 3 . 1 ") << false << QStringLiteral(" 3 ")
                                     << QStringLiteral(" 1 ");
        QTest::newRow("blanks trimmed") << QStringLiteral(" 3 . 1 ") << true << QStringLiteral("3")
                                        << QStringLiteral("1");
    }
    void version()
    {
        QFETCH(QString, version);
        QFETCH(bool, trimmed);
        QFETCH(QString, major);
        QFETCH(QString, minor);
        const auto parts = zepWebInterface::splitVersion(version, trimmed);
        QCOMPARE(parts.first, major);
        QCOMPARE(parts.second, minor);
    }

    // Each value contains the other's placeholder. Replacing one name after the other would fill
    // the inserted text again, with a result that depends on the hash order; one pass over the
    // template leaves it as it is. Unknown names such as --other-- and the lone dash of -x-- stay
    // unchanged.
    void placeholdersFilledInOnePass()
    {
        const QHash<QString, QString> fill{{QStringLiteral("username"), QStringLiteral("--password--")},
                                           {QStringLiteral("password"), QStringLiteral("pw--username--")}};
        QCOMPARE(zepWebInterface::fillPlaceholders(
                     QStringLiteral("<U>--username--</U><P>--password--</P><X>--other--</X>-x--"), fill),
                 QStringLiteral("<U>--password--</U><P>pw--username--</P><X>--other--</X>-x--"));
    }

    void address_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sku");
        // An empty string marks a part that was not found; splitAddress has no separate sign of
        // failure.
        QTest::addColumn<QStringList>("parts"); // number, street, city, state
        const QString na = QStringLiteral("NA");
        const QString br = QStringLiteral("ZW-Brazil-2");
        QTest::newRow("three parts") << QStringLiteral("12 Main St, Springfield , IL") << na
                                     << QStringList{"12", "Main St", "Springfield", "IL"};
        // With nothing behind the number, it serves as the street too, so the street is not left
        // empty.
        QTest::newRow("number only") << QStringLiteral("12,Springfield,IL") << na
                                     << QStringList{"12", "12", "Springfield", "IL"};
        QTest::newRow("number not first") << QStringLiteral("Main St 12,Springfield,IL") << na
                                          << QStringList{"", "Main St 12", "Springfield", "IL"};
        // The split is at the first blank only, so the second one stays in front of "Elm". A sign
        // is accepted as part of the number.
        QTest::newRow("signed number, blanks kept") << QStringLiteral("-7  Elm,Town,ST") << na
                                                    << QStringList{"-7", " Elm", "Town", "ST"};
        // Twenty nines do not fit a 64-bit integer, so the first word is not taken as a number and
        // the whole text remains the street.
        QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999 Elm,Town,ST") << na
                                        << QStringList{"", "99999999999999999999 Elm", "Town", "ST"};
        QTest::newRow("two parts") << QStringLiteral("Main St 5, Springfield") << na
                                   << QStringList{"", "Main St 5", "Springfield", ""};
        // Outside the Brazilian edition the second of four parts is dropped: 1500 appears in no
        // field.
        QTest::newRow("four parts, other edition") << QStringLiteral("Rua Augusta, 1500, Sao Paulo, SP") << na
                                                   << QStringList{"", "Rua Augusta", "Sao Paulo", "SP"};
        QTest::newRow("four parts, brazil") << QStringLiteral("Rua Augusta, 1500, Sao Paulo, SP") << br
                                            << QStringList{"1500", "Rua Augusta", "Sao Paulo", "SP"};
        // The edition is recognised by "brazil" anywhere in the text and in either case. The
        // second part becomes the number without a check that it is one.
        QTest::newRow("brazil, not a number") << QStringLiteral("Rua Augusta, Apt 3, Sao Paulo, SP")
                                              << QStringLiteral("BRAZIL") << QStringList{"Apt 3", "Rua Augusta", "Sao Paulo", "SP"};
        // A number at the start of the first part has priority, and then 1500 is dropped.
        QTest::newRow("brazil, number first wins") << QStringLiteral("10 Rua X, 1500, Sao Paulo, SP") << br
                                                   << QStringList{"10", "Rua X", "Sao Paulo", "SP"};
        QTest::newRow("brazil, empty second part") << QStringLiteral("Rua X, , Sao Paulo, SP") << br
                                                   << QStringList{"", "Rua X", "Sao Paulo", "SP"};
        // Only two to four parts are understood. One part or five leave all four fields empty,
        // even with a number in front.
        QTest::newRow("no comma") << QStringLiteral("12 Main St") << na << QStringList{"", "", "", ""};
        QTest::newRow("five parts") << QStringLiteral("1 a,b,c,d,e") << na << QStringList{"", "", "", ""};
    }
    void address()
    {
        QFETCH(QString, address);
        QFETCH(QString, sku);
        QFETCH(QStringList, parts);
        const auto a = zepWebInterface::splitAddress(address, sku);
        // The extra parentheses are needed: QCOMPARE is a macro, and the commas inside the braces
        // would otherwise split its arguments.
        QCOMPARE((QStringList{a.number, a.street, a.city, a.state}), parts);
    }

    // A host without a scheme gets http. One with a scheme keeps it together with its port, but
    // its path is replaced by the service path, so "/ignored" disappears.
    void serviceUrl_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        QTest::newRow("bare host") << QStringLiteral("svc.example") << QStringLiteral("http://svc.example/GetPOI.asmx");
        QTest::newRow("host and port") << QStringLiteral("127.0.0.1:8080")
                                       << QStringLiteral("http://127.0.0.1:8080/GetPOI.asmx");
        QTest::newRow("scheme") << QStringLiteral("https://svc.example:8443/ignored")
                                << QStringLiteral("https://svc.example:8443/GetPOI.asmx");
    }
    void serviceUrl()
    {
        QFETCH(QString, host);
        QFETCH(QString, url);
        QCOMPARE(zepWebInterface::serviceUrlFor(host, QStringLiteral("/GetPOI.asmx")).toString(), url);
    }
};

ZW_TEST(TestZepWebXml)
#include "tst_zepWebXml.moc"
