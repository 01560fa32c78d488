// The library messages the update progress dialog acts on: every code of
// its table as a case (box type, text, whether the dialog hid itself, the
// facade calls, the end of the dialog), answered Retry or Cancel, with
// Retry decided against the units the manager sees connected; and the
// flags the codes leave behind; the words of every failure's cause in the
// four languages.
#include "ZWUpdatingDlg.h"
#include "updatetest.h"

#include <QProgressBar>
#include <QSignalSpy>

using namespace updatetest;

namespace {
// The one unit the fixture announces. A job carrying this serial finds its unit connected when
// Retry is answered.
const QString kUnit = QStringLiteral("0783AAAA0001");
// Never added to the announced units, so a job with this serial stands for a unit pulled out:
// Retry then has to end like Cancel.
const QString kGone = QStringLiteral("0999GONE0000");
// Opening markup the expected texts share. The boxes of 0x420 and 0x4ED carry it twice, so their
// rows start with P + P; the comparison is on the whole string, markup included.
const QString P = QStringLiteral("<p align=center><font size=4>");
} // namespace

// Each test builds a real dialog on one job with started(), scripts the answers in a Runner, sends
// library codes through message() and then compares the boxes shown and the facade calls recorded.
// The units, network probe and profile are made once and shared by the tests, so a test that
// alters one of them (network off, card folder renamed) has to put it back before its first check
// that can fail.
class TestUpdateMessages : public QObject
{
    Q_OBJECT

    QuietUpdateThread m_quiet;
    std::unique_ptr<Web> m_web; // the network probe of the re-check
    // Holds the announced unit for the whole run; the manager's device list, and with it the
    // outcome of Retry, depends on it.
    std::unique_ptr<dialogstest::Units> m_units;
    std::unique_ptr<ActiveProfile> m_profile;

    // Builds the dialog on a single job, so updates().first() is that job. Callers declare the
    // runner and calls before the dialog, which makes the dialog the first of the three to be
    // destroyed.
    std::unique_ptr<ZWUpdatingDlg> started(const UPDATEINFO &info, Runner &runner, FacadeCalls &calls)
    {
        auto dialog = std::make_unique<ZWUpdatingDlg>(QVector<UPDATEINFO>{info}, nullptr);
        // Cleared after the constructor has run, so that anything it showed or called is not
        // counted as a reaction to the message under test.
        runner.clear();
        calls.clear();
        // A serial that is neither kUnit nor kGone. Finding kUnit here later therefore proves that
        // the dialog itself made the job's unit active.
        m_profile->profile().sActSn = QStringLiteral("0790OTHER000");
        return dialog;
    }

private slots:
    void initTestCase()
    {
        // The order matters: the unit is announced and seen by the manager before the profile is
        // built on the same serial. A failure here makes Qt Test skip the test functions, as their
        // expectations rest on this state.
        m_web = std::make_unique<Web>();
        m_units = std::make_unique<dialogstest::Units>();
        m_units->add(QStringLiteral("A"), kUnit, QStringLiteral("Roadster R500"));
        QVERIFY(m_units->announce());
        // Discovery is asynchronous, so this keeps the event loop turning for up to 30 seconds.
        // The emptiness test comes first because first() may not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(!mgr()->GetDevList().isEmpty() && mgr()->GetDevList().first().sSn == kUnit, 30000);
        m_profile = std::make_unique<ActiveProfile>(QVector<ZWUserProfile::DEVINFO>{device(kUnit, "Roadster R500")});
    }
    void cleanupTestCase()
    {
        // Released in reverse order of creation. Resetting a null pointer does nothing, so this
        // also works when initTestCase stopped halfway.
        m_profile.reset();
        m_units.reset();
        m_web.reset();
    }

