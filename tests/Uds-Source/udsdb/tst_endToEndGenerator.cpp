// The demo unit's device database as the generator writes it: the chosen
// number of address-book entries, each tied to its point, contact (and the
// contact's address) and group, on a volume the stock sqlite3 shell passes.
#include "zwtest.h"

#include "ZWDemoAddressBook.h"
#include "zepCUDSOpenParams.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContact.h"
#include "zepCUdsGeoPoint.h"
#include "zepuds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <set>

class TestUdsEndToEndGenerator : public QObject
{
    Q_OBJECT
private slots:
    void entries_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("many") << 40;
    }
    void entries()
    {
        QFETCH(int, count);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("uds"));
        const std::string folder = QFile::encodeName(dir.path()).toStdString();
        // Written twice: a second run replaces the first database.
        QCOMPARE(ZWDemoAddressBook::write(folder, 3), 0);
        std::string error;
        QCOMPARE(ZWDemoAddressBook::write(folder, count, &error), 0);

        zepCUdsContext context;
        QCOMPARE(ZWDemoAddressBook::open(folder, 0, context), 0);
        zepCUDSContext *raw = context.GetContext();

        std::set<int> groups;
        auto groupRows = context.AddressGroups();
        while (groupRows.Next())
            groups.insert(groupRows.Current().GetOid());
        QCOMPARE(int(groups.size()), 3);

        int seen = 0;
        auto book = context.AddressBooks();
        while (book.Next()) {
            zepCUdsAddressBook entry = book.Current();
            QVERIFY(groups.count(int(entry.Field3())));
            zepCUDSObjectPtr<zepCUDSRecord> contact;
            QCOMPARE(raw->LoadRecord(std::uint32_t(int(entry.Field2())), zepCUdsContact::GetTableId(), &contact), 0);
            const zepCUdsContact typedContact(contact);
            QCOMPARE(QString::fromUtf16(zepstring_t(typedContact.Name()).c_str()), QStringLiteral("Entry %1").arg(seen));
            zepCUDSObjectPtr<zepCUDSRecord> address;
            QCOMPARE(raw->LoadRecord(std::uint32_t(int(typedContact.Field12())), zepCUdsAddress::GetTableId(), &address),
                     0);
            QCOMPARE(QString::fromUtf16(zepstring_t(zepCUdsAddress(address).Name()).c_str()),
                     QStringLiteral("Entry %1").arg(seen));
            zepCUDSObjectPtr<zepCUDSRecord> point;
            QCOMPARE(raw->LoadRecord(std::uint32_t(int(entry.Field1())), zepCUdsGeoPoint::GetTableId(), &point), 0);
            QVERIFY(double(zepCUdsGeoPoint(point).Lat()) > 48.0);
            ++seen;
        }
        QCOMPARE(seen, count);
        context.CloseDatabase();
        context.Close();

        QProcess shell;
        shell.start("sqlite3", {dir.path() + "/uds/UDS-Test32.edb", "PRAGMA integrity_check"});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()).trimmed(), QString("ok"));
    }

    void unwritableFolder()
    {
        QTemporaryDir dir;
        std::string error;
        // No uds folder: the layout file cannot be written.
        QVERIFY(ZWDemoAddressBook::write(QFile::encodeName(dir.path()).toStdString(), 5, &error) < 0);
        QVERIFY(QString::fromStdString(error).contains("uds-test.bin"));
    }
};

ZW_TEST(TestUdsEndToEndGenerator)
#include "tst_endToEndGenerator.moc"
