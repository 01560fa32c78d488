// The settings, language and autostart operations of the control manager:
// readers with their defaults, setters with their stored texts and signals,
// the language switch with a real translation, and the autostart entry
// checked by desktop-file-validate.
#include "ctrltest.h"
#include "zwforeign.h"
#include "zwtest.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

using namespace ctrltest;

namespace {
// Reads back a desktop entry's Exec value: string escapes first, then the
// quoting of the command line. Returns the one argument, or "<bad>" when
// the value is not one quoted argument.
QString execArgument(const QString &value)
{
    // The value was escaped twice, so it is undone in two passes, outer layer first. Four
    // backslashes in the file become two here and one in the second pass, so "a\\\\b" comes back
    // as a\b. A backslash at the very end has nothing to escape and is kept as it stands.
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            // The increment consumes the escaped character, so the second of two backslashes is
            // not taken for the start of a new escape. A letter other than n, t, r or s stands for
            // itself.
            const QChar n = value.at(++i);
            unescaped += n == QLatin1Char('n') ? QChar('\n')
                         : n == QLatin1Char('t') ? QChar('\t')
                         : n == QLatin1Char('r') ? QChar('\r')
                         : n == QLatin1Char('s') ? QChar(' ')
                                                 : n;
        } else {
            unescaped += value.at(i);
        }
    }
    // The length test comes first because a lone quote both starts and ends with a quote. An empty
    // quoted argument, just two quotes, passes and gives an empty text.
    if (unescaped.size() < 2 || !unescaped.startsWith(QLatin1Char('"')) || !unescaped.endsWith(QLatin1Char('"')))
        return QStringLiteral("<bad>");
    QString arg;
    // Walks only the text between the outer quotes. The loop stops one short of the closing quote,
    // so the extra step of an escape lands on that quote at the furthest and at() stays in range.
    for (int i = 1; i < unescaped.size() - 1; ++i) {
        const QChar c = unescaped.at(i);
        if (c == QLatin1Char('\\')) {
            const QChar n = unescaped.at(++i);
            // Inside quotes a backslash may stand only before a quote, a backtick, a dollar sign
            // or another backslash. Before another character, as in \a, the value is refused, so
            // over-eager escaping is caught as well as missing escaping.
            if (QStringLiteral("\"`$\\").contains(n))
                arg += n;
            else
                return QStringLiteral("<bad>");
        } else if (c == QLatin1Char('%')) {
            // A percent sign starts a field code such as %f in an Exec value, so a literal one has
            // to be doubled: 100%% gives 100%, while 100%f is refused.
            if (unescaped.at(++i) != QLatin1Char('%'))
                return QStringLiteral("<bad>");
            arg += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')) {
            // These characters are special inside the quotes and count as an error when they come
            // without a backslash.
            return QStringLiteral("<bad>");
        } else {
            arg += c;
        }
    }
    return arg;
}

// The entry lies in the autostart folder of the user's configuration directory, outside the
// program folder, so autostart() looks for it here and not through the Rig.
QString autostartFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/ZwTray.desktop");
}

QString stored(const QString &file, const QString &key)
{
    QSettings ini(file, QSettings::IniFormat);
    return ini.contains(key) ? ini.value(key).toString() : QStringLiteral("<none>");
}
} // namespace

