// The demo unit's device database as the generator writes it: the chosen
// number of address-book entries, each tied through its references to its
// point, contact (and the contact's address) and group, on a volume the
// stock sqlite3 shell passes.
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

        std::set<int> groups;
        auto groupRows = context.AddressGroups();
        while (groupRows.Next())
            groups.insert(groupRows.Current().GetOid());
        QCOMPARE(int(groups.size()), 3);

        int seen = 0;
        auto book = context.AddressBooks();
        while (book.Next()) {
            zepCUdsAddressBook entry = book.Current();
            const QString name = QStringLiteral("Entry %1").arg(seen);
            // The row's key fields hold the OIDs its references lead to.
            zepCUdsAddressGroup group = entry.AddressGroup();
            QVERIFY(groups.count(int(group.GetOid())));
            QCOMPARE(int(entry.Field3()), int(group.GetOid()));
            zepCUdsContact contact = entry.Contact();
            QCOMPARE(int(entry.Field2()), int(contact.GetOid()));
            QCOMPARE(QString::fromUtf16(zepstring_t(contact.Name()).c_str()), name);
            zepCUdsAddress address = contact.BusinessAddress();
            QCOMPARE(int(contact.Field12()), int(address.GetOid()));
            QCOMPARE(QString::fromUtf16(zepstring_t(address.Name()).c_str()), name);
            QVERIFY(double(address.GeoPoint()->Lat()) > 48.0);
            QCOMPARE(entry.GeoPoint()->GetOid(), address.GeoPoint()->GetOid());
            QCOMPARE(int(entry.Field1()), int(entry.GeoPoint()->GetOid()));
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
