// The backup and restore progress dialog over demo units: the report text
// per mode and unit, widget changes arriving on the GUI thread, Cancel in
// the first second, the dialog outliving its worker, the message box's
// backup button, the cause a failure names, and the pictures in en-US and
// fr-CA.
#include "BackupProgressbar.h"
#include "dialogstest.h"
#include "zwfaultyvolume.h"
#include "zwfilelimit.h"
#include "zwforeign.h"

#include <QApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <optional>

using namespace dialogstest;

namespace {
// A backup report's start. Reports are compared as exact text, so the number of times it occurs
// matters: the tests below expect it once where a single unit is reported, and twice in the row
// with one finished and one missing unit.
const QString kPrefix = QStringLiteral("<p align=center><font size=4><br><br><br>");
// A restore report's start: one blank line keeps it off the box's edge.
const QString kRestorePrefix = QStringLiteral("<p align=center><font size=4><br>");

// One unit's entry in a report. The model goes in as it stands, so a name with markup must be
// passed already escaped, as the first row of reports_data() does. The result is read as Latin-1,
// which is why the French rows spell their whole entry out instead of calling this.
QString line(const QString &model, const char *result)
{
    return model + QStringLiteral(" <br><br>") + QLatin1String(result) + QStringLiteral("<br><br>");
}

// What one run of the dialog showed.
struct Seen
{
    // The progress bar's values in the order they came; a full run over two units gives 1, 2.
    QList<int> values;
    bool allOnGuiThread = true;
    // Read while the report box is up. It keeps its starting value when no box came, so a test has
    // to check the number of boxes as well.
    bool cancelEnabledAtReport = true;
};

// Runs a dialog the way the message box does and waits until it is gone.
Seen runDialog(const QVector<ZWUserProfile::DEVINFO> &devices, int mode, Boxes *&boxesOut,
               std::function<void(BackupProgressbar *, int)> onValue = {})
{
    Seen seen;
    QPointer<BackupProgressbar> dialog;
    // Installed before the dialog exists, so a report box can't come up unrecorded. The pointer it
    // looks through is still null here and is set a few lines down. The look refers to this
    // function's locals, so no box may come up after the return. The caller owns the recorder and
    // must delete it.
    auto *boxes = new Boxes([&](ZWMessageBox &) {
        seen.cancelEnabledAtReport = dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->isEnabled();
    });
    boxesOut = boxes;
    dialog = new BackupProgressbar(devices, mode, nullptr);
    auto *bar = dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    // The bar is the context object, so the connection ends with the dialog and the references to
    // locals go with it. The value is stored before the hook runs: a hook that clicks Cancel at 1
    // still leaves that 1 in the list.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&, d = dialog.data()](int value) {
        seen.values << value;
        seen.allOnGuiThread = seen.allOnGuiThread && QThread::currentThread() == qApp->thread();
        if (onValue)
            onValue(d, value);
    });
    // Blocks until the dialog is closed. Giving the dialog up with release() comes after that, and
    // it may still live on for a while until its worker has returned.
    dialog->exec();
    dialog->release();
    // The wait keeps the event loop turning, which a deferred deletion needs, and the QPointer
    // turns null when the dialog is destroyed. Running out of time is just a warning here; what
    // was seen is still returned.
    if (!QTest::qWaitFor([&] { return dialog.isNull(); }, 20000))
        qWarning("the dialog was not released");
    return seen;
}
} // namespace

