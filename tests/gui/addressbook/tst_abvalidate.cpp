// The page's validation of its addresses against the stand-in geocoder: what
// each way the geocoder answers leaves in the rows (read with the sqlite3
// shell) and tells the user; an empty book; a book with nothing to
// validate; Cancel in the middle of a run; the worker's own connection and
// the end of its thread; names shown as typed; the threaded search passes;
// and pictures of the progress dialog and of the list of failed addresses.
#include "zwtest.h"

#include "commandtest.h"

#include "ProgressSearchPOIThread.h"
#include "ProgressValidateThread.h"
#include "SyncProgressbar.h"
#include "ui_updatingPOIDialog.h"

#include <QPointer>
#include <QThread>

#include <atomic>

using namespace commandtest;
using pagetest::PageFixture;

namespace {

// Alpha (with a copy on the unit), Beta and Delta await validation; Gamma
// is validated; another Beta row on the unit, of the same name and first
// street line, is validated too.
QByteArray book()
{
    return bookRow(QStringLiteral("1;1;Alpha;1 Main St;Irvine;1")) + bookRow(QStringLiteral("1;@;Alpha;1 Main St;Irvine;1"))
           + bookRow(QStringLiteral("2;1;Beta;2 Oak Ave;Tustin;1"))
           + bookRow(QStringLiteral("3;1;Gamma;3 Elm Rd;Orange;0"), QStringLiteral("33.3"), QStringLiteral("-117.3"),
                     QStringLiteral("g"))
           + bookRow(QStringLiteral("4;1;Delta;4 Pine Ct;Irvine;1"))
           + bookRow(QStringLiteral("5;@;Beta;2 Oak Ave;Tustin;0"));
}

const QString kGamma = QStringLiteral("3|1|Gamma|0|33.3|-117.3|g");

QString pending(const QString &id, const QString &sn, const QString &name)
{
    return unplaced(id, sn, name, QStringLiteral("1"));
}
QString failed(const QString &id, const QString &sn, const QString &name)
{
    return unplaced(id, sn, name, QStringLiteral("-1"));
}

QString progressOf(const QSignalSpy &spy)
{
    return synctest::progressText(spy);
}

const char *const kValidateInternetText =
    "Unable to validate addresses. Please check your internet connection and try again.";
const char *const kValidateServiceText = "A server error has prevented your newly added address(es) from syncing/validating "
                                 "at this time.\nPlease try again in 24 hours.";

} // namespace

class ValidateTest : public QObject
{
    Q_OBJECT

private:
    synctest::Geocoder m_geo;

private slots:
    void initTestCase() { QVERIFY2(m_geo.start(), qPrintable(m_geo.errorString())); }

    void cleanup() { ZWDBProxy::removeDatabase(synctest::kConnection); }

