// The search box with its history: the box's set-up, the history file as a
// table of (file written by printf, what the user does) -> entries, emitted
// searches and the file after the box is gone (compared with cmp against a
// file printf wrote), a restart, the language change, and the file replaced
// whole (a hard link keeps the old history).
#include "zwtest.h"

#include "treetest.h"

#include "ZWFilterEdit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>
#include <QTranslator>

using namespace treetest;

namespace {

QString historyFile()
{
    return ZWFilterEdit::historyPath();
}

// printf's output for format, written to path.
bool printfTo(const QString &path, const QString &format)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf \"$1\" > \"$2\""),
                                                    QStringLiteral("sh"), format, path})
           == 0;
}

bool sameFiles(const QString &a, const QString &b)
{
    return QProcess::execute(QStringLiteral("cmp"), {a, b}) == 0;
}

QStringList itemsOf(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QToolButton *buttonOf(ZWFilterEdit *box)
{
    return box->findChild<QToolButton *>();
}

// Chooses the entry text in the drop-down list with the keyboard.
void choose(ZWFilterEdit *box, const QString &text)
{
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(box->findText(text, Qt::MatchExactly), 0));
    QTest::keyClick(list, Qt::Key_Return);
}

} // namespace

class FilterEditTest : public QObject
{
    Q_OBJECT

private:
    // "search:text" (set, then the button), "enter:text" (set, then
    // Return), "type:text" (typed key by key into the emptied field, as the
    // user does, then Return), "choose:text" (picked from the list).
    static void act(ZWFilterEdit *box, const QString &action)
    {
        const QString verb = action.section(QLatin1Char(':'), 0, 0);
        const QString text = action.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("choose")) {
            choose(box, text);
            return;
        }
        if (verb == QLatin1String("type")) {
            box->lineEdit()->clear();
            QTest::keyClicks(box->lineEdit(), text);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            return;
        }
        box->setEditText(text);
        if (verb == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(buttonOf(box), Qt::LeftButton);
    }

private slots:
    void init()
    {
        QFile::remove(historyFile());
    }

    void cleanupTestCase()
    {
        QFile::remove(historyFile());
        QFile::remove(historyFile() + QStringLiteral(".want"));
        QFile::remove(historyFile() + QStringLiteral(".old"));
    }

    void box()
    {
        ZWFilterEdit box;
        QCOMPARE(box.objectName(), QStringLiteral("ZWFilterEdit"));
        QVERIFY(box.isEditable());
        QCOMPARE(box.maxVisibleItems(), 5);
        QCOMPARE(box.insertPolicy(), QComboBox::InsertAtTop);
        QToolButton *button = buttonOf(&box);
        QVERIFY(button);
        QCOMPARE(button->parent(), &box);
        QCOMPARE(button->iconSize(), QSize(11, 10));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(button->styleSheet(), QStringLiteral("QToolButton { border: none; padding: 0px; }"));
        QCOMPARE(box.styleSheet(), QStringLiteral("QComboBox { padding-left: %1px; } ")
                                       .arg(QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
                                            + button->sizeHint().width() + 1));
        box.resize(220, 31);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        QCOMPARE(button->pos(), QPoint(frame, (31 - 1 - button->sizeHint().height()) / 2 + 2));
        // The text field spans the box, right of the button.
        QVERIFY(box.lineEdit()->geometry().left() >= button->geometry().right());
        QVERIFY(box.lineEdit()->width() > box.width() / 2);
    }