// Each test builds a Rig first and the manager after it. Locals are destroyed in reverse order, so
// the manager is gone before the folders it works in. Keep that order in new tests.
class TestCtrlSettings : public QObject
{
    Q_OBJECT

private:
    // Turns a reader's name into the call and its result into text, so that one table can hold
    // numbers, flags and strings. Flags become "true" or "false". A new reader needs a branch here
    // before a row can name it.
    static QString read(ZWCtrlMgr *mgr, const QString &reader)
    {
        if (reader == QLatin1String("GetBubbleType"))
            return QString::number(mgr->GetBubbleType());
        if (reader == QLatin1String("GetActiveLogin"))
            return mgr->GetActiveLogin();
        if (reader == QLatin1String("IsAutoValidate"))
            return mgr->IsAutoValidate() ? "true" : "false";
        if (reader == QLatin1String("IsRunStartUp"))
            return mgr->IsRunStartUp() ? "true" : "false";
        if (reader == QLatin1String("IsAutoBackup"))
            return mgr->IsAutoBackup() ? "true" : "false";
        if (reader == QLatin1String("IsUnitKilo"))
            return mgr->IsUnitKilo() ? "true" : "false";
        if (reader == QLatin1String("IsCheckUpdateOn"))
            return mgr->IsCheckUpdateOn() ? "true" : "false";
        if (reader == QLatin1String("GetLanguageIndex"))
            return QString::number(mgr->GetLanguageIndex());
        if (reader == QLatin1String("GetLanguageID"))
            return QString::number(mgr->GetLanguageID());
        if (reader == QLatin1String("GetVersion"))
            return mgr->GetVersion();
        if (reader == QLatin1String("GetSKU"))
            return mgr->GetSKU();
        // This reader already answers with text and is passed on unchanged, which is why
        // versionConfRewritesAreSeen can expect "FALSE" back in capitals.
        if (reader == QLatin1String("IsShowMileageReport"))
            return mgr->IsShowMileageReport();
        // No row expects this text, so a misspelt reader name fails its row instead of passing on
        // a default.
        return QStringLiteral("<unknown reader>");
    }

private slots:
    // file: "app" (data/zw2.conf), "profiles" or "version"; an empty
    // content leaves the file out.
    void readers_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // An empty array means that readers() writes no file, so the rows using it check the
        // default.
        const QByteArray none;
        QTest::newRow("bubble default") << "GetBubbleType" << "profiles" << none << "0";
        QTest::newRow("bubble") << "GetBubbleType" << "profiles" << QByteArray("[General]\nbubbleType=3\n") << "3";
        // Text that is no number must read as 0, the same as a missing key.
        QTest::newRow("bubble not a number") << "GetBubbleType" << "profiles" << QByteArray("[General]\nbubbleType=x\n") << "0";
        QTest::newRow("active login default") << "GetActiveLogin" << "profiles" << none << "";
        QTest::newRow("active login") << "GetActiveLogin" << "profiles" << QByteArray("[General]\nactiveLogin=zoe\n") << "zoe";
        QTest::newRow("validate default") << "IsAutoValidate" << "app" << none << "false";
        QTest::newRow("validate") << "IsAutoValidate" << "app" << QByteArray("[General]\nAutoValidate=true\n") << "true";
        // Only the exact lower-case "true" turns the flag on; TRUE counts as off.
        QTest::newRow("validate other text") << "IsAutoValidate" << "app" << QByteArray("[General]\nAutoValidate=TRUE\n") << "false";
        QTest::newRow("startup default") << "IsRunStartUp" << "app" << none << "false";
        QTest::newRow("startup") << "IsRunStartUp" << "app" << QByteArray("[General]\nRunStartUp=true\n") << "true";
        QTest::newRow("backup default") << "IsAutoBackup" << "app" << none << "false";
        QTest::newRow("backup") << "IsAutoBackup" << "app" << QByteArray("[General]\nAutoBackup=true\n") << "true";
        QTest::newRow("kilo default") << "IsUnitKilo" << "app" << none << "false";
        QTest::newRow("kilo") << "IsUnitKilo" << "app" << QByteArray("[General]\nunits=un-kilo\n") << "true";
        QTest::newRow("miles") << "IsUnitKilo" << "app" << QByteArray("[General]\nunits=un-mile\n") << "false";
        // The one flag here that is on by default: without a stored option updates are checked,
        // and op-never turns that off.
        QTest::newRow("update default") << "IsCheckUpdateOn" << "app" << none << "true";
        QTest::newRow("update never") << "IsCheckUpdateOn" << "app" << QByteArray("[General]\nUpdateOption=op-never\n") << "false";
        QTest::newRow("update daily") << "IsCheckUpdateOn" << "app" << QByteArray("[General]\nUpdateOption=op-24h\n") << "true";
        QTest::newRow("language default") << "GetLanguageIndex" << "app" << none << "0";
        QTest::newRow("language fr") << "GetLanguageIndex" << "app" << QByteArray("[General]\nLanguage=fr-CA\n") << "1";
        QTest::newRow("language es") << "GetLanguageIndex" << "app" << QByteArray("[General]\nLanguage=es-MX\n") << "2";
        QTest::newRow("language pt") << "GetLanguageIndex" << "app" << QByteArray("[General]\nLanguage=pt-BR\n") << "3";
        // An unknown language falls back to index 0, the same answer as with no stored language.
        QTest::newRow("language other") << "GetLanguageIndex" << "app" << QByteArray("[General]\nLanguage=de-DE\n") << "0";
        QTest::newRow("language id default") << "GetLanguageID" << "app" << none << "0";
        // The id takes two look-ups: Language names the current language, and that name is then
        // the key in the [Language] group. Here es-MX leads to es-MX=10, and the fr-CA entry
        // beside it must not be picked.
        QTest::newRow("language id") << "GetLanguageID" << "app"
                                     << QByteArray("[General]\nLanguage=es-MX\n[Language]\nes-MX=10\nfr-CA=4\n") << "10";
        // The language is known but has no entry in the [Language] group, so the id is 0 and not
        // that of a neighbouring entry.
        QTest::newRow("language id missing") << "GetLanguageID" << "app"
                                             << QByteArray("[General]\nLanguage=pt-BR\n[Language]\nes-MX=10\n") << "0";
        // The three version.conf readers differ on an empty value. GetVersion uses 2.5 only when
        // the key is missing and hands an empty text on, while GetSKU and IsShowMileageReport
        // treat empty like missing and answer "NA" and "true".
        QTest::newRow("version default") << "GetVersion" << "version" << none << "2.5";
        QTest::newRow("version empty") << "GetVersion" << "version" << QByteArray("[General]\nVersion=\n") << "";
        QTest::newRow("version") << "GetVersion" << "version" << QByteArray("[General]\nVersion=3.1\n") << "3.1";
        QTest::newRow("sku default") << "GetSKU" << "version" << none << "NA";
        QTest::newRow("sku empty") << "GetSKU" << "version" << QByteArray("[General]\nSKU=\n") << "NA";
        QTest::newRow("sku") << "GetSKU" << "version" << QByteArray("[General]\nSKU=Brazil\n") << "Brazil";
        QTest::newRow("mileage default") << "IsShowMileageReport" << "version" << none << "true";
        QTest::newRow("mileage empty") << "IsShowMileageReport" << "version" << QByteArray("[General]\nShowMileageReport=\n") << "true";
        QTest::newRow("mileage off") << "IsShowMileageReport" << "version" << QByteArray("[General]\nShowMileageReport=false\n") << "false";
    }

    void readers()
    {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        Rig rig;
        // Anything other than "app" or "profiles" means version.conf, so a misspelt file name in a
        // row would end up there.
        const QString path = file == QLatin1String("app")        ? rig.path(QStringLiteral("data/zw2.conf"))
                             : file == QLatin1String("profiles") ? rig.path(QStringLiteral("profiles/conf.conf"))
                                                                 : rig.path(QStringLiteral("version.conf"));
        // The manager is made before the file is written, so the expected values can only come
        // back if the reader looks at the settings when called and not at construction.
        auto mgr = Rig::manager();
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));
        QCOMPARE(read(mgr.get(), reader), expected);
    }

    // version.conf is rewritten by installations, not by this program: each
    // read sees the text on disk, a same-length one written at once after
    // the last read included (its modification time mostly the same).
    void versionConfRewritesAreSeen_data()
    {
        // The two texts of each row have the same length and differ only in content, so neither
        // the file's size nor, mostly, its time gives the change away.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("edition") << "GetSKU" << QStringList({"brazil", "BRAZIL"});
        QTest::newRow("version") << "GetVersion" << QStringList({"2.5", "2.6"});
        QTest::newRow("mileage") << "IsShowMileageReport" << QStringList({"false", "FALSE"});
    }
    void versionConfRewritesAreSeen()
    {
        QFETCH(QString, reader);
        QFETCH(QStringList, values);
        // Reader and key have different names, so the key to write is worked out from the reader.
        // The last branch serves IsShowMileageReport.
        const QString key = reader == QLatin1String("GetSKU")       ? QStringLiteral("SKU")
                            : reader == QLatin1String("GetVersion") ? QStringLiteral("Version")
                                                                    : QStringLiteral("ShowMileageReport");
        Rig rig;
        auto mgr = Rig::manager();
        // Even rounds write the first text and odd rounds the second, so each write changes the
        // answer and a remembered value fails in the next round. A hundred rounds make it likely
        // that many writes share one modification time.
        for (int round = 0; round < 100; ++round) {
            const QString value = values.at(round % 2);
            // The line is written without a [General] header, unlike in the rows of readers_data,
            // and must be found all the same.
            QVERIFY(writeFile(rig.path(QStringLiteral("version.conf")), (key + '=' + value + '\n').toUtf8()));
            QCOMPARE(read(mgr.get(), reader), value);
        }
    }

    // Setters: the stored text (or "<none>") and the signal's argument.
    void setters_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("arg");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("signalled"); // -1: no signal
        QTest::newRow("units miles") << "SetUnits" << 0 << "units" << "un-mile" << 0;
        QTest::newRow("units kilo") << "SetUnits" << 1 << "units" << "un-kilo" << 1;
        // A number outside the known choices stores nothing, but is still broadcast as given: 7
        // in, no units key, signal with 7.
        QTest::newRow("units other") << "SetUnits" << 7 << "units" << "<none>" << 7;
        // The arguments 0 and 2 both store op-never, while the signal carries the argument itself.
        // Listeners can therefore tell the two apart, but the settings file cannot.
        QTest::newRow("update never (0)") << "SetUpdateOption" << 0 << "UpdateOption" << "op-never" << 0;
        QTest::newRow("update daily") << "SetUpdateOption" << 1 << "UpdateOption" << "op-24h" << 1;
        QTest::newRow("update never (2)") << "SetUpdateOption" << 2 << "UpdateOption" << "op-never" << 2;
        QTest::newRow("update other") << "SetUpdateOption" << 5 << "UpdateOption" << "<none>" << 5;
        // The two flag setters store the words true and false and send neither of the watched
        // signals. The -1 is free to mean that because no row uses it as an argument.
        QTest::newRow("validate on") << "SetAutoValidate" << 1 << "AutoValidate" << "true" << -1;
        QTest::newRow("validate off") << "SetAutoValidate" << 0 << "AutoValidate" << "false" << -1;
        QTest::newRow("backup on") << "SetAutoBackup" << 1 << "AutoBackup" << "true" << -1;
        QTest::newRow("backup off") << "SetAutoBackup" << 0 << "AutoBackup" << "false" << -1;
    }

    void setters()
    {
        QFETCH(QString, setter);
        QFETCH(int, arg);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, signalled);
        Rig rig;
        auto mgr = Rig::manager();
        // Both signals are watched for each setter, so one that sends the wrong signal is noticed
        // as well as one that sends none. The spies need the finished manager, so signals sent
        // during its construction are not counted.
        QSignalSpy units(mgr.get(), &ZWCtrlMgr::BroadcastUnitChange);
        QSignalSpy update(mgr.get(), &ZWCtrlMgr::BroardcastCheckUpdateChange);
        if (setter == QLatin1String("SetUnits"))
            mgr->SetUnits(arg);
        else if (setter == QLatin1String("SetUpdateOption"))
            mgr->SetUpdateOption(arg);
        else if (setter == QLatin1String("SetAutoValidate"))
            mgr->SetAutoValidate(arg != 0);
        else if (setter == QLatin1String("SetAutoBackup"))
            mgr->SetAutoBackup(arg != 0);
        QCOMPARE(::stored(mgr->appSettingsPath(), key), stored);
        // For the two flag setters this picks the units spy, which then goes unused because their
        // rows expect no signal.
        QSignalSpy &spy = setter == QLatin1String("SetUpdateOption") ? update : units;
        if (signalled < 0) {
            QCOMPARE(units.size() + update.size(), 0);
        } else {
            // The sum shows that exactly one signal was sent in total, and the next check that it
            // was the right one. Without the sum, an extra signal of the other kind would pass.
            QCOMPARE(units.size() + update.size(), 1);
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy.at(0).at(0).toInt(), signalled);
        }
    }

    // Takes the setting through the setter and back through the reader on one manager. Kilo comes
    // first because its answer differs from the default, so a setter that stores nothing fails at
    // the first check.
    void unitsReadBack()
    {
        Rig rig;
        auto mgr = Rig::manager();
        mgr->SetUnits(1);
        QVERIFY(mgr->IsUnitKilo());
        mgr->SetUnits(0);
        QVERIFY(!mgr->IsUnitKilo());
    }

    void updateTime()
    {
        Rig rig;
        auto mgr = Rig::manager();
        // The stored text has no fractions of a second: a call at 12:00:05.9 is saved as 12:00:05
        // and would seem to lie before the call. The second taken off here, and the one on each
        // side below, make room for that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        mgr->SetUpdateTime();
        const QString text = ::stored(mgr->appSettingsPath(), QStringLiteral("UpdateTime"));
        // The pattern checks the digits and separators before the text is parsed, and a mismatch
        // prints the stored text.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(text).hasMatch(),
                 qPrintable(text));
        const QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY(at >= before.addSecs(-1) && at <= QDateTime::currentDateTime().addSecs(1));
    }

    void changeLanguage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("translated");
        QTest::newRow("pt-BR") << 3 << "pt-BR" << "Dispositivo conectado";
        // No English catalogue is put in place, yet the switch succeeds: the Portuguese text goes
        // and the source text shows again. A missing file is an error only for other languages, as
        // changeLanguageUnloadable checks for French.
        QTest::newRow("en-US, no file") << 0 << "en-US" << "Device connected";
        // An index outside the four languages stores nothing and keeps the loaded translation, but
        // both broadcasts are still sent, with 9 as the language.
        QTest::newRow("outside the table") << 9 << "<none>" << "Dispositivo conectado";
    }

    void changeLanguage()
    {
        QFETCH(int, index);
        QFETCH(QString, stored);
        QFETCH(QString, translated);
        Rig rig;
        // QFile::copy does not create folders, so the language's folder has to be there first.
        QDir().mkpath(rig.path(QStringLiteral("pt-BR")));
        QVERIFY(QFile::copy(zwtest::path("ZW_TEST_QM"), rig.path(QStringLiteral("pt-BR/zw2_pt.qm"))));
        // The manager loads catalogues into this one shared translator. It has to be installed in
        // the application, otherwise translate() below would return the source text whatever was
        // loaded.
        QCoreApplication::installTranslator(ZWCtrlMgr::appTranslator());
        auto mgr = Rig::manager();
        // Start from the Portuguese text, so a switch that loads nothing shows.
        mgr->ChangeLanguage(3);
        // The spies and the two order-keeping slots are attached after the first switch, so its
        // broadcasts are not counted.
        QSignalSpy lang(mgr.get(), &ZWCtrlMgr::BroardcastLangChange);
        QSignalSpy units(mgr.get(), &ZWCtrlMgr::BroadcastUnitChange);
        QStringList order;
        connect(mgr.get(), &ZWCtrlMgr::BroardcastLangChange, this, [&] { order << "lang"; });
        connect(mgr.get(), &ZWCtrlMgr::BroadcastUnitChange, this, [&] { order << "units"; });
        QSettings(mgr->appSettingsPath(), QSettings::IniFormat).remove(QStringLiteral("Language"));
        LogTail log;
        mgr->ChangeLanguage(index);
        QCOMPARE(::stored(mgr->appSettingsPath(), QStringLiteral("Language")), stored);
        QCOMPARE(QCoreApplication::translate("ZWCtrlMgrTest", "Device connected"), translated);
        // Comparing the whole list checks two things at once: the language is announced before the
        // units, and each is announced exactly once.
        QCOMPARE(order, QStringList({"lang", "units"}));
        QCOMPARE(lang.at(0).at(0).toInt(), index);
        // The units broadcast repeats the current setting, which is 0 here because no units were
        // stored.
        QCOMPARE(units.at(0).at(0).toInt(), 0);
        // The shortcut step logs the stored code for indexes 0 to 3 and en-US for the rest. For 9
        // the log therefore names en-US although nothing is stored.
        const QByteArray code = index >= 0 && index < 4 ? stored.toLatin1() : QByteArray("en-US");
        QVERIFY(log.inOrder({"[ZWCtrlMgr][renameStartMenuShortcut] " + code, "[ZWCtrlMgr][renameStartMenuShortcut]end"}));
        // The translator belongs to the whole application, so it is taken out again to keep
        // Portuguese text from reaching the tests that follow.
        QCoreApplication::removeTranslator(ZWCtrlMgr::appTranslator());
    }

    // A language whose file does not load says so in the log and changes
    // nothing: the translation, the stored language and the broadcasts.
    void changeLanguageUnloadable()
    {
        Rig rig;
        QDir().mkpath(rig.path(QStringLiteral("pt-BR")));
        QVERIFY(QFile::copy(zwtest::path("ZW_TEST_QM"), rig.path(QStringLiteral("pt-BR/zw2_pt.qm"))));
        // Guards the premise: the test means something only while the French catalogue is absent
        // from the program folder.
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("fr-CA/zw2_fr.qm"))));
        QCoreApplication::installTranslator(ZWCtrlMgr::appTranslator());
        auto mgr = Rig::manager();
        // Portuguese is loaded and stored first, so there is a state to lose. A failed switch that
        // emptied the translator or stored fr-CA would show in the checks below.
        mgr->ChangeLanguage(3);
        QSignalSpy lang(mgr.get(), &ZWCtrlMgr::BroardcastLangChange);
        QSignalSpy units(mgr.get(), &ZWCtrlMgr::BroadcastUnitChange);
        LogTail log;
        mgr->ChangeLanguage(1);
        // The stored language must still be the last one that loaded, so a later start does not
        // ask for a language without a catalogue.
        QCOMPARE(::stored(mgr->appSettingsPath(), QStringLiteral("Language")), QStringLiteral("pt-BR"));
        QCOMPARE(QCoreApplication::translate("ZWCtrlMgrTest", "Device connected"), QStringLiteral("Dispositivo conectado"));
        QCOMPARE(lang.count(), 0);
        QCOMPARE(units.count(), 0);
        QVERIFY2(log.inOrder({"[ZWCtrlMgr][ChangeLanguage] ", "fr-CA/zw2_fr failed to load"}), log.text().constData());
        QCoreApplication::removeTranslator(ZWCtrlMgr::appTranslator());
    }

    // A language's catalogue another user could have put there or changed
    // (theirs, open to others, a link, in a language folder open to all)
    // is never loaded: the switch to it changes nothing and says so, as for
    // a missing one.
    void refusedCatalogue_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another user's") << "foreign";
        QTest::newRow("open to others") << "open";
        QTest::newRow("a link to the user's own") << "link";
        QTest::newRow("its folder open to all") << "folder";
    }
    void refusedCatalogue()
    {
        QFETCH(QString, change);
        Rig rig;
        // A second folder outside the program's, used by the link row: the real file lies here and
        // the language folder holds only a link to it.
        QTemporaryDir elsewhere;
        QDir().mkpath(rig.path(QStringLiteral("pt-BR")));
        const QString catalogue = rig.path(QStringLiteral("pt-BR/zw2_pt.qm"));
        const QString copy = elsewhere.filePath(QStringLiteral("zw2_pt.qm"));
        // For the link row the file goes to the second folder, as the catalogue's own path must
        // stay free for the link. The other rows copy it straight into place and then spoil one
        // property of it.
        QVERIFY(QFile::copy(zwtest::path("ZW_TEST_QM"), change == QLatin1String("link") ? copy : catalogue));
        // The seam is a global, so it must be cleared however the test ends. A failing QVERIFY
        // returns from the function at once, and the guard still runs then.
        const auto unseam = qScopeGuard([] { zwOwnerSeam = nullptr; });
        // One change for each row, so a refusal can be put down to that change. Qt's permission
        // values use one hex digit each for owner, user, group and others: 0x6666 lets all of them
        // read and write the file, 0x7777 lets all of them also enter the folder.
        if (change == QLatin1String("link"))
            QVERIFY(QFile::link(copy, catalogue));
        else if (change == QLatin1String("foreign"))
            zwtest::giveToAnother(catalogue);
        else if (change == QLatin1String("open"))
            QVERIFY(QFile::setPermissions(catalogue, QFileDevice::Permissions(0x6666)));
        else
            QVERIFY(QFile::setPermissions(rig.path(QStringLiteral("pt-BR")), QFileDevice::Permissions(0x7777)));
        QCoreApplication::installTranslator(ZWCtrlMgr::appTranslator());
        // A guard is used instead of a call at the end, so the translator is removed after a
        // failed check too.
        const auto uninstall = qScopeGuard([] { QCoreApplication::removeTranslator(ZWCtrlMgr::appTranslator()); });
        auto mgr = Rig::manager();
        mgr->ChangeLanguage(0); // English, with no catalogue: the translator empty
        // Watched only from here on, as the switch to English above sends its own broadcast.
        QSignalSpy lang(mgr.get(), &ZWCtrlMgr::BroardcastLangChange);
        LogTail log;
        mgr->ChangeLanguage(3);
        // The English source text must still show. Had the refused file been loaded, this would
        // read "Dispositivo conectado".
        QCOMPARE(QCoreApplication::translate("ZWCtrlMgrTest", "Device connected"), QStringLiteral("Device connected"));
        QCOMPARE(lang.count(), 0);
        QVERIFY2(log.inOrder({"[ZWCtrlMgr][ChangeLanguage] ", "pt-BR/zw2_pt failed to load"}), log.text().constData());
        QVERIFY2(log.inOrder({"[trust]Not using "}), log.text().constData());
    }

    // The entry points at the launcher of the program folder, whose name
    // holds a blank and every character the entry must escape.
    void autostart()
    {
        Rig rig;
        const QString dir = programDir();
        // Guards the premise: the escaping is only put to the test if the folder's name really
        // holds all six characters. A failure prints the one that is missing.
        for (const char *c : {" ", "\"", "`", "$", "\\", "%"})
            QVERIFY2(dir.contains(QLatin1String(c)), c);
        auto mgr = Rig::manager();
        // The flag must start out off, so that the check after switching it on shows a change.
        QVERIFY(!mgr->IsRunStartUp());
        mgr->SetRunStartUp(true);
        QVERIFY(mgr->IsRunStartUp());
        const QString entry = autostartFile();
        QVERIFY(QFileInfo::exists(entry));

        QProcess validate;
        // The outside tool judges the entry by the desktop entry rules, independently of
        // execArgument(). If it is not installed the process never starts, and the wait fails the
        // test.
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY(validate.waitForFinished(30000));
        QCOMPARE(validate.exitCode(), 0);
        // The tool can print warnings and still exit with 0, so its output must be empty as well.
        const QByteArray complaints = validate.readAllStandardOutput() + validate.readAllStandardError();
        QVERIFY2(complaints.trimmed().isEmpty(), complaints.constData());

        // Takes the text after "Exec=", five characters on. If no such line exists, the text stays
        // empty and execArgument() answers "<bad>", which fails the comparison.
        const QStringList lines = QString::fromUtf8(readFile(entry)).split(QLatin1Char('\n'));
        QString exec;
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String("Exec=")))
                exec = line.mid(5);
        QCOMPARE(execArgument(exec), dir + QStringLiteral("/launchZW"));

        // Switching off deletes the entry and stores the word "false"; the key is not removed.
        mgr->SetRunStartUp(false);
        QVERIFY(!QFileInfo::exists(entry));
        QCOMPARE(::stored(mgr->appSettingsPath(), QStringLiteral("RunStartUp")), QStringLiteral("false"));
        mgr->SetRunStartUp(false); // already gone: nothing to do
        QVERIFY(!QFileInfo::exists(entry));
    }
};

// Runs the class as a test. The moc include that follows is needed because a Q_OBJECT class is
// defined in a .cpp file.
ZW_TEST(TestCtrlSettings)
#include "tst_settings.moc"