    // Each way the geocoder answers: the rows afterwards, the progress, the
    // message (type|text|parent, or the listed names) and the Validate
    // button.
    void outcomes_data()
    {
        QTest::addColumn<QString>("probes");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("validateEnabled");

        const QString busyBox = QStringLiteral("2|Server is busy. Please try again.|window");
        QTest::newRow("found") << "match" << QStringList{"found"}
                               << QStringList{validated("1", "1", "Alpha"), validated("1", "@", "Alpha"),
                                              validated("2", "1", "Beta"), kGamma, validated("4", "1", "Delta"),
                                              unplaced("5", "@", "Beta", "0")}
                               << "3/1 3/2 3/3" << "0|All addresses have been validated.|window" << "" << false;
        // A row not found marks every row of its name and first line.
        QTest::newRow("not found") << "match" << QStringList{"none"}
                                   << QStringList{failed("1", "1", "Alpha"), failed("1", "@", "Alpha"),
                                                  failed("2", "1", "Beta"), kGamma, failed("4", "1", "Delta"),
                                                  failed("5", "@", "Beta")}
                                   << "3/1 3/2 3/3" << "" << "Alpha\nBeta\nDelta\n" << false;
        QTest::newRow("first not found") << "match" << QStringList{"none", "found"}
                                         << QStringList{failed("1", "1", "Alpha"), failed("1", "@", "Alpha"),
                                                        validated("2", "1", "Beta"), kGamma,
                                                        validated("4", "1", "Delta"), unplaced("5", "@", "Beta", "0")}
                                         << "3/1 3/2 3/3" << "" << "Alpha\n" << false;
        const QStringList untouched{pending("1", "1", "Alpha"), pending("1", "@", "Alpha"), pending("2", "1", "Beta"),
                                    kGamma, pending("4", "1", "Delta"), unplaced("5", "@", "Beta", "0")};
        QTest::newRow("service down") << "noservice" << QStringList{} << untouched << ""
                                      << QStringLiteral("2|%1|window").arg(QLatin1String(kValidateServiceText)) << "" << true;
        QTest::newRow("internet down") << "nointernet" << QStringList{} << untouched << ""
                                       << QStringLiteral("2|%1|window").arg(QLatin1String(kValidateInternetText)) << ""
                                       << true;
        QTest::newRow("busy") << "match" << QStringList{"late"} << untouched << "" << busyBox << "" << true;
        QTest::newRow("busy at the second row")
            << "match" << QStringList{"found", "late"}
            << QStringList{validated("1", "1", "Alpha"), validated("1", "@", "Alpha"), pending("2", "1", "Beta"), kGamma,
                           pending("4", "1", "Delta"), unplaced("5", "@", "Beta", "0")}
            << "3/1" << busyBox << "" << true;
        // The first row fails before the geocoder gets busy: the busy
        // message comes first and the list is not shown.
        QTest::newRow("not found, then busy")
            << "match" << QStringList{"none", "late"}
            << QStringList{failed("1", "1", "Alpha"), failed("1", "@", "Alpha"), pending("2", "1", "Beta"), kGamma,
                           pending("4", "1", "Delta"), unplaced("5", "@", "Beta", "0")}
            << "3/1" << busyBox << "" << true;
    }
    void outcomes()
    {
        QFETCH(QString, probes);
        QFETCH(QStringList, replies);
        QFETCH(QStringList, rows);
        QFETCH(QString, progress);
        QFETCH(QString, box);
        QFETCH(QString, listed);
        QFETCH(bool, validateEnabled);
        QVERIFY(pagetest::makeBook(book()));
        QVERIFY(answer(m_geo, probes, replies));
        ShortGeocoderWait wait;
        PageFixture f;
        ScrollBoxes lists;
        lists.install(f.page);
        QSignalSpy spy(f.page, &ZWAddressBookWidget::Processing);
        QString dialogTitle;
        QObject::connect(f.page, &ZWAddressBookWidget::Processing, f.page, [&] {
            if (SyncProgressbar *dialog = f.page->validateProgressDialog())
                dialogTitle = dialog->ui->label_3->text();
        });

        f.page->onValidate();

        QCOMPARE(commandtest::rows(), rows);
        QCOMPARE(progressOf(spy), progress);
        if (!progress.isEmpty())
            QCOMPARE(dialogTitle, QStringLiteral("Validating addresses."));
        QStringList boxes;
        for (const pagetest::Shown::Box &b : std::as_const(f.shown.boxes))
            boxes << describeBox(b, f);
        QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(lists.boxes.size(), listed.isEmpty() ? 0 : 1);
        if (!listed.isEmpty()) {
            QCOMPARE(lists.boxes.first().body, listed);
            QVERIFY(lists.boxes.first().heading.startsWith(
                QLatin1String("The address(es) listed below appear to be invalid.")));
            QCOMPARE(lists.boxes.first().parent, f.window.get());
        }
        QCOMPARE(f.button("btnValidate1")->isEnabled(), validateEnabled);
        QVERIFY(!f.page->validateProgressDialog());
        QVERIFY(!f.page->validateThread());
        QVERIFY(f.page->findChildren<SyncProgressbar *>().isEmpty());
    }

    void emptyBookOpensNothing()
    {
        QVERIFY(pagetest::makeBook(QByteArray()));
        QVERIFY(answer(m_geo, QStringLiteral("match"), {}));
        PageFixture f;
        bool dialogSeen = false;
        QObject::connect(f.page, &ZWAddressBookWidget::Processing, f.page, [&] { dialogSeen = true; });
        pagetest::ShownProgress shown;
        f.page->onValidate();
        QVERIFY(!dialogSeen);
        QCOMPARE(shown.counts, QStringList());
        QVERIFY(!f.page->validateThread());
        QVERIFY(f.shown.boxes.isEmpty());
        QCOMPARE(m_geo.findRequests(), 0);
    }

