// The restore-point document written and read back (plain and enveloped),
// the reader's rules on odd documents, the computer-side profiles in the
// private temporary folder and their safe names, and the contents document.
#include "zwtest.h"

#include "pndrig.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"
#include "ZWDemoDevice.h"
#include "zwencodings.h"

#include "zwFolderHandle.h"
#include "zwOwner.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <QProcess>

#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

// The demo unit (identity file, maps on the unit and its SDMMC card folder),
// found through the stand-in library and identified from its identity file.
struct IdentifiedUnit
{
    pndtest::Rig rig;
    QString unit;
    zepPnd pnd;

    IdentifiedUnit()
    {
        unit = rig.folder(QStringLiteral("UNIT"));
        ZWDemoDevice::writeUnit(unit);
        rig.records({QStringLiteral("6|%1||USB-SER-1").arg(unit)});
        pnd.pndConnect(unit);
    }
};

QStringList documentTexts(const QList<zepMapInfo> &records)
{
    QStringList texts;
    for (const zepMapInfo &m : records)
        texts << QStringList{m.img_name, m.version, m.vendor_id, m.region_id, m.map_type, m.img_regions,
                             m.img_directory, m.comments}.join(QLatin1Char('|'));
    return texts;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
}

bool xmllintAccepts(const QString &document)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    if (!lint.waitForStarted(10000))
        return false;
    lint.write(document.toUtf8());
    lint.closeWriteChannel();
    lint.waitForFinished(30000);
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

// The private temporary folder swapped for another one (a folder another
// user made, in a TMPDIR others can write) while a profile is written or
// read: set by the test, done once by a helper thread at the hook's name.
struct Swap
{
    static inline QString temp;
    static inline const char *at = nullptr;
    static inline bool done = false;

    static void maybe(const char *name)
    {
        if (done || std::strncmp(name, at, std::strlen(at)) != 0)
            return;
        done = true;
        std::thread swapper([] {
            QDir().rename(temp + QStringLiteral("/Stashwell"), temp + QStringLiteral("/Stashwell.moved"));
            QDir().mkpath(temp + QStringLiteral("/Stashwell/pnd"));
            devtest::writeFile(temp + QStringLiteral("/Stashwell/pnd/zw2_USB-SER-1.bin"),
                               "<PndContent><UnitInfo><serialnumber>0999</serialnumber></UnitInfo></PndContent>");
        });
        swapper.join();
    }
};

ino_t g_foreign = 0;
uid_t foreignOwner(const struct stat &status, uid_t owner)
{
    return status.st_ino == g_foreign ? owner + 1 : owner;
}

} // namespace

class TestPndProfile : public QObject
{
    Q_OBJECT

private slots:
    void documentLayout()
    {
        IdentifiedUnit u;
        QVERIFY(u.pnd.connectedState());
        QVERIFY(u.pnd.mapRecords().size() >= 2);
        const QString document = u.pnd.createRestorePoint(false);
        const QString start = QStringLiteral("<PndContent><UnitInfo><model>Roadster R500</model>"
                                             "<serialnumber>%1</serialnumber><appversion>5.10</appversion>"
                                             "<osversion>6.00</osversion><deviceid>USB-SER-1</deviceid></UnitInfo>"
                                             "<unit_id.dat>[Unit Identity]")
                                  .arg(QLatin1String(ZWDemoDevice::kUnitSerial));
        QVERIFY2(document.startsWith(start), qPrintable(document));
        // One Content per map record, its eight texts in order, no blanks.
        static const QRegularExpression content(QStringLiteral(
            "<Content><img_name>[^<]*</img_name><version>[^<]*</version><vendor_id>[^<]*</vendor_id>"
            "<region_id>[^<]*</region_id><map_type>[^<]*</map_type><img_regions>[^<]*</img_regions>"
            "<img_directory>/(HDD|SDMMC)/[^<]*</img_directory><comments>[^<]*</comments></Content>"));
        QCOMPARE(int(document.count(content)), int(u.pnd.mapRecords().size()));
        QVERIFY(document.endsWith(QLatin1String("</Content></PndContent>")));
        QVERIFY(xmllintAccepts(document));
    }

