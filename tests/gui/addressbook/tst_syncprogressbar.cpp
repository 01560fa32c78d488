// The progress dialog: its fixed size and form, the percent rule, calls
// from other threads, a total of 0, refused Escape and close requests, the
// deletion that ends its modal loop, and a picture of it.
#include "zwtest.h"

#include "SyncProgressbar.h"
#include "ZWCtrlMgr.h"
#include "ui_updatingPOIDialog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <memory>

// Drives a modal progress dialog from the GUI thread and reads the result back from its child
// widgets. The slots share no fields: each builds its own dialog, hands it a total and a text, and
// most then send (total, current) pairs through OnProgressRemain. From a pair come a count text,
// which follows every call, and a bar value, which follows percentShown and may lag behind while
// calls come quickly. Checks made directly after a call rely on an immediate update, while
// QTRY_COMPARE runs the event loop for updates that arrive later.
class SyncProgressbarTest : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        SyncProgressbar dialog(50, QStringLiteral("Syncing."));
        QCOMPARE(dialog.size(), QSize(550, 300));
        QCOMPARE(dialog.minimumSize(), QSize(550, 300));
        QCOMPARE(dialog.maximumSize(), QSize(550, 300));
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
        // The flag is held by the manager, not by the dialog, so it is read while the dialog is
        // still alive.
        QVERIFY(ZWCtrlMgr::getInstance()->GetSubWidgetStatus());

        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
        QVERIFY(bar);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
        QVERIFY(!bar->isTextVisible());
        QCOMPARE(bar->maximumHeight(), 12);

        auto *count = dialog.findChild<QLabel *>(QStringLiteral("perLabel"));
        auto *updating = dialog.findChild<QLabel *>(QStringLiteral("label_2"));
        QVERIFY(count && updating);
        QCOMPARE(count->text(), QStringLiteral("(0/50)"));
        // isHidden() is true only for a widget hidden explicitly; a child that merely waits for
        // its unshown dialog would fail here.
        QVERIFY(count->isHidden());
        QVERIFY(updating->isHidden());
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_3"))->text(), QStringLiteral("Syncing."));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(),
                 QStringLiteral("Warning: Please do not disconnect the device while syncing."));
        auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(cancel->focusPolicy(), Qt::NoFocus);
        QVERIFY(cancel->font().bold());
        QCOMPARE(dialog.ui->label_3->font().family(), QStringLiteral("Arial"));
        QCOMPARE(dialog.ui->label_3->font().pointSize(), 14);
        QCOMPARE(dialog.ui->label_3->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(dialog.ui->label_3->palette().color(QPalette::Disabled, QPalette::WindowText),
                 QColor(118, 116, 108));
    }

    void percent_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("shown");
        // Percentages below 3 are shown as 0: 1 * 100 / 50 is 2, so the bar stays empty, while the
        // 3 of the row for 100 passes.
        QTest::newRow("1 of 50 is 2 %, shown as 0") << 50 << 1 << 0;
        QTest::newRow("2 of 50 is 4 %") << 50 << 2 << 4;
        QTest::newRow("fraction dropped") << 3 << 2 << 66;
        QTest::newRow("3 of 100 is the first shown") << 100 << 3 << 3;
        QTest::newRow("the total") << 50 << 50 << 100;
        // 3 * 100 / 2 would be 150; the result is capped at 100.
        QTest::newRow("past the total") << 2 << 3 << 100;
        QTest::newRow("none yet") << 7 << 0 << 0;
        // 1999999999 * 100 does not fit in a 32-bit int, so the product needs a wider type; 99.99
        // and more is still cut to 99.
        QTest::newRow("no overflow") << 2000000000 << 1999999999 << 99;
        QTest::newRow("total 0") << 0 << 1 << 0;
        QTest::newRow("negative total") << -5 << 3 << 0;
    }
    void percent()
    {
        QFETCH(int, total);
        QFETCH(int, current);
        QFETCH(int, shown);
        QCOMPARE(SyncProgressbar::percentShown(total, current), shown);

        SyncProgressbar dialog(total, QStringLiteral("t"));
        dialog.OnProgressRemain(total, current);
        QCOMPARE(dialog.ui->progressBar->value(), shown);
        // The count is not capped as the bar is: 3 of 2 reads "(3/2)" beside a bar at 100.
        QCOMPARE(dialog.ui->perLabel->text(), QStringLiteral("(%1/%2)").arg(current).arg(total));
        QVERIFY(dialog.ui->perLabel->isHidden());
        QVERIFY(dialog.ui->label_2->isHidden());
    }

    void zeroTotalOnlyFillsTheCount()
    {
        SyncProgressbar dialog(0, QStringLiteral("Syncing."));
        QCOMPARE(dialog.ui->perLabel->text(), QStringLiteral("(0/0)"));
        QCOMPARE(dialog.ui->progressBar->value(), 0);
    }

    // A long run's calls come faster than a few repaints a second: the
    // first and the last show at once, those between once the repaint
    // interval has passed, with the latest values.
    void fewRepaintsASecond()
    {
        SyncProgressbar dialog(200, QStringLiteral("Syncing."));
        QElapsedTimer clock;
        clock.start();
        dialog.OnProgressRemain(200, 20);
        QCOMPARE(dialog.ui->progressBar->value(), 10);
        dialog.OnProgressRemain(200, 40);
        dialog.OnProgressRemain(200, 60);
        // The text already holds the third call's count; only the bar waits for the interval.
        QCOMPARE(dialog.ui->perLabel->text(), QStringLiteral("(60/200)"));
        // On a slow machine the interval may be over by now and the bar may have moved on, so the
        // old value is checked only within it.
        if (clock.elapsed() < SyncProgressbar::kRepaintMs)
            QCOMPARE(dialog.ui->progressBar->value(), 10);
        // 60 of 200 is 30: the deferred update takes the latest call, and the 20 of the second
        // call is passed over.
        QTRY_COMPARE(dialog.ui->progressBar->value(), 30);
        dialog.OnProgressRemain(200, 80);
        // No event loop runs between this call and the check, so reaching the total has to update
        // the bar at once, even right after another call.
        dialog.OnProgressRemain(200, 200);
        QCOMPARE(dialog.ui->progressBar->value(), 100);
        QCOMPARE(dialog.ui->perLabel->text(), QStringLiteral("(200/200)"));
    }

    // A call from a worker does not touch the widgets there; the same call
    // arrives on the GUI thread.
    void callsFromAnotherThread()
    {
        // Declared before the worker, which holds a reference to it, so that it is destroyed after
        // the thread object.
        SyncProgressbar dialog(40, QStringLiteral("Search  -progressing"));
        std::unique_ptr<QThread> worker(QThread::create([&dialog] {
            for (int i = 1; i <= 40; ++i)
                dialog.OnProgressRemain(40, i);
        }));
        worker->start();
        // wait() blocks this thread without running its event loop, so none of the 40 queued calls
        // can be delivered before the next checks.
        QVERIFY(worker->wait(10000));
        // Nothing has been applied yet: the calls wait in the GUI queue.
        QCOMPARE(dialog.ui->progressBar->value(), 0);
        QCOMPARE(dialog.ui->perLabel->text(), QStringLiteral("(0/40)"));
        QTRY_COMPARE(dialog.ui->perLabel->text(), QStringLiteral("(40/40)"));
        QCOMPARE(dialog.ui->progressBar->value(), 100);
    }

    // Escape and the close request leave the dialog in its modal loop; its
    // deletion ends the loop.
    void onlyDeletionEndsIt()
    {
        // On the heap, because the timer's lambda deletes it while exec() is still running.
        auto *dialog = new SyncProgressbar(3, QStringLiteral("Syncing."));
        QPointer<SyncProgressbar> alive(dialog);
        bool stillShown = false;
        // Set up before exec(), which blocks; the timer then fires inside the modal loop.
        QTimer::singleShot(50, this, [dialog, &stillShown] {
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close();
            QCoreApplication::processEvents();
            stillShown = dialog->isVisible();
            delete dialog;
        });
        dialog->exec();
        // The dialog pointer dangles from here on; only the flag and the QPointer, which deletion
        // sets to null, may be used.
        QVERIFY(stillShown);
        QVERIFY(alive.isNull());
    }

    void screenshot()
    {
        SyncProgressbar dialog(50, QStringLiteral("Syncing."));
        dialog.OnProgressRemain(50, 20);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = dialog.grab().toImage();
        // grab() delivers device pixels: at a ratio of 2 the image is 1100 x 600, and the division
        // brings it back to 550 x 300.
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(550, 300));
        const QString dir = zwtest::path("ZW_BINARY_DIR", "/screenshots/addressbook");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(image.save(dir + QStringLiteral("/syncprogressbar.png")));

        // The bar's filled part: 40 % of its groove in the highlight colour.
        const QRect bar = dialog.ui->progressBar->geometry();
        // With 20 of 50 the bar is filled to 40 %, so a point 10 % in from the left lies in the
        // filled part and one 10 % in from the right in the empty part.
        const QColor left = image.pixelColor(bar.left() + bar.width() / 10, bar.center().y());
        const QColor right = image.pixelColor(bar.right() - bar.width() / 10, bar.center().y());
        QVERIFY2(left != right, "the filled and the empty part of the bar look the same");
    }
};

ZW_TEST(SyncProgressbarTest)
#include "tst_syncprogressbar.moc"
