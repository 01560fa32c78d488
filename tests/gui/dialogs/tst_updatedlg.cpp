// The update list: the rows it builds from flags and device records, the
// brand-name and file-size texts, the ticks that follow a unit plugged in,
// and the jobs and shop pages that Update makes of the ticked rows.
#include "ZWUpdateDlg.h"
#include "updatetest.h"
#include "zwUrlOpener.h"

#include "ZWStyleItemDel.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace updatetest;
using Devices = QVector<ZWUserProfile::DEVINFO>;

namespace {
// These serials are repeated as literals in the expected rows and jobs below, so a change here has
// to be made there too.
const QString kUpdateUnitA = QStringLiteral("0783AAAA0001");
const QString kUpdateUnitB = QStringLiteral("0790BBBB0002");

// The tree carries no object name, as layout() checks, so it is found by type. This works as long
// as the dialog holds one tree widget; with none the result is null, and the callers use it
// unchecked.
QTreeWidget *treeOf(QWidget *dialog)
{
    return dialog->findChild<QTreeWidget *>();
}

// Serves for Cancel as well as Update, since the lookup goes by object name. A name the form lacks
// gives null, which the callers would use at once.
QPushButton *updateButton(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// One line per row in tree order: depth, tick (x ticked, o unticked, -
// none), flags (e enabled only, d Qt's default, n default without the
// user's tick), then the columns 1 to 8.
QStringList dump(QTreeWidget *tree)
{
    // Taken from a fresh item instead of being spelled out, so the letters d and n follow whatever
    // flags the Qt in use gives a new row.
    const Qt::ItemFlags defaults = QTreeWidgetItem().flags();
    QStringList out;
    // The iterator visits a parent before its children, so the depth number together with the line
    // order describes the whole tree shape.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem *row = *it;
        int depth = 0;
        for (const QTreeWidgetItem *p = row->parent(); p; p = p->parent())
            ++depth;
        // A row that was never given a check state returns an invalid variant. That keeps a row
        // without a check box (-) apart from one with an empty box (o).
        const QVariant tick = row->data(0, Qt::CheckStateRole);
        const QString t = !tick.isValid() ? QStringLiteral("-") : tick.toInt() == Qt::Checked ? QStringLiteral("x")
                                                                                            : QStringLiteral("o");
        const Qt::ItemFlags f = row->flags();
        // A combination outside the three known ones is printed as its number, so an unexpected
        // flag shows up in the comparison instead of passing as one of the letters.
        const QString fl = f == Qt::ItemIsEnabled                              ? QStringLiteral("e")
                           : f == defaults                                     ? QStringLiteral("d")
                           : f == (defaults & ~Qt::ItemIsUserCheckable)        ? QStringLiteral("n")
                                                                               : QString::number(int(f));
        QStringList cols;
        for (int c = 1; c <= 6; ++c)
            cols << row->text(c);
        // Column 7 keeps its value under the user role and has no part in the text loop. It holds
        // the row's kind, with the same number as the flag that asked for the row: 1 program, 2
        // software, 4 map, 32 alerts.
        const QVariant kind = row->data(7, Qt::UserRole);
        cols << (kind.isValid() ? kind.toString() : QString()) << row->text(8);
        // Only trailing empty columns go. A gap in the middle stays, as in "Software
        // (R500)||5.10|5.10" where the cost is empty, while a spacer row shrinks to "0-e " with
        // its blank at the end.
        while (!cols.isEmpty() && cols.last().isEmpty())
            cols.removeLast();
        // The three texts go in through one arg() call, which replaces them in a single pass, so a
        // percent sign inside a column text cannot be taken for a placeholder.
        out << QStringLiteral("%1%2%3 %4").arg(depth).arg(t, fl, cols.join(QLatin1Char('|')));
    }
    return out;
}

// Rows of a list without any update, two devices.
QStringList installedRows()
{
    // Current and latest version are equal in this list, and the cost stays empty. The model names
    // are fixed, so it fits only a first device R500 followed by an R700.
    return {QStringLiteral("0-d Stashwell||2.5|2.5"),
            QStringLiteral("0-e "),
            QStringLiteral("0-e Software Update|Cost|Current Ver.|Latest Ver.|File Size"),
            QStringLiteral("1-e Software (R500)||5.10|5.10"),
            QStringLiteral("1-e Software (R700)||5.10|5.10"),
            QStringLiteral("0-e "),
            QStringLiteral("0-e Map Update|Cost|Current Ver.|Latest Ver.|File Size"),
            QStringLiteral("1-e Map (R500)||2013.10|2013.10"),
            QStringLiteral("1-e Map (R700)||2013.10|2013.10"),
            QStringLiteral("0-e "),
            QStringLiteral("0-e Description"),
            QStringLiteral("0-e ")};
}

// The record is passed by value and returned changed, so these helpers can be nested and the
// caller's device stays as it was. An empty key means the device gets no software row. The default
// size reads as 3.00 MB.
ZWUserProfile::DEVINFO withSoftware(ZWUserProfile::DEVINFO d, const QString &key, int size = 3 * 1048576)
{
    d.sSwKey = key;
    d.sSwNewVersion = QStringLiteral("5.20");
    d.nSwSize = size;
    return d;
}

// What lands in column 8 depends on the cost: a free or subscription map shows its key there, a
// paid one its redirect address. The alert text, when given to a free map, turns the cost into
// "SUBS-" plus that text.
ZWUserProfile::DEVINFO withMap(ZWUserProfile::DEVINFO d, bool free, const QString &alert, const QString &key,
                               const QString &redirect)
{
    d.sMapDes = QStringLiteral("Lakes");
    d.bMapFree = free;
    d.sMapAlert = alert;
    d.sMapKey = key;
    d.sMapRedirect = redirect;
    d.sMapNewVersion = QStringLiteral("2014.10");
    // One byte above 1 GiB, which still has to round to "1.00 GB" in the expected rows.
    d.nMapSize = 1073741825;
    return d;
}

// Mind the argument order: the redirect comes before the free flag here, the reverse of withMap().
// The size is one byte above 1 MiB and shows as "1.00 MB".
ZWUserProfile::DEVINFO withAlert(ZWUserProfile::DEVINFO d, const QString &redirect, bool free)
{
    d.sPhantomDes = QStringLiteral("Alerts");
    d.sPhantomRedirect = redirect;
    d.bPhantomFree = free;
    d.sPhantomVersion = QStringLiteral("3.1");
    d.sPhantomNewVersion = QStringLiteral("3.2");
    d.nPhantomSize = 1048577;
    return d;
}

// Whatever the progress dialog was given, answered 0 without running it.
struct JobCatcher
{
    QList<QStringList> runs;
    // The lambda holds this object's address, so a catcher must stay where it was created; a
    // copied runner would still write into the first one's list. The list is declared before the
    // runner and therefore outlives it.
    Runner runner{[this](QDialog &dialog) {
        // Other dialogs get the same answer 0 but leave no entry, so the number of runs counts
        // progress dialogs alone.
        if (auto *progress = qobject_cast<ZWUpdatingDlg *>(&dialog)) {
            QStringList jobs;
            // Each job becomes status, type, key, description and serial, joined by bars, so a
            // whole batch compares as one string list.
            for (const UPDATEINFO &j : progress->updates())
                jobs << QStringLiteral("%1|%2|%3|%4|%5").arg(j.nStatus).arg(j.type).arg(j.sDLKey, j.sDesc, j.sSn);
            runs << jobs;
        }
        return 0;
    }};
    JobCatcher() { runner.answer({0}); } // the reconnect request of a job that cannot start
};
} // namespace

