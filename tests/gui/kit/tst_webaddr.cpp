// Web links: the built-in address per key and edition, version.conf
// overrides, and the host and store-account settings.
#include "dialogtest.h"

#include "ZWWebAddr.h"

// Checks GetWebAddr, which turns a key such as "Shop" into a link. The tests prepare its inputs
// first, an edition and overrides in version.conf or hosts in the settings file, then call it and
// compare the whole address. An override in the [URL] group wins over the built-in address, which
// in turn depends on the edition and on the configured hosts. A key with neither gives an empty
// string. The inputs are files on disk, so each row starts from a fresh program folder.
class WebAddrTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows without an edition rely on this: they write no version.conf and expect none to be
    // left over from the row before.
    void init() { dialogtest::freshProgramFolder(); }

    void builtInAddresses_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        const QString validate = QStringLiteral("http://www.zephrane.com/s.nl/sc.56/category.43975/.f");
        const QString account =
            QStringLiteral("https://checkout.tillhaven.com/app/center/nlvisitor.nl?c=738144&n=1&sc=6&gc=clear&ext=F");
        // These two keys give the same address in both editions, unlike the four below.
        for (const QString &sku : {QStringLiteral("NA"), QStringLiteral("Brazil")}) {
            QTest::addRow("%s AddressValidate", qPrintable(sku)) << sku << "AddressValidate" << validate;
            QTest::addRow("%s MyAccount", qPrintable(sku)) << sku << "MyAccount" << account;
        }
        const QString forget = QStringLiteral("https://checkout.tillhaven.com/s.nl/c.738144/n.1/sc.1/.f?ext=F&login=T&reset=T#");
        const QString create = QStringLiteral("https://checkout.tillhaven.com/s.nl?c=738144&sc=1&reset=T&login=T&newcust=T&noopt=T"
                                              "&redirect_count=1&did_javascript_redirect=T");
        // No version.conf at all reads as the edition "NA"; the edition is
        // compared exactly, so "brazil" is not "Brazil".
        for (const QString &sku : {QStringLiteral(""), QStringLiteral("NA"), QStringLiteral("brazil"), QStringLiteral("BRAZIL")}) {
            // An empty edition gets a readable row name. The bytes need a variable of their own
            // because name points into them; taken from a temporary, the pointer would dangle by
            // the next line.
            const QByteArray bytes = sku.isEmpty() ? QByteArray("none") : sku.toUtf8();
            const char *name = bytes.constData();
            QTest::addRow("%s About", name) << sku << "About" << "http://www.zephrane.com/Stashwell-Software";
            QTest::addRow("%s Shop", name) << sku << "Shop" << "http://www.zephrane.com/Maps/Vehicle-Navigation-Maps";
            QTest::addRow("%s ForgetPassword", name) << sku << "ForgetPassword" << forget;
            QTest::addRow("%s CreateAccount", name) << sku << "CreateAccount" << create;
        }
        QTest::newRow("Brazil About") << "Brazil" << "About" << "http://br.zephrane.com/stashwell";
        QTest::newRow("Brazil Shop") << "Brazil" << "Shop" << "http://www.zephrane.com.br/Vendas_Mapas.php";
        QTest::newRow("Brazil ForgetPassword") << "Brazil" << "ForgetPassword" << "http://www.zephrane.com.br/Lembrar_Login.php";
        QTest::newRow("Brazil CreateAccount") << "Brazil" << "CreateAccount" << "http://www.zephrane.com.br/Cadastro.php";
        QTest::newRow("unknown key") << "NA" << "Help" << "";
        // Keys are compared exactly, like editions; a key that matches nothing gives an empty
        // address and not a default page.
        QTest::newRow("key in another case") << "NA" << "about" << "";
        QTest::newRow("empty key") << "NA" << "" << "";
    }
    void builtInAddresses()
    {
        QFETCH(QString, sku);
        QFETCH(QString, key);
        QFETCH(QString, address);
        // An empty edition means that no version.conf is written at all, which differs from
        // writing one with an empty SKU.
        if (!sku.isEmpty())
            dialogtest::setVersionConf("SKU=" + sku.toUtf8() + "\n");
        // Counted before and after the call, as earlier rows log the same line. One call must add
        // exactly one, and with no file the line names the edition "NA".
        const int lines = kittest::logCount(QStringLiteral("[GetWebAddr]SKU=%1").arg(sku.isEmpty() ? QStringLiteral("NA") : sku));
        QCOMPARE(GetWebAddr(key), address);
        QCOMPARE(kittest::logCount(QStringLiteral("[GetWebAddr]SKU=%1").arg(sku.isEmpty() ? QStringLiteral("NA") : sku)),
                 lines + 1);
        // Strict mode refuses characters that a tolerant parser would quietly repair. Rows that
        // expect no address are skipped because an empty URL is not valid.
        if (!address.isEmpty())
            QVERIFY(QUrl(address, QUrl::StrictMode).isValid());
    }

    void overrides_data()
    {
        QTest::addColumn<QByteArray>("versionConf");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        QTest::newRow("Shop in NA") << QByteArray("SKU=NA\n[URL]\nShop=http://shop.example.org/maps\n") << "Shop"
                                    << "http://shop.example.org/maps";
        QTest::newRow("Shop in Brazil") << QByteArray("SKU=Brazil\n[URL]\nShop=http://shop.example.org/maps\n") << "Shop"
                                        << "http://shop.example.org/maps";
        // An override works even for a key that has no built-in address, so version.conf can add
        // links as well as replace them.
        QTest::newRow("an unknown key with an override") << QByteArray("[URL]\nHelp=http://help.example.org/\n") << "Help"
                                                         << "http://help.example.org/";
        QTest::newRow("empty override counts as none") << QByteArray("[URL]\nAbout=\n") << "About"
                                                       << "http://www.zephrane.com/Stashwell-Software";
        QTest::newRow("override of another key") << QByteArray("[URL]\nShop=http://shop.example.org/\n") << "About"
                                                 << "http://www.zephrane.com/Stashwell-Software";
        // The line stands before any group header, so it belongs to no group and must not be taken
        // for an override.
        QTest::newRow("key outside the URL group") << QByteArray("About=http://wrong.example.org/\n") << "About"
                                                   << "http://www.zephrane.com/Stashwell-Software";
        // QSettings reads an unquoted value with commas as a list of strings, so an address
        // fetched as plain text could be lost; it has to come back whole.
        QTest::newRow("address with commas") << QByteArray("[URL]\nMyAccount=https://store.example.org/a?x=1,2,3\n")
                                             << "MyAccount" << "https://store.example.org/a?x=1,2,3";
    }
    void overrides()
    {
        QFETCH(QByteArray, versionConf);
        QFETCH(QString, key);
        QFETCH(QString, address);
        dialogtest::setVersionConf(versionConf);
        QCOMPARE(GetWebAddr(key), address);
    }

    void hostsAndStoreAccountAreSettings()
    {
        QSettings settings(dialogtest::mgr()->appSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("WebLinks"));
        settings.setValue(QStringLiteral("SiteHost"), QStringLiteral("127.0.0.1:8080"));
        settings.setValue(QStringLiteral("BrazilAboutHost"), QStringLiteral("br.test"));
        settings.setValue(QStringLiteral("BrazilHost"), QStringLiteral("loja.test"));
        settings.setValue(QStringLiteral("StoreHost"), QStringLiteral("store.test"));
        // The blank is deliberate: the address below must carry it as %20, which shows that the
        // account is encoded before it goes into the query.
        settings.setValue(QStringLiteral("StoreAccount"), QStringLiteral("42 7"));
        settings.endGroup();
        // Writes the values to the file now, so that a separate reader of the same file finds
        // them.
        settings.sync();

        QCOMPARE(GetWebAddr(QStringLiteral("About")), QStringLiteral("http://127.0.0.1:8080/Stashwell-Software"));
        QCOMPARE(GetWebAddr(QStringLiteral("MyAccount")),
                 QStringLiteral("https://store.test/app/center/nlvisitor.nl?c=42%207&n=1&sc=6&gc=clear&ext=F"));
        // Only the edition changes here; the hosts set above stay in force.
        dialogtest::setVersionConf("SKU=Brazil\n");
        QCOMPARE(GetWebAddr(QStringLiteral("About")), QStringLiteral("http://br.test/stashwell"));
        QCOMPARE(GetWebAddr(QStringLiteral("Shop")), QStringLiteral("http://loja.test/Vendas_Mapas.php"));
        // This key keeps using SiteHost in the Brazil edition, while About and Shop above each
        // take a Brazilian host of their own.
        QCOMPARE(GetWebAddr(QStringLiteral("AddressValidate")), QStringLiteral("http://127.0.0.1:8080/s.nl/sc.56/category.43975/.f"));
    }
};

ZW_TEST(WebAddrTest)
#include "tst_webaddr.moc"
