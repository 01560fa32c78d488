// Pictures of the address-book page for anyone to look at, in
// <build>/screenshots/addressbook: a POI shown, a category shown, a new POI
// with its grey captions, the Brazil edition's POI pane and the share form,
// in en-US and fr-CA. Each picture is checked for what it must show.
#include "pagetest.h"

#include <QFrame>

using namespace pagetest;

namespace {
// The darkest grey level of the picture's pixels inside rect.
int darkest(const QImage &image, const QRect &rect)
{
    int level = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            level = qMin(level, qGray(image.pixel(x, y)));
    }
    return level;
}

QRect rectIn(const QWidget *widget, const QWidget *top)
{
    return QRect(widget->mapTo(top, QPoint(0, 0)), widget->size());
}

QString shotPath(const QString &language, const QString &what)
{
    return screenshotDir() + QStringLiteral("/addressbook_%1_%2.png").arg(language, what);
}
} // namespace

class AddressBookScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeBook()); }
    void cleanup() { setSku(QString()); }

    void page_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("save");
        for (const QString &language : {QStringLiteral("en-US"), QStringLiteral("fr-CA")}) {
            const bool fr = language == QLatin1String("fr-CA");
            const QString edit = fr ? QStringLiteral("Modifier") : QStringLiteral("Edit");
            const QByteArray l = language.toLatin1();
            QTest::newRow((l + " poi").constData())
                << language << "" << "poi" << "addPOIForm" << "Home" << edit;
            QTest::newRow((l + " category").constData())
                << language << "" << "category" << "addPOICategoryForm" << "Family" << edit;
            QTest::newRow((l + " new").constData())
                << language << "" << "new" << "addPOIForm" << (fr ? "Nom" : "Name")
                << (fr ? QStringLiteral("Enregistrer") : QStringLiteral("Save"));
            QTest::newRow((l + " brazil").constData())
                << language << "Brazil" << "brazil" << "addPOIBrazilForm" << "Office" << edit;
        }
    }
    void page()
    {
        QFETCH(QString, language);
        QFETCH(QString, sku);
        QFETCH(QString, what);
        QFETCH(QString, pane);
        QFETCH(QString, name);
        QFETCH(QString, save);
        setSku(sku);
        French french;
        if (language == QLatin1String("fr-CA"))
            QVERIFY(french.install());
        PageFixture f;
        QVERIFY(f.exposed);
        if (what == QLatin1String("new")) {
            f.press(f.item(QStringLiteral("Home")));
            QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        } else {
            f.press(f.item(what == QLatin1String("poi") ? QStringLiteral("Mom") : QStringLiteral("Home")));
            f.press(f.item(name));
        }
        QCOMPARE(f.shownPane(), pane);
        const QByteArray p = pane.toLatin1();
        auto *nameField = f.in<QLineEdit>(p.constData(), what == QLatin1String("category") ? "edtPOICatName" : "edtName");
        QCOMPARE(nameField->text(), name);
        QCOMPARE(f.in<QPushButton>(p.constData(), "btnSave")->text(), save);

        const QImage image = f.page->grab().toImage();
        QVERIFY(image.save(shotPath(language, what)));
        // A POI pane's block ends under its button bar: the two hidden
        // lists leave no room behind.
        if (what != QLatin1String("category")) {
            QWidget *block = f.in(p.constData(), "frame_6");
            QCOMPARE(block->height(), block->sizeHint().height());
        }

        // The bar under the tree and the pane's bar: the footer strip's
        // light blue top rows.
        for (QWidget *bar : {f.child("frame_3"), f.in(p.constData(), "frame")}) {
            const QRect r = rectIn(bar, f.page);
            QCOMPARE(QColor(image.pixel(r.left() + r.width() / 2, r.top() + 3)), QColor(42, 161, 219));
        }
        // The pane's heading lies on the title strip's grey.
        const QRect heading = rectIn(f.in(p.constData(), what == QLatin1String("category") ? "edtCategory" : "edtAddress"),
                                     f.page);
        QCOMPARE(QColor(image.pixel(heading.right() - 3, heading.top() + 3)), QColor(125, 127, 127));
        // The search strip: its grey line on top, its light grey below.
        const QRect strip = rectIn(f.child("frame_4"), f.page);
        QCOMPARE(QColor(image.pixel(strip.right() - 2, strip.top())), QColor(170, 170, 169));
        QCOMPARE(QColor(image.pixel(strip.right() - 2, strip.top() + 1)), QColor(236, 236, 236));
        // The tree shows its rows: dark text in its viewport.
        QVERIFY(darkest(image, rectIn(f.tree()->viewport(), f.page)) < 90);
        // A new POI's captions are grey, a shown entry's name black.
        const int level = darkest(image, rectIn(nameField, f.page).adjusted(4, 4, -4, -4));
        if (what == QLatin1String("new"))
            QVERIFY2(level > 90 && level < 180, qPrintable(QString::number(level)));
        else
            QVERIFY2(level < 70, qPrintable(QString::number(level)));
    }

    void shareForm_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("en-US") << "en-US" << "Share POI";
        QTest::newRow("fr-CA") << "fr-CA" << "Partager le PI";
    }
    void shareForm()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        French french;
        if (language == QLatin1String("fr-CA"))
            QVERIFY(french.install());
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        QImage image;
        QString shownTitle;
        f.page->setShareFormRunner([&](ZWSharePOIForm &form) {
            form.show();
            if (QTest::qWaitForWindowExposed(&form)) {
                QCoreApplication::processEvents();
                image = form.grab().toImage();
                shownTitle = form.windowTitle();
            }
        });
        f.page->share(0);
        QVERIFY(!image.isNull());
        QCOMPARE(shownTitle, title);
        QCOMPARE(image.size(), QSize(550, 370));
        QVERIFY(image.save(shotPath(language, QStringLiteral("share"))));
        // Dark text on the form: the POI's name and address.
        QVERIFY(darkest(image, QRect(0, 60, 550, 250)) < 90);
    }
};

ZW_TEST(AddressBookScreensTest)
#include "tst_abscreens.moc"
