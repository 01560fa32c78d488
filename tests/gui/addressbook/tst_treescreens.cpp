// Pictures of the tree (categories, children, the three check images, both
// status icons, a shortened name) in en-US and fr-CA, and of the search box
// with its history, in <build>/screenshots/addressbook.
#include "zwtest.h"

#include "treetest.h"

#include "ZWFilterEdit.h"

#include <QDir>
#include <QTranslator>

using namespace treetest;

// Draws the address-book window once per language and saves it as a picture, then saves the search
// box on its own. Each row fills the book and the search history first, then sets the translator,
// the language and the active user, and builds the tree and the box last, because their texts and
// the width of the Sync column depend on the language at that moment. The cleanup slot drops the
// database connection and the history file after each row.
class TreeScreensTest : public QObject
{
    Q_OBJECT

private:
    static QString dir()
    {
        const QString path = zwtest::path("ZW_BINARY_DIR", "/screenshots/addressbook");
        // QImage::save does not create folders, so the path is made here before each picture;
        // mkpath also succeeds when it is already there.
        QDir().mkpath(path);
        return path;
    }

private slots:
    void cleanup()
    {
        ZWDBProxy::removeDatabase(kConnection);
        QFile::remove(ZWFilterEdit::historyPath());
    }

    void tree_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("syncWidth");
        QTest::newRow("en-US") << "en-US" << 55;
        QTest::newRow("fr-CA") << "fr-CA" << 110;
    }

    void tree()
    {
        QFETCH(QString, language);
        QFETCH(int, syncWidth);
        QByteArray error;
        QStringList rows = kRows;
        rows << "22;105;0;A very long name that never fits into the name column;0;0;United States;1;0";
        // All 31 types of a real book, so every POI has its picture.
        QVERIFY2(makeBook(bookScript(rows, "insert into poitypes values(30, 'Type 30', 30, 130, 0, '');\n"
                                           "insert into poitypes values(31, 'Other', 31, 131, 0, '');\n"),
                          &error),
                 error.constData());
        QVERIFY(zwWriteFile(ZWFilterEdit::historyPath(), "Bakery|Office|Main"));
        QTranslator french;
        if (language == QLatin1String("fr-CA")) {
            QVERIFY(french.load(zwtest::path("ZW_PROGRAM_FR_QM")));
            QCoreApplication::installTranslator(&french);
        }
        // The translator changes the texts, while this setting drives the column width: 55 for
        // en-US, 110 for fr-CA.
        setLanguage(language);
        synctest::ActiveUser user({QStringLiteral("@")});

        Host host;
        auto *box = new ZWFilterEdit(&host.window);
        box->setEditText(ZWTreeWidget::placeholderText());
        host.window.layout()->addWidget(box);
        QVERIFY(host.show());
        host.tree->expandAll();
        host.tree->setCurrentItem(itemNamed(host.tree, QStringLiteral("Cafe")));
        QCoreApplication::processEvents();
        QCOMPARE(host.tree->header()->sectionSize(2), syncWidth);
        QCOMPARE(host.tree->model()->headerData(2, Qt::Horizontal).toString(), language == QLatin1String("fr-CA") ? QStringLiteral("Synchroniser")
                                                                                     : QStringLiteral("Sync"));

        const QImage image = host.window.grab().toImage();
        // The grab is in device pixels: at a ratio of 2 a window of 400 by 300 gives an image of
        // 800 by 600, which divides back to the window's size.
        QCOMPARE(image.size() / image.devicePixelRatio(), host.window.size());
        QVERIFY(image.save(dir() + QStringLiteral("/tree_%1.png").arg(language)));
        const QImage search = box->grab().toImage();
        QVERIFY(search.save(dir() + QStringLiteral("/searchbox_%1.png").arg(language)));
        // Deleting the box takes it off the host window, its parent, so the window does not delete
        // it a second time.
        delete box;
        QCoreApplication::removeTranslator(&french);
        setLanguage(QStringLiteral("en-US"));
    }
};

ZW_TEST(TreeScreensTest)

#include "tst_treescreens.moc"