    void codes_data()
    {
        // Qt Test checks the type of each streamed value against its column at run time. A bare
        // 0x400 would be an int, hence the quint32 casts in the rows; plain character literals are
        // accepted for QString columns.
        QTest::addColumn<quint32>("code");
        QTest::addColumn<int>("type");     // the job's kind
        QTest::addColumn<QString>("sn");   // the job's unit
        QTest::addColumn<int>("answer");   // 1 Retry / OK, 0 Cancel
        // The kinds in order of appearance: "box:" and the type number for a message box, the
        // class name for another dialog. {"box:16", "ZWCheckDlg"} means a box followed by the
        // check dialog.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("text"); // of the first box
        // Facade calls in the order they were made; the comparison of the lists is sensitive to
        // order.
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("end");  // accepted, rejected or running
        QTest::addColumn<bool>("unitMadeActive");

        const QString interrupted = P + P + QStringLiteral("Device update has been interrupted. Please check that your "
                                                           "device is connected and try again.");
        const QString problem = QStringLiteral("A problem has occurred and your device was not able to be updated. "
                                               "Would you like to retry this update or cancel?");
        const QString mapError = QStringLiteral("The map upgrading process encountered an error. Would you like to retry "
                                                "or cancel this action?");
        const QStringList none;
        // For failures after which the finished download is left alone: only the installation is
        // aborted.
        const QStringList reject{"abortInstall"};
        // Installation first, then download. The 0x4F3 and 0x4C0 rows expect the opposite order
        // and so spell out their own lists instead of using this one.
        const QStringList both{"abortInstall", "abortDownload"};
        const int sw = ZWCtrlMgr::SW_UPDATE, map = ZWCtrlMgr::CONTENT_UPDATE, own = ZWCtrlMgr::ZW_UPDATE;

        // The only box text here without the leading markup, and the only rejection that makes no
        // facade call at all.
        QTest::newRow("0x400") << quint32(0x400) << map << kUnit << 1 << QStringList{"box:4"}
                               << "Initialized pndLIB.Dll failed." << none << "rejected" << false;
        // Retry with the unit connected aborts the installation, starts it again and keeps the
        // dialog running, with the job's unit made active.
        QTest::newRow("0x420 Retry, unit there") << quint32(0x420) << map << kUnit << 1 << QStringList{"box:8"}
                                                 << interrupted << QStringList{"abortInstall", "InstallUpdates"}
                                                 << "running" << true;
        // The answer is still Retry, but kGone is not among the connected units: InstallUpdates is
        // missing from the calls and the dialog is rejected, exactly as in the Cancel row.
        QTest::newRow("0x420 Retry, unit gone") << quint32(0x420) << map << kGone << 1 << QStringList{"box:8"}
                                                << interrupted << reject << "rejected" << false;
        QTest::newRow("0x420 Cancel") << quint32(0x420) << map << kUnit << 0 << QStringList{"box:8"} << interrupted
                                      << reject << "rejected" << false;
        // The unit is there (a unit gone is 0x420): the package is another
        // product's.
        QTest::newRow("0x4E1") << quint32(0x4E1) << sw << kUnit << 1 << QStringList{"box:4"}
                               << P + "This update is not meant for your device." << both << "rejected" << false;
        QTest::newRow("0x442") << quint32(0x442) << map << kUnit << 1 << QStringList{"box:4"}
                               << P + "<br><br><br>PND needs to be update." << both << "rejected" << false;
        // The unit has its card: 0x443 is an update script's lack of room.
        QTest::newRow("0x443") << quint32(0x443) << map << kUnit << 1 << QStringList{"box:4"}
                               << P + "<br><br>There is not enough space on your device." << reject << "rejected"
                               << false;
        QTest::newRow("0x444") << quint32(0x444) << map << kUnit << 1 << QStringList{"box:4"}
                               << P + "<br><br>There is not enough space on your device." << reject << "rejected"
                               << false;
        QTest::newRow("0x4F0 read-only") << quint32(0x4F0) << map << kUnit << 1 << QStringList{"box:4"}
                                         << P + "<br><br>Your device is read-only: nothing can be written to it. "
                                                "Check that it is not write-protected and try again."
                                         << both << "rejected" << false;
        // Same words as 0x443 and 0x444, yet the download is aborted here as well, where those two
        // stop at abortInstall.
        QTest::newRow("0x4F1 unit full") << quint32(0x4F1) << sw << kUnit << 1 << QStringList{"box:4"}
                                         << P + "<br><br>There is not enough space on your device." << both
                                         << "rejected" << false;
        // A job for the program itself has no unit, so its serial is empty. The outcome must not
        // depend on finding one.
        QTest::newRow("0x4F2 computer full")
            << quint32(0x4F2) << own << QString() << 1 << QStringList{"box:4"}
            << P + "<br><br>There is not enough space on this computer. Free some space and try again." << both
            << "rejected" << false;
        // Retry after a damaged file fetches it again: both stages are aborted before
        // DownloadUpdates, and the dialog keeps running. Cancel makes the same two aborts and
        // stops there.
        QTest::newRow("0x4F3 Retry") << quint32(0x4F3) << map << kUnit << 1 << QStringList{"box:16"}
                                     << P + "<br><br>The update file is damaged. Please try again."
                                     << QStringList{"abortDownload", "abortInstall", "DownloadUpdates"} << "running"
                                     << true;
        QTest::newRow("0x4F3 Cancel") << quint32(0x4F3) << map << kUnit << 0 << QStringList{"box:16"}
                                      << P + "<br><br>The update file is damaged. Please try again."
                                      << QStringList{"abortDownload", "abortInstall"} << "rejected" << false;
        QTest::newRow("0x4C0 Retry") << quint32(0x4C0) << map << kUnit << 1 << QStringList{"box:16"}
                                     << P + "Downloaded data was corrupted while downloading, please try again." << QStringList{"abortDownload", "abortInstall", "DownloadUpdates"} << "running" << true;
        QTest::newRow("0x4C0 Cancel") << quint32(0x4C0) << map << kUnit << 0 << QStringList{"box:16"}
                                      << P + "Downloaded data was corrupted while downloading, please try again." << QStringList{"abortDownload", "abortInstall"} << "rejected" << false;
        QTest::newRow("0x4C4") << quint32(0x4C4) << map << kUnit << 1 << QStringList{} << "" << none << "running"
                               << false;
        // Retry means something else for 0x4E0 and 0x4EE: the check dialog follows the box and
        // this dialog ends rejected, with no InstallUpdates or DownloadUpdates call.
        QTest::newRow("0x4E0 software, Retry") << quint32(0x4E0) << sw << kUnit << 1 << QStringList{"box:16", "ZWCheckDlg"}
                                               << P + problem << reject << "rejected" << false;
        QTest::newRow("0x4E0 own, Cancel") << quint32(0x4E0) << own << kUnit << 0 << QStringList{"box:16"}
                                           << P + problem << reject << "rejected" << false;
        // The wording follows the job's kind: a map job gets mapError, while software and the
        // program's own update share the general problem text.
        QTest::newRow("0x4E0 map, Cancel") << quint32(0x4E0) << map << kUnit << 0 << QStringList{"box:16"}
                                           << P + mapError << reject << "rejected" << false;
        QTest::newRow("0x4EE map, Retry") << quint32(0x4EE) << map << kUnit << 1 << QStringList{"box:16", "ZWCheckDlg"}
                                          << P + mapError << reject << "rejected" << false;
        QTest::newRow("0x4E2") << quint32(0x4E2) << sw << kUnit << 1 << QStringList{"box:4"}
                               << P + "<br><br><br>PND has incorrect software for Update." << both << "rejected"
                               << false;
        QTest::newRow("0x4E3") << quint32(0x4E3) << sw << kUnit << 1 << QStringList{"box:0"}
                               << P + "Device power is too low for updating.<br><br>Please recharge and try updating again."
                               << both << "rejected" << false;
        // Unlike 0x4E0, Retry on 0x4ED starts the installation again in the same dialog, so it
        // needs the unit connected just as 0x420 does.
        QTest::newRow("0x4ED software, Retry") << quint32(0x4ED) << sw << kUnit << 1 << QStringList{"box:8"} << P + P + problem
                                               << QStringList{"abortInstall", "InstallUpdates"} << "running" << true;
        // An empty serial matches no connected unit, so Retry falls back to rejection.
        QTest::newRow("0x4ED own, Retry, unit gone") << quint32(0x4ED) << own << QString() << 1 << QStringList{"box:8"}
                                                     << P + P + problem << reject << "rejected" << false;
        QTest::newRow("0x4ED map, Cancel") << quint32(0x4ED) << map << kUnit << 0 << QStringList{"box:8"} << P + P + mapError
                                           << reject << "rejected" << false;
        // Codes that must leave the dialog untouched, with 0 and the arbitrary 0x12345 among them.
        // Putting the code in the tag keeps the rows apart, as in "0x410 changes nothing".
        for (quint32 code : {0x410u, 0x430u, 0x450u, 0x4A0u, 0x4B0u, 0x4C1u, 0x4C2u, 0x2C0u, 0x2C1u, 0x2C3u, 0x2D0u,
                             0x2D2u, 0x2E0u, 0x2E2u, 0x4E4u, 0u, 0x12345u}) {
            QTest::addRow("0x%x changes nothing", code)
                << code << map << kUnit << 1 << QStringList{} << "" << none << "running" << false;
        }
    }

