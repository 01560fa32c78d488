// The update progress dialog driven by the manager's facade signals: the
// form after construction, the stages with their states, labels and step
// counter, the time texts, the job sequence over several jobs, the cancel
// question (and the stage it holds while it is open), the texts of jobs shown as text, and this program's own update
// (setup program started only when the setting allows it).
#include "ZWUpdatingDlg.h"
#include "updatetest.h"
#include "zwProcessStarter.h"

#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>

using namespace updatetest;

namespace {
const QString kUpdatingUnit = QStringLiteral("0783AAAA0001");

QLabel *label(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLabel *>(QLatin1String(name));
}
QPushButton *updatingButton(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}
QProgressBar *updatingBar(QWidget *dialog)
{
    return dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"));
}

// The names of the form's widgets that are not hidden, in form order.
QStringList visible(QWidget *dialog)
{
    QStringList out;
    for (const char *name : {"label_6", "label_2", "perLabel", "label_4", "label_3", "progressBar", "label_7", "btnYes",
                             "btnAbort", "btnNo"}) {
        QWidget *w = dialog->findChild<QWidget *>(QLatin1String(name));
        if (w && !w->isHidden())
            out << QLatin1String(name);
    }
    return out;
}

QStringList states(const ZWUpdatingDlg &dialog)
{
    QStringList out;
    for (const UPDATEINFO &j : dialog.updates())
        out << QString::number(j.nStatus);
    return out;
}

} // namespace

class TestUpdatingDialog : public QObject
{
    Q_OBJECT

    QuietUpdateThread m_quiet;
    std::unique_ptr<dialogstest::Units> m_units;
    std::unique_ptr<ActiveProfile> m_profile;

    // A dialog over jobs whose keys start nothing, past its reconnect
    // request (answered by Retry, which the connected unit accepts).
    std::unique_ptr<ZWUpdatingDlg> started(const QVector<UPDATEINFO> &jobs, Runner &runner, FacadeCalls &calls)
    {
        auto dialog = std::make_unique<ZWUpdatingDlg>(jobs, nullptr);
        runner.clear();
        calls.clear();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        m_units = std::make_unique<dialogstest::Units>();
        m_units->add(QStringLiteral("A"), kUpdatingUnit, QStringLiteral("Roadster R500"));
        QVERIFY(m_units->announce());
        // The manager's re-read finds the unit.
        QTRY_VERIFY_WITH_TIMEOUT(!mgr()->GetDevList().isEmpty() && mgr()->GetDevList().first().sSn == kUpdatingUnit, 30000);
        m_profile = std::make_unique<ActiveProfile>(QVector<ZWUserProfile::DEVINFO>{device(kUpdatingUnit, "Roadster R500")});
    }
    void cleanupTestCase()
    {
        m_profile.reset();
        m_units.reset();
    }
    void cleanup()
    {
        ZWUpdatingDlg::setQuitHandler({});
        mgr()->setProcessStarter(nullptr);
    }

