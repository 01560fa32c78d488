// Pictures of the "Device Information" page for anyone to look at, in
// <build>/screenshots/device: a connected demo unit in miles and in
// kilometres, an unconnected one, a user without devices, and the memory
// bar's cases, in en-US and fr-CA (the program's French catalogue; the
// bar also in es-MX and pt-BR). Each
// picture is checked for what it must show.
#include "devicetest.h"

#include "ZWDeviceInfoWidget.h"
#include "ZWDeviceWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTranslator>
#include <memory>

using devicetest::mgr;

namespace {
// The program's own texts of a language while alive (en-US: the source texts).
class Language
{
public:
    // A catalogue that fails to load raises no error here, so callers must check ok() before they
    // rely on the texts. The object must exist before the widgets are built, because a widget
    // takes its texts when it is set up.
    explicit Language(const QString &code)
    {
        // Nothing is installed for the source language. The destructor still calls
        // removeTranslator(), which simply returns false for a translator that was not installed.
        if (code == QLatin1String("en-US"))
            return;
        // The catalogues lie side by side as the program installs them.
        const QDir folders = QFileInfo(zwtest::path("ZW_DEVICE_FR_QM")).dir().filePath(QStringLiteral(".."));
        // The folder carries the full code and the file only its first two letters: "fr-CA" gives
        // fr-CA/zw2_fr.qm.
        m_loaded = m_texts.load(folders.filePath(QStringLiteral("%1/zw2_%2.qm").arg(code, code.left(2))));
        QCoreApplication::installTranslator(&m_texts);
    }
    ~Language() { QCoreApplication::removeTranslator(&m_texts); }
    bool ok(const QString &code) const { return code == QLatin1String("en-US") || m_loaded; }

private:
    QTranslator m_texts;
    bool m_loaded = false;
};

// Returns the path written, or an empty string when the image could not be saved, so callers test
// isEmpty(). A file of the same name from an earlier run is overwritten.
QString save(QWidget *widget, const QString &file)
{
    const QImage image = widget->grab().toImage();
    const QString path = devicetest::screenshotDir() + QLatin1Char('/') + file;
    return image.save(path) ? path : QString();
}
} // namespace