    void history_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("searches");
        QTest::addColumn<QString>("want");
        // file: printf format, "<missing>" for no file; entries without the
        // command entry, which is always last.
        QTest::newRow("no file") << "<missing>" << QStringList{} << QStringList{} << QStringList{} << "";
        QTest::newRow("empty file") << "" << QStringList{} << QStringList{} << QStringList{} << "";
        QTest::newRow("empty text files nothing")
            << "a|b" << QStringList{"search:"} << QStringList{"a", "b"} << QStringList{} << "a|b";
        QTest::newRow("the button") << "a|b" << QStringList{"search:Irvine"} << QStringList{"Irvine", "a", "b"}
                                    << QStringList{"Irvine"} << "Irvine|a|b";
        QTest::newRow("Enter files and emits once")
            << "a" << QStringList{"enter:q"} << QStringList{"q", "a"} << QStringList{"q"} << "q|a";
        QTest::newRow("twice the same text") << "" << QStringList{"search:x", "enter:x"} << QStringList{"x", "x"}
                                             << QStringList{"x", "x"} << "x|x";
        QTest::newRow("nine entries stay nine")
            << "1|2|3|4|5|6|7|8|9" << QStringList{"search:n"} << QStringList{"n", "1", "2", "3", "4", "5", "6", "7", "8"}
            << QStringList{"n"} << "n|1|2|3|4|5|6|7|8";
        QTest::newRow("ten entries stay ten")
            << "1|2|3|4|5|6|7|8|9|10" << QStringList{"search:n"}
            << QStringList{"n", "1", "2", "3", "4", "5", "6", "7", "8", "9"} << QStringList{"n"}
            << "n|1|2|3|4|5|6|7|8|9";
        // The oldest entry is the box's current one when it goes: the text
        // just filed stays, and nothing else of the history goes with it.
        for (const char *how : {"enter", "type"}) {
            QTest::addRow("ten entries, the oldest chosen, then %s", how)
                << "1|2|3|4|5|6|7|8|9|10" << QStringList{"choose:10", QStringLiteral("%1:10").arg(how)}
                << QStringList{"10", "1", "2", "3", "4", "5", "6", "7", "8", "9"} << QStringList{"10"}
                << "10|1|2|3|4|5|6|7|8|9";
        }
        QTest::newRow("ten entries, the oldest typed again")
            << "1|2|3|4|5|6|7|8|9|o" << QStringList{"type:o"}
            << QStringList{"o", "1", "2", "3", "4", "5", "6", "7", "8", "9"} << QStringList{"o"}
            << "o|1|2|3|4|5|6|7|8|9";
        QTest::newRow("the first ten of twelve")
            << "1|2|3|4|5|6|7|8|9|10|11|12" << QStringList{}
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << QStringList{} << "1|2|3|4|5|6|7|8|9|10";
        QTest::newRow("empty parts dropped") << "|a||b|" << QStringList{} << QStringList{"a", "b"} << QStringList{}
                                             << "a|b";
        QTest::newRow("a line end is text") << "a|b\\n" << QStringList{} << QStringList{"a", "b\n"} << QStringList{}
                                            << "a|b\\n";
        QTest::newRow("the text ends at a zero byte")
            << "a|b\\000c|d" << QStringList{} << QStringList{"a", "b"} << QStringList{} << "a|b";
        QTest::newRow("one byte per character")
            << "Caf\\351" << QStringList{"search:K\u00f6ln \u65e5"} << QStringList{"K\u00f6ln \u65e5", "Caf\u00e9"}
            << QStringList{"K\u00f6ln \u65e5"} << "K\\366ln ?|Caf\\351";
        QTest::newRow("delete history") << "a|b" << QStringList{"choose:delete history"} << QStringList{}
                                        << QStringList{} << "";
        QTest::newRow("choosing an entry changes nothing")
            << "a|b" << QStringList{"choose:b"} << QStringList{"a", "b"} << QStringList{} << "a|b";
    }

    void history()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, searches);
        QFETCH(QString, want);
        if (file != QLatin1String("<missing>"))
            QVERIFY(printfTo(historyFile(), file));
        const QString wantPath = historyFile() + QStringLiteral(".want");
        QVERIFY(printfTo(wantPath, want));

        auto box = std::make_unique<ZWFilterEdit>();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QSignalSpy pressed(box.get(), &ZWFilterEdit::searchPressed);
        for (const QString &action : actions)
            act(box.get(), action);
        QCOMPARE(itemsOf(box.get()), entries + QStringList{QStringLiteral("delete history")});
        QStringList emitted;
        for (const QList<QVariant> &args : pressed)
            emitted << args.at(0).toString();
        QCOMPARE(emitted, searches);
        // The box still shows the text last searched.
        if (!searches.isEmpty())
            QCOMPARE(box->currentText(), searches.last());
        if (actions.contains(QStringLiteral("choose:delete history")))
            QCOMPARE(box->currentText(), QStringLiteral("Search Address..."));
        // The history is written when the box goes.
        if (file == QLatin1String("<missing>"))
            QVERIFY(QFile::exists(historyFile()));
        box.reset();
        QVERIFY2(sameFiles(historyFile(), wantPath), zwReadFile(historyFile(), "<missing>").constData());
    }

    void enterLeavesTheComboBoxItsOwnHandling()
    {
        QVERIFY(printfTo(historyFile(), QStringLiteral("a|b")));
        ZWFilterEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        QSignalSpy chosen(&box, &QComboBox::textActivated);
        box.setEditText(QStringLiteral("b"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        // The box's own handling found the text just filed and chose it.
        QCOMPARE(itemsOf(&box), (QStringList{"b", "a", "b", "delete history"}));
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(chosen.size(), 1);
    }

    void restartSplitsAnEntryHoldingTheSeparator()
    {
        {
            ZWFilterEdit box;
            box.setEditText(QStringLiteral("x|y"));
            box.on_searchButtonClicked();
            box.setEditText(QStringLiteral("z"));
            box.on_searchButtonClicked();
        }
        ZWFilterEdit again;
        QCOMPARE(itemsOf(&again), (QStringList{"z", "x", "y", "delete history"}));
    }

    void commandEntryInTheCurrentLanguage()
    {
        QVERIFY(printfTo(historyFile(), QStringLiteral("a")));
        ZWFilterEdit box;
        QTranslator french;
        QVERIFY(french.load(zwtest::path("ZW_PROGRAM_FR_QM")));
        QVERIFY(QCoreApplication::installTranslator(&french));
        box.retranslateHistoryItem();
        QCOMPARE(itemsOf(&box), (QStringList{"a", "effacer l'historique"}));
        // The translated entry empties the history; the old text is a search.
        box.on_clearHistory(QStringLiteral("delete history"));
        QCOMPARE(box.count(), 2);
        box.on_clearHistory(QStringLiteral("effacer l'historique"));
        QCOMPARE(itemsOf(&box), QStringList{"effacer l'historique"});
        QCOMPARE(box.currentText(), QStringLiteral("Rechercher une adresse..."));
        ZWFilterEdit fresh;
        QCOMPARE(itemsOf(&fresh), (QStringList{"a", "effacer l'historique"}));
        QCoreApplication::removeTranslator(&french);
    }

    // The new history is renamed over the old file, never written into it:
    // a second name of the old file keeps the old history whole.
    void theFileIsReplacedWhole()
    {
        QVERIFY(printfTo(historyFile(), QStringLiteral("old|entries")));
        const QString link = historyFile() + QStringLiteral(".old");
        QFile::remove(link);
        QFile::remove(historyFile() + QStringLiteral(".want"));
        QCOMPARE(QProcess::execute(QStringLiteral("ln"), {historyFile(), link}), 0);
        {
            ZWFilterEdit box;
            box.setEditText(QStringLiteral("new"));
            box.on_searchButtonClicked();
            QVERIFY(box.WriteHistoryListToFile());
            QCOMPARE(zwReadFile(link), QByteArray("old|entries"));
            QCOMPARE(zwReadFile(historyFile()), QByteArray("new|old|entries"));
        }
        QCOMPARE(zwReadFile(link), QByteArray("old|entries"));
        // No temporary file is left beside it.
        const QStringList left = QDir(QFileInfo(historyFile()).absolutePath())
                                     .entryList({QStringLiteral("history.txt*")}, QDir::Files);
        QCOMPARE(left, (QStringList{"history.txt", "history.txt.old"}));
    }
};

ZW_TEST(FilterEditTest)

#include "tst_treefilteredit.moc"