    // After construction only the progress part is shown; the question,
    // its buttons and the warning wait in the form.
    void construction()
    {
        Runner runner;
        FacadeCalls calls;
        auto dialog = std::make_unique<ZWUpdatingDlg>(
            QVector<UPDATEINFO>{job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"), QStringLiteral("Lakes"), kUpdatingUnit)},
            nullptr);
        QCOMPARE(dialog->size(), QSize(588, 230));
        QCOMPARE(dialog->objectName(), QStringLiteral("updatingDialog"));
        QVERIFY(!dialog->testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(visible(dialog.get()),
                 (QStringList{"label_2", "perLabel", "label_4", "label_3", "progressBar", "btnAbort"}));
        for (const char *name : {"label_6", "label_7", "btnYes", "btnNo"})
            QVERIFY(dialog->findChild<QWidget *>(QLatin1String(name)));
        QCOMPARE(label(dialog.get(), "perLabel")->text(), QStringLiteral("(1/3)"));
        QCOMPARE(label(dialog.get(), "label_6")->text(), QStringLiteral("Cancel update?"));
        QCOMPARE(updatingBar(dialog.get())->maximum(), 100);
        QVERIFY(updatingBar(dialog.get())->isTextVisible());
        QCOMPARE(dialog->currentIndex(), 0);
        // Neither a download nor an installation starts with this key: the
        // reconnect request, Retry, and the installation once more on the
        // unit made active.
        QCOMPARE(calls.list(), (QStringList{"DownloadUpdates", "InstallUpdates", "abortInstall", "InstallUpdates"}));
        QCOMPARE(runner.boxTypes(), QList<int>{ZWMessageBox::RETRY_CONNECT_TYPE});
        QCOMPARE(runner.shown.first().text,
                 QStringLiteral("<p align=center><font size=4><p align=center><font size=4>Device update has been "
                                "interrupted. Please check that your device is connected and try again."));
        calls.clear();
        dialog.reset();
        QCOMPARE(calls.list(), (QStringList{"abortDownload", "abortInstall"}));
    }

    // Declined at construction, the dialog closes itself once shown.
    void declinedAtStartClosesOnShow()
    {
        Runner runner;
        runner.answer({0});
        FacadeCalls calls;
        ZWUpdatingDlg dialog({job(ZWCtrlMgr::SW_UPDATE, QStringLiteral("K1"), QStringLiteral("Software"), kUpdatingUnit)},
                             nullptr);
        QCOMPARE(calls.list(), (QStringList{"DownloadUpdates", "InstallUpdates", "abortInstall"}));
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(rejected.size(), 1);
    }

    void stepCounterAtStart_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QString>("step");
        QTest::newRow("no job") << QList<int>{} << "(1/3)";
        QTest::newRow("this program") << QList<int>{1} << "(1/1)";
        QTest::newRow("this program, then software") << QList<int>{1, 2} << "(1/1)";
        QTest::newRow("software") << QList<int>{2} << "(1/3)";
        QTest::newRow("map") << QList<int>{4, 1} << "(1/3)";
    }
    void stepCounterAtStart()
    {
        QFETCH(QList<int>, types);
        QVector<UPDATEINFO> jobs;
        for (int type : types)
            jobs << job(type, QStringLiteral("K"), QStringLiteral("D"), kUpdatingUnit);
        Runner runner;
        FacadeCalls calls;
        ZWUpdatingDlg dialog(jobs, nullptr);
        QTEST(label(&dialog, "perLabel")->text(), "step");
        QCOMPARE(dialog.currentIndex(), types.isEmpty() ? -1 : 0);
        if (types.isEmpty()) {
            // Nothing starts, and no code moves anything.
            QVERIFY(calls.list().isEmpty());
            QVERIFY(runner.shown.isEmpty());
            message(0x2FF);
            message(0x2E4);
            QVERIFY(calls.list().isEmpty());
        }
    }

    // Each stage report: the job's state, the labels, the bar and whether
    // Cancel is offered.
    void stages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("abort"); // Cancel shown
        QTest::addColumn<bool>("warning");

        QTest::newRow("download started") << 4 << "download" << 1 << 0 << 0 << 1 << "  -Downloading " << "(1/3)" << 0 << true << false;
        QTest::newRow("download started, own") << 1 << "download" << 1 << 0 << 0 << 1 << "  -Downloading " << "(1/1)" << 0 << true << false;
        QTest::newRow("download progress") << 4 << "download" << 2 << 61 << 40 << 2
                                           << "Download Time Remaining: 1 minute 1 second" << "(1/3)" << 40 << true << false;
        QTest::newRow("download complete") << 4 << "download" << 3 << 5 << 100 << 3
                                           << "Download Time Remaining: 0 second " << "(1/3)" << 100 << true << false;
        QTest::newRow("unzip started") << 4 << "unzip" << 1 << 0 << 0 << 4 << "  -Unzipping " << "(2/3)" << 0 << true << false;
        QTest::newRow("unzip started, own") << 1 << "unzip" << 1 << 0 << 0 << 4 << "  -Unzipping " << "(2/3)" << 0 << true << false;
        QTest::newRow("unzip progress") << 4 << "unzip" << 2 << 5 << 70 << 5 << "Unzip Time Remaining: 5 seconds"
                                        << "(1/3)" << 70 << true << false;
        QTest::newRow("unzip complete") << 4 << "unzip" << 3 << 0 << 100 << 6 << "Unzip Time Remaining:  0 second"
                                        << "(1/3)" << 100 << true << false;
        QTest::newRow("install started") << 2 << "install" << 1 << 0 << 0 << 7 << "  -Installing " << "(3/3)" << 0 << false << true;
        QTest::newRow("install progress") << 2 << "install" << 2 << 3725 << 55 << 8
                                          << "Install Time Remaining: 1 hour 2 minutes" << "(1/3)" << 55 << false << true;
        QTest::newRow("install complete") << 2 << "install" << 3 << 0 << 100 << 9 << "Install Time Remaining:  0 second"
                                          << "(1/3)" << 100 << false << true;
        QTest::newRow("other stage code") << 2 << "install" << 4 << 0 << 50 << 1 << "  -Updating " << "(1/3)" << 0 << true << false;
    }
    void stages()
    {
        QFETCH(int, type);
        QFETCH(QString, stage);
        QFETCH(int, reg);
        QFETCH(int, seconds);
        QFETCH(int, percent);
        Runner runner;
        FacadeCalls calls;
        auto dialog = started({job(type, QStringLiteral("K1"), QStringLiteral("Lakes"), kUpdatingUnit)}, runner, calls);
        dialog->setWindowOpacity(0.0);
        if (stage == QLatin1String("download"))
            download(reg, seconds, percent);
        else if (stage == QLatin1String("unzip"))
            unzip(reg, seconds, percent);
        else
            install(reg, seconds, percent);
        QTEST(dialog->updates().first().nStatus, "state");
        QTEST(label(dialog.get(), "label_3")->text(), "line");
        QTEST(label(dialog.get(), "perLabel")->text(), "step");
        QTEST(updatingBar(dialog.get())->value(), "value");
        QTEST(!updatingButton(dialog.get(), "btnAbort")->isHidden(), "abort");
        QVERIFY(updatingButton(dialog.get(), "btnAbort")->isEnabled());
        QTEST(!label(dialog.get(), "label_7")->isHidden(), "warning");
        if (reg == 1) {
            QCOMPARE(label(dialog.get(), "label_4")->text(), QStringLiteral("Lakes"));
            QCOMPARE(dialog->windowOpacity(), 1.0); // a stage start shows the dialog again
        }
        QVERIFY(runner.shown.isEmpty());
        QVERIFY(calls.list().isEmpty());
    }

