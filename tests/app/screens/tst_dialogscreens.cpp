// The program's dialogs in each of its four languages, at its fonts and
// with its style sheet, on the X display: the update check, the update list
// with every group, the progress dialog (its reconnect request, a download,
// an installation, the cancel question, a failure's box), the backup
// progress and its report, a restore's failure, the mileage export (its
// answer, and a reversed range refused), the sync and validation progress,
// the share form, the picture dialog, the scroll and link boxes and every
// message-box type. Each picture is judged
// as the screenshot program judges every window (screenshots.h) and written
// to <build>/screenshots/app.
#include "apptest.h"
#include "screenshots.h"
#include "zwprofilelender.h"
#include "zwupdateoffers.h"

#include "BackupProgressbar.h"
#include "ZWDialogBoxRunner.h"
#include "MileageExportDialog.h"
#include "SyncProgressbar.h"
#include "ZWCheckDlg.h"
#include "ZWMessageBoxLink.h"
#include "ZWMessageScrollBox.h"
#include "ZWPicDialog.h"
#include "ZWSharePOIForm.h"
#include "ZWUpdateDlg.h"
#include "ZWUpdatingDlg.h"
#include "zepLib2.h"

#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <utility>

namespace {
const QString kA = QStringLiteral("0783AAAA0001");
const QString kB = QStringLiteral("0790BBBB0002");

// Shows dialog, pictures it and hides it again. The picture is drawn from
// the widgets, so it needs no round trip to the X server: a dialog whose own
// timer ends it soon (the check dialog after Cancel) is pictured all the same.
void picture(QWidget *dialog, const QString &file)
{
    dialog->show();
    screens::save(dialog, file);
    dialog->hide();
}

ZWUserProfile::DEVINFO unit(const QString &sn, const QString &model)
{
    ZWUserProfile::DEVINFO dev = apptest::device(sn, sn.left(4).toInt(), model, true);
    dev.sName = model;
    return dev;
}

// The periodic update thread kept from checking while the dialogs (which
// restart it) are pictured; its waits come back after.
class QuietUpdates
{
public:
    QuietUpdates()
        : m_delays{apptest::mgr()->updateStartDelay(), apptest::mgr()->updatePeriod(),
                   apptest::mgr()->updateArrivalDelay()}
    {
        apptest::mgr()->exitUpdateThread();
        apptest::mgr()->setUpdateDelays(3600000, 3600000, 3600000);
    }
    ~QuietUpdates()
    {
        apptest::mgr()->exitUpdateThread();
        apptest::mgr()->setUpdateDelays(m_delays[0], m_delays[1], m_delays[2]);
    }
    QuietUpdates(const QuietUpdates &) = delete;
    QuietUpdates &operator=(const QuietUpdates &) = delete;

private:
    int m_delays[3];
};

// A box's text in the language shown, written as the program's callers
// write them for that type.
QString sample(int type)
{
    switch (type) {
    case ZWMessageBox::RESULT_LIST_TYPE:
        return QStringLiteral("<p align=center><font size=4>Home<br>Office<br>Airport</font></p>");
    case ZWMessageBox::BACKUP_RESTORE_TYPE:
        return QCoreApplication::translate("ZWDeviceWidget", "<p align=center><font size=4>Backup or restore current device<br>");
    case ZWMessageBox::NOTICE_TYPE:
    case ZWMessageBox::SHORT_NOTICE_TYPE:
        return QStringLiteral("<p align=center><font size=4><br><br><br>%1")
            .arg(QCoreApplication::translate("ZWAddOnsWidget", "No content was selected to delete."));
    default:
        return QStringLiteral("<p align=center><font size=4>%1</font></p>")
            .arg(QCoreApplication::translate("ZWUpdatingDlg", "Device update has been interrupted. Please check that "
                                                              "your device is connected and try again."));
    }
}
} // namespace

class DialogScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        QVERIFY(screens::prepare());
    }
    void cleanup()
    {
        apptest::answerByDefault();
        apptest::mgr()->ChangeLanguage(0);
        QVERIFY(screens::noFaults());
    }

    void updates_data() { languages(); }
    void updates()
    {
        QFETCH(QString, code);
        QFETCH(int, language);
        apptest::mgr()->ChangeLanguage(language);
        const QuietUpdates quiet;
        ZWUserProfile::DEVINFO a = unit(kA, QString::fromUtf8("Zephrane® Roadster R500"));
        // As a unit without a model number reports its model: a trailing blank.
        ZWUserProfile::DEVINFO b = unit(kB, QStringLiteral("Zephrane Roadster R700 "));
        apptest::ActiveProfile active(QStringLiteral("screens"), {a, b});
        active.profile().sToken = QStringLiteral("UT-token");
        active.profile().bLogIn = true;

        // The check dialog, one of three checks done. Cancel before the
        // checks begin keeps it still: nothing is asked of the web.
        {
            ZWCheckDlg check(QStringLiteral("screens"), {a, b}, nullptr, true);
            check.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            emit check.UpdateProcUi(1);
            picture(&check, QStringLiteral("update_check_%1.png").arg(code));
        }

        // The list with every group: this program, software, a free and a
        // paid map, a subscription and paid alert content.
        {
            ZWCtrlMgr *mgr = apptest::mgr();
            zwtest::offerEveryUpdate(*mgr, a, b);
            ZWUpdateDlg list(QStringLiteral("screens"), {a, b}, 1 | 2 | 4 | 32, nullptr);
            QVERIFY(list.findChild<QTreeWidget *>()->topLevelItemCount() > 0);
            picture(&list, QStringLiteral("update_list_%1.png").arg(code));
            mgr->selfUpdateInfo = SELFUPDATEINFO();
        }

        // The progress dialog: the key starts nothing, so it asks for the
        // unit again (Retry); then a download at 40 %, an installation and
        // the cancel question asked during a download.
        ZWDialogBoxRunner::set([&](ZWMessageBox &box) {
            if (box.type() == ZWMessageBox::RETRY_CONNECT_TYPE)
                picture(&box, QStringLiteral("update_reconnect_%1.png").arg(code));
            return int(QDialog::Accepted);
        });
        zepLib2 *lib = apptest::mgr()->pLib;
        UPDATEINFO job;
        job.type = ZWCtrlMgr::CONTENT_UPDATE;
        job.sDLKey = QStringLiteral("K1");
        job.sDesc = QStringLiteral("North America 2014 (Roadster R500) Ver 2014.10");
        job.sSn = kA;
        {
            ZWUpdatingDlg progress({job}, nullptr);
            emit lib->DownloadTimeRemaining(1, 0, 0);
            emit lib->DownloadTimeRemaining(2, 125, 40);
            QCOMPARE(progress.findChild<QProgressBar *>()->value(), 40);
            picture(&progress, QStringLiteral("update_download_%1.png").arg(code));
            emit lib->InstallTimeRemaining(1, 0, 0);
            emit lib->InstallTimeRemaining(2, 61, 60);
            QVERIFY(!progress.findChild<QLabel *>(QStringLiteral("label_7"))->isHidden());
            picture(&progress, QStringLiteral("update_install_%1.png").arg(code));
        }
        {
            ZWUpdatingDlg progress({job}, nullptr);
            emit lib->DownloadTimeRemaining(1, 0, 0);
            emit lib->DownloadTimeRemaining(2, 125, 40);
            progress.findChild<QPushButton *>(QStringLiteral("btnAbort"))->click();
            QVERIFY(!progress.findChild<QLabel *>(QStringLiteral("label_6"))->isHidden());
            picture(&progress, QStringLiteral("update_cancel_%1.png").arg(code));
        }
        // A failure's box: no room for the maps, with the amounts told.
        {
            bool pictured = false;
            ZWDialogBoxRunner::set([&](ZWMessageBox &box) {
                picture(&box, QStringLiteral("update_no_room_%1.png").arg(code));
                pictured = true;
                return int(QDialog::Accepted);
            });
            ZWUpdatingDlg progress({job}, nullptr);
            emit lib->LibraryMessages(QStringLiteral("Not enough space on the unit: 3221225472 bytes needed, "
                                                     "1195376 bytes free"),
                                      ZWCtrlMgr::FailDeviceFull);
            QVERIFY(pictured);
        }
    }

    // The backup of two units, pictured while the first is done, and its
    // report; the mileage export's dates.
    void backupAndMileage_data() { languages(); }
    void backupAndMileage()
    {
        QFETCH(QString, code);
        QFETCH(int, language);
        apptest::mgr()->ChangeLanguage(language);
        const ZWUserProfile::DEVINFO demo = apptest::mgr()->GetDevList().value(0);
        QVERIFY(!demo.sDrv.isEmpty());
        ZWUserProfile::DEVINFO first = demo;
        first.sSn = kA;
        first.sModel = QStringLiteral("Roadster R500");
        ZWUserProfile::DEVINFO second = demo;
        second.sSn = kB;
        second.sModel = QStringLiteral("Roadster R700");
        second.nPid = 790; // a backup file of its own
        const QString backups = apptest::programDir() + QStringLiteral("/Backups");

        BackupProgressbar::setPauseMs(300);
        bool reported = false;
        ZWDialogBoxRunner::set([&](ZWMessageBox &box) {
            picture(&box, QStringLiteral("backup_report_%1.png").arg(code));
            reported = true;
            return int(QDialog::Accepted);
        });
        bool midRun = false;
        QPointer<BackupProgressbar> backup = new BackupProgressbar({first, second}, BackupProgressbar::BackupMode);
        connect(backup->findChild<QProgressBar *>(QStringLiteral("progressBar")), &QProgressBar::valueChanged, this,
                [&](int value) {
                    if (value == 1 && !midRun) {
                        midRun = true;
                        screens::save(backup, QStringLiteral("backup_progress_%1.png").arg(code));
                    }
                });
        backup->exec();
        backup->release();
        QTRY_VERIFY_WITH_TIMEOUT(backup.isNull(), 20000);
        BackupProgressbar::setPauseMs(1000);
        QVERIFY(midRun);
        QVERIFY(reported);
        QDir(backups).removeRecursively();

        // A restore without a backup: the report says so.
        reported = false;
        ZWDialogBoxRunner::set([&](ZWMessageBox &box) {
            picture(&box, QStringLiteral("restore_no_backup_%1.png").arg(code));
            reported = true;
            return int(QDialog::Accepted);
        });
        QPointer<BackupProgressbar> restore = new BackupProgressbar({first}, BackupProgressbar::RestoreMode);
        restore->exec();
        restore->release();
        QTRY_VERIFY_WITH_TIMEOUT(restore.isNull(), 20000);
        QVERIFY(reported);

        MileageExportDialog mileage(demo.sDrv + QStringLiteral("/logbook.db"));
        mileage.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->setDate(QDate(2012, 5, 3));
        mileage.findChild<QDateEdit *>(QStringLiteral("dateEdit_2"))->setDate(QDate(2012, 5, 31));
        picture(&mileage, QStringLiteral("mileage_export_%1.png").arg(code));

        // The export's answer, over the dialog that stays in sight (save
        // judges the placement); a From date after the To date is refused,
        // and that dialog stays.
        MileageExportDialog reversed(demo.sDrv + QStringLiteral("/logbook.db"));
        reversed.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->setDate(QDate(2012, 5, 31));
        reversed.findChild<QDateEdit *>(QStringLiteral("dateEdit_2"))->setDate(QDate(2012, 5, 3));
        for (MileageExportDialog *dialog : {&mileage, &reversed}) {
            const QString name = dialog == &mileage ? QStringLiteral("answer") : QStringLiteral("reversed");
            int answered = 0;
            ZWDialogBoxRunner::set([&](ZWMessageBox &box) -> int {
                box.show();
                if (screens::exposed(&box)) {
                    if (box.parentWidget() != dialog)
                        screens::faults() << QStringLiteral("the export's answer is not over its dialog");
                    screens::save(&box, QStringLiteral("mileage_%1_%2.png").arg(name, code));
                    ++answered;
                }
                box.hide();
                return int(QDialog::Accepted);
            });
            dialog->show();
            QVERIFY(screens::exposed(dialog));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnExport")), Qt::LeftButton);
            QCOMPARE(answered, 1);
            QCOMPARE(dialog->isVisible(), dialog == &reversed);
        }
    }

    // The address book's progress dialogs and share form, the picture
    // dialog and the scroll and link boxes.
    void addressBookAndKit_data() { languages(); }
    void addressBookAndKit()
    {
        QFETCH(QString, code);
        QFETCH(int, language);
        apptest::mgr()->ChangeLanguage(language);
        {
            SyncProgressbar sync(50, QCoreApplication::translate("SyncFlow", "Syncing."));
            sync.OnProgressRemain(50, 20);
            picture(&sync, QStringLiteral("sync_progress_%1.png").arg(code));
        }
        for (int kind : {int(ZWSharePOIForm::SharePOI), 1}) {
            ZWSharePOIForm share(nullptr, kind);
            share.setShareContent(QStringLiteral("Home"), QStringLiteral("1600 Pennsylvania Avenue NW"),
                                  QStringLiteral("Washington,DC 20500"));
            picture(&share, QStringLiteral("share_%1_%2.png").arg(kind == 1 ? QStringLiteral("category") : QStringLiteral("poi"), code));
        }
        {
            // The text the progress dialog shows after a software update.
            ZWPicDialog reset(nullptr, ZWUpdatingDlg::resetPictureText(QStringLiteral("Software (R500) Ver 5.20")));
            picture(&reset, QStringLiteral("picture_reset_%1.png").arg(code));
        }
        {
            QStringList names;
            for (int i = 1; i <= 30; ++i)
                names << QStringLiteral("Favourite place %1").arg(i);
            ZWMessageScrollBox invalid(nullptr, sample(0),
                                       names.join(QStringLiteral("<br>")), 0);
            picture(&invalid, QStringLiteral("scrollbox_%1.png").arg(code));
            ZWMessageScrollBox guide(nullptr, QString(), names.join(QStringLiteral("<br>")), 1);
            picture(&guide, QStringLiteral("scrollbox_guide_%1.png").arg(code));
        }
        {
            ZWMessageBoxLink link(nullptr, sample(0), 0);
            picture(&link, QStringLiteral("linkbox_%1.png").arg(code));
        }
    }

    // Every box type the program names, with its buttons in the language.
    void boxes_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("type");
        static const char *const codes[] = {"en-US", "fr-CA", "es-MX", "pt-BR"};
        for (int language = 0; language < 4; ++language)
            for (int type : {ZWMessageBox::INFO_TYPE, ZWMessageBox::RESULT_LIST_TYPE, ZWMessageBox::HELP_TYPE,
                             ZWMessageBox::NOTICE_TYPE, ZWMessageBox::DEVICE_HELP_TYPE, ZWMessageBox::RETRY_CONNECT_TYPE,
                             ZWMessageBox::CONFIRM_TYPE, ZWMessageBox::SHORT_NOTICE_TYPE, ZWMessageBox::YES_NO_TYPE,
                             ZWMessageBox::BACKUP_RESTORE_TYPE, ZWMessageBox::RETRY_TYPE, ZWMessageBox::UPDATE_REQUIRED_TYPE,
                             ZWMessageBox::WELCOME_TYPE, ZWMessageBox::WAIT_DEVICE_TYPE, ZWMessageBox::DISCONNECT_DEVICE_TYPE})
                QTest::addRow("%s type %d", codes[language], type) << language << QString::fromLatin1(codes[language]) << type;
    }
    void boxes()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        QFETCH(int, type);
        apptest::mgr()->ChangeLanguage(language);
        ZWMessageBox box(nullptr, sample(type), type);
        picture(&box, QStringLiteral("box_type%1_%2.png").arg(type, 2, 10, QLatin1Char('0')).arg(code));
    }

private:
    static void languages()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("en-US") << 0 << "en-US";
        QTest::newRow("fr-CA") << 1 << "fr-CA";
        QTest::newRow("es-MX") << 2 << "es-MX";
        QTest::newRow("pt-BR") << 3 << "pt-BR";
    }
};

ZW_TEST(DialogScreensTest)
#include "tst_dialogscreens.moc"
