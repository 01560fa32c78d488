// Pictures of the page's editing boxes over the page, in
// <build>/screenshots/addressbook: the delete confirmation of a whole
// category and the refusal of a duplicate POI, in en-US and fr-CA (the
// program's own French catalogue). The real message box is drawn over the
// page's window where it opens, in its middle.
#include "edittest.h"

#include "ZWMessageBox.h"

#include <QPainter>

using namespace edittest;

namespace {
// The window's picture with the box drawn in its middle.
QImage boxOverWindow(QWidget *window, const QString &text, int type)
{
    ZWMessageBox box(window, text, type);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return QImage();
    QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage boxPicture = box.grab().toImage();
    QPainter painter(&picture);
    painter.drawImage((picture.width() - boxPicture.width()) / 2, (picture.height() - boxPicture.height()) / 2,
                      boxPicture);
    painter.end();
    box.hide();
    return picture;
}
} // namespace

class AddressBookEditScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setSku(QString());
        QVERIFY(makeBook());
    }

    void boxes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("what");
        for (const char *language : {"en-US", "fr-CA"}) {
            for (const char *what : {"delete", "duplicate"})
                QTest::addRow("%s %s", language, what) << language << what;
        }
    }
    void boxes()
    {
        QFETCH(QString, language);
        QFETCH(QString, what);
        French french;
        const bool fr = language == QLatin1String("fr-CA");
        if (fr)
            QVERIFY(french.install());
        PageFixture f;
        QVERIFY(f.exposed);
        QImage shot;
        QString shownText;
        f.page->setMessageBoxRunner([&](QWidget *parent, const QString &text, int type) {
            shownText = text;
            shot = boxOverWindow(parent, text, type);
            return 0;
        });
        if (what == QLatin1String("delete")) {
            f.press(f.item(QStringLiteral("Family")));
            f.page->deletePOI();
        } else {
            QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
            type(f, "addPOIForm", {"Home", "12 Main St", "", "Irvine", "", "", "CA"});
            QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        }
        QVERIFY(!shot.isNull());
        // The box's text is the catalogue's in French.
        const QString english = what == QLatin1String("delete") ? QStringLiteral("This will also delete")
                                                                 : QStringLiteral("already exists");
        QCOMPARE(shownText.contains(english), !fr);
        const QString path = screenshotDir() + QStringLiteral("/addressbook_%1_%2_box.png").arg(language, what);
        QVERIFY(shot.save(path));
        // The page shows around the box: its tree's strip on the left.
        QCOMPARE(shot.size(), f.window->size());
        QVERIFY(shot.pixel(5, shot.height() / 2) != shot.pixel(shot.width() / 2, shot.height() / 2));
    }
};

ZW_TEST(AddressBookEditScreensTest)
#include "tst_abeditscreens.moc"