    // Plain and enveloped documents read back into an equal device object;
    // drives and sizes of the reading object are kept.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("encode");
        QTest::newRow("plain") << false;
        QTest::newRow("enveloped") << true;
    }

    void roundTrip()
    {
        QFETCH(bool, encode);
        IdentifiedUnit u;
        const QString file = u.rig.devices.filePath(QStringLiteral("rp.txt"));
        const QString text = u.pnd.createRestorePoint(encode);
        QCOMPARE(text.contains(QLatin1String("PndContent")), !encode);
        devtest::writeFile(file, text.toUtf8());

        zepPnd copy;
        QVERIFY(copy.readRestorePoint(file));
        QCOMPARE(copy.getSerialNumber(), QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        QCOMPARE(copy.getSoftwareVersion(), QStringLiteral("5.10"));
        QCOMPARE(copy.getPndKey(), QStringLiteral("USB-SER-1"));
        // The model number is not in the document: the model keeps a blank.
        QCOMPARE(copy.getPndModel(), QStringLiteral("Roadster R500 "));
        QCOMPARE(copy.getUnitDrive(), QString()); // the reader's own drives stay
        QVERIFY(!copy.mapRecords().isEmpty());
        QCOMPARE(copy.unitIDText(), u.pnd.unitIDText());
        // The document carries eight texts of each record (no POI count).
        QCOMPARE(documentTexts(copy.mapRecords()), documentTexts(u.pnd.mapRecords()));
    }

    // The document is Windows-1252: a character it cannot hold is written
    // as a character reference, which reads back as the character.
    void windows1252Document()
    {
        pndtest::Rig rig;
        const QString file = rig.devices.filePath(QStringLiteral("rp.txt"));
        devtest::writeFile(file, QStringLiteral("<PndContent><UnitInfo><model>Grüße ✓</model></UnitInfo></PndContent>").toUtf8());
        zepPnd pnd;
        QVERIFY(pnd.readRestorePoint(file));
        const QString document = pnd.createRestorePoint(false);
        QVERIFY2(document.contains(QStringLiteral("<model>Grüße &#x2713; </model>")), qPrintable(document));
        QVERIFY(!zwIconvTo(document, QStringLiteral("WINDOWS-1252")).isEmpty());
        devtest::writeFile(file, document.toUtf8());
        zepPnd again;
        QVERIFY(again.readRestorePoint(file));
        QCOMPARE(again.getPndModel(), QStringLiteral("Grüße ✓  "));
    }

    // A unit whose maps are named in any script: the restore point (plain
    // and enveloped) and both profiles keep every name and path, in
    // Windows-1252 (iconv takes every character of it) with character
    // references where it cannot hold one (xmllint reads them as the
    // characters), and read back to the unit's own records.
    void everyNameKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Cyrillic") << QStringLiteral("Москва");
        QTest::newRow("CJK") << QStringLiteral("東京");
        QTest::newRow("emoji") << QStringLiteral("Emoji😀");
        QTest::newRow("Latin") << QStringLiteral("Zoë");
        QTest::newRow("mixed, with markup") << QStringLiteral("Zoë & 東京 <Москва> 😀");
    }
    void everyNameKept()
    {
        QFETCH(QString, name);
        pndtest::Rig rig;
        const QString unit = rig.folder(QStringLiteral("UNIT"));
        QVERIFY(ZWDemoDevice::writeUnit(unit));
        const QString file = name + QStringLiteral(".imi");
        QVERIFY(devtest::writeFile(unit + QStringLiteral("/MAP/") + file,
                                   ZWDemoDevice::mapFile("img_name=" + name.toUtf8() + "\r\nversion=4.5\r\nmap_type=POI_MAP\r\n",
                                                         false)));
        rig.records({QStringLiteral("6|%1||USB-SER-1").arg(unit)});
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(unit));
        const QString directory = QStringLiteral("/HDD/MAP/") + file;
        const auto recordOf = [&](const zepPnd &from) {
            for (const zepMapInfo &record : from.mapRecords()) {
                if (record.img_directory == directory)
                    return record;
            }
            return zepMapInfo();
        };
        QCOMPARE(recordOf(pnd).img_name, name);

        // Both profiles, written at the connection.
        for (const QString &id : {QStringLiteral("USB-SER-1"), QString::fromLatin1(ZWDemoDevice::kUnitSerial)}) {
            const QString profile = zepPnd::profilePath(id);
            const QString text = readText(profile);
            QVERIFY2(!zwIconvTo(text, QStringLiteral("WINDOWS-1252")).isEmpty(), qPrintable(text));
            QCOMPARE(zwXmllintErrors(profile), QString());
            QCOMPARE(zwXmllintXPath(profile, QStringLiteral("string(//Content[img_directory='%1']/img_name)").arg(directory)),
                     name);
            zepPnd read;
            QVERIFY(read.readProfile(id));
            QCOMPARE(recordOf(read).img_name, name);
            QCOMPARE(documentTexts(read.mapRecords()), documentTexts(pnd.mapRecords()));
        }
        // The restore point in its envelope, as the script command writes it.
        const QString restorePoint = unit + QStringLiteral("/SYS/RestorePoint.txt");
        QVERIFY(devtest::writeFile(restorePoint, pnd.createRestorePoint(true).toLatin1()));
        zepPnd fromUnit;
        QVERIFY(fromUnit.readRestorePoint(restorePoint));
        QCOMPARE(documentTexts(fromUnit.mapRecords()), documentTexts(pnd.mapRecords()));
    }

    void readerRules_data()
    {
        QTest::addColumn<QString>("body"); // inside <PndContent>
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("firstImage");
        QTest::newRow("empty Content then Content")
            << QStringLiteral("<Content/><Content><img_name>B</img_name></Content>") << QString() << 1 << QStringLiteral("B");
        QTest::newRow("empty Content last") << QStringLiteral("<Content></Content>") << QString() << 1 << QString();
        QTest::newRow("serial inside Content")
            << QStringLiteral("<Content><serialnumber>0800</serialnumber><img_name>M</img_name></Content>")
            << QStringLiteral("0800") << 1 << QStringLiteral("M");
        QTest::newRow("CONTENT starts no record") << QStringLiteral("<CONTENT><img_name>X</img_name></CONTENT>")
                                                  << QString() << 0 << QString();
        QTest::newRow("names in any case") << QStringLiteral("<UnitInfo><SERIALNUMBER>0900</SERIALNUMBER></UnitInfo>")
                                           << QStringLiteral("0900") << 0 << QString();
        QTest::newRow("unknown elements ignored")
            << QStringLiteral("<Content><poi_count>7</poi_count><img_name>P</img_name></Content>") << QString() << 1
            << QStringLiteral("P");
    }

    void readerRules()
    {
        QFETCH(QString, body);
        QFETCH(QString, serial);
        QFETCH(int, records);
        QFETCH(QString, firstImage);
        pndtest::Rig rig;
        const QString file = rig.devices.filePath(QStringLiteral("rp.txt"));
        devtest::writeFile(file, (QStringLiteral("<PndContent>") + body + QStringLiteral("</PndContent>")).toUtf8());
        zepPnd pnd;
        QVERIFY(pnd.readRestorePoint(file));
        QCOMPARE(pnd.getSerialNumber(), serial);
        QCOMPARE(pnd.mapRecords().size(), records);
        if (records > 0)
            QCOMPARE(pnd.mapRecords().first().img_name, firstImage);
    }

    // Text after the root element is an XML error: what came before stays.
    void trailingContentKeepsValues()
    {
        pndtest::Rig rig;
        const QString file = rig.devices.filePath(QStringLiteral("rp.txt"));
        devtest::writeFile(file, "<PndContent><UnitInfo><serialnumber>0801</serialnumber></UnitInfo></PndContent><x/>");
        zepPnd pnd;
        QVERIFY(pnd.readRestorePoint(file));
        QCOMPARE(pnd.getSerialNumber(), QStringLiteral("0801"));
    }

    // A file that is neither a document nor a sound envelope is deleted.
    void damagedFilesDeleted_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02 hello");
        QByteArray envelope = zepKeyContainer().encode(QStringLiteral("<PndContent></PndContent>")).toLatin1();
        envelope[80] = envelope[80] == 'A' ? 'B' : 'A';
        QTest::newRow("damaged envelope") << envelope;
    }

    void damagedFilesDeleted()
    {
        QFETCH(QByteArray, content);
        pndtest::Rig rig;
        const QString file = rig.devices.filePath(QStringLiteral("rp.txt"));
        devtest::writeFile(file, content);
        zepPnd pnd;
        QVERIFY(!pnd.readRestorePoint(file));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!pnd.readRestorePoint(file));
        QCOMPARE(pnd.lastError(), QStringLiteral("Could not load RestorePoint %1").arg(file));
    }

    // An envelope of a text without PndContent: not read, not deleted.
    void envelopeOfOtherText()
    {
        pndtest::Rig rig;
        const QString file = rig.devices.filePath(QStringLiteral("rp.txt"));
        devtest::writeFile(file, zepKeyContainer().encode(QStringLiteral("Version=1")).toLatin1());
        zepPnd pnd;
        QVERIFY(!pnd.readRestorePoint(file));
        QVERIFY(QFile::exists(file));
    }

    // Profile names made from device text stay in the profile folder.
    void profileNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("serial") << QStringLiteral("0780123456789") << QStringLiteral("zw2_0780123456789.bin");
        QTest::newRow("empty") << QString() << QStringLiteral("zw2_.bin");
        QTest::newRow("separators") << QStringLiteral("../../etc/x") << QStringLiteral("zw2_.._.._etc_x.bin");
        QTest::newRow("backslash and colon") << QStringLiteral("USB\\VID_1:2") << QStringLiteral("zw2_USB_VID_1_2.bin");
        QTest::newRow("non-ascii") << QStringLiteral("Grüße") << QStringLiteral("zw2_Gr__e.bin");
    }

    void profileNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, fileName);
        pndtest::Rig rig;
        const QString path = zepPnd::profilePath(id);
        QCOMPARE(path, rig.temp.path() + QStringLiteral("/Stashwell/pnd/") + fileName);
    }

    // saveProfile writes the plain document twice, in a folder only the
    // user can enter.
    void savedProfiles()
    {
        IdentifiedUnit u;
        const QString usb = zepPnd::profilePath(QStringLiteral("USB-SER-1"));
        const QString sn = zepPnd::profilePath(QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        QVERIFY(QFile::exists(usb));
        QCOMPARE(readText(usb), readText(sn));
        QVERIFY(readText(usb).startsWith(QLatin1String("<PndContent>")));
        const QFileInfo folder(u.rig.temp.path() + QStringLiteral("/Stashwell"));
        QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                                         | QFileDevice::ExeOther | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
                 QFileDevice::Permissions());

        zepPnd named;
        QVERIFY(named.readProfile(QString::fromLatin1(ZWDemoDevice::kUnitSerial)));
        QCOMPARE(named.getSerialNumber(), QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        QVERIFY(!named.readProfile(QStringLiteral("none")));
    }

    // A temporary folder whose Stashwell entry is a link (someone else's
    // folder) is not used: nothing is written through it, the profile goes
    // to the user's own folder beside it.
    void linkedTempFolderRefused()
    {
        pndtest::Rig rig;
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), rig.temp.path() + QStringLiteral("/Stashwell")));
        const QString unit = rig.unit(QStringLiteral("UNIT"));
        rig.records({QStringLiteral("4|%1||USB-SER-1").arg(unit)});
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(unit)); // the profile is not needed to connect
        QVERIFY(pnd.saveProfile());
        QVERIFY(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        QVERIFY(QFileInfo(zepPnd::profilePath(QStringLiteral("USB-SER-1"))).canonicalFilePath().startsWith(
            rig.temp.path() + QStringLiteral("/Stashwell-")));

        // Nor is a profile planted there read back.
        devtest::writeFile(elsewhere.path() + QStringLiteral("/pnd/zw2_PLANTED.bin"),
                           "<PndContent><UnitInfo><serialnumber>0999</serialnumber></UnitInfo></PndContent>");
        zepPnd reader;
        QVERIFY(!reader.readProfile(QStringLiteral("PLANTED")));
        QCOMPARE(reader.getSerialNumber(), QString());
    }

    // Without TMPDIR the profiles go to the runtime folder's Stashwell,
    // never to a shared /tmp.
    void profilesWithoutTmpdir()
    {
        pndtest::Rig rig;
        QTemporaryDir runtime;
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", rig.temp.path().toUtf8());
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
        });
        qunsetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        QCOMPARE(zepPnd::profilePath(QStringLiteral("X1")), runtime.path() + QStringLiteral("/Stashwell/pnd/zw2_X1.bin"));
        const QString unit = rig.unit(QStringLiteral("UNIT"));
        rig.records({QStringLiteral("4|%1||USB-SER-1").arg(unit)});
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(unit));
        QVERIFY(pnd.saveProfile());
        QVERIFY(QFile::exists(runtime.path() + QStringLiteral("/Stashwell/pnd/zw2_USB-SER-1.bin")));
    }

    // Another user's plants in the profile folder: a link at a profile's
    // name is replaced, never written through; a linked or foreign "pnd"
    // folder is refused. The file the link names keeps its bytes.
    void plantsInTheProfileFolder_data()
    {
        QTest::addColumn<bool>("linkedFolder");
        QTest::newRow("link at the profile's name") << false;
        QTest::newRow("pnd folder is a link") << true;
    }
    void plantsInTheProfileFolder()
    {
        QFETCH(bool, linkedFolder);
        pndtest::Rig rig;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.path() + QStringLiteral("/bashrc");
        devtest::writeFile(victim, "victim");
        const QString pndFolder = rig.temp.path() + QStringLiteral("/Stashwell/pnd");
        QVERIFY(QDir().mkpath(rig.temp.path() + QStringLiteral("/Stashwell")));
        if (linkedFolder) {
            QVERIFY(QFile::link(elsewhere.path(), pndFolder));
        } else {
            QVERIFY(QDir().mkpath(pndFolder));
            QVERIFY(QFile::link(victim, pndFolder + QStringLiteral("/zw2_USB-SER-1.bin")));
        }
        const QString unit = rig.unit(QStringLiteral("UNIT"));
        rig.records({QStringLiteral("4|%1||USB-SER-1").arg(unit)});
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(unit));
        QCOMPARE(pnd.saveProfile(), !linkedFolder);
        QCOMPARE(readText(victim), QStringLiteral("victim"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("bashrc")});
        if (!linkedFolder) {
            const QFileInfo profile(pndFolder + QStringLiteral("/zw2_USB-SER-1.bin"));
            QVERIFY(!profile.isSymLink());
            QVERIFY(readText(profile.filePath()).startsWith(QLatin1String("<PndContent>")));
            QCOMPARE(QFileInfo(pndFolder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                     QFileDevice::Permissions());
        }
    }

    // The private temporary folder swapped between its check and the
    // profile's write, or its read: what is written or read is in the
    // folder checked, never in the one swapped in.
    void folderSwappedAfterTheCheck_data()
    {
        QTest::addColumn<bool>("whileWriting");
        QTest::newRow("while the profiles are written") << true;
        QTest::newRow("while a profile is read") << false;
    }
    void folderSwappedAfterTheCheck()
    {
        QFETCH(bool, whileWriting);
        IdentifiedUnit u;
        const QString temp = u.rig.temp.path();
        Swap::temp = temp;
        Swap::done = false;
        const auto unhook = qScopeGuard([] {
            zwFolderHandle::beforeChange = nullptr;
            zwFolderHandle::beforeOpen = nullptr;
        });
        const QString moved = temp + QStringLiteral("/Stashwell.moved/pnd/");
        QVERIFY(QFile::remove(zepPnd::profilePath(QStringLiteral("USB-SER-1"))));
        if (whileWriting) {
            // At the first temporary profile file, after the folder was held.
            Swap::at = "zw2_";
            zwFolderHandle::beforeChange = Swap::maybe;
            QVERIFY(u.pnd.saveProfile());
            QVERIFY(Swap::done);
            QVERIFY(readText(moved + QStringLiteral("zw2_USB-SER-1.bin")).startsWith(QLatin1String("<PndContent>")));
            QVERIFY(QFile::exists(moved + QStringLiteral("zw2_%1.bin").arg(QLatin1String(ZWDemoDevice::kUnitSerial))));
            QCOMPARE(QDir(temp + QStringLiteral("/Stashwell/pnd")).entryList(QDir::Files),
                     QStringList{QStringLiteral("zw2_USB-SER-1.bin")});
            QVERIFY(readText(temp + QStringLiteral("/Stashwell/pnd/zw2_USB-SER-1.bin")).contains(QLatin1String("0999")));
        } else {
            QVERIFY(u.pnd.saveProfile());
            // Once Stashwell is held, before pnd below it is opened.
            Swap::at = "pnd";
            zwFolderHandle::beforeOpen = Swap::maybe;
            zepPnd reader;
            QVERIFY(reader.readProfile(QStringLiteral("USB-SER-1")));
            QVERIFY(Swap::done);
            QCOMPARE(reader.getSerialNumber(), QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        }
    }

    // The private temporary folder, or pnd in it, of another user: no
    // profile is written there or read from there. Another user's folder at
    // the private folder's name leaves the user's own beside it, where the
    // profile goes; another user's pnd in the user's own folder refuses the
    // profile, saying why.
    void foreignProfileFolder_data()
    {
        QTest::addColumn<QString>("foreign");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Stashwell another user's") << "/Stashwell" << true;
        QTest::newRow("pnd another user's") << "/Stashwell/pnd" << false;
    }
    void foreignProfileFolder()
    {
        QFETCH(QString, foreign);
        QFETCH(bool, saved);
        pndtest::Rig rig;
        const QString folder = rig.temp.path() + foreign;
        QVERIFY(QDir().mkpath(rig.temp.path() + QStringLiteral("/Stashwell/pnd")));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        devtest::writeFile(rig.temp.path() + QStringLiteral("/Stashwell/pnd/zw2_PLANTED.bin"),
                           "<PndContent><UnitInfo><serialnumber>0999</serialnumber></UnitInfo></PndContent>");
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
        g_foreign = status.st_ino;
        zwOwnerSeam = foreignOwner;
        const auto unseam = qScopeGuard([] { zwOwnerSeam = nullptr; });
        const QString unit = rig.unit(QStringLiteral("UNIT"));
        rig.records({QStringLiteral("4|%1||USB-SER-1").arg(unit)});
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(unit));
        QCOMPARE(pnd.saveProfile(), saved);
        if (!saved)
            QCOMPARE(pnd.lastError(), QStringLiteral("Usb Profile: no private temporary folder (%1)")
                                          .arg(qt_error_string(EPERM)));
        QCOMPARE(QDir(rig.temp.path() + QStringLiteral("/Stashwell/pnd")).entryList(QDir::Files),
                 QStringList{QStringLiteral("zw2_PLANTED.bin")});
        zepPnd reader;
        QVERIFY(!reader.readProfile(QStringLiteral("PLANTED")));
        QCOMPARE(reader.getSerialNumber(), QString());
    }

    // A FIFO at a profile's name is refused at once, never waited on.
    void fifoAtTheProfileName()
    {
        IdentifiedUnit u;
        const QString path = zepPnd::profilePath(QStringLiteral("FIFO"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        zepPnd reader;
        QVERIFY(!reader.readProfile(QStringLiteral("FIFO")));
        QVERIFY2(reader.lastError().startsWith(QStringLiteral("Error Opening %1").arg(path)), qPrintable(reader.lastError()));
    }

    void contentsDocument()
    {
        IdentifiedUnit u;
        QString contents = QStringLiteral("untouched");
        QVERIFY(u.pnd.getContentsXml(contents));
        QVERIFY(contents.startsWith(QLatin1String("<PndContent><UnitInfo><model>Roadster R500</model>")));
        QVERIFY(!contents.contains(QLatin1String("unit_id.dat")));
        QVERIFY(contents.contains(QLatin1String("</img_directory><poi_count>")));
        QCOMPARE(int(contents.count(QLatin1String("</poi_count><comments>"))), int(u.pnd.mapRecords().size()));
        QVERIFY(xmllintAccepts(contents));

        QVERIFY(QFile::remove(u.unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat")));
        contents = QStringLiteral("untouched");
        QVERIFY(!u.pnd.getContentsXml(contents));
        QCOMPARE(contents, QStringLiteral("untouched"));
    }
};

ZW_TEST(TestPndProfile)
#include "tst_pndprofile.moc"