    // The dialog opens with a count of 0, closes by itself, and the
    // closing message follows.
    void nothingToValidate()
    {
        QVERIFY(pagetest::makeBook(bookRow(QStringLiteral("3;1;Gamma;3 Elm Rd;Orange;0"))));
        QVERIFY(answer(m_geo, QStringLiteral("match"), {}));
        PageFixture f;
        pagetest::ShownProgress shown;
        f.page->onValidate();
        QCOMPARE(shown.counts, QStringList({QStringLiteral("(0/0)")}));
        QVERIFY(!f.page->validateProgressDialog());
        QVERIFY(f.page->findChildren<SyncProgressbar *>().isEmpty());
        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(describeBox(f.shown.boxes.first(), f), QStringLiteral("0|All addresses have been validated.|window"));
        QCOMPARE(m_geo.findRequests(), 0);
    }

    // Cancel after the first row: the rest keep needValidate 1 and, with
    // nothing failed, nothing is said. The worker works on its own thread
    // and connection; its thread object goes only after run() returned.
    void cancelMidRun()
    {
        QVERIFY(pagetest::makeBook(book()));
        QVERIFY(answer(m_geo, QStringLiteral("match"), {QStringLiteral("found")}));
        PageFixture f;
        std::atomic<quintptr> worker{0};
        std::atomic<bool> ownConnection{false};
        std::atomic<bool> runReturned{false};
        bool deletedAfterRun = false;
        bool threadGone = false;
        QString counted;
        QObject gui;
        QObject::connect(
            f.page, &ZWAddressBookWidget::Processing, f.page,
            [&] {
                worker = quintptr(QThread::currentThreadId());
                ownConnection = QSqlDatabase::contains(QStringLiteral("%1#thread-%2")
                                                           .arg(synctest::kConnection)
                                                           .arg(quintptr(QThread::currentThreadId()), 0, 16));
            },
            Qt::DirectConnection);
        // The worker holds after its first row until Cancel is down.
        HoldWorker hold(1, [&] {
            SyncProgressbar *dialog = f.page->validateProgressDialog();
            ProgressValidateThread *thread = f.page->validateThread();
            QVERIFY(dialog && thread);
            counted = dialog->ui->perLabel->text();
            QObject::connect(thread, &QThread::finished, thread, [&] { runReturned = true; }, Qt::DirectConnection);
            QObject::connect(thread, &QObject::destroyed, &gui, [&] {
                deletedAfterRun = runReturned;
                threadGone = true;
            });
            QTest::mouseClick(dialog->ui->btnCancel, Qt::LeftButton);
            // Cancel ends the dialog at once.
            QVERIFY(!f.page->validateProgressDialog());
            QVERIFY(!dialog->isVisible());
        });

        f.page->onValidate();

        QVERIFY(worker != 0);
        QVERIFY(worker != quintptr(QThread::currentThreadId()));
        QVERIFY(ownConnection);
        QCOMPARE(counted, QStringLiteral("(1/3)"));
        QVERIFY(threadGone);
        QVERIFY(deletedAfterRun);
        QCOMPARE(commandtest::rows(),
                 QStringList({validated("1", "1", "Alpha"), validated("1", "@", "Alpha"), pending("2", "1", "Beta"),
                              kGamma, pending("4", "1", "Delta"), unplaced("5", "@", "Beta", "0")}));
        QCOMPARE(m_geo.findRequests(), 1);
        QVERIFY(f.shown.boxes.isEmpty());
        QVERIFY(f.button("btnValidate1")->isEnabled());
        QVERIFY(!f.page->validateThread());
        QTRY_VERIFY(f.page->findChildren<SyncProgressbar *>().isEmpty());
        // The GUI thread's own connection was never used by the worker: its
        // clone is gone with the thread.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("%1#thread-%2")
                                            .arg(synctest::kConnection)
                                            .arg(quintptr(worker.load()), 0, 16)));
    }

    // The names the user gave reach the list as typed, never as markup.
    void namesShowAsTyped()
    {
        QVERIFY(pagetest::makeBook(bookRow(QStringLiteral("1;1;<b>Bob</b> & Co;1 Main St;Irvine;1"))));
        QVERIFY(answer(m_geo, QStringLiteral("match"), {QStringLiteral("none")}));
        PageFixture f;
        ScrollBoxes lists;
        lists.install(f.page);
        f.page->onValidate();
        QCOMPARE(lists.boxes.size(), 1);
        QCOMPARE(lists.boxes.first().body, QStringLiteral("<b>Bob</b> & Co\n"));
        QCOMPARE(f.page->validateFailedNames(), QList<QString>{QStringLiteral("<b>Bob</b> & Co")});
    }

    // The threaded passes run the tree's search on the GUI thread behind
    // their dialog, which the tree gets for its progress; an empty text or
    // the placeholder opens nothing.
    void searchPasses_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("current");
        QTest::newRow("first pass") << true << "Mom" << "re-sorting all POIs" << "Mom";
        QTest::newRow("first pass, empty") << true << "" << "" << "";
        QTest::newRow("first pass, placeholder") << true << "Search Address..." << "" << "";
        QTest::newRow("later pass") << false << "Dad" << "Search  -progressing" << "Dad";
    }
    void searchPasses()
    {
        QFETCH(bool, first);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, current);
        QVERIFY(pagetest::makeBook());
        PageFixture f;
        QString seenTitle;
        bool buttonsHidden = false;
        bool handedToTree = false;
        bool onGuiThread = false;
        QPointer<QThread> worker;
        bool workerSeen = false;
        QObject::connect(f.tree(), &ZWTreeWidget::currentItemChanged, f.page, [&] {
            onGuiThread = QThread::currentThread() == f.page->thread();
            if (SyncProgressbar *dialog = f.page->searchProgressDialog()) {
                worker = f.page->searchThread();
                workerSeen = !worker.isNull();
                seenTitle = dialog->ui->label_3->text();
                buttonsHidden = dialog->ui->btnCancel->isHidden() && dialog->ui->label_2->isHidden()
                                && dialog->ui->label->text().isEmpty();
                handedToTree = f.tree()->searchProgress() == dialog;
            }
        });
        f.tree()->setCurrentItem(QModelIndex());
        pagetest::ShownProgress shown;
        if (first) {
            f.page->SearchFirst_procressBar(text);
        } else {
            f.page->searchBox()->setEditText(text);
            f.tree()->setCurrentItem(QModelIndex());
            seenTitle.clear();
            f.page->Search_procressBar(QStringLiteral("not this"));
        }
        QCOMPARE(seenTitle, title);
        QCOMPARE(treeitems::text(f.tree()->currentItem()), current);
        if (!title.isEmpty()) {
            QVERIFY(buttonsHidden);
            QVERIFY(handedToTree);
            QVERIFY(onGuiThread);
            QCOMPARE(shown.counts, QStringList({QStringLiteral("(0/100)")}));
            // The worker is gone with its dialog.
            QVERIFY(workerSeen);
            QVERIFY(worker.isNull());
            QVERIFY(!f.page->searchThread());
        } else {
            QCOMPARE(shown.counts, QStringList());
        }
        QVERIFY(!f.page->searchProgressDialog());
        QVERIFY(!f.tree()->searchProgress());
        QVERIFY(f.page->findChildren<SyncProgressbar *>().isEmpty());
    }

    // The progress dialog after the first of three rows, and the list of
    // failed addresses, in <build>/screenshots/addressbook.
    void pictures()
    {
        QVERIFY(pagetest::makeBook(book() + bookRow(QStringLiteral("6;1;Corner Café & Bar;9 Bay St;Irvine;1"))));
        QVERIFY(answer(m_geo, QStringLiteral("match"), {QStringLiteral("found"), QStringLiteral("none")}));
        pagetest::ProgramLook look;
        PageFixture f;
        ScrollBoxes lists;
        lists.install(f.page);
        QImage progress;
        QImage list;
        HoldWorker hold(1, [&] { progress = f.page->validateProgressDialog()->grab().toImage(); });
        lists.look = [&](ZWMessageScrollBox &box) { list = box.grab().toImage(); };
        f.page->onValidate();
        QVERIFY(!progress.isNull());
        QVERIFY(!list.isNull());
        QCOMPARE(progress.size(), QSize(550, 300));
        QVERIFY(progress.save(pagetest::screenshotDir() + QStringLiteral("/validate_progress_en-US.png")));
        QVERIFY(list.save(pagetest::screenshotDir() + QStringLiteral("/validate_failed_en-US.png")));
        QCOMPARE(lists.boxes.first().body, QStringLiteral("Beta\nDelta\nCorner Café & Bar\n"));
    }
};

ZW_TEST(ValidateTest)
#include "tst_abvalidate.moc"