// Each test builds its own demo units, which also empties the Backups folder, and runs the real
// dialog with a recorder in place of its message boxes, so nothing waits for a user. The outcome
// is then read from the recorded text, the bar's values and the backup file on disk.
class TestBackupProgress : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and data row. Tests that need a longer pause
    // set it after this.
    void init() { BackupProgressbar::setPauseMs(10); }
    // Runs after a failed check too, so a pause of a minute set by one test doesn't carry over
    // into the next.
    void cleanup() { BackupProgressbar::setPauseMs(1000); }

    void reports_data()
    {
        // 0 is a backup, 1 a restore.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("units"); // model|ok ("gone" for a unit that is not there)
        // Makes a backup of the first unit before the run; the others stay without one.
        QTest::addColumn<bool>("backupFirst");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("cancelEnabled");

        // The model holds markup on purpose: the report is rich text, so the name must appear
        // escaped. With a single unit Cancel is disabled by the time the report comes up; the rows
        // with two units expect it enabled.
        QTest::newRow("one unit backed up")
            << 0 << QStringList{"Road<b>ster</b> & Co|ok"} << false
            << kPrefix + line(QStringLiteral("Road&lt;b&gt;ster&lt;/b&gt; &amp; Co"), "backup has been completed.")
            << false;
        QTest::newRow("two units, one gone")
            << 0 << QStringList{"Alpha|ok", "Beta|gone"} << false
            << kPrefix + kPrefix + line(QStringLiteral("Alpha"), "backup has been completed.")
                   + line(QStringLiteral("Beta"), "backup error. Your device was disconnected. Please connect it and "
                                                  "try again.")
            << true;
        // Beta is not connected either, but the report names the absent backup and not the lost
        // connection.
        QTest::newRow("restore two, one without a backup")
            << 1 << QStringList{"Alpha|ok", "Beta|gone"} << true
            << kRestorePrefix + line(QStringLiteral("Alpha"), "Restore has been completed.")
                   + line(QStringLiteral("Beta"), "Restore error. There is no backup of this device on this computer.")
            << true;
        // The unit is connected, and the Backups folder was emptied when the units were set up, so
        // there is nothing to restore.
        QTest::newRow("restore one without a backup")
            << 1 << QStringList{"Alpha|ok"} << false
            << kRestorePrefix + line(QStringLiteral("Alpha"), "Restore error. There is no backup of this device on this "
                                                              "computer.")
            << false;
    }

    void reports()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, units);
        QFETCH(bool, backupFirst);
        Units rig;
        QVector<ZWUserProfile::DEVINFO> devices;
        int n = 0;
        for (const QString &unit : units) {
            // "Alpha|ok" as the first unit becomes folder U0 with serial 0783AAAA0000, from which
            // add() takes the pid 783. "Beta|gone" as the second gets no folder, a fixed serial
            // and the pid 701.
            const QStringList f = unit.split(QLatin1Char('|'));
            devices << (f.at(1) == QLatin1String("ok")
                            ? rig.add(QStringLiteral("U%1").arg(n), QStringLiteral("0783AAAA000%1").arg(n), f.at(0))
                            : rig.missing(f.at(0), 700 + n));
            ++n;
        }
        if (backupFirst)
            QVERIFY(mgr()->BackupDevice(devices.at(0)));

        Boxes *boxes = nullptr;
        const Seen seen = runDialog(devices, mode, boxes);
        // Takes over the recorder that runDialog() left. Deleting it also uninstalls the runner,
        // even when a check below returns early.
        std::unique_ptr<Boxes> owned(boxes);
        // One box reports on all units together, however many there were.
        QCOMPARE(boxes->texts.size(), 1);
        QTEST(boxes->texts.value(0), "report");
        QCOMPARE(boxes->types.value(0), int(ZWMessageBox::SHORT_NOTICE_TYPE));
        QTEST(seen.cancelEnabledAtReport, "cancelEnabled");
        QList<int> values;
        // The bar moves one step per unit, failed ones included: Alpha backed up and Beta gone
        // still give 1, 2.
        for (int i = 1; i <= devices.size(); ++i)
            values << i;
        QCOMPARE(seen.values, values);
        QVERIFY(seen.allOnGuiThread);
        // The first unit is the connected one in each backup row, so its file must exist even
        // where the second unit failed.
        if (mode == 0)
            QVERIFY(QFileInfo(mgr()->backupPath(devices.at(0))).isFile());
    }

    // A failure names its cause in the report: a restore onto a unit that
    // refuses writes, onto a full unit (a file size limit stands in for
    // it), cut by pulling the unit out, from a damaged backup; a backup
    // onto a full computer. In English and in French.
    void causes_data()
    {
        QTest::addColumn<int>("mode");
        // The word that selects the set-up in causes(). "full" serves both modes, as the same
        // limit stops the unit's files in a restore and the archive in a backup.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("report");
        // The frame of the English restore rows. arg() fills %1 and leaves %B in the inserted text
        // alone, since that is not a numbered marker; causes() replaces it later.
        const QString restored = kRestorePrefix + QStringLiteral("Roadster R500 <br><br>Restore error. %1<br><br>");
        QTest::newRow("restore, read-only unit")
            << 1 << "read-only" << "en-US"
            << restored.arg("Your device is read-only: nothing can be written to it. Check that it is not "
                            "write-protected and try again.");
        QTest::newRow("restore, read-only unit, fr-CA")
            << 1 << "read-only" << "fr-CA"
            << kRestorePrefix
                   + QStringLiteral("Roadster R500 <br><br>Erreur de restauration. Votre appareil est en lecture seule : rien "
                              "ne peut y être écrit. Vérifiez qu'il n'est pas protégé en écriture et réessayez.<br><br>");
        QTest::newRow("restore, full unit") << 1 << "full" << "en-US"
                                            << restored.arg("There is not enough space on your device.");
        QTest::newRow("restore, unit pulled out")
            << 1 << "unplugged" << "en-US" << restored.arg("Your device was disconnected. Please connect it and try again.");
        QTest::newRow("restore, unit pulled out, fr-CA")
            << 1 << "unplugged" << "fr-CA"
            << kRestorePrefix
                   + QStringLiteral("Roadster R500 <br><br>Erreur de restauration. Votre appareil a été débranché. "
                              "Branchez-le et réessayez.<br><br>");
        QTest::newRow("restore, damaged backup")
            << 1 << "damaged" << "en-US"
            << restored.arg("The backup file on this computer is damaged and cannot be restored.");
        QTest::newRow("backup, full computer")
            << 0 << "full" << "en-US"
            << kPrefix + line(QStringLiteral("Roadster R500"), "backup error. There is not enough space on this "
                                                               "computer. Free some space and try again.");
        // %F is the Backups folder, %B the backup, as the report shows them.
        QTest::newRow("backup, Backups a link another user planted")
            << 0 << "backups link" << "en-US"
            << kPrefix + line(QStringLiteral("Roadster R500"), "backup error. %F is not a folder of yours alone (it is a "
                                                               "link, another user's folder or no folder): no backup "
                                                               "was written to it.");
        QTest::newRow("backup, Backups a link another user planted, fr-CA")
            << 0 << "backups link" << "fr-CA"
            << kPrefix
                   + QStringLiteral("Roadster R500 <br><br>erreur de sauvegarde. %F n'est pas un dossier qui n'appartient "
                                    "qu'à vous (c'est un lien, le dossier d'un autre utilisateur ou pas un dossier) : "
                                    "aucune sauvegarde n'y a été écrite.<br><br>");
        QTest::newRow("restore, another user's archive")
            << 1 << "foreign" << "en-US"
            << restored.arg("The backup %B is not a file of yours (it is a link, another user's file or no plain "
                            "file): it was not restored.");
        QTest::newRow("restore, an entry leading out of the unit")
            << 1 << "unsafe" << "en-US"
            << restored.arg("The backup file on this computer holds an entry that cannot be written safely onto the "
                            "device (a name leading outside it, a link, or a file where a folder must go): nothing "
                            "was restored.");
    }
    void causes()
    {
        QFETCH(int, mode);
        QFETCH(QString, fault);
        QFETCH(QString, language);
        Units rig;
        const ZWUserProfile::DEVINFO dev = rig.add(QStringLiteral("U"), QStringLiteral("0783AAAA0001"), "Roadster R500");
        // Settings and user files to back up and write back.
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(dev.sDrv));
        // The path is known before a backup exists, so the folder can be replaced by a link ahead
        // of the first backup.
        const QString backup = mgr()->backupPath(dev);
        const QString folder = QFileInfo(backup).path();
        QTemporaryDir theirs;
        // Runs on each way out. remove() deletes a planted link but not a real folder, so it
        // changes nothing in the other rows. It is declared after the units and the link's target,
        // so the link is gone before either of them cleans up its folders.
        const auto unplant = qScopeGuard([folder] {
            QFile::remove(folder);
            zwOwnerSeam = nullptr;
        });
        // Must come before any backup: the link can't be made once a real folder has that name.
        // The units' set-up has removed the old one.
        if (fault == QLatin1String("backups link"))
            QVERIFY(QFile::link(theirs.path(), folder));
        // A restore needs a good backup first, so it is made here, before the fault is applied to
        // it or to the unit.
        if (mode == BackupProgressbar::RestoreMode) {
            QVERIFY(mgr()->BackupDevice(dev));
            if (fault == QLatin1String("foreign")) {
                zwtest::giveToAnother(backup);
            } else if (fault == QLatin1String("unsafe")) {
                QProcess python;
                // Appends an entry to the archive and keeps the ones already there. Its name,
                // ../outside.txt, would land beside the unit's folder instead of inside it.
                python.start(QStringLiteral("python3"),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                                             "    z.writestr('../outside.txt', 'x')\n"),
                              backup});
                // The wait also fails when python3 could not be started, so this row needs it on
                // the machine.
                QVERIFY(python.waitForFinished(30000) && python.exitCode() == 0);
            }
            if (fault == QLatin1String("damaged")) {
                // Flips bits in every 97th byte from 64 on and stops 200 bytes before the end,
                // where a zip keeps its end record. In a file of 1000 bytes that changes eight
                // bytes, at 64, 161 and so on up to 743. A file of 264 bytes or less would stay as
                // it was.
                QByteArray bytes = zwReadFile(backup);
                // The entries' data overwritten; their headers stay.
                for (qsizetype i = 64; i < bytes.size() - 200; i += 97)
                    bytes[i] = char(bytes.at(i) ^ 0x5a);
                QVERIFY(zwWriteFile(backup, bytes));
            }
        }
        // Taken after the archive was tampered with, so the check at the end asks whether the run
        // itself changed it. In the backup rows no backup has been made at this point.
        const QByteArray before = zwReadFile(backup);
        // Writes the language setting before the file size limit starts, and puts the old one back
        // after the limit has been lifted.
        const Language shown(language);
        // Filled in for two of the faults and empty otherwise. Declared after the units, it is
        // gone before their folder is removed.
        std::optional<zwtest::FaultyVolume> volume;
        if (fault == QLatin1String("read-only"))
            volume.emplace(dev.sDrv, zwtest::FaultyVolume::ReadOnly);
        else if (fault == QLatin1String("unplugged"))
            volume.emplace(dev.sDrv, zwtest::FaultyVolume::Unplugged, QString());
        // No file of the process grows past a few hundred bytes meanwhile:
        // the unit's files in a restore, the archive in a backup.
        std::optional<zwtest::FileLimit> limit;
        if (fault == QLatin1String("full")) {
            // Set after the preparing backup, which would not fit under 256 bytes either.
            limit.emplace(256);
            QVERIFY(limit->isSet());
        }
        Boxes *boxes = nullptr;
        runDialog({dev}, mode, boxes);
        // Lifted before the checks, because the limit holds for the whole process and could stop
        // the test's own writes as well.
        limit.reset();
        std::unique_ptr<Boxes> owned(boxes);
        QCOMPARE(boxes->texts.size(), 1);
        QFETCH(QString, report);
        // Rows without the markers pass through unchanged. The real paths are put in here because
        // they are not known when the rows are built.
        QCOMPARE(boxes->texts.value(0), report.replace(QStringLiteral("%F"), folder).replace(QStringLiteral("%B"), backup));
        // Shows that the pull really happened during the restore.
        if (fault == QLatin1String("unplugged"))
            QVERIFY(volume->unplugged());
        // A failed backup leaves the one before in place.
        QCOMPARE(zwReadFile(backup), before);
    }

    // Cancel in the first second with one unit: the error line at once, no
    // backup, and the dialog freed only after its worker returned.
    void cancelInTheFirstSecond()
    {
        // Only the click ends the first pause (a minute at most).
        BackupProgressbar::setPauseMs(60000);
        Units rig;
        const ZWUserProfile::DEVINFO dev = rig.add(QStringLiteral("U"), QStringLiteral("0783AAAA0001"), "Alpha");
        QPointer<BackupProgressbar> dialog = new BackupProgressbar({dev}, 0, nullptr);
        Boxes boxes;
        // A timer of zero fires once exec() has its event loop running, so the click reaches an
        // open dialog.
        QTimer::singleShot(0, dialog, [&] {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        dialog->exec();
        dialog->release();
        // Ten seconds is far less than the pause of a minute, so the dialog can go in time just
        // because Cancel ended the pause.
        QVERIFY(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
        // This report is the bare line: no opening markup and no cause after "backup error."
        QCOMPARE(boxes.texts, QStringList{line(QStringLiteral("Alpha"), "backup error.")});
        QVERIFY(!QFileInfo::exists(mgr()->backupPath(dev)));
    }

    // With several units Cancel takes effect between units; the report
    // lists what was done. The pause after the first unit outlasts any
    // delay of the GUI thread, so the click lands in it; Cancel ends it.
    void cancelBetweenUnits()
    {
        BackupProgressbar::setPauseMs(10, 60000);
        Units rig;
        const QVector<ZWUserProfile::DEVINFO> devices{
            rig.add(QStringLiteral("A"), QStringLiteral("0783AAAA0001"), "Alpha"),
            rig.add(QStringLiteral("B"), QStringLiteral("0790BBBB0002"), "Beta")};
        Boxes *boxes = nullptr;
        // The bar reaches 1 when Alpha is done, so the click falls into the long pause before
        // Beta.
        const Seen seen = runDialog(devices, 0, boxes, [](BackupProgressbar *d, int value) {
            if (value == 1)
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        std::unique_ptr<Boxes> owned(boxes);
        // Beta was not started and is left out of the report altogether, not listed as failed.
        QCOMPARE(boxes->texts, QStringList{kPrefix + line(QStringLiteral("Alpha"), "backup has been completed.")});
        QCOMPARE(seen.values, QList<int>{1});
        QVERIFY(!QFileInfo::exists(mgr()->backupPath(devices.at(1))));
    }

    // Destroyed with its parent while the worker runs (in its long first
    // pause, or on its way there): it waits for it.
    void destroyedWithItsParent()
    {
        BackupProgressbar::setPauseMs(60000);
        Units rig;
        Boxes boxes;
        auto *parent = new QWidget;
        QPointer<BackupProgressbar> dialog =
            new BackupProgressbar({rig.add(QStringLiteral("U"), QStringLiteral("0783AAAA0001"), "Alpha")}, 0, parent);
        // The dialog was built but never executed. As a child it is destroyed along with the
        // parent, so its destructor is what meets the running worker.
        delete parent;
        QVERIFY(dialog.isNull());
        // Delivers whatever was still queued when the worker ended; a report coming out of that
        // would show up in the recorder.
        QCoreApplication::processEvents();
        QVERIFY(boxes.texts.isEmpty());
    }

    // The message box's "Backup Data" button runs the dialog for the
    // connected units.
    void messageBoxRunsTheBackup()
    {
        Units rig;
        const ZWUserProfile::DEVINFO dev = rig.add(QStringLiteral("U"), QStringLiteral("0783AAAA0001"), "Alpha");
        // The program's own list is kept and put back before the checks, as is the empty backup
        // runner, so a failed check can't leave this test's unit or runner to later tests.
        const QVector<ZWUserProfile::DEVINFO> before = mgr()->GetDevList();
        mgr()->SetDevList({dev});
        BackupProgressbar::installAsBackupRunner();
        Boxes boxes;
        ZWMessageBox box(nullptr, QStringLiteral("Backup?"), ZWMessageBox::BACKUP_RESTORE_TYPE);
        // The box itself is never executed; the click alone starts the backup. It returns after
        // the progress dialog has run, which is why the report can be checked below without
        // waiting.
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("btnBackup")), Qt::LeftButton);
        ZWMessageBox::setBackupRunner({});
        mgr()->SetDevList(before);
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.texts, QStringList{kPrefix + line(QStringLiteral("Alpha"), "backup has been completed.")});
        QVERIFY(QFileInfo(mgr()->backupPath(dev)).isFile());
        // The released dialog goes.
        const auto dialogs = [] {
            // The runner creates the dialog itself and the test has no pointer to it, so it counts
            // the dialogs among all living widgets, hidden ones included.
            int count = 0;
            for (QWidget *widget : QApplication::allWidgets())
                count += qobject_cast<BackupProgressbar *>(widget) != nullptr;
            return count;
        };
        // Tries again while events are handled, as a released dialog can outlast the click until
        // its worker has returned.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs(), 0, 20000);
    }

    void pictures_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("title");
        // The space at the end belongs to the label's text and is compared too.
        QTest::newRow("en-US") << false << "Backing up data. ";
        QTest::newRow("fr-CA") << true << QString::fromUtf8("Sauvegarde des données. ");
    }

    // Mid-run (one of two done) and the report.
    void pictures()
    {
        QFETCH(bool, french);
        // Installed before the dialog is built, and null in the English row, which needs no
        // catalogue. Declared first, it is taken down last.
        std::unique_ptr<French> fr(french ? new French : nullptr);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        BackupProgressbar::setPauseMs(300);
        Units rig;
        const QVector<ZWUserProfile::DEVINFO> devices{
            rig.add(QStringLiteral("A"), QStringLiteral("0783AAAA0001"), "Roadster R500"),
            rig.add(QStringLiteral("B"), QStringLiteral("0790BBBB0002"), "Roadster R700")};
        QString title;
        QImage midRun;
        QImage report;
        QPointer<BackupProgressbar> dialog = new BackupProgressbar(devices, 0, nullptr);
        // The recorder accepts a box without showing it, so the look shows it before the picture
        // is taken. The image is read back from the saved file, so a null report means the file
        // was not written or can't be read.
        Boxes boxes([&](ZWMessageBox &box) {
            box.show();
            report = QImage(screenshot(&box, QStringLiteral("backup-report-%1.png").arg(tag)));
        });
        connect(dialog->findChild<QProgressBar *>(QStringLiteral("progressBar")), &QProgressBar::valueChanged, this,
                [&](int value) {
                    // With two units, 1 is the state halfway through. The title and picture are
                    // taken inside the slot, before the GUI thread can go on to the next change.
                    if (value != 1)
                        return;
                    title = dialog->findChild<QLabel *>(QStringLiteral("label_3"))->text();
                    midRun = QImage(screenshot(dialog, QStringLiteral("backup-progress-%1.png").arg(tag)));
                });
        dialog->exec();
        dialog->release();
        QVERIFY(QTest::qWaitFor([&] { return dialog.isNull(); }, 20000));
        QTEST(title, "title");
        QCOMPARE(midRun.size(), QSize(500, 230));
        QVERIFY(!report.isNull());
        // The second unit's name shows that the run went on to the end after the picture was
        // taken.
        QVERIFY(boxes.texts.value(0).contains(QLatin1String("Roadster R700")));
    }
};

ZW_TEST(TestBackupProgress)
#include "tst_backupprogress.moc"