    void codes()
    {
        QFETCH(quint32, code);
        QFETCH(int, type);
        QFETCH(QString, sn);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(QString, end);
        QFETCH(bool, unitMadeActive);
        Runner runner;
        FacadeCalls calls;
        auto dialog = started(job(type, QStringLiteral("K1"), QStringLiteral("Lakes (R500) Ver 2"), sn), runner, calls);
        // Sent before the label is read, so the later comparison of the label covers only what the
        // tested message did.
        download(1, 0, 0);
        const QString labels = dialog->findChild<QLabel *>(QStringLiteral("label_3"))->text();
        QList<double> opacity;
        // Samples the dialog's opacity while each message box is open; once the box has closed it
        // would be too late to tell whether the dialog had hidden itself. The check dialog is not
        // a ZWMessageBox and is not sampled.
        runner.lookAtBoxes([&](ZWMessageBox &) { opacity << dialog->windowOpacity(); });
        runner.answer({answer});
        // A spy records only what is emitted after its construction, so both have to exist before
        // the message is sent.
        QSignalSpy accepted(dialog.get(), &QDialog::accepted);
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);

        // The checks follow without any waiting: boxes, answers and facade calls must be over by
        // the time this returns.
        message(code);

        // Checked before the text on purpose. QTEST leaves the function on a mismatch, and each
        // row with a text expects at least one box, so first() below is never called on an empty
        // list.
        QTEST(runner.kinds(), "shown");
        if (!text.isEmpty())
            QCOMPARE(runner.shown.first().text, text);
        // The dialog stays in sight under each of its boxes.
        for (double seen : std::as_const(opacity))
            QCOMPARE(seen, 1.0);
        QTEST(calls.list(), "calls");
        // Neither signal means the dialog is still running. No row expects "accepted"; it is told
        // apart so that an unexpected accept fails under its own name.
        const QString ended = !accepted.isEmpty() ? QStringLiteral("accepted")
                              : !rejected.isEmpty() ? QStringLiteral("rejected")
                                                    : QStringLiteral("running");
        QCOMPARE(ended, end);
        QCOMPARE(m_profile->profile().sActSn == kUnit, unitMadeActive);
        // Applies to the rows without a box, 0x4C4 and the codes that change nothing. Empty lists
        // alone would miss a code that silently altered the job's status or the label.
        if (runner.shown.isEmpty()) {
            // Nothing at all moved.
            QCOMPARE(dialog->updates().first().nStatus, 1);
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_3"))->text(), labels);
        }
    }

    // What each failure's box says, through the real dialog in the four
    // languages: the cause, with the room the library's text tells in the
    // language's own sizes. A unit without its card gets 0x443's card text.
    void causesInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("libraryText");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("text");
        // The sizes are in units of 1024: 3221225472 / 1024³ is exactly 3.00 GB, and 1195376 /
        // 1024² is 1.1399994, shown as 1.14 MB. French and Portuguese write a decimal comma, and
        // French uses Go and Mo.
        const QString room = QStringLiteral("Not enough space on the unit: 3221225472 bytes needed, 1195376 bytes free");
        // Without a free figure the box must give only the needed part and end the sentence there.
        const QString needed = QStringLiteral("Not enough space on the unit: 3221225472 bytes needed");
        const QString B = QStringLiteral("<br><br>");
        // One cause with its wording in each language. The rows are multiplied out below, so a
        // cause is written once and its code, library text and card state cannot differ between
        // languages.
        struct Row
        {
            const char *tag;
            quint32 code;
            QString libraryText;
            bool card;
            // The order is a contract with Language::codes(): texts are picked by index, so a
            // language added or moved there needs the same change in each row.
            QStringList texts; // en, fr, es, pt
        };
        // "maps without room" and "no card" both send 0x443; they differ in the library's text and
        // in whether the card folder is in place. The accented literals are joined to a QString,
        // which decodes them as UTF-8, so the file has to stay in that encoding.
        const QList<Row> rows{
            {"unplugged", 0x420, QString(), true,
             {P + P + "Device update has been interrupted. Please check that your device is connected and try again.",
              P + P + "La mise à jour de l'appareil a été interrompue. Vérifiez que votre appareil est branché et réessayez.",
              P + P + "La actualización del dispositivo se interrumpió. Compruebe que el dispositivo esté conectado e "
                      "inténtelo de nuevo.",
              P + P + "A atualização do dispositivo foi interrompida. Verifique se o dispositivo está conectado e tente "
                      "novamente."}},
            {"read-only", 0x4F0, QString(), true,
             {P + B + "Your device is read-only: nothing can be written to it. Check that it is not write-protected and "
                      "try again.",
              P + B + "Votre appareil est en lecture seule : rien ne peut y être écrit. Vérifiez qu'il n'est pas protégé "
                      "en écriture et réessayez.",
              P + B + "Su dispositivo es de solo lectura: no se puede escribir nada en él. Compruebe que no esté "
                      "protegido contra escritura e inténtelo de nuevo.",
              P + B + "Seu dispositivo é somente leitura: nada pode ser gravado nele. Verifique se ele não está "
                      "protegido contra gravação e tente novamente."}},
            {"unit full, room told", 0x4F1, room, true,
             {P + B + "There is not enough space on your device: 3.00 GB needed, 1.14 MB free.",
              P + B + "L'espace est insuffisant sur votre appareil : 3,00 Go nécessaires, 1,14 Mo libres.",
              P + B + "No hay espacio suficiente en su dispositivo: se necesitan 3.00 GB, hay 1.14 MB libres.",
              P + B + "Não há espaço suficiente no seu dispositivo: 3,00 GB necessários, 1,14 MB livres."}},
            {"maps without room", 0x443, needed, true,
             {P + B + "There is not enough space on your device: 3.00 GB needed.",
              P + B + "L'espace est insuffisant sur votre appareil : 3,00 Go nécessaires.",
              P + B + "No hay espacio suficiente en su dispositivo: se necesitan 3.00 GB.",
              P + B + "Não há espaço suficiente no seu dispositivo: 3,00 GB necessários."}},
            {"no card", 0x443, QStringLiteral("Can Not Detect SD Card!"), false,
             {P + B + "Please insert your SD card into your<br><br>GPS device.",
              P + B + "Veuillez insérer votre carte SD dans votre<br><br>appareil GPS.",
              P + B + "Inserte su tarjeta SD en su<br><br>dispositivo GPS.",
              P + B + "Insira o cartão SD no seu<br><br>dispositivo GPS."}},
            {"computer full", 0x4F2, QString(), true,
             {P + B + "There is not enough space on this computer. Free some space and try again.",
              P + B + "L'espace est insuffisant sur cet ordinateur. Libérez de l'espace et réessayez.",
              P + B + "No hay espacio suficiente en esta computadora. Libere espacio e inténtelo de nuevo.",
              P + B + "Não há espaço suficiente neste computador. Libere espaço e tente novamente."}},
            {"damaged", 0x4F3, QString(), true,
             {P + B + "The update file is damaged. Please try again.",
              P + B + "Le fichier de mise à jour est endommagé. Veuillez réessayer.",
              P + B + "El archivo de actualización está dañado. Inténtelo de nuevo.",
              P + B + "O arquivo de atualização está danificado. Tente novamente."}},
            {"download failed", 0x4C0, QString(), true,
             {P + "Downloaded data was corrupted while downloading, please try again.",
              P + "Les données ont été endommagées pendant le téléchargement, veuillez réessayer.",
              P + "Los datos se dañaron durante la descarga; inténtelo de nuevo.",
              P + "Os dados foram danificados durante o download; tente novamente."}},
            {"another product", 0x4E1, QString(), true,
             {P + "This update is not meant for your device.",
              P + "Cette mise à jour n'est pas destinée à votre appareil.",
              P + "Esta actualización no es para su dispositivo.",
              P + "Esta atualização não é destinada ao seu dispositivo."}},
        };
        const QStringList languages = dialogstest::Language::codes();
        // Nine causes in four languages give 36 cases, tagged like "damaged, fr" so that a failure
        // names both.
        for (const Row &row : rows) {
            for (int i = 0; i < languages.size(); ++i)
                QTest::addRow("%s, %s", row.tag, qPrintable(languages.at(i)))
                    << languages.at(i) << row.code << row.libraryText << row.card << row.texts.at(i);
        }
    }
    void causesInEachLanguage()
    {
        QFETCH(QString, language);
        QFETCH(quint32, code);
        QFETCH(QString, libraryText);
        QFETCH(bool, card);
        // Made before the dialog, and given a name so that it lives to the end of the test; an
        // unnamed temporary would be gone by the end of this statement.
        const dialogstest::Language shown(language);
        Runner runner;
        FacadeCalls calls;
        auto dialog = started(job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"), QStringLiteral("Lakes"), kUnit),
                              runner, calls);
        // Declining keeps the case to a single box: Retry could start work again or lead to
        // further dialogs.
        runner.answer({0});
        // The card out of its slot, for the message only.
        const QString cardFolder = mgr()->pLib->getSDVolume();
        QVERIFY(!cardFolder.isEmpty());
        if (!card)
            QVERIFY(QDir().rename(cardFolder, cardFolder + QStringLiteral(".out")));
        // Rows without a library text send a neutral word that holds no sizes, and their expected
        // texts accordingly give no figures.
        message(code, libraryText.isEmpty() ? QStringLiteral("test") : libraryText);
        // Restored before the comparisons: a failing QCOMPARE returns at once and would leave the
        // later cases without their card.
        if (!card)
            QVERIFY(QDir().rename(cardFolder + QStringLiteral(".out"), cardFolder));
        QCOMPARE(runner.shown.size(), 1);
        QTEST(runner.shown.first().text, "text");
    }

    // A re-check without network: the notice instead of the check dialog.
    void recheckWithoutNetwork()
    {
        // Off only while the message is handled, and on again before the first comparison, so that
        // a failure here does not leave the following tests without network.
        m_web->setNetwork(false);
        Runner runner;
        FacadeCalls calls;
        auto dialog = started(job(ZWCtrlMgr::SW_UPDATE, QStringLiteral("K1"), QStringLiteral("Software"), kUnit), runner,
                              calls);
        message(0x4E0);
        m_web->setNetwork(true);
        // No answer was scripted; the second box shows that the first one was taken as Retry. This
        // check also guards the at(1) below.
        QCOMPARE(runner.kinds(), (QStringList{"box:16", "box:4"}));
        QCOMPARE(runner.shown.at(1).text, P + QStringLiteral("<br><br>Unable to Check for updates. Please check your "
                                                             "Internet connection and try again."));
        // The dialog no longer listens to the library.
        runner.clear();
        // In codes() 0x400 brings up a box for a dialog still at work, so silence here shows that
        // this one has stopped reacting.
        message(0x400);
        QVERIFY(runner.shown.isEmpty());
    }

    // A re-check runs the check dialog for the active user's units.
    void recheckRunsTheCheckDialog()
    {
        int steps = 0;
        // The callback gets the check dialog while it is open, the only time its progress bar can
        // be read. The value is kept in steps, declared first because the lambda holds a reference
        // to it.
        Runner runner([&](QDialog &dialog) {
            // One step per unit of the active profile, one for the program.
            steps = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"))->maximum();
            return 0;
        });
        // Emptied beforehand, so that a value found at the end must have been written by the check
        // run in this test.
        Setting time(QStringLiteral("UpdateTime"), QVariant());
        FacadeCalls calls;
        auto dialog = started(job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"), QStringLiteral("Lakes"), kUnit),
                              runner, calls);
        message(0x4EE);
        QCOMPARE(runner.kinds(), (QStringList{"box:16", "ZWCheckDlg"}));
        // The profile holds one unit, so 1 + 1 for the program gives 2.
        QCOMPARE(steps, 2);
        QVERIFY(!QSettings(mgr()->appSettingsPath(), QSettings::IniFormat).value(QStringLiteral("UpdateTime")).toString().isEmpty());
    }

    // 0x420 while a box is open, then 0x4E0: one reconnect box only.
    void deviceFaultHidesTheInstallError()
    {
        Runner runner;
        FacadeCalls calls;
        auto dialog = started(job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"), QStringLiteral("Lakes"), kUnit), runner,
                              calls);
        // Sends 0x4E0 from inside the open 0x420 box. It has to be set up before message(0x420),
        // which returns only after that box has been answered.
        runner.whileOpen([](ZWMessageBox &) { message(0x4E0); });
        runner.answer({0});
        message(0x420);
        QCOMPARE(runner.kinds(), QStringList{"box:8"});
        // Declined: the fault stays, later 0x4E0 and 0x4EE stay silent too.
        message(0x4E0);
        message(0x4EE);
        QCOMPARE(runner.kinds(), QStringList{"box:8"});
    }

    // A reconnect after 0x420 clears the fault: the next 0x4E0 asks again.
    void reinstallClearsTheFault()
    {
        Runner runner;
        FacadeCalls calls;
        auto dialog = started(job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"), QStringLiteral("Lakes"), kUnit), runner,
                              calls);
        // Used in order: Retry for 0x420, which reinstalls because kUnit is connected, then Cancel
        // for 0x4E0. A second Retry would add the check dialog to the kinds compared below.
        runner.answer({1, 0});
        message(0x420);
        message(0x4E0);
        QCOMPARE(runner.kinds(), (QStringList{"box:8", "box:16"}));
    }

    // 0x443 then 0x2FF for a downloaded job: the SD card notice, and no
    // installation starts; 0x4E0 stays silent afterwards.
    void sdCardStopsTheInstallation_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::newRow("0x443") << quint32(0x443);
        QTest::newRow("0x444") << quint32(0x444);
    }
    void sdCardStopsTheInstallation()
    {
        QFETCH(quint32, code);
        Runner runner;
        FacadeCalls calls;
        auto dialog = started(job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"), QStringLiteral("Lakes"), kUnit), runner,
                              calls);
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        // Brings the job to the downloaded state, from which 0x2FF would otherwise go on to
        // install. The card code has to arrive between the two for the test to mean anything.
        message(0x2C2);
        message(code);
        message(0x2FF);
        message(0x4E0);
        QCOMPARE(runner.kinds(), QStringList{"box:4"});
        // Exactly one rejection: the two codes that follow must not end the dialog a second time.
        QCOMPARE(rejected.size(), 1);
        // A started installation would add InstallUpdates to this list; the status below confirms
        // from the job's side that it stayed at downloaded.
        QCOMPARE(calls.list(), QStringList{"abortInstall"});
        QCOMPARE(dialog->updates().first().nStatus, int(ZWCtrlMgr::UPDATE_DOWNLOADED));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc file has to be included after it, or
// its signals and slots would have no meta-object code to link with.
ZW_TEST(TestUpdateMessages)
#include "tst_updatemessages.moc"
