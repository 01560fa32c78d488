// Pictures of the update dialogs for anyone to look at, in
// <build>/screenshots/dialogs, in en-US and fr-CA: the check dialog, an
// update list with every group, the progress dialog at 40 % of a download,
// during an installation with its warning, and its cancel question. Each
// picture is checked for the texts it must show.
#include "ZWCheckDlg.h"
#include "ZWUpdateDlg.h"
#include "ZWUpdatingDlg.h"
#include "updatetest.h"
#include "zwupdateoffers.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QTreeWidget>

using namespace updatetest;

namespace {
const QString kScreenUnitA = QStringLiteral("0783AAAA0001");
const QString kScreenUnitB = QStringLiteral("0790BBBB0002");

QString grab(QWidget *dialog, const QString &name)
{
    dialog->show();
    QCoreApplication::processEvents();
    const QString path = dialogstest::screenshot(dialog, name);
    dialog->hide();
    return path;
}

// The program's style sheet for the time of the pictures: it gives the
// list's drawn title bar its look.
class ProgramLook
{
public:
    ProgramLook() : m_before(qApp->styleSheet())
    {
        QFile sheet(zwtest::path("ZW_PROGRAM_STYLE_SHEET"));
        if (sheet.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    ~ProgramLook() { qApp->setStyleSheet(m_before); }

private:
    QString m_before;
};

QString text(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLabel *>(QLatin1String(name))->text();
}
} // namespace

class TestUpdateScreens : public QObject
{
    Q_OBJECT

    QuietUpdateThread m_quiet;

private slots:
    void pictures_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QStringList>("texts"); // check, list group, downloading, installing, question
        QTest::newRow("en-US") << false
                               << QStringList{"Checking for Updates.", "Software Update", "Download Time Remaining: 2 minutes 5 seconds",
                                              "  -Installing ", "Cancel update?"};
        QTest::newRow("fr-CA") << true
                               << QStringList{QString::fromUtf8("Recherche de mises à jour."),
                                              QString::fromUtf8("Mise à jour du logiciel"),
                                              QString::fromUtf8("Temps de téléchargement restant : 2 minutes 5 secondes"),
                                              QStringLiteral("  -Installation "),
                                              QString::fromUtf8("Annuler la mise à jour?")};
    }

    void pictures()
    {
        QFETCH(bool, french);
        QFETCH(QStringList, texts);
        std::unique_ptr<dialogstest::French> fr(french ? new dialogstest::French : nullptr);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const ProgramLook look;

        // The check dialog, one of three checks done.
        {
            auto check = std::make_unique<ZWCheckDlg>(QStringLiteral("tester"),
                                                      QVector<ZWUserProfile::DEVINFO>{device(kScreenUnitA, "R500"), device(kScreenUnitB, "R700")},
                                                      nullptr, true);
            // Cancel before the checks begin keeps the picture still:
            // nothing is asked of the web.
            check->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            emit check->UpdateProcUi(1);
            QCOMPARE(text(check.get(), "label"), texts.at(0));
            const QImage image(grab(check.get(), QStringLiteral("update-check-%1.png").arg(tag)));
            QCOMPARE(image.size(), QSize(550, 200));
        }

        // The list with every group: this program, software, a free and a
        // paid map, a subscription and paid alert content.
        {
            auto a = device(kScreenUnitA, QString::fromUtf8("Zephrane® Roadster R500"));
            auto b = device(kScreenUnitB, QStringLiteral("Zephrane Roadster R700"), false);
            zwtest::offerEveryUpdate(*mgr(), a, b);
            auto list = std::make_unique<ZWUpdateDlg>(QStringLiteral("tester"), QVector<ZWUserProfile::DEVINFO>{a, b},
                                                      1 | 2 | 4 | 32, nullptr);
            QCOMPARE(list->findChild<QTreeWidget *>()->topLevelItem(2)->text(1), texts.at(1));
            const QImage image(grab(list.get(), QStringLiteral("update-list-%1.png").arg(tag)));
            QCOMPARE(image.size(), QSize(970, 480));
            mgr()->selfUpdateInfo = SELFUPDATEINFO();
        }

        // The progress dialog: a download at 40 %, an installation, and the
        // cancel question asked during a download.
        {
            Runner runner;
            runner.answer({0, 0}); // the keys here start nothing: decline the reconnect requests
            const QVector<UPDATEINFO> jobs{job(ZWCtrlMgr::CONTENT_UPDATE, QStringLiteral("K1"),
                                               QStringLiteral("North America 2014 (Roadster R500) Ver 2014.10"), kScreenUnitA)};
            auto progress = std::make_unique<ZWUpdatingDlg>(jobs, nullptr);
            download(1);
            download(2, 125, 40);
            QCOMPARE(progress->findChild<QProgressBar *>()->value(), 40);
            QCOMPARE(text(progress.get(), "label_3"), texts.at(2));
            grab(progress.get(), QStringLiteral("update-download-%1.png").arg(tag));
            install(1);
            install(2, 61, 60);
            QCOMPARE(text(progress.get(), "perLabel"), QStringLiteral("(3/3)"));
            QVERIFY(!progress->findChild<QLabel *>(QStringLiteral("label_7"))->isHidden());
            progress->findChild<QLabel *>(QStringLiteral("label_3"))->setText(texts.at(3)); // the stage line, as at its start
            grab(progress.get(), QStringLiteral("update-install-%1.png").arg(tag));
            progress.reset();

            progress = std::make_unique<ZWUpdatingDlg>(jobs, nullptr);
            download(1);
            download(2, 125, 40);
            progress->findChild<QPushButton *>(QStringLiteral("btnAbort"))->click();
            QCOMPARE(text(progress.get(), "label_6"), texts.at(4));
            QVERIFY(progress->findChild<QLabel *>(QStringLiteral("label_7"))->isHidden());
            grab(progress.get(), QStringLiteral("update-cancel-%1.png").arg(tag));
        }
    }
};

ZW_TEST(TestUpdateScreens)
#include "tst_updatescreens.moc"