// The cases share one manager object, reached through mgr(). A test that fills its self-update
// record or sets an opener relies on cleanup() to take that back before the next test or data row.
class TestUpdateList : public QObject
{
    Q_OBJECT

    QuietUpdateThread m_quiet;

private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // the function returned early. The openers are locals of the tests, so the manager must not
    // keep their address afterwards.
    void cleanup()
    {
        mgr()->selfUpdateInfo = SELFUPDATEINFO();
        mgr()->setUrlOpener(nullptr);
    }

    // The flags are a bit mask, and each case gives the complete expected tree, headings and
    // spacers included. A row added to the list therefore changes almost all the cases here.
    void rows_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<bool>("selfUpdate");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("updateEnabled");

        // The names also exercise the brand removal: one has the registered sign, the other a
        // lower-case brand without it, yet the rows read R500 and R700. The false on the second
        // device makes its rows start unticked.
        const auto a = device(kUpdateUnitA, QString::fromUtf8("Zephrane® R500"));
        const auto b = device(kUpdateUnitB, QStringLiteral("zephrane R700"), false);
        QTest::newRow("nothing available") << 0 << Devices{a, b} << false << installedRows() << false;
        QTest::newRow("purchased content only") << 16 << Devices{a, b} << false << installedRows() << false;

        // Alert content alone: a first device that gets it free clears the
        // flag before a later one in buy mode is looked at.
        QTest::newRow("32, free device first")
            << 32 << Devices{withAlert(a, QString(), true), withAlert(b, QStringLiteral("https://shop/alerts"), false)}
            << false << installedRows() << false;
        // Alert rows have no group of their own but stand under Map Update. The first device's row
        // starts ticked, which is enough to enable Update although the second one is unticked.
        QTest::newRow("32, buying device first")
            << 32
            << Devices{withAlert(a, QStringLiteral("https://shop/alerts?a"), false),
                       withAlert(b, QStringLiteral("https://shop/alerts?b"), false)}
            << false
            << QStringList{QStringLiteral("0-e "),
                           QStringLiteral("0-e Software Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Map Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("1xd Alerts (R500)|Buy|3.1|3.2|1.00 MB|0783AAAA0001|32|https://shop/alerts?a"),
                           QStringLiteral("1od Alerts (R700)|Buy|3.1|3.2|1.00 MB|0790BBBB0002|32|https://shop/alerts?b"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Description"),
                           QStringLiteral("0-e ")}
            << true;
        // The keyless device is left out and the other starts unticked, so Update stays disabled.
        // The n flags mean the user cannot tick a software row; unitArrivalTicksItsRows() shows
        // how it gets its tick.
        QTest::newRow("software, one device without a key")
            << 2 << Devices{withSoftware(a, QString()), withSoftware(b, QStringLiteral("SW-B"))} << false
            << QStringList{QStringLiteral("0-e "),
                           QStringLiteral("0-e Software Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("1on Software (R700)|Free|5.10|5.20|3.00 MB|0790BBBB0002|2|SW-B"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Map Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Description"),
                           QStringLiteral("0-e ")}
            << false;
        // A package below 1 MiB (the size the stand-in server gives) shows
        // its size too.
        QTest::newRow("software of 450 kB")
            << 2 << Devices{withSoftware(b, QStringLiteral("SW-B"), 450 * 1024)} << false
            << QStringList{QStringLiteral("0-e "),
                           QStringLiteral("0-e Software Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("1on Software (R700)|Free|5.10|5.20|450.00 kB|0790BBBB0002|2|SW-B"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Map Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Description"),
                           QStringLiteral("0-e ")}
            << false;
        // With a flag set but no row to show, the headings remain and the list does not fall back
        // to the installed versions of installedRows().
        QTest::newRow("software, the only device without a key")
            << 2 << Devices{withSoftware(a, QString())} << false
            << QStringList{QStringLiteral("0-e "),
                           QStringLiteral("0-e Software Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Map Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Description"),
                           QStringLiteral("0-e ")}
            << false;
        // The first device has a key as well as a shop address, and because it is paid the address
        // wins column 8. The fourth has neither and gets no row at all, so four devices give three
        // rows.
        auto c = device(QStringLiteral("0790CCCC0003"), QStringLiteral("R900"));
        QTest::newRow("costs: buy, subscription, free, no key or shop")
            << 4
            << Devices{withMap(a, false, QString(), QStringLiteral("MAP-A"), QStringLiteral("https://shop/maps")),
                       withMap(b, true, QStringLiteral("12 months"), QStringLiteral("MAP-B"), QString()),
                       withMap(c, true, QString(), QStringLiteral("MAP-C"), QString()),
                       withMap(device(QStringLiteral("0790DDDD0004"), QStringLiteral("R1000")), true, QString(),
                               QString(), QString())}
            << false
            << QStringList{QStringLiteral("0-e "),
                           QStringLiteral("0-e Software Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Map Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("1xd Lakes (R500)|Buy|2013.10|2014.10|1.00 GB|0783AAAA0001|4|https://shop/maps"),
                           QStringLiteral("1od Lakes (R700)|SUBS-12 months|2013.10|2014.10|1.00 GB|0790BBBB0002|4|MAP-B"),
                           QStringLiteral("1xd Lakes (R900)|Free|2013.10|2014.10|1.00 GB|0790CCCC0003|4|MAP-C"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Description"),
                           QStringLiteral("0-e ")}
            << true;
        // The program's row is top level, ticked and merely enabled, so the user cannot clear it
        // and Update is available from the start. Its serial column is empty because it belongs to
        // no device.
        QTest::newRow("this program")
            << 1 << Devices{a} << true
            << QStringList{QStringLiteral("0xe Stashwell 2.6|Free|2.5|2.6|12.50 MB||1|ZW-KEY"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Software Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Map Update|Cost|Current Ver.|Latest Ver.|File Size"),
                           QStringLiteral("0-e "),
                           QStringLiteral("0-e Description"),
                           QStringLiteral("0-e ")}
            << true;
    }

    // Builds the dialog and compares it straight away, without running an event loop, so the rows
    // and the button state must be complete when the constructor returns.
    void rows()
    {
        QFETCH(int, flags);
        QFETCH(Devices, devices);
        QFETCH(bool, selfUpdate);
        // The program's update comes from the manager and not from a constructor argument, so the
        // record has to be filled before the dialog is created.
        if (selfUpdate) {
            mgr()->selfUpdateInfo.bHaveUpdate = true;
            mgr()->selfUpdateInfo.sDes = QStringLiteral("Stashwell 2.6");
            // 13107200 / 1048576 = 12.5, hence "12.50 MB" in the expected row.
            mgr()->selfUpdateInfo.nSize = 13107200;
            mgr()->selfUpdateInfo.sKey = QStringLiteral("ZW-KEY");
            mgr()->selfUpdateInfo.sNewVersion = QStringLiteral("2.6");
        }
        ZWUpdateDlg dialog(QStringLiteral("tester"), devices, flags, nullptr);
        QTreeWidget *tree = treeOf(&dialog);
        QTEST(dump(tree), "rows");
        QTEST(updateButton(&dialog, "btnUpdate")->isEnabled(), "updateEnabled");
        // The tree's own header is the first group's.
        QTreeWidgetItem *head = tree->headerItem();
        QCOMPARE(head->text(1), QStringLiteral("Stashwell Update"));
        QCOMPARE(head->text(5), QStringLiteral("File Size"));
    }

    // The form and the settings the dialog gives it.
    void layout()
    {
        ZWUpdateDlg dialog(QStringLiteral("tester"), {}, 0, nullptr);
        QCOMPARE(dialog.size(), QSize(970, 480));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Updates Available"));
        QCOMPARE(dialog.objectName(), QStringLiteral("updateDialog"));
        QCOMPARE(dialog.frameStyle(), int(ZWDialogBase::SmallFrame));
        // With this attribute off, closing the dialog does not count as closing the last window
        // and so cannot end the application.
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
        QTreeWidget *tree = treeOf(&dialog);
        QVERIFY(tree->objectName().isEmpty());
        // The columns shown are 0 to 5. The rows still store serial, kind and key or address in
        // columns 6 to 8, which the tree never displays but dump() reads.
        QCOMPARE(tree->columnCount(), 6);
        // The widths add up to 915, which leaves 55 of the dialog's 970 pixels for margins and the
        // scroll bar.
        const QList<int> widths{30, 400, 85, 130, 130, 140};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(tree->header()->sectionSize(c), widths.at(c));
        QVERIFY(!tree->header()->sectionsMovable());
        QCOMPARE(tree->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(tree->verticalScrollBar()->objectName(), QStringLiteral("ZWScrollBar"));
        QCOMPARE(tree->verticalScrollBar()->parentWidget()->objectName(), QStringLiteral("ScrollParent"));
        QVERIFY(qobject_cast<ZWStyleItemDel *>(tree->itemDelegate()));
        QCOMPARE(updateButton(&dialog, "btnCancel")->text(), QStringLiteral("  Cancel  "));
        // Cancel rejects.
        updateButton(&dialog, "btnCancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The brand is removed only at the start of the name, in upper or lower case, with or without
    // the sign, and only when a blank follows. In the other cases the name comes back unchanged.
    void removeBrandName_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("name");
        QTest::newRow("brand with sign") << QString::fromUtf8("Zephrane® R500") << "R500";
        QTest::newRow("lower case with sign") << QString::fromUtf8("zephrane® R500") << "R500";
        QTest::newRow("upper case with sign") << QString::fromUtf8("ZEPHRANE® R500 LM") << "R500 LM";
        QTest::newRow("brand without sign") << "Zephrane Roadster" << "Roadster";
        QTest::newRow("mixed case without sign") << "zEpHrAnE Roadster" << "Roadster";
        // Without the blank as a condition, this name would be cut to "Roadster".
        QTest::newRow("letters right after the brand") << "ZephraneRoadster" << "ZephraneRoadster";
        QTest::newRow("sign without blank") << QString::fromUtf8("Zephrane®R500") << QString::fromUtf8("Zephrane®R500");
        QTest::newRow("no brand") << "Roadster R500" << "Roadster R500";
        // The blank at the end is kept, so the function must not trim a name it leaves alone.
        QTest::newRow("brand later") << "R500 Zephrane " << "R500 Zephrane ";
        QTest::newRow("empty") << "" << "";
    }
    void removeBrandName()
    {
        QFETCH(QString, model);
        QTEST(ZWUpdateDlg::removeBrandName(model), "name");
    }

    // Sizes in the program's language, whatever the system's locale: its
    // decimal separator and units; every size above 0.
    void formatFileSize_data()
    {
        QTest::addColumn<QString>("language"); // the program's ("" English)
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Zero and negative sizes give an empty text, not "0 bytes", so a size that is not known
        // leaves the column blank.
        QTest::newRow("0") << "" << 0LL << "";
        QTest::newRow("negative") << "" << -5LL << "";
        // Below 1024 the number is whole; from kB upwards there are two decimals. The units step
        // by 1024, so 4096 bytes are 4.00 kB.
        QTest::newRow("500 bytes") << "" << 500LL << "500 bytes";
        QTest::newRow("4 KiB") << "" << 4096LL << "4.00 kB";
        QTest::newRow("1 MiB") << "" << 1048576LL << "1.00 MB";
        QTest::newRow("5.5 MiB") << "" << 5767168LL << "5.50 MB";
        QTest::newRow("1 GiB") << "" << 1073741824LL << "1.00 GB";
        // 2147483647 / 1073741824 is just under 2 and rounds up, which is why the largest int
        // reads 2.00 GB.
        QTest::newRow("int max") << "" << 2147483647LL << "2.00 GB";
        // 1195376 / 1048576 is about 1.14. The three languages that share this number differ in
        // separator and unit: French has a comma and Mo, Mexican Spanish a point and MB, Brazilian
        // Portuguese a comma and MB.
        QTest::newRow("fr-CA") << "fr-CA" << 1195376LL << "1,14 Mo";
        QTest::newRow("fr-CA kB") << "fr-CA" << 4096LL << "4,00 ko";
        QTest::newRow("fr-CA GB") << "fr-CA" << 1610612736LL << "1,50 Go";
        QTest::newRow("es-MX") << "es-MX" << 1195376LL << "1.14 MB";
        QTest::newRow("pt-BR") << "pt-BR" << 1195376LL << "1,14 MB";
    }
    void formatFileSize()
    {
        QFETCH(QString, language);
        QFETCH(qint64, bytes);
        Setting program(QStringLiteral("Language"), language.isEmpty() ? QVariant() : QVariant(language));
        // German writes a decimal comma, so a text that followed the default locale would give
        // "4,00 kB" and fail the English cases.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = ZWUpdateDlg::formatFileSize(bytes);
        // The default is switched back before the comparison, because a failing QTEST returns at
        // once and would leave German set for the tests after it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QTEST(text, "text");
    }

    // A unit plugged in while the list is open: all its update rows are
    // ticked, software included; a removal changes nothing.
    void unitArrivalTicksItsRows()
    {
        // Both units are created with false, so nothing is ticked at first and each later tick
        // must come from the signal.
        auto a = withMap(withSoftware(device(kUpdateUnitA, QStringLiteral("R500"), false), QStringLiteral("SW-A")), true,
                         QString(), QStringLiteral("MAP-A"), QString());
        auto b = withMap(device(kUpdateUnitB, QStringLiteral("R700"), false), true, QString(), QStringLiteral("MAP-B"), QString());
        ZWUpdateDlg dialog(QStringLiteral("tester"), {a, b}, 2 | 4, nullptr);
        QTreeWidget *tree = treeOf(&dialog);
        QVERIFY(!updateButton(&dialog, "btnUpdate")->isEnabled());
        // The signal is emitted by hand on the manager, and the check follows directly. This needs
        // a handler that runs within the emit; a queued one would not have run yet.
        emit mgr()->BroardcastDevChange(DEV_OFF, kUpdateUnitA);
        QVERIFY(dump(tree).filter(QStringLiteral("1x")).isEmpty());
        emit mgr()->BroardcastDevChange(DEV_IN, kUpdateUnitA);
        // The filter matches "1x" anywhere in a line, so no text in these devices may contain it.
        // The second unit's map must be missing here, as only the rows with the arriving serial
        // are ticked.
        QCOMPARE(dump(tree).filter(QStringLiteral("1x")),
                 (QStringList{QStringLiteral("1xn Software (R500)|Free|5.10|5.20|3.00 MB|0783AAAA0001|2|SW-A"),
                              QStringLiteral("1xd Lakes (R500)|Free|2013.10|2014.10|1.00 GB|0783AAAA0001|4|MAP-A")}));
        QVERIFY(updateButton(&dialog, "btnUpdate")->isEnabled());
        emit mgr()->BroardcastDevChange(DEV_OFF, kUpdateUnitA);
        QCOMPARE(dump(tree).filter(QStringLiteral("1x")).size(), 2);
    }

    // The user's own tick drives Update.
    void ticksEnableUpdate()
    {
        auto a = withMap(device(kUpdateUnitA, QStringLiteral("R500"), false), true, QString(), QStringLiteral("MAP-A"), QString());
        ZWUpdateDlg dialog(QStringLiteral("tester"), {a}, 4, nullptr);
        QTreeWidget *tree = treeOf(&dialog);
        // The top-level rows are spacer, software heading, spacer, map heading, so index 3 is the
        // map group. A program row at the top would shift it.
        QTreeWidgetItem *row = tree->topLevelItem(3)->child(0);
        QCOMPARE(row->text(1), QStringLiteral("Lakes (R500)"));
        row->setCheckState(0, Qt::Checked);
        QVERIFY(updateButton(&dialog, "btnUpdate")->isEnabled());
        // This is the only row with a box, so clearing it leaves nothing ticked and Update has to
        // go off again.
        row->setCheckState(0, Qt::Unchecked);
        QVERIFY(!updateButton(&dialog, "btnUpdate")->isEnabled());
    }

    // Update: the ticked rows become jobs in list order (program, software,
    // maps), paid rows open their shop page instead, and the list closes.
    void updateMakesJobs()
    {
        mgr()->selfUpdateInfo.bHaveUpdate = true;
        mgr()->selfUpdateInfo.sDes = QStringLiteral("Stashwell 2.6");
        mgr()->selfUpdateInfo.sKey = QStringLiteral("ZW-KEY");
        mgr()->selfUpdateInfo.sNewVersion = QStringLiteral("2.6");
        zwRecordingUrlOpener opener;
        mgr()->setUrlOpener(&opener);
        // A subscription map is fetched by its key like a free one, so this device yields two
        // jobs, one for software and one for the map.
        auto a = withMap(withSoftware(device(kUpdateUnitA, QStringLiteral("R500")), QStringLiteral("SW-A")), true,
                         QStringLiteral("6 months"), QStringLiteral("MAP-A"), QString());
        // One software job and two shop pages come from this device: its map has no key, only an
        // address, and its alerts are paid too.
        auto b = withAlert(withMap(withSoftware(device(kUpdateUnitB, QStringLiteral("R700")), QStringLiteral("SW-B")), false,
                                   QString(), QString(), QStringLiteral("https://shop.example/maps?sn=b")),
                           QStringLiteral("http://shop.example/alerts"), false);
        // This unit is created with false, so its map row is listed but unticked, and MAP-C must
        // not appear among the jobs.
        auto c = withMap(device(QStringLiteral("0790CCCC0003"), QStringLiteral("R900"), false), true, QString(),
                         QStringLiteral("MAP-C"), QString());
        // The catcher has to exist before the click, because the click handler opens the progress
        // dialog and returns only once that has been answered.
        JobCatcher catcher;
        ZWUpdateDlg dialog(QStringLiteral("tester"), {a, b, c}, 1 | 2 | 4 | 32, nullptr);
        updateButton(&dialog, "btnUpdate")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(catcher.runs.size(), 1);
        // The order goes by kind first and device second: both software jobs precede the map.
        // Device jobs get " Ver " and the new version added to the row's text, while the program's
        // description is passed on as it is.
        QCOMPARE(catcher.runs.first(),
                 (QStringList{QStringLiteral("1|1|ZW-KEY|Stashwell 2.6|"),
                              QStringLiteral("1|2|SW-A|Software (R500) Ver 5.20|0783AAAA0001"),
                              QStringLiteral("1|2|SW-B|Software (R700) Ver 5.20|0790BBBB0002"),
                              QStringLiteral("1|4|MAP-A|Lakes (R500) Ver 2014.10|0783AAAA0001")}));
        // The pages follow list order as well, map before alerts, and the addresses arrive
        // complete with their query.
        QCOMPARE(opener.opened,
                 (QList<QUrl>{QUrl(QStringLiteral("https://shop.example/maps?sn=b")),
                              QUrl(QStringLiteral("http://shop.example/alerts"))}));
        // A disabled button ignores clicks, so the same jobs cannot be started a second time from
        // this dialog.
        QVERIFY(!updateButton(&dialog, "btnUpdate")->isEnabled());
    }

    // Shop addresses come from web replies: only http and https addresses
    // with a host reach the opener.
    void shopAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://shop.example/buy?id=1&x=%20" << true;
        // The upper-case scheme must be accepted, since URL schemes do not depend on case.
        QTest::newRow("http") << "HTTP://shop.example/buy" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("local path") << "/etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://shop.example/x" << false;
        // The scheme is right, but the three slashes leave the host empty, so checking the scheme
        // alone would let this one through.
        QTest::newRow("no host") << "https:///buy" << false;
        QTest::newRow("empty") << "" << false;
    }
    void shopAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        zwRecordingUrlOpener opener;
        mgr()->setUrlOpener(&opener);
        // The unit is created without false, so its paid row starts ticked and Update can be
        // clicked right away.
        auto a = withMap(device(kUpdateUnitA, QStringLiteral("R500")), false, QString(), QString(), address);
        // Without a row nothing would be ticked, Update would stay disabled and the click would do
        // nothing, so the dialog could not end as accepted.
        if (address.isEmpty())
            a.sMapKey = QStringLiteral("unused"); // a row, but nothing to open
        JobCatcher catcher;
        ZWUpdateDlg dialog(QStringLiteral("tester"), {a}, 4, nullptr);
        updateButton(&dialog, "btnUpdate")->click();
        // Only a paid row was ticked: no progress dialog, the list closes.
        QVERIFY(catcher.runs.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Since no progress dialog is expected either way, the opener's list is the only thing
        // that tells a valid address from a rejected one.
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
        QVERIFY(opener.refused.isEmpty()); // refused before the opener
    }
};

// The class has Q_OBJECT inside a source file, so its moc output must be included here, after the
// class definition, or the slots would have no meta-object code.
ZW_TEST(TestUpdateList)
#include "tst_updatedlg.moc"
