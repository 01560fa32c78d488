// The sign-in and registration readers: User required for the one and not
// for the other, and the registration's Item records.
#include "zwtest.h"

#include "LoginAuthorizeXML.h"
#include "RegisterUnitXML.h"

namespace {
// Flattens a record into one string so a row can state it whole and a failed comparison prints it
// whole. Empty fields keep their bars: "S2||0|1204|taken||" has no ModelNumber, PNDtoken or
// NickName.
QString describe(const RegisterUnitInfo &i)
{
    return QStringList{i.SN, i.ModelNumber, i.Status, QString::number(i.Errorcode), i.Message, i.PNDtoken, i.NickName}
        .join(QLatin1Char('|'));
}
} // namespace

class TestAccountReaders : public QObject
{
    Q_OBJECT

private slots:
    void login_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        // The user column holds Name, Usertoken, Status and Action, in the order login() joins
        // them.
        QTest::addColumn<QString>("user");
        QTest::newRow("signed in")
            << QStringLiteral("<AuthResult><User><Name>ann</Name><Usertoken>T1</Usertoken><Status>1</Status>"
                              "<Action>0</Action></User></AuthResult>")
            << true << QStringLiteral("ann|T1|1|0");
        // An empty User element is enough for true. The absent numbers come out as 0, giving
        // "||0|0".
        QTest::newRow("empty User") << QStringLiteral("<r><User/></r>") << true << QStringLiteral("||0|0");
        // Name and Status directly under the root do not stand in for a User: nothing is taken
        // from them.
        QTest::newRow("no User") << QStringLiteral("<r><Name>ann</Name><Status>1</Status></r>") << false
                                 << QStringLiteral("||0|0");
        QTest::newRow("not XML") << QStringLiteral("Unauthorized") << false << QStringLiteral("||0|0");
    }
    void login()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QString, user);
        LoginAuthorizeXML reader;
        QCOMPARE(reader.Open(reply), ok);
        QCOMPARE(QStringList({reader.Name, reader.Usertoken, QString::number(reader.Status), QString::number(reader.Action)})
                     .join(QLatin1Char('|')),
                 user);
    }

    void registerUnit_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("records");
        // The NickName keeps its surrounding blanks, and the Other element between the two items
        // is passed over without ending the list.
        QTest::newRow("two items in order")
            << QStringLiteral("<r><User><Name>ann</Name></User><Products>"
                              "<Item><SN>S1</SN><ModelNumber>M5</ModelNumber><Status>1</Status><Errorcode>0</Errorcode>"
                              "<Message>ok</Message><PNDtoken>P1</PNDtoken><NickName> Car </NickName></Item><Other/>"
                              "<Item><SN>S2</SN><Status>0</Status><Errorcode>1204</Errorcode><Message>taken</Message></Item>"
                              "</Products></r>")
            << true << QStringLiteral("ann")
            << QStringList{QStringLiteral("S1|M5|1|0|ok|P1| Car "), QStringLiteral("S2||0|1204|taken||")};
        // The registration reader accepts a reply without User and leaves Name empty. The
        // Errorcode "bad" is no number and comes out as 0.
        QTest::newRow("no User")
            << QStringLiteral("<r><Products><Item><SN>S1</SN><Errorcode>bad</Errorcode></Item></Products></r>") << true
            << QString() << QStringList{QStringLiteral("S1|||0|||")};
        QTest::newRow("Products without Item") << QStringLiteral("<r><User><Name>ann</Name></User><Products/></r>")
                                               << true << QStringLiteral("ann") << QStringList();
        // The User comes before the failing Products step, so "ann" stays although the result is
        // false. The Item directly under the root yields no record.
        QTest::newRow("no Products") << QStringLiteral("<r><User><Name>ann</Name></User><Item><SN>S1</SN></Item></r>")
                                     << false << QStringLiteral("ann") << QStringList();
        // A minus sign makes the figure unusable, so -3 comes out as 0, just like text that is no
        // number.
        QTest::newRow("negative Errorcode")
            << QStringLiteral("<r><Products><Item><Errorcode>-3</Errorcode></Item></Products></r>") << true << QString()
            << QStringList{QStringLiteral("|||0|||")};
    }
    void registerUnit()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QString, name);
        QFETCH(QStringList, records);
        RegisterUnitXML reader;
        QCOMPARE(reader.Open(reply), ok);
        QCOMPARE(reader.Name, name);
        QStringList got;
        for (const RegisterUnitInfo &info : reader.InfoList)
            got << describe(info);
        // Comparing the whole list checks number, order and content of the records at once.
        QCOMPARE(got, records);
    }
};

ZW_TEST(TestAccountReaders)
#include "tst_accountreaders.moc"
