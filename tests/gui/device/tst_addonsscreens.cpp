// Pictures of the "Additional Content" page for anyone to look at, in
// <build>/screenshots/device: three rows with the selected row's expiry
// text, and the empty state, in en-US and fr-CA. Each picture is checked
// for what it must show.
#include "devicetest.h"

#include "ZWAddOnsWidget.h"

#include <QFrame>
#include <QLabel>
#include <QTableView>
#include <QTextEdit>
#include <QTranslator>
#include <memory>

class AddOnsScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(devicetest::loadContent()); }

    void page_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detail");
        QTest::newRow("en-US rows") << "en-US" << "SN100" << "addons_en-US_rows.png"
                                    << "This content ends on  2026-12-31";
        QTest::newRow("en-US empty") << "en-US" << "SN200" << "addons_en-US_empty.png" << "";
        QTest::newRow("fr-CA rows") << "fr-CA" << "SN100" << "addons_fr-CA_rows.png"
                                    << "Ce contenu prend fin le  2026-12-31";
        QTest::newRow("fr-CA empty") << "fr-CA" << "SN200" << "addons_fr-CA_empty.png" << "";
    }
    void page()
    {
        QFETCH(QString, language);
        QFETCH(QString, sn);
        QFETCH(QString, file);
        QFETCH(QString, detail);
        QTranslator french;
        if (language == QLatin1String("fr-CA")) {
            QVERIFY(french.load(zwtest::path("ZW_DEVICE_FR_QM")));
            QCoreApplication::installTranslator(&french);
        }
        RecordingOwner owner;
        auto window = std::make_unique<QWidget>();
        auto *page = new ZWAddOnsWidget(QStringLiteral("alice"), devicetest::device(sn), window.get(), &owner);
        window->resize(960, 640);
        page->resize(960, 640);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();

        auto *list = page->findChild<QTableView *>(QStringLiteral("mapsView"));
        const bool rows = sn == QLatin1String("SN100");
        QCOMPARE(list->model()->rowCount(), rows ? 3 : 0);
        QCOMPARE(page->findChild<QTextEdit *>(QStringLiteral("detailEdit"))->toPlainText(), detail);
        if (!rows) {
            const QString placeholder = language == QLatin1String("fr-CA")
                                            ? QStringLiteral("Sélectionnez un contenu pour plus d'informations")
                                            : QStringLiteral("Select Content for More Information");
            QCOMPARE(page->findChild<QLabel *>(QStringLiteral("nameLabel"))->text(), placeholder);
        }

        const QImage image = page->grab().toImage();
        QVERIFY(image.save(devicetest::screenshotDir() + QLatin1Char('/') + file));
        QCoreApplication::removeTranslator(&french);

        // The footer strip under the list is the compiled-in picture: its
        // light blue top rows.
        auto *footer = page->findChild<QFrame *>(QStringLiteral("frame_5"));
        const QPoint inFooter = footer->mapTo(page, QPoint(footer->width() / 4, 3));
        QCOMPARE(QColor(image.pixel(inFooter)), QColor(42, 161, 219));
        // The detail pane's title bar: the grey of the title strip.
        auto *bar = page->findChild<QFrame *>(QStringLiteral("frame"));
        const QPoint inBar = bar->mapTo(page, QPoint(bar->width() - 3, 2));
        QCOMPARE(QColor(image.pixel(inBar)), QColor(125, 127, 127));
        if (rows) {
            // The first row's cells lie on the row image's bottom line colour.
            const QRect cell = list->visualRect(list->model()->index(2, 1));
            const QPoint lastLine = list->viewport()->mapTo(page, QPoint(cell.left() + 150, cell.bottom()));
            QCOMPARE(QColor(image.pixel(lastLine)), QColor(170, 170, 169));
        }
    }
};

ZW_TEST(AddOnsScreensTest)
#include "tst_addonsscreens.moc"
