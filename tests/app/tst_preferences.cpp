// The preferences dialog: its form, the values it shows at opening, OK's
// calls in their order (seen through the control manager's broadcasts and
// read back by Python's configparser), Cancel, Escape and closing that
// leave data/zw2.conf as it was, the delivered settings of each edition and
// the re-translation of the form.
#include "apptest.h"

#include "ZW2MainDlg.h"
#include "ZWPreferencesForm.h"
#include "ZWTitleBar.h"
#include "ZWTrayIcon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <memory>

namespace {
// The literal is split after \xa7 because a hex escape takes in every hex digit that follows:
// joined, the "a" of "ais" would become part of the escape.
const QString kFrench = QString::fromUtf8("Fran\xc3\xa7" "ais");
const QString kSpanish = QString::fromUtf8("Espa\xc3\xb1" "ol");

// The name must be the object name of an existing child of type T. findChild gives null otherwise,
// and the callers use the pointer directly.
template<typename T> T *prefChild(QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QLatin1String(name));
}

QStringList rows(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QString settingsFile()
{
    return apptest::mgr()->appSettingsPath();
}

// What Python's configparser reads from data/zw2.conf: "section/key=value"
// lines, or the error it raised.
QStringList readByConfigparser(const QString &file)
{
    QProcess python;
    // interpolation=None keeps a "%" in a value from being expanded, and optionxform=str keeps the
    // case of the keys. Without the latter "UpdateOption" would come back as "updateoption" and
    // match nothing in the expected lists.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.ConfigParser(interpolation=None)\n"
                                 "c.optionxform=str\n"
                                 "c.read(sys.argv[1])\n"
                                 "for s in c.sections():\n"
                                 "  for k,v in c[s].items(): print(s+'/'+k+'='+v)\n"),
                  file});
    // This is also false when python3 cannot be started, so either case comes back as one readable
    // line in place of the settings.
    if (!python.waitForFinished(20000))
        return {QStringLiteral("python3 did not finish")};
    // The error output is appended so that a parse error's traceback appears in the message of the
    // failing check instead of an unexplained empty list.
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError())
        .split('\n', Qt::SkipEmptyParts);
}

// The control manager's broadcasts in the order they came.
class Broadcasts
{
public:
    // Each handler appends to the same list, so the list gives the order across the three signals.
    // The handlers hold this object's address, so the connections must end with it.
    Broadcasts()
    {
        ZWCtrlMgr *mgr = apptest::mgr();
        m_connections << QObject::connect(mgr, &ZWCtrlMgr::BroardcastLangChange, [this](int n) { seen << QStringLiteral("language %1").arg(n); })
                      << QObject::connect(mgr, &ZWCtrlMgr::BroadcastUnitChange, [this](int n) { seen << QStringLiteral("units %1").arg(n); })
                      << QObject::connect(mgr, &ZWCtrlMgr::BroardcastCheckUpdateChange,
                                          [this](int n) { seen << QStringLiteral("update %1").arg(n); });
    }
    // The manager is not owned here and can go on broadcasting. A handler left connected would
    // write into a destroyed list.
    ~Broadcasts()
    {
        for (const QMetaObject::Connection &c : m_connections)
            QObject::disconnect(c);
    }
    // A copy's handlers would still write to the first object's list, and destroying the copy
    // would cut the first object's connections.
    Broadcasts(const Broadcasts &) = delete;
    Broadcasts &operator=(const Broadcasts &) = delete;
    // Entries read like "language 1" or "units 0": the signal's kind, then the number it carried.
    QStringList seen;

private:
    QList<QMetaObject::Connection> m_connections;
};
} // namespace

class PreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    // The translator is installed on the application once for all tests. Later calls to
    // ChangeLanguage() then act on the texts of forms that already exist.
    void initTestCase() { qApp->installTranslator(ZWCtrlMgr::appTranslator()); }
    // Several tests rewrite the settings file or the edition, so each test and each data row
    // starts from a new folder.
    void init() { apptest::freshProgramFolder(); }
    // The language is state of the shared manager, not of the folder, so init() alone would not
    // bring it back. Without this, a row that ends in French would leak into the tests that expect
    // English texts.
    void cleanup() { apptest::mgr()->ChangeLanguage(0); }

    void form()
    {
        ZWPreferencesForm dialog(nullptr);
        QCOMPARE(dialog.size(), QSize(550, 350));
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.frameStyle(), int(ZWDialogBase::SmallFrame));
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
        QVERIFY(!dialog.windowIcon().isNull());
        QCOMPARE(dialog.titleBar()->height(), 42);
        QCOMPARE(dialog.titleBar()->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Preferences"));
        QCOMPARE(prefChild<QLayout>(dialog, "titleLayout")->itemAt(0)->widget(), dialog.titleBar());

        QCOMPARE(prefChild<QLabel>(dialog, "label_3")->text(), QStringLiteral("Check for Updates:"));
        QCOMPARE(prefChild<QLabel>(dialog, "label_5")->text(), QStringLiteral("Language Selection:"));
        QCOMPARE(prefChild<QLabel>(dialog, "label_6")->text(), QStringLiteral("Units:"));
        QCOMPARE(prefChild<QCheckBox>(dialog, "vailateCheck")->text(), QStringLiteral("Automatically Validate Addresses"));
        QCOMPARE(prefChild<QCheckBox>(dialog, "backupCheck")->text(), QStringLiteral("Automatically Backup Upon Start"));
        QVERIFY(!prefChild<QCheckBox>(dialog, "backupCheck")->isEnabled());
        // isHidden() is used because the dialog is not shown in this test: isVisible() would be
        // false for every child, while isHidden() is true just for one hidden explicitly.
        QVERIFY(prefChild<QCheckBox>(dialog, "backupCheck")->isHidden());
        // The spaces around the caption are part of the text, and the translated caption checked
        // in followsTheLanguage() has them too.
        QCOMPARE(prefChild<QPushButton>(dialog, "btnOK")->text(), QStringLiteral("       OK       "));
        QCOMPARE(prefChild<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("    Cancel    "));
        QCOMPARE(prefChild<QPushButton>(dialog, "btnOK")->font().pointSize(), 12);
        QVERIFY(prefChild<QPushButton>(dialog, "btnOK")->font().bold());
        QCOMPARE(prefChild<QComboBox>(dialog, "checkComboBox")->font().pointSize(), 11);
        QCOMPARE(prefChild<QLabel>(dialog, "label_5")->font().family(), QStringLiteral("Arial"));

        QCOMPARE(rows(prefChild<QComboBox>(dialog, "checkComboBox")), (QStringList{"Never", "Every 24 Hours"}));
        QCOMPARE(rows(prefChild<QComboBox>(dialog, "unitsComboBox")), (QStringList{"Miles/Feet", "Kilometers/Meters"}));
        QCOMPARE(rows(prefChild<QComboBox>(dialog, "languageComboBox")), (QStringList{"English", kFrench, kSpanish}));
    }

    void valuesAtOpening_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QByteArray>("conf"); // data/zw2.conf
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("language"); // the row shown; empty: none
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("units");
        QTest::addColumn<bool>("validate");
        QTest::addColumn<bool>("backup");
        const QStringList na{"English", kFrench, kSpanish};
        const QStringList brazil{"English", "Portuguese"};
        // The [Language] group maps a language code to its row in the list, so fr-CA=1 selects the
        // second row, French.
        const QByteArray naGroup = "[Language]\nen-US=0\nfr-CA=1\nes-MX=2\n";
        // With an empty file the form falls back to English, a check every 24 hours, miles, and
        // both boxes off. The rows below change one or two settings and expect these defaults for
        // the rest.
        QTest::newRow("nothing stored") << "NA" << QByteArray() << na << "English" << "Every 24 Hours" << "Miles/Feet"
                                        << false << false;
        QTest::newRow("op-never") << "NA" << QByteArray("[General]\nUpdateOption=op-never\n") << na << "English"
                                  << "Never" << "Miles/Feet" << false << false;
        QTest::newRow("op-24h, kilometres") << "NA" << QByteArray("[General]\nUpdateOption=op-24h\nunits=un-kilo\n")
                                            << na << "English" << "Every 24 Hours" << "Kilometers/Meters" << false << false;
        QTest::newRow("miles, both flags") << "NA" << QByteArray("[General]\nunits=un-mile\nAutoValidate=true\nAutoBackup=true\n")
                                           << na << "English" << "Every 24 Hours" << "Miles/Feet" << true << true;
        QTest::newRow("French with the group") << "NA" << QByteArray("[General]\nLanguage=fr-CA\n" + naGroup) << na
                                               << kFrench << "Every 24 Hours" << "Miles/Feet" << false << false;
        QTest::newRow("Spanish with the group") << "NA" << QByteArray("[General]\nLanguage=es-MX\n" + naGroup) << na
                                                << kSpanish << "Every 24 Hours" << "Miles/Feet" << false << false;
        // The code alone doesn't select a row. With no [Language] group to map fr-CA, the form
        // shows English.
        QTest::newRow("French without the group") << "NA" << QByteArray("[General]\nLanguage=fr-CA\n") << na << "English"
                                                  << "Every 24 Hours" << "Miles/Feet" << false << false;
        // Row 7 doesn't exist in a list of three, so nothing is selected and the text is empty.
        // This differs from a missing mapping, which falls back to English.
        QTest::newRow("a row outside the list") << "NA" << QByteArray("[General]\nLanguage=fr-CA\n[Language]\nfr-CA=7\n")
                                                << na << "" << "Every 24 Hours" << "Miles/Feet" << false << false;
        // The same row number means another language in another edition: row 1 is Portuguese here
        // and French in the NA list.
        QTest::newRow("Brazil, Portuguese") << "Brazil" << QByteArray("[General]\nLanguage=pt-BR\n[Language]\nen-US=0\npt-BR=1\n")
                                            << brazil << "Portuguese" << "Every 24 Hours" << "Miles/Feet" << false << false;
        QTest::newRow("Brazil, nothing stored") << "Brazil" << QByteArray() << brazil << "English" << "Every 24 Hours"
                                                << "Miles/Feet" << false << false;
    }
    void valuesAtOpening()
    {
        QFETCH(QString, edition);
        QFETCH(QByteArray, conf);
        QFETCH(QStringList, languages);
        QFETCH(QString, language);
        QFETCH(QString, update);
        QFETCH(QString, units);
        QFETCH(bool, validate);
        QFETCH(bool, backup);
        // The edition and the settings file must both be in place before the form is made, since
        // its lists and values are compared straight after construction.
        apptest::setEdition(edition);
        QVERIFY(zwWriteFile(settingsFile(), conf));
        ZWPreferencesForm dialog(nullptr);
        auto *languageCombo = prefChild<QComboBox>(dialog, "languageComboBox");
        QCOMPARE(rows(languageCombo), languages);
        QCOMPARE(languageCombo->currentText(), language);
        // An empty text could also come from a blank row. The index tells them apart: it is below
        // zero exactly when no row is selected.
        QCOMPARE(languageCombo->currentIndex() < 0, language.isEmpty());
        QCOMPARE(prefChild<QComboBox>(dialog, "checkComboBox")->currentText(), update);
        QCOMPARE(prefChild<QComboBox>(dialog, "unitsComboBox")->currentText(), units);
        QCOMPARE(prefChild<QCheckBox>(dialog, "vailateCheck")->isChecked(), validate);
        QCOMPARE(prefChild<QCheckBox>(dialog, "backupCheck")->isChecked(), backup);
    }

    // OK makes every call every time, in its order: the language (which
    // broadcasts units 0 itself), the update option, then the chosen units.
    void okCallsEverything_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("language"); // row text chosen; empty: as shown
        QTest::addColumn<int>("update");       // row chosen; -1: as shown
        QTest::addColumn<int>("units");
        QTest::addColumn<bool>("validate");
        QTest::addColumn<QStringList>("broadcasts");
        QTest::addColumn<QStringList>("stored"); // General/ keys read back by configparser
        // Nothing is touched, yet all four broadcasts are expected. "update 1" is the second row,
        // Every 24 Hours, and the defaults that were merely shown end up written to the file.
        QTest::newRow("unchanged") << "NA" << "" << -1 << -1 << false
                                   << QStringList{"language 0", "units 0", "update 1", "units 0"}
                                   << QStringList{"Language=en-US", "UpdateOption=op-24h", "units=un-mile",
                                                  "AutoBackup=false", "AutoValidate=false"};
        // Row 1 of the languages gives "language 1", then its own "units 0". Update row 0 is
        // Never, stored as op-never, and units row 1 is stored as un-kilo. The last broadcast,
        // "units 1", leaves kilometres in force.
        QTest::newRow("French, never, kilometres") << "NA" << kFrench << 0 << 1 << true
                                                   << QStringList{"language 1", "units 0", "update 0", "units 1"}
                                                   << QStringList{"Language=fr-CA", "UpdateOption=op-never",
                                                                  "units=un-kilo", "AutoBackup=false", "AutoValidate=true"};
        QTest::newRow("Spanish") << "NA" << kSpanish << 1 << 0 << false
                                 << QStringList{"language 2", "units 0", "update 1", "units 0"}
                                 << QStringList{"Language=es-MX", "UpdateOption=op-24h", "units=un-mile",
                                                "AutoBackup=false", "AutoValidate=false"};
        // The broadcast number is not the row: Portuguese is row 1 of the Brazil list but is
        // announced as language 3.
        QTest::newRow("Brazil, Portuguese") << "Brazil" << "Portuguese" << 1 << 1 << false
                                            << QStringList{"language 3", "units 0", "update 1", "units 1"}
                                            << QStringList{"Language=pt-BR", "UpdateOption=op-24h", "units=un-kilo",
                                                           "AutoBackup=false", "AutoValidate=false"};
    }
    void okCallsEverything()
    {
        QFETCH(QString, edition);
        QFETCH(QString, language);
        QFETCH(int, update);
        QFETCH(int, units);
        QFETCH(bool, validate);
        QFETCH(QStringList, broadcasts);
        QFETCH(QStringList, stored);
        apptest::setEdition(edition);
        ZWPreferencesForm dialog(nullptr);
        // The list is chosen by text so that the data stays independent of row positions. On a
        // combo box that isn't editable, a text that matches no row would leave the selection
        // unchanged.
        if (!language.isEmpty())
            prefChild<QComboBox>(dialog, "languageComboBox")->setCurrentText(language);
        // -1 has to be skipped, not passed on: setCurrentIndex(-1) would clear the selection
        // instead of keeping the row shown.
        if (update >= 0)
            prefChild<QComboBox>(dialog, "checkComboBox")->setCurrentIndex(update);
        if (units >= 0)
            prefChild<QComboBox>(dialog, "unitsComboBox")->setCurrentIndex(units);
        prefChild<QCheckBox>(dialog, "vailateCheck")->setChecked(validate);

        // Recording starts after the widgets are set, so the list holds just what the click on OK
        // causes.
        Broadcasts seen;
        QTest::mouseClick(prefChild<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        // Comparing whole lists pins the order and the number of broadcasts, so an extra or a
        // repeated one fails as well.
        QCOMPARE(seen.seen, broadcasts);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QStringList read = readByConfigparser(settingsFile());
        // Each expected entry must be present, but other keys may be too. A failure prints the key
        // with everything that was read.
        for (const QString &key : stored)
            QVERIFY2(read.contains(QStringLiteral("General/") + key), qPrintable(key + " in " + read.join('|')));
        // The rest of the file is kept.
        QVERIFY2(read.join('|').contains(QStringLiteral("WebService/NetworkProbeHost=127.0.0.1:")), qPrintable(read.join('|')));
    }

    // The hidden box cannot be changed, so OK writes back what it read.
    void hiddenBackupKeepsItsValue_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("after");
        QTest::newRow("on") << QByteArray("true") << "true";
        QTest::newRow("off") << QByteArray("false") << "false";
        // A missing key reads as off, and OK then writes it out as "false" instead of leaving it
        // missing.
        QTest::newRow("missing") << QByteArray() << "false";
    }
    void hiddenBackupKeepsItsValue()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, after);
        // An empty value stands for the missing key: the file is written empty, without even the
        // [General] group.
        QVERIFY(zwWriteFile(settingsFile(), stored.isEmpty() ? QByteArray() : "[General]\nAutoBackup=" + stored + "\n"));
        ZWPreferencesForm dialog(nullptr);
        // The slot is called directly, so the dialog need not be shown or clicked.
        dialog.onOk();
        // The value is compared as text because that is how the INI file holds it.
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("AutoBackup")).toString(), after);
    }

    void leavingWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closing") << "close";
    }
    void leavingWritesNothing()
    {
        QFETCH(QString, how);
        // QSettings doesn't keep comments when it rewrites an INI file. The leading "; as
        // installed" line therefore exposes a rewrite even if the values stay the same.
        QVERIFY(zwWriteFile(settingsFile(), "; as installed\n[General]\nLanguage=fr-CA\nunits=un-kilo\n"
                                            "[Language]\nen-US=0\nfr-CA=1\nes-MX=2\n"));
        const QString before = settingsFile() + QStringLiteral(".before");
        // QFile::copy() refuses to overwrite, so a copy left by an earlier failed run would make
        // the next one fail.
        QFile::remove(before);
        QVERIFY(QFile::copy(settingsFile(), before));
        // Unlike in okCallsEverything(), recording starts before the form is made, so opening it
        // and changing its widgets must not broadcast either.
        Broadcasts seen;
        {
            ZWPreferencesForm dialog(nullptr);
            // Each choice differs from what the file holds: row 2 against fr-CA's row 1, miles
            // against un-kilo, and a box whose key is missing turned on. Any value saved by
            // mistake would change the file.
            prefChild<QComboBox>(dialog, "languageComboBox")->setCurrentIndex(2);
            prefChild<QComboBox>(dialog, "unitsComboBox")->setCurrentIndex(0);
            prefChild<QCheckBox>(dialog, "vailateCheck")->setChecked(true);
            dialog.show();
            // The click and the key press below go to a real window, so it must be on screen
            // first.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            if (how == QLatin1String("cancel"))
                QTest::mouseClick(prefChild<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // The form has been destroyed by now, so a broadcast from its destructor would be caught
        // too. The same holds for a write and the comparison that follows.
        QVERIFY(seen.seen.isEmpty());
        // cmp exits with 0 for identical bytes. Different files give 1, and a cmp that cannot
        // start gives a negative result, so both fail the check.
        QCOMPARE(QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), before, settingsFile()}), 0);
        QFile::remove(before);
    }

    // As delivered, each edition's data/zw2.conf maps its languages to
    // their rows: a user of any of them sees it at opening and keeps it
    // through OK.
    void deliveredSettings_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("row");
        QTest::newRow("NA, en-US") << "NA" << "en-US" << "English";
        QTest::newRow("NA, fr-CA") << "NA" << "fr-CA" << kFrench;
        QTest::newRow("NA, es-MX") << "NA" << "es-MX" << kSpanish;
        QTest::newRow("Brazil, en-US") << "Brazil" << "en-US" << "English";
        QTest::newRow("Brazil, pt-BR") << "Brazil" << "pt-BR" << "Portuguese";
    }
    void deliveredSettings()
    {
        QFETCH(QString, edition);
        QFETCH(QString, code);
        QFETCH(QString, row);
        const QString delivery = zwtest::path("ZW_EDITIONS_DIR", "/") + edition;
        QFile::remove(settingsFile());
        QVERIFY(QFile::copy(delivery + QStringLiteral("/data/zw2.conf"), settingsFile()));
        // QFile::copy() carries over the source's permissions. A read-only delivered file would
        // stop the setValue() below and the save by OK.
        QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        const QString version = delivery + QStringLiteral("/version.conf");
        // The old version.conf goes first, because copy() would not replace it and because an
        // edition may come without one. Left in place, it could make the program take itself for
        // another edition.
        QFile::remove(apptest::programDir() + QStringLiteral("/version.conf"));
        if (QFile::exists(version))
            QVERIFY(QFile::copy(version, apptest::programDir() + QStringLiteral("/version.conf")));
        // This confirms that the copied files alone select the edition; setEdition() is not used
        // in this test.
        QCOMPARE(apptest::mgr()->GetSKU(), edition);
        // The temporary QSettings writes its change to disk when it is destroyed at the end of the
        // statement, before the form reads the file.
        QSettings(settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("Language"), code);

        ZWPreferencesForm dialog(nullptr);
        QCOMPARE(prefChild<QComboBox>(dialog, "languageComboBox")->currentText(), row);
        dialog.onOk();
        // The code has gone to a row at opening and back to a code through OK. A delivered mapping
        // that disagreed with the form's list would bring back another language.
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Language")).toString(), code);
    }

    // The form's texts follow a language change; the lists' rows and the
    // title bar do not.
    void followsTheLanguage()
    {
        // The translation files must be in the program folder before ChangeLanguage(1) is called.
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        ZWPreferencesForm dialog(nullptr);
        apptest::mgr()->ChangeLanguage(1);
        // Widgets learn of a new translator through events, so this check runs the event loop
        // until the text changes or the wait times out. The checks after it can then compare at
        // once.
        QTRY_COMPARE(prefChild<QLabel>(dialog, "label_6")->text(), QString::fromUtf8("Unités :"));
        QCOMPARE(prefChild<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("    Annuler    "));
        QCOMPARE(prefChild<QCheckBox>(dialog, "vailateCheck")->text(), QStringLiteral("Valider automatiquement les adresses"));
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Préférences"));
        QCOMPARE(rows(prefChild<QComboBox>(dialog, "checkComboBox")), (QStringList{"Never", "Every 24 Hours"}));
        QCOMPARE(dialog.titleBar()->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Preferences"));

        // Made in French, the rows come translated.
        ZWPreferencesForm french(nullptr);
        QCOMPARE(rows(prefChild<QComboBox>(french, "unitsComboBox")), (QStringList{"Milles/pieds", QString::fromUtf8("Kilomètres/mètres")}));
        // The language names are the same in each language, so a user can find their own whatever
        // the form is shown in.
        QCOMPARE(rows(prefChild<QComboBox>(french, "languageComboBox")), (QStringList{"English", kFrench, kSpanish}));
    }

    void windowOpensIt()
    {
        auto window = std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
        // The parent and the type are noted while the dialog runs, since it no longer exists when
        // the checks are made.
        QWidget *parent = nullptr;
        bool isPreferences = false;
        ZWDialogRunner::set([&](QDialog &dialog) {
            parent = dialog.parentWidget();
            isPreferences = qobject_cast<ZWPreferencesForm *>(&dialog) != nullptr;
            dialog.reject();
            return int(QDialog::Rejected);
        });
        // The call returns after the runner has ended the dialog, so both variables are set by the
        // next line.
        window->onPreferences();
        // The default answers come back before the checks, because a failing QVERIFY returns at
        // once and the runner refers to locals of this function.
        apptest::answerByDefault();
        QVERIFY(isPreferences);
        QCOMPARE(parent, window.get());
        QVERIFY(window->findChildren<ZWPreferencesForm *>().isEmpty()); // deleted after
    }
};

ZW_TEST(PreferencesTest)
#include "tst_preferences.moc"