// Qt Test calls init() and cleanup() around every data row, so each picture starts from freshly
// filled databases and in miles.
class DeviceScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(devicetest::loadDevice());
        QVERIFY(devicetest::accountDatabase(QStringLiteral("alice"),
                                            {QStringLiteral("'SN1', 'My Roadster', '', 'Lifetime'")}));
    }
    // The kilometres rows switch the shared manager to unit 1. Resetting it here rather than at
    // the end of page() also covers a row that returned early on a failed check.
    void cleanup() { mgr()->SetUnits(0); }

    void page_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state"); // miles, kilometres, disconnected, nodevice
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("address");
        for (const char *language : {"en-US", "fr-CA"}) {
            const bool fr = qstrcmp(language, "fr-CA") == 0;
            const QString addresses = fr ? QStringLiteral("12 adresses") : QStringLiteral("12 Addresses");
            const QString none = fr ? QStringLiteral("N/D adresses") : QStringLiteral("N/A Addresses");
            QTest::addRow("%s miles", language) << language << "miles" << "1234 mi. " << addresses;
            QTest::addRow("%s kilometres", language) << language << "kilometres" << "1987 km. " << addresses;
            QTest::addRow("%s disconnected", language) << language << "disconnected" << "" << none;
            QTest::addRow("%s no device", language) << language << "nodevice" << "" << none;
        }
    }
    void page()
    {
        QFETCH(QString, language);
        QFETCH(QString, state);
        QFETCH(QString, distance);
        QFETCH(QString, address);
        // Declared first and so destroyed last: the translator stays installed for the whole life
        // of the page below.
        Language texts(language);
        QVERIFY(texts.ok(language));
        devicetest::LentProfile profile(QStringLiteral("alice"), {}, true);
        mgr()->SetUnits(state == QLatin1String("kilometres") ? 1 : 0);

        // For "nodevice" this stays default-constructed, and the page gets a record without a
        // serial.
        ZWUserProfile::DEVINFO dev;
        if (state == QLatin1String("miles") || state == QLatin1String("kilometres")) {
            dev = devicetest::device(QStringLiteral("SN1"));
            dev.bConnected = true;
        } else if (state == QLatin1String("disconnected")) {
            dev = devicetest::device(QStringLiteral("SN2"));
        }
        RecordingOwner owner;
        // The window is declared after the owner, so it is destroyed first and takes its child
        // page with it while the owner the page points to still exists.
        auto window = std::make_unique<QWidget>();
        window->resize(1100, 700);
        auto *page = new ZWDeviceWidget(QStringLiteral("alice"), dev, &owner);
        page->setParent(window.get());
        page->resize(1100, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Lets pending layout and paint events run, since the pixel checks below depend on the
        // final positions of the widgets.
        QCoreApplication::processEvents();

        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("distanceLabel"))->text(), distance);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("label_address"))->text(), address);
        const QString file = QStringLiteral("device_%1_%2.png").arg(language, state);
        const QString path = save(page, file);
        QVERIFY(!path.isEmpty());

        // The two blue bars and the grey blocks of the left pane.
        const QImage image(path);
        auto *removeBar = page->findChild<QFrame *>(QStringLiteral("frame_5"));
        // The picture covers exactly the page, so a point mapped to page coordinates is also an
        // image coordinate, as long as one logical pixel is one image pixel. The point lies 5 px
        // from the right edge and 3 px down.
        const QPoint inBar = removeBar->mapTo(page, QPoint(removeBar->width() - 5, 3));
        QCOMPARE(QColor(image.pixel(inBar)), QColor(42, 161, 219));
        auto *title = page->findChild<QLabel *>(QStringLiteral("infoTiltelLabel"));
        QCOMPARE(QColor(image.pixel(title->mapTo(page, QPoint(title->width() - 3, 2)))), QColor(125, 127, 127));
        if (state == QLatin1String("miles")) {
            // The "-Lifetime" suffix comes from the last value of the account row written in
            // init().
            QCOMPARE(page->findChild<QLabel *>(QStringLiteral("modelLabel"))->text(),
                     QStringLiteral("Roadster R500-Lifetime"));
            QCOMPARE(page->findChild<QTableView *>(QStringLiteral("loadedMapsView"))->model()->rowCount(), 2);
        }
    }

    // The bar's cases side by side, each labelled with its figures.
    void memoryBars_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en-US") << "en-US";
        QTest::newRow("fr-CA") << "fr-CA";
        QTest::newRow("es-MX") << "es-MX";
        QTest::newRow("pt-BR") << "pt-BR";
    }
    // The only checks are that the catalogue loaded and the picture was saved; whether the bars
    // look right is left to whoever opens the file.
    void memoryBars()
    {
        QFETCH(QString, language);
        Language texts(language);
        QVERIFY(texts.ok(language));
        struct Case { const char *name; int width, free, total; };
        // The rows probe the limits: nothing free, more free than the total, a total of 0 that
        // must not be divided by, and figures so large that 400 * 30 000 000 = 12 000 000 000
        // would overflow a 32-bit int.
        const Case cases[] = {
            {"no data", 400, 100, 100},         {"free = total = 5000", 400, 5000, 5000},
            {"35% free", 400, 35, 100},         {"35% free, 160 px", 160, 35, 100},
            {"free 0", 400, 0, 100},            {"95% free on 200 px", 200, 95, 100},
            {"free above total", 300, 150, 100}, {"30 000 000 of 31 000 000", 400, 30000000, 31000000},
            {"2 of 3", 400, 2, 3},              {"total 0", 400, 0, 0},
        };
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        sheet.resize(640, 34 * int(std::size(cases)) + 6);
        int y = 6;
        for (const Case &c : cases) {
            auto *caption = new QLabel(QString::fromLatin1(c.name), &sheet);
            caption->setGeometry(6, y, 220, 28);
            auto *bar = new ZWDeviceInfoWidget(&sheet);
            // The figures are written straight into the widget before the sheet is shown, so the
            // first paint already uses them.
            bar->m_nFree = c.free;
            bar->m_nTotal = c.total;
            bar->setGeometry(230, y, c.width, 28);
            y += 34;
        }
        // Fits the sheet to the widest bar, 230 + 400 + 6 = 636 px. After ten rows y is 6 + 10 *
        // 34 = 346.
        sheet.resize(230 + 400 + 6, y);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(!save(&sheet, QStringLiteral("memorybar_%1.png").arg(language)).isEmpty());
    }
};

ZW_TEST(DeviceScreensTest)
#include "tst_devicescreens.moc"
