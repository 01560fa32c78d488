// The update and content readers: their required paths and what a false
// result leaves, whole records read from reply documents, the Free flags,
// the web-content download-key rule, the contentAvailable reply, and the log
// lines of the purchase and web-content readers.
#include "readertestsupport.h"
#include "zwtest.h"

#include "CheckContentPurchaseUpdatesXML.h"
#include "CheckSWUpdatesXML.h"
#include "ContentAvailableXML.h"
#include "CheckWebContentUpdatesXML.h"
#include "CheckZWUpdatesXML.h"

namespace {
// Shared by most replies here; the name "ann" in a result shows that the User was read, even if
// the rest failed.
const QString kUser = QStringLiteral("<User><Name>ann</Name><Status>1</Status></User>");

// A reply with the three update readers' path around items.
QString updatesReply(const QString &items, const QString &user = kUser)
{
    // Item occurs at three levels: the product, the software within it, and the entries under
    // Updates, which the caller supplies. Passing an empty user leaves the User element out.
    return QStringLiteral("<Result>") + user
        + QStringLiteral("<Products><Item><Softwares><Item><Updates>") + items
        + QStringLiteral("</Updates></Item></Softwares></Item></Products></Result>");
}

// The web-content path is shorter: Contents sits directly in the product's Item, with no Softwares
// level.
QString contentsReply(const QString &items, const QString &user = kUser)
{
    return QStringLiteral("<Result>") + user + QStringLiteral("<Products><Item><Contents>") + items
        + QStringLiteral("</Contents></Item></Products></Result>");
}

// The order is UID, CGDesc, Filetype, Filesize, Filename, Downloadkey, Redirect, the two version
// parts, Free, Lang and Alert. Free is spelt out as "free" or "paid" so it stands out among the
// bars.
QString describe(const SWUpdateInfo &i)
{
    return QStringList{QString::number(i.UID), i.CGDesc, i.Filetype, QString::number(i.Filesize), i.Filename,
                       i.Downloadkey, i.Redirect, i.MajorVer, i.MinorVer, i.Free ? "free" : "paid", i.Lang, i.Alert}
        .join(QLatin1Char('|'));
}

QString describe(const ZWUpdateInfo &i)
{
    return QStringList{QString::number(i.UID), i.UDesc, i.Filetype, QString::number(i.Filesize), i.Downloadkey,
                       i.Redirect, i.MajorVer, i.MinorVer}
        .join(QLatin1Char('|'));
}

// Downloadkey comes before Filename here, the reverse of the software record. Expected strings
// cannot be copied from one to the other.
QString describe(const ContentPurchaseUpdateInfo &i)
{
    return QStringList{QString::number(i.UID), i.UDesc, i.Filetype, QString::number(i.Filesize), i.Downloadkey,
                       i.Filename, i.Redirect, i.MajorVer, i.MinorVer, i.Free ? "free" : "paid", i.Alert}
        .join(QLatin1Char('|'));
}

QString describe(const WebContentUpdateInfo &i)
{
    return QStringList{i.FID, i.Downloadkey, i.ProductNumber, i.ProductDesc}.join(QLatin1Char('|'));
}

// The overload of describe() follows from the record type of the reader's list, so one template
// serves all four list readers.
template <typename Reader>
QStringList describeUpdates(const Reader &reader)
{
    QStringList out;
    for (const auto &info : reader.InfoList)
        out << describe(info);
    return out;
}

// Opens reply with the named list reader: the result, the User name read and
// the records.
struct Outcome
{
    bool ok = false;
    QString name;
    QStringList records;
};

// Name and records are collected whatever Open returned, because the tests also state what a false
// result leaves behind.
template <typename Reader>
Outcome openWith(const QString &reply)
{
    Reader reader;
    Outcome o;
    o.ok = reader.Open(reply);
    o.name = reader.Name;
    o.records = describeUpdates(reader);
    return o;
}

// A data table can hold a reader's name but not its type, so this turns the one into the other.
// Any name other than the first three falls through to the web-content reader; the rows use
// "content" for it.
Outcome openNamed(const QString &readerName, const QString &reply)
{
    if (readerName == QLatin1String("software"))
        return openWith<CheckSWUpdatesXML>(reply);
    if (readerName == QLatin1String("program"))
        return openWith<CheckZWUpdatesXML>(reply);
    if (readerName == QLatin1String("purchase"))
        return openWith<CheckContentPurchaseUpdatesXML>(reply);
    return openWith<CheckWebContentUpdatesXML>(reply);
}
} // namespace

class TestUpdateReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { readertest::quiet(); }
    void cleanupTestCase() { readertest::loud(); }

    // Required levels, per reader: a missing one gives false, with the User
    // fields kept when User itself was there, and never a record.
    void paths_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("records");

        // The Downloadkey matters only to the web-content reader, which drops an item without one.
        // With it, the same item can be used for all four.
        const QString item = QStringLiteral("<Item><UID>1</UID><Downloadkey>K</Downloadkey></Item>");
        for (const char *reader : {"software", "program", "purchase"}) {
            const QString r = QLatin1String(reader);
            QTest::addRow("%s: one item", reader) << r << updatesReply(item) << true << "ann" << 1;
            // The update readers take one entry from Updates even when more follow, unlike the
            // content reader, which gives three records for three items below.
            QTest::addRow("%s: only the first item", reader) << r << updatesReply(item + item) << true << "ann" << 1;
            // An Updates element with nothing in it is still a complete path: the result is true
            // and the list is empty.
            QTest::addRow("%s: no item", reader) << r << updatesReply(QString()) << true << "ann" << 0;
            QTest::addRow("%s: no User", reader) << r << updatesReply(item, QString()) << false << "" << 0;
            QTest::addRow("%s: lower-case user", reader)
                << r << updatesReply(item, QStringLiteral("<user><Name>ann</Name></user>")) << false << "" << 0;
            // User is read before the path is followed, so its name is present from here on
            // although the result is false.
            QTest::addRow("%s: no Products", reader)
                << r << QStringLiteral("<r>%1</r>").arg(kUser) << false << "ann" << 0;
            // This row and the next two each take one level out of the path and keep the item
            // itself, so a reader that searched at any depth would wrongly find it.
            QTest::addRow("%s: no Softwares", reader)
                << r << QStringLiteral("<r>%1<Products><Item><Updates>%2</Updates></Item></Products></r>").arg(kUser, item)
                << false << "ann" << 0;
            QTest::addRow("%s: no inner Item", reader)
                << r
                << QStringLiteral("<r>%1<Products><Item><Softwares><Updates>%2</Updates></Softwares></Item></Products></r>")
                       .arg(kUser, item)
                << false << "ann" << 0;
            QTest::addRow("%s: no Updates", reader)
                << r << QStringLiteral("<r>%1<Products><Item><Softwares><Item>%2</Item></Softwares></Item></Products></r>").arg(kUser, item)
                << false << "ann" << 0;
            // The root is left open. The User in it is well formed, yet the name stays empty
            // because a reply that does not parse gives nothing.
            QTest::addRow("%s: not XML", reader) << r << QStringLiteral("<r>") + kUser << false << "" << 0;
        }
        const QString r = QStringLiteral("content");
        QTest::newRow("content: every item") << r << contentsReply(item + item + item) << true << "ann" << 3;
        QTest::newRow("content: no item") << r << contentsReply(QString()) << true << "ann" << 0;
        QTest::newRow("content: no User") << r << contentsReply(item, QString()) << false << "" << 0;
        QTest::newRow("content: no Contents")
            << r << QStringLiteral("<r>%1<Products><Item>%2</Item></Products></r>").arg(kUser, item) << false << "ann" << 0;
        // Contents has to be a direct child of the product's Item; the X in between is enough to
        // make the result false.
        QTest::newRow("content: Contents too deep")
            << r << QStringLiteral("<r>%1<Products><Item><X><Contents>%2</Contents></X></Item></Products></r>").arg(kUser, item)
            << false << "ann" << 0;
        QTest::newRow("content: no Products")
            << r << QStringLiteral("<r>%1<Contents>%2</Contents></r>").arg(kUser, item) << false << "ann" << 0;
    }
    void paths()
    {
        QFETCH(QString, reader);
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QString, name);
        QFETCH(int, records);
        const Outcome o = openNamed(reader, reply);
        QCOMPARE(o.ok, ok);
        QCOMPARE(o.name, name);
        QCOMPARE(o.records.size(), records);
    }

    void softwareRecord_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("record");
        // Downloadkey and Alert keep their blanks in the software record, and MinorVer stays the
        // text "07" with its zero.
        QTest::newRow("every field")
            << QStringLiteral("<Item><UID>17</UID><CGDesc>New software</CGDesc><Filetype>zip</Filetype>"
                              "<Filesize>123456</Filesize><Filename>sw.zip</Filename><Downloadkey> KEY== </Downloadkey>"
                              "<Redirect>http://r/</Redirect><MajorVer>4</MajorVer><MinorVer>07</MinorVer>"
                              "<Free>True</Free><Lang>en-US</Lang><Alert> note </Alert></Item>")
            << QStringLiteral("17|New software|zip|123456|sw.zip| KEY== |http://r/|4|07|free|en-US| note ");
        // Shows what each field holds when its element is absent: 0 for the two numbers, "paid"
        // for Free, and empty text for the others.
        QTest::newRow("no children") << QStringLiteral("<Item/>") << QStringLiteral("0|||0||||||paid||");
        // Neither "x1" nor "-5" is usable as a number here, so both come out as 0 and the record
        // is still made.
        QTest::newRow("bad numbers")
            << QStringLiteral("<Item><UID>x1</UID><Filesize>-5</Filesize></Item>") << QStringLiteral("0|||0||||||paid||");
        // Of two UID elements the first wins, giving 2 and not 3, and the unknown Junk in front
        // does not disturb it.
        QTest::newRow("first of each child, other elements passed over")
            << QStringLiteral("<Item><Junk>1</Junk><UID>2</UID><UID>3</UID></Item>")
            << QStringLiteral("2|||0||||||paid||");
    }
    void softwareRecord()
    {
        QFETCH(QString, item);
        QFETCH(QString, record);
        CheckSWUpdatesXML reader;
        // A second item with UID 99 follows every tested one. The comparison with a list of one
        // record then proves both that the first is taken and that the second is not.
        QVERIFY(reader.Open(updatesReply(item + QStringLiteral("<Item><UID>99</UID></Item>"))));
        QCOMPARE(describeUpdates(reader), QStringList{record});
    }

    // The Filesize 4294967295 is the largest value of an unsigned 32-bit number, so it must not
    // turn negative or 0 on the way. The reply carries a Free element, but the description of a
    // program record has no place for it.
    void programRecord()
    {
        CheckZWUpdatesXML reader;
        QVERIFY(reader.Open(updatesReply(QStringLiteral(
            "<Item><UID>5</UID><UDesc>Stashwell 3.1</UDesc><Filetype>exe</Filetype><Filesize>4294967295</Filesize>"
            "<Downloadkey>K</Downloadkey><Redirect/><MajorVer>3</MajorVer><MinorVer>1</MinorVer>"
            "<Free>True</Free></Item>"))));
        QCOMPARE(describeUpdates(reader), QStringList{QStringLiteral("5|Stashwell 3.1|exe|4294967295|K||3|1")});
        // The Status comes from the User element that updatesReply() puts in by default.
        QCOMPARE(reader.Status, 1);
    }

    // The purchase reader trims the Alert, line breaks included, but leaves the blanks of the
    // Downloadkey as they are: " K8 " stays, while the Alert becomes "Install soon". In the
    // software record the Alert keeps its blanks.
    void purchaseRecord()
    {
        CheckContentPurchaseUpdatesXML reader;
        QVERIFY(reader.Open(updatesReply(QStringLiteral(
            "<Item><UID>8</UID><UDesc>Maps 2025</UDesc><Filetype>map</Filetype><Filesize>77</Filesize>"
            "<Downloadkey> K8 </Downloadkey><Filename>m.zip</Filename><Redirect>R</Redirect><MajorVer>25</MajorVer>"
            "<MinorVer>2</MinorVer><Free> False </Free><Alert>\n  Install soon \n</Alert></Item>"))));
        QCOMPARE(describeUpdates(reader), QStringList{QStringLiteral("8|Maps 2025|map|77| K8 |m.zip|R|25|2|paid|Install soon")});
    }

    // Software and available content: true only for "True". Purchase: false
    // only for a trimmed "False".
    void freeFlags_data()
    {
        QTest::addColumn<QString>("free");
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("purchase");
        QTest::newRow("True") << QStringLiteral("<Free>True</Free>") << true << true << true;
        QTest::newRow("true") << QStringLiteral("<Free>true</Free>") << false << false << true;
        // The blanks alone make this false for the first two readers, which compare the text
        // untrimmed.
        QTest::newRow("True with blanks") << QStringLiteral("<Free> True </Free>") << false << false << true;
        QTest::newRow("False") << QStringLiteral("<Free>False</Free>") << false << false << false;
        QTest::newRow("False with blanks") << QStringLiteral("<Free>\t False\n</Free>") << false << false << false;
        // Case counts for the purchase reader too: "false" is not "False", so the item is taken as
        // free.
        QTest::newRow("false") << QStringLiteral("<Free>false</Free>") << false << false << true;
        QTest::newRow("FALSE") << QStringLiteral("<Free>FALSE</Free>") << false << false << true;
        QTest::newRow("empty") << QStringLiteral("<Free/>") << false << false << true;
        // With no Free element the readers part ways: software and available content are not free,
        // a purchase is.
        QTest::newRow("missing") << QString() << false << false << true;
        // The text of nested elements is joined before the comparison: "Tr" and "ue" make "True".
        QTest::newRow("nested True") << QStringLiteral("<Free><b>Tr</b>ue</Free>") << true << true << true;
    }
    void freeFlags()
    {
        QFETCH(QString, free);
        QFETCH(bool, software);
        QFETCH(bool, available);
        QFETCH(bool, purchase);
        const QString item = QStringLiteral("<Item><UID>1</UID>%1</Item>").arg(free);

        CheckSWUpdatesXML sw;
        QVERIFY(sw.Open(updatesReply(item)));
        // On an empty list value(0) gives a default record where indexing would be out of range.
        QCOMPARE(sw.InfoList.value(0).Free, software);

        CheckSpecifiedContentUpdatesXML single;
        // This reader needs a Usertoken to return true, so one is put in. Its Free stands directly
        // under the root and not in an Item.
        QVERIFY(single.Open(QStringLiteral("<r><Usertoken>t</Usertoken>%1</r>").arg(free)));
        QCOMPARE(single.Free, available);

        CheckContentPurchaseUpdatesXML purchased;
        QVERIFY(purchased.Open(updatesReply(item)));
        QCOMPARE(purchased.InfoList.value(0).Free, purchase);
    }

    // Each purchase item logs its Free text and then its Alert, both trimmed.
    void purchaseLogLines_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("logged");
        // The Alert comes first in the item, yet the Free line is expected first: the order of the
        // messages is set by the reader and not by the document.
        QTest::newRow("both")
            << QStringLiteral("<Item><Alert> Update now </Alert><Free> False </Free></Item>")
            << QStringList{QStringLiteral("[CheckContentPurchaseUpdatesXML][InitializeContentPurchaseUpdateInfo]Free is False"),
                           QStringLiteral("[CheckContentPurchaseUpdatesXML][InitializeContentPurchaseUpdateInfo]Alret: Update now")};
        // Both lines are written even when the elements are absent, and then end in the blank
        // after "is" or the colon. The comparison is exact, so any change to the logged wording
        // has to be repeated here.
        QTest::newRow("neither")
            << QStringLiteral("<Item/>")
            << QStringList{QStringLiteral("[CheckContentPurchaseUpdatesXML][InitializeContentPurchaseUpdateInfo]Free is "),
                           QStringLiteral("[CheckContentPurchaseUpdatesXML][InitializeContentPurchaseUpdateInfo]Alret: ")};
        // The euro sign has no place in Latin-1 and is logged as a question mark.
        QTest::newRow("Latin-1")
            << QString::fromUtf8("<Item><Free>F\u20ac</Free><Alert>50\u20ac off</Alert></Item>")
            << QStringList{QStringLiteral("[CheckContentPurchaseUpdatesXML][InitializeContentPurchaseUpdateInfo]Free is F?"),
                           QStringLiteral("[CheckContentPurchaseUpdatesXML][InitializeContentPurchaseUpdateInfo]Alret: 50? off")};
    }
    void purchaseLogLines()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, logged);
        readertest::LogWatch log;
        CheckContentPurchaseUpdatesXML reader;
        QVERIFY(reader.Open(updatesReply(item)));
        QCOMPARE(log.messages(), logged);
    }

    // Products is there but empty, so the read fails before it reaches an item, and only items
    // write log lines.
    void purchaseFailureLogsNothing()
    {
        readertest::LogWatch log;
        CheckContentPurchaseUpdatesXML reader;
        QVERIFY(!reader.Open(QStringLiteral("<r>%1<Products/></r>").arg(kUser)));
        QCOMPARE(log.messages(), QStringList());
    }

    void webContentItems_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("every field")
            << QStringLiteral("<Item><FID>12</FID><Downloadkey>K1</Downloadkey><ProductNumber>P-1</ProductNumber>"
                              "<ProductDesc>City maps</ProductDesc></Item>")
            << QStringList{QStringLiteral("12|K1|P-1|City maps")} << QStringList();
        // The two fields are treated differently: " 3 " becomes "3", while the key keeps its
        // blanks and line break.
        QTest::newRow("key kept with its blanks")
            << QStringLiteral("<Item><FID> 3 </FID><Downloadkey> K2 \n</Downloadkey></Item>")
            << QStringList{QStringLiteral("3| K2 \n||")} << QStringList();
        // FID is a string in the record but goes through a number first: "007" becomes "7", and
        // letters or an absent element become "0". A bad FID does not drop the item; only the key
        // decides that.
        QTest::newRow("FID of letters or missing")
            << QStringLiteral("<Item><FID>twelve</FID><Downloadkey>A</Downloadkey></Item>"
                              "<Item><Downloadkey>B</Downloadkey></Item><Item><FID>007</FID><Downloadkey>C</Downloadkey></Item>")
            << QStringList{QStringLiteral("0|A||"), QStringLiteral("0|B||"), QStringLiteral("7|C||")} << QStringList();
        // A key of blanks alone counts as no key, although a usable key is stored untrimmed. The
        // item is left out, the next one is still read, and the log names the ProductDesc of the
        // one dropped.
        QTest::newRow("blank key dropped and logged")
            << QStringLiteral("<Item><FID>1</FID><Downloadkey>   </Downloadkey><ProductDesc>Voices</ProductDesc></Item>"
                              "<Item><FID>2</FID><Downloadkey>K</Downloadkey><ProductDesc>Maps</ProductDesc></Item>")
            << QStringList{QStringLiteral("2|K||Maps")}
            << QStringList{QStringLiteral("[CheckWebContentUpdatesXML][InitializeWebContentUpdateInfo] = the Voices no download key")};
        // The description is logged untrimmed, hence the two blanks after "the". Dropping the only
        // item leaves an empty list, but the result is still true.
        QTest::newRow("missing key dropped and logged")
            << QStringLiteral("<Item><ProductDesc> Safety cams</ProductDesc></Item>") << QStringList()
            << QStringList{QStringLiteral("[CheckWebContentUpdatesXML][InitializeWebContentUpdateInfo] = the  Safety cams no download key")};
        QTest::newRow("document order, other elements skipped")
            << QStringLiteral("<Item><Downloadkey>1</Downloadkey></Item><Note>x</Note><Item><Downloadkey>2</Downloadkey></Item>"
                              "<item><Downloadkey>no</Downloadkey></item><Item><Downloadkey>3</Downloadkey></Item>")
            << QStringList{QStringLiteral("0|1||"), QStringLiteral("0|2||"), QStringLiteral("0|3||")} << QStringList();
    }
    void webContentItems()
    {
        QFETCH(QString, items);
        QFETCH(QStringList, records);
        QFETCH(QStringList, logged);
        readertest::LogWatch log;
        CheckWebContentUpdatesXML reader;
        // True is expected in every row: a dropped item does not make the read fail.
        QVERIFY(reader.Open(contentsReply(items)));
        QCOMPARE(describeUpdates(reader), records);
        QCOMPARE(log.messages(), logged);
    }

    // This reply is flat, its fields being children of the root. The blanks of Usertoken are kept,
    // Status " 3 " is read as 3, and the Filesize of -5 comes out as 0. The User at the end
    // carries text that must not turn up anywhere.
    void contentAvailable()
    {
        CheckSpecifiedContentUpdatesXML reader;
        QVERIFY(reader.Open(QStringLiteral(
            "<ContentResult><Free>True</Free><Usertoken> tok </Usertoken><SN>SN1</SN><Fullname>Speed cams</Fullname>"
            "<Filesize>-5</Filesize><Download>Y</Download><Redirect>http://r/</Redirect><Version>1.2</Version>"
            "<Reason>ok</Reason><Status> 3 </Status><Message>m</Message><Datetime>d</Datetime>"
            "<User><Usertoken>not read</Usertoken><Name>not read</Name></User></ContentResult>")));
        const QStringList fields{reader.Usertoken, reader.SN, reader.Fullname, QString::number(reader.Filesize),
                                 reader.Download, reader.Redirect, reader.Version, reader.Free ? "free" : "paid",
                                 reader.Reason, QString::number(reader.Status), reader.Message, reader.Datetime};
        QCOMPARE(fields.join(QLatin1Char('|')), QStringLiteral(" tok |SN1|Speed cams|0|Y|http://r/|1.2|free|ok|3|m|d"));
        // The base's fields of the same names are another matter: no User is read.
        QCOMPARE(reader.XMLParserBase::Usertoken, QString());
        QCOMPARE(reader.XMLParserBase::Redirect, QString());
        QCOMPARE(reader.XMLParserBase::Message, QString());
        QCOMPARE(reader.Name, QString());
    }

    void contentAvailableNeedsUsertoken_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        // The element has to be there but may be empty.
        QTest::newRow("empty Usertoken") << QStringLiteral("<r><Usertoken/><SN>S</SN></r>") << true;
        // Every other field has a value, so an empty SN afterwards shows that the Usertoken is
        // checked before the rest is stored.
        QTest::newRow("no Usertoken")
            << QStringLiteral("<r><SN>S</SN><Fullname>F</Fullname><Filesize>1</Filesize><Download>D</Download>"
                              "<Redirect>R</Redirect><Version>V</Version><Free>True</Free><Reason>X</Reason>"
                              "<Status>1</Status><Message>M</Message><Datetime>T</Datetime></r>")
            << false;
        // A Usertoken inside User does not satisfy the requirement; it must be a child of the
        // root.
        QTest::newRow("Usertoken one level down") << QStringLiteral("<r><User><Usertoken>t</Usertoken></User><SN>S</SN></r>") << false;
        QTest::newRow("not XML") << QStringLiteral("<r><Usertoken/><SN>S</SN>") << false;
    }
    void contentAvailableNeedsUsertoken()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        CheckSpecifiedContentUpdatesXML reader;
        QCOMPARE(reader.Open(reply), ok);
        // SN stands for the remaining fields: "S" when the reply was accepted, empty when it was
        // refused.
        QCOMPARE(reader.SN, ok ? QStringLiteral("S") : QString());
    }
};

ZW_TEST(TestUpdateReaders)
#include "tst_updatereaders.moc"