    void timeTexts_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("3600") << 3600 << "60 minutes 0 second";
        QTest::newRow("3601") << 3601 << "1 hour 0 minute";
        QTest::newRow("3725") << 3725 << "1 hour 2 minutes";
        QTest::newRow("3660") << 3660 << "1 hour 1 minute";
        QTest::newRow("7322") << 7322 << "2 hours 2 minutes";
        QTest::newRow("125") << 125 << "2 minutes 5 seconds";
        QTest::newRow("61") << 61 << "1 minute 1 second";
        QTest::newRow("119") << 119 << "1 minute 59 seconds";
        QTest::newRow("60") << 60 << "60 seconds";
        QTest::newRow("2") << 2 << "2 seconds";
        QTest::newRow("1") << 1 << "1 second";
        QTest::newRow("0") << 0 << "0 second";
    }
    void timeTexts()
    {
        QFETCH(int, seconds);
        Runner runner;
        FacadeCalls calls;
        auto dialog = started({job(4, QStringLiteral("K1"), QStringLiteral("Lakes"), kUpdatingUnit)}, runner, calls);
        download(2, seconds, 10);
        QTEST(label(dialog.get(), "label_3")->text().mid(QStringLiteral("Download Time Remaining: ").size()), "text");
    }

    // Three jobs end to end through the codes: each downloaded job is
    // installed at its 0x2FF, each installed one gets its completion
    // message and the next one starts; after the last the dialog accepts.
    void sequenceOverSeveralJobs()
    {
        Runner runner([](QDialog &) { return 1; });
        FacadeCalls calls;
        auto dialog = started({job(ZWCtrlMgr::SW_UPDATE, QStringLiteral("K1"), QStringLiteral("Software (R500) Ver 5.20"), kUpdatingUnit),
                               job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K2"), QStringLiteral("Lakes (R500) Ver 2014.10"), kUpdatingUnit),
                               job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K3"), QStringLiteral("Alerts (R500) Ver 3"), kUpdatingUnit)},
                              runner, calls);
        QSignalSpy accepted(dialog.get(), &QDialog::accepted);

        // Job 1: downloaded, then its installation cannot start at once.
        download(1);
        download(3);
        message(0x2FF);
        QCOMPARE(calls.list(), (QStringList{"InstallUpdates", "abortInstall", "InstallUpdates"}));
        QCOMPARE(runner.boxTypes(), QList<int>{ZWMessageBox::RETRY_CONNECT_TYPE});
        QCOMPARE(runner.shown.last().text, QStringLiteral("<p align=center><font size=4>Please connect your device.<br>"
                                                          "<br>Software (R500) Ver 5.20"));
        install(1);
        install(3);
        calls.clear();
        runner.clear();
        message(0x2FF);
        // The picture dialog, then job 2 (its download and installation
        // both refused here: the reconnect request once more).
        QCOMPARE(runner.kinds(), (QStringList{"ZWPicDialog", "box:8"}));
        QVERIFY(runner.shown.first().text.startsWith(QStringLiteral("Software (R500) Ver 5.20<br><br><p align=center>")));
        // The text the screenshot program pictures.
        QCOMPARE(runner.shown.first().text, ZWUpdatingDlg::resetPictureText(QStringLiteral("Software (R500) Ver 5.20")));
        QCOMPARE(dialog->currentIndex(), 1);
        QCOMPARE(calls.list(), (QStringList{"DownloadUpdates", "InstallUpdates", "abortInstall", "InstallUpdates"}));
        QCOMPARE(label(dialog.get(), "perLabel")->text(), QString());
        QVERIFY(label(dialog.get(), "label_7")->isHidden());

        // Job 2: 0x2C2 finishes its download, 0x2E4 its installation.
        message(0x2C2);
        QCOMPARE(states(*dialog), (QStringList{"9", "3", "1"}));
        calls.clear();
        message(0x2FF);
        QCOMPARE(calls.list(), (QStringList{"InstallUpdates", "abortInstall", "InstallUpdates"}));
        message(0x2E4);
        QCOMPARE(updatingBar(dialog.get())->value(), 100);
        runner.clear();
        message(0x2FF);
        QCOMPARE(runner.boxTypes(), (QList<int>{ZWMessageBox::NOTICE_TYPE, ZWMessageBox::WAIT_DEVICE_TYPE,
                                                ZWMessageBox::RETRY_CONNECT_TYPE}));
        QCOMPARE(runner.shown.at(0).text, QStringLiteral("<br><br>Lakes (R500) Ver 2014.10<br><p align=center><font size=4>"
                                                         "Map update has completed.<br>"));
        QVERIFY(runner.shown.at(1).text.startsWith(QStringLiteral("Lakes (R500) Ver 2014.10<br><p align=center>")));
        QCOMPARE(dialog->currentIndex(), 2);

        // Job 3, the last: after its completion the dialog accepts.
        message(0x2C2);
        message(0x2FF);
        message(0x2E4);
        QVERIFY(accepted.isEmpty());
        message(0x2FF);
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(states(*dialog), (QStringList{"9", "9", "9"}));
        // A late 0x2FF past the last job does nothing.
        calls.clear();
        message(0x2FF);
        QVERIFY(calls.list().isEmpty());
    }

    // With the edition "Brazil" a software job ends with the wait-for-the-
    // unit box instead of the picture.
    void softwareCompletionInBrazil()
    {
        QVERIFY(zwWriteFile(programDir() + QStringLiteral("/version.conf"), "SKU=Brazil\n"));
        Runner runner([](QDialog &) { return 1; });
        FacadeCalls calls;
        auto dialog = started({job(ZWCtrlMgr::SW_UPDATE, QStringLiteral("K1"), QStringLiteral("Software"), kUpdatingUnit)},
                              runner, calls);
        install(3);
        message(0x2FF);
        QFile::remove(programDir() + QStringLiteral("/version.conf"));
        QCOMPARE(runner.kinds(), QStringList{QStringLiteral("box:21")});
        QVERIFY(runner.shown.first().text.contains(QStringLiteral("Installation has been initiated.")));
    }

    // Job texts come from web replies and units: plain text on the dialog,
    // escaped in boxes.
    void jobTextsAreText()
    {
        const QString desc = QStringLiteral("<b>Lakes</b> & <img src=x> Ver 2");
        Runner runner([](QDialog &) { return 1; });
        FacadeCalls calls;
        auto dialog = started({job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"), desc, kUpdatingUnit)}, runner, calls);
        download(1);
        QCOMPARE(label(dialog.get(), "label_4")->text(), desc);
        QCOMPARE(label(dialog.get(), "label_4")->textFormat(), Qt::PlainText);
        message(0x2C2);
        message(0x2FF); // the connect request names the job
        install(3);
        message(0x2FF); // the completion messages
        const QString escaped = QStringLiteral("&lt;b&gt;Lakes&lt;/b&gt; &amp; &lt;img src=x&gt; Ver 2");
        QCOMPARE(runner.shown.size(), 3);
        for (const Shown &s : runner.shown) {
            QVERIFY2(s.text.contains(escaped), qPrintable(s.text));
            QVERIFY(!s.text.contains(desc));
        }
    }

    // The cancel question: Cancel asks, No goes back, Yes stops everything.
    void cancelQuestion()
    {
        Runner runner;
        FacadeCalls calls;
        auto dialog = started({job(4, QStringLiteral("K1"), QStringLiteral("Lakes"), kUpdatingUnit)}, runner, calls);
        const QStringList progress{"label_2", "perLabel", "label_4", "label_3", "progressBar", "btnAbort"};
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        QTest::mouseClick(updatingButton(dialog.get(), "btnAbort"), Qt::LeftButton);
        QCOMPARE(visible(dialog.get()), (QStringList{"label_6", "btnYes", "btnNo"}));
        QVERIFY(calls.list().isEmpty()); // the work goes on meanwhile
        QTest::mouseClick(updatingButton(dialog.get(), "btnNo"), Qt::LeftButton);
        QCOMPARE(visible(dialog.get()), progress);
        QTest::mouseClick(updatingButton(dialog.get(), "btnAbort"), Qt::LeftButton);
        QTest::mouseClick(updatingButton(dialog.get(), "btnYes"), Qt::LeftButton);
        QCOMPARE(rejected.size(), 1);
        QCOMPARE(calls.list(), (QStringList{"abortDownload", "abortInstall"}));
        QCOMPARE(visible(dialog.get()), QStringList{});
        // A download ending after the question starts no installation.
        calls.clear();
        message(0x2C2);
        message(0x2FF);
        QVERIFY(calls.list().isEmpty());
        QVERIFY(runner.shown.isEmpty());
    }

    // While the question is open, a stage that ends starts no next one (the
    // installation after a download, the next job after an installation):
    // No goes on from there, Yes stops with nothing started on the unit.
    void cancelQuestionHoldsTheNextStage_data()
    {
        QTest::addColumn<bool>("installEnds"); // else the download ends
        QTest::addColumn<bool>("yes");
        QTest::newRow("download ends, No") << false << false;
        QTest::newRow("download ends, Yes") << false << true;
        QTest::newRow("installation ends, No") << true << false;
        QTest::newRow("installation ends, Yes") << true << true;
    }
    void cancelQuestionHoldsTheNextStage()
    {
        QFETCH(bool, installEnds);
        QFETCH(bool, yes);
        Runner runner([](QDialog &) { return 1; });
        FacadeCalls calls;
        auto dialog = started({job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"), QStringLiteral("Lakes"), kUpdatingUnit),
                               job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K2"), QStringLiteral("Alerts"), kUpdatingUnit)},
                              runner, calls);
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        QTest::mouseClick(updatingButton(dialog.get(), "btnAbort"), Qt::LeftButton);
        if (installEnds)
            install(3);
        else
            download(3);
        message(0x2FF);
        QVERIFY(calls.list().isEmpty());
        QVERIFY(runner.shown.isEmpty());
        QCOMPARE(dialog->currentIndex(), 0);
        // The question stays open.
        const QStringList shown = visible(dialog.get());
        QVERIFY2(shown.contains("label_6") && shown.contains("btnYes") && shown.contains("btnNo"),
                 qPrintable(shown.join(QLatin1Char(' '))));

        QTest::mouseClick(updatingButton(dialog.get(), yes ? "btnYes" : "btnNo"), Qt::LeftButton);
        if (yes) {
            QCOMPARE(rejected.size(), 1);
            QCOMPARE(calls.list(), (QStringList{"abortDownload", "abortInstall"}));
            QCOMPARE(dialog->currentIndex(), 0);
            // The held stage stays dropped.
            calls.clear();
            message(0x2FF);
            QVERIFY2(calls.list().isEmpty(), qPrintable(calls.list().join(QLatin1Char(' '))));
        } else {
            QCOMPARE(rejected.size(), 0);
            QCOMPARE(calls.list().value(0), installEnds ? QStringLiteral("DownloadUpdates") : QStringLiteral("InstallUpdates"));
            QCOMPARE(dialog->currentIndex(), installEnds ? 1 : 0);
        }
    }

    // The checks of the device boxes look at the job's unit among the
    // connected ones: Retry's accepts only when it is there, OK's of the
    // disconnect request only when it is gone.
    void deviceChecks_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<bool>("connectAccepts");
        QTest::addColumn<bool>("disconnectAccepts");
        QTest::newRow("connected") << kUpdatingUnit << true << false;
        QTest::newRow("not connected") << "0999GONE0000" << false << true;
    }
    void deviceChecks()
    {
        QFETCH(QString, sn);
        Runner runner;
        FacadeCalls calls;
        auto dialog = started({job(4, QStringLiteral("K1"), QStringLiteral("Lakes"), sn)}, runner, calls);
        for (const bool disconnect : {false, true}) {
            bool accepted = false;
            runner.whileOpen([&](ZWMessageBox &box) {
                if (disconnect)
                    dialog->CheckPNDDisonnect();
                else
                    dialog->CheckPNDConnect();
                accepted = box.result() == QDialog::Accepted;
            });
            runner.answer({0});
            message(0x420); // a reconnect box: the one the dialog keeps
            if (disconnect)
                QTEST(accepted, "disconnectAccepts");
            else
                QTEST(accepted, "connectAccepts");
        }
        // Without an open box there is nothing to accept.
        dialog->CheckPNDConnect();
        dialog->CheckPNDDisonnect();
    }

    // ---------------------------------------------------- own update

    void ownUpdate_data()
    {
        QTest::addColumn<QString>("setting"); // StartDownloadedSetup
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("startWorks");
        QTest::newRow("off by default") << "" << "en-US" << "" << true;
        QTest::newRow("off") << "false" << "fr-CA" << "" << true;
        QTest::newRow("on, en-US") << "true" << "en-US" << "/z\"\"ZwTray\" /L0009\"" << true;
        QTest::newRow("on, fr-CA") << "true" << "fr-CA" << "/z\"\"ZwTray\" /L040c\"" << true;
        QTest::newRow("on, es-MX") << "true" << "es-MX" << "/z\"\"ZwTray\" /L000a\"" << true;
        QTest::newRow("on, pt-BR") << "true" << "pt-BR" << "/z\"\"ZwTray\" /L0416\"" << true;
        QTest::newRow("on, unknown language") << "true" << "de-DE" << "/z\"\"ZwTray\" /L0009\"" << true;
        QTest::newRow("on, start fails") << "true" << "en-US" << "/z\"\"ZwTray\" /L0009\"" << false;
    }
    void ownUpdate()
    {
        QFETCH(QString, setting);
        QFETCH(QString, language);
        QFETCH(QString, argument);
        QFETCH(bool, startWorks);
        Setting start(QStringLiteral("StartDownloadedSetup"), setting.isEmpty() ? QVariant() : QVariant(setting));
        Setting lang(QStringLiteral("Language"), language);
        // Through the private temporary folder held, shown by its name.
        const QString folder = ZWCtrlMgr::selfUpdateFolder();
        QVERIFY2(folder.startsWith(QLatin1String("/proc/self/fd/")), qPrintable(folder));
        QVERIFY(ZWCtrlMgr::shownPath(folder).endsWith(QStringLiteral("/Stashwell/Download")));
        QDir(folder).removeRecursively();
        const QByteArray setup = "MZ the setup program";
        // zip, a program of its own, is given the folder's name.
        QVERIFY(makeZip(ZWCtrlMgr::shownPath(folder) + QStringLiteral("/Zw_Setup.zip"),
                        {{QStringLiteral("Zw_Setup.exe"), setup}}));
        zwRecordingProcessStarter starter;
        starter.result = startWorks;
        mgr()->setProcessStarter(&starter);
        int quits = 0;
        ZWUpdatingDlg::setQuitHandler([&] { ++quits; });

        Runner runner;
        FacadeCalls calls;
        auto dialog = started({job(ZWCtrlMgr::ZW_UPDATE, QStringLiteral("ZW-KEY"), QStringLiteral("Stashwell 2.6"))},
                              runner, calls);
        QSignalSpy accepted(dialog.get(), &QDialog::accepted);
        download(1);
        download(3);
        message(0x2E8); // the script: ready for the setup program
        message(0x2FF);
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(calls.list({QStringLiteral("unZipFile"), QStringLiteral("InstallUpdates")}), QStringList{"unZipFile"});
        QCOMPARE(zwReadFile(folder + QStringLiteral("/Zw_Setup.exe")), setup);
        const QString shown = ZWCtrlMgr::shownPath(folder + QStringLiteral("/Zw_Setup.exe"));
        QVERIFY(!shown.startsWith(QLatin1String("/proc/")));
        if (argument.isEmpty()) {
            QVERIFY(starter.starts.isEmpty());
            QCOMPARE(runner.boxTypes(), QList<int>{ZWMessageBox::NOTICE_TYPE});
            QVERIFY(runner.shown.first().text.contains(QStringLiteral("was not started")));
            QVERIFY(runner.shown.first().text.contains(shown));
        } else {
            QCOMPARE(argument.size(), 19);
            QCOMPARE(starter.starts.size(), 1);
            // Started in the folder held, by a name relative to it.
            QCOMPARE(starter.starts.first().program, QStringLiteral("./Zw_Setup.exe"));
            QCOMPARE(starter.starts.first().workingDir, folder);
            QCOMPARE(starter.starts.first().arguments, QStringList{argument});
            if (!startWorks)
                QVERIFY(runner.shown.first().text.contains(shown));
            QCOMPARE(runner.boxTypes(), startWorks ? QList<int>{} : QList<int>{ZWMessageBox::NOTICE_TYPE});
        }
        // Only a started setup program ends this one, two seconds later.
        if (!argument.isEmpty() && startWorks)
            QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 10000);
        else
            QCOMPARE(quits, 0);
        QDir(folder).removeRecursively();
    }

    // Without a readable archive: "UnZip file error." and the dialog ends.
    void ownUpdateWithoutArchive()
    {
        Setting start(QStringLiteral("StartDownloadedSetup"), QStringLiteral("true"));
        QDir(ZWCtrlMgr::selfUpdateFolder()).removeRecursively();
        zwRecordingProcessStarter starter;
        mgr()->setProcessStarter(&starter);
        Runner runner;
        FacadeCalls calls;
        auto dialog = started({job(ZWCtrlMgr::ZW_UPDATE, QStringLiteral("ZW-KEY"), QStringLiteral("Stashwell 2.6"))},
                              runner, calls);
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        message(0x2C2);
        message(0x2E8);
        message(0x2FF);
        QCOMPARE(rejected.size(), 1);
        QCOMPARE(runner.shown.size(), 1);
        QCOMPARE(runner.shown.first().text, QStringLiteral("UnZip file error."));
        QVERIFY(starter.starts.isEmpty());
    }

    // The own update goes to the setup program only once the script said
    // it is ready (0x2E4 or 0x2E8); before, the job is installed.
    void ownUpdateNeedsReadiness()
    {
        Runner runner;
        runner.answer({0});
        FacadeCalls calls;
        auto dialog = started({job(ZWCtrlMgr::ZW_UPDATE, QStringLiteral("ZW-KEY"), QStringLiteral("Stashwell 2.6"))},
                              runner, calls);
        message(0x2C2);
        message(0x2FF);
        QCOMPARE(calls.list({QStringLiteral("unZipFile"), QStringLiteral("InstallUpdates")}), QStringList{"InstallUpdates"});
    }
};

ZW_TEST(TestUpdatingDialog)
#include "tst_updatingdlg.moc"
