// The "Additional Content" page over a device database filled by the
// sqlite3 shell: what the list holds and shows, the detail pane and its
// expiry rule, deletion (checked with the shell), the broadcasts, the
// requests to the main window, the shop link, the tips and the corner label.
#include "devicetest.h"

#include "CTipLabel.h"
#include "ZWAddOnsDel.h"
#include "ZWAddOnsWidget.h"
#include "ZWMessageBox.h"
#include "zwUrlOpener.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <memory>

using devicetest::mgr;
using devicetest::sqlite;

namespace {
// The host in this sentence is the one the pane names while no site host is set. init() clears
// that setting, so the rows that use this text do not depend on an earlier test.
const char *const kSiteSentence = "For more details on maps, please visit www.zephrane.com";

// A page of user's content on sn, inside a window that stands for the main
// window, with recording stand-ins for the main window, boxes and links.
struct PageFixture
{
    // The window becomes the page's parent and so owns it, while the recorders are handed over as
    // plain pointers to members. The opener and the box runner are put in place after the page is
    // built, so whatever the constructor itself does runs without them.
    PageFixture(const QString &user, const QString &sn)
    {
        window.reset(new QWidget);
        window->resize(900, 760);
        page = new ZWAddOnsWidget(user, devicetest::device(sn), window.get(), &owner);
        page->resize(900, 760);
        page->setUrlOpener(&opener);
        // The lambda keeps a pointer to this fixture, so the fixture must stay at one address. The
        // unique_ptr member and the user-declared destructor see to that: the struct can be
        // neither copied nor moved.
        page->setMessageBoxRunner([this](QWidget *parent, const QString &text, int type) {
            boxes.boxes.append({text, type, parent});
            // The answer is read when the box would appear, so a test can set it after the page
            // exists and before the click. 0 stands for cancel and 1 for confirm.
            return boxes.answer;
        });
    }
    // Members are destroyed in reverse order, which would take boxes, opener and owner away before
    // the window. Resetting the window first destroys the page while the objects it points to are
    // still alive.
    ~PageFixture() { window.reset(); }

    // Searches the page's whole subtree by object name. A missing child gives null, and the
    // helpers below use the result without a check, so the warning is what names the culprit in
    // the log before the test crashes.
    template <typename T> T *child(const char *name) const
    {
        T *found = page->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no child %s", name);
        return found;
    }
    QTableView *list() const { return child<QTableView>("mapsView"); }
    // Asked of the view on each call rather than stored, so it follows whatever model the view
    // holds at that moment.
    QAbstractItemModel *model() const { return list()->model(); }
    // Reads the id from column 0, which the view hides but the model still delivers. The order is
    // that of the rows, so a comparison with a list also checks the sorting.
    QList<int> ids() const
    {
        QList<int> ids;
        for (int row = 0; row < model()->rowCount(); ++row)
            ids << model()->index(row, 0).data().toInt();
        return ids;
    }
    QString name() const { return child<QLabel>("nameLabel")->text(); }
    QString version() const { return child<QLabel>("versionLabel")->text(); }
    QString detail() const { return child<QTextEdit>("detailEdit")->toPlainText(); }
    // Goes through column 1, the one column left visible. Making the index current is what a
    // user's click would do, and the page fills its pane in response.
    void select(int row) const { list()->setCurrentIndex(model()->index(row, 1)); }

    std::unique_ptr<QWidget> window;
    // Not owned here: the window deletes it as its child, so the pointer is dead once the window
    // is reset.
    ZWAddOnsWidget *page = nullptr;
    RecordingOwner owner;
    zwRecordingUrlOpener opener;
    devicetest::BoxRecorder boxes;
};

// Counts through the shell rather than the page's own connection, so it sees what really reached
// the database file. The condition is pasted in as SQL, and "1" counts the whole table. A failed
// command gives -1, which no expected count equals.
int countRows(const QString &where)
{
    bool ok = false;
    const QString out = sqlite(QStringLiteral("select count(*) from Unlocks where %1;").arg(where), &ok);
    return ok ? out.toInt() : -1;
}
} // namespace

class AddOnsWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not once per test function. The tests delete and rewrite rows,
    // and others count on five rows in Unlocks, so the content has to be put back each time. A
    // failure here skips the test itself.
    void init()
    {
        QVERIFY(mgr());
        QVERIFY(devicetest::loadContent());
        devicetest::setSiteHost(QString());
    }
    void cleanup()
    {
        // A tip's parent is the fixture's window, so it normally dies with the fixture before this
        // runs. The delete therefore relies on instance reading null once the label is gone, and
        // deleting null does nothing. noTipElsewhere needs this clean start.
        delete CTipLabel::instance;
        devicetest::setSiteHost(QString());
    }

    // Only the account's rows for the page's serial that have a PNDs row, in id order.
    void listedRows_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QList<int>>("ids");
        // Bob's row 15 lies between alice's ids, so a list that ignored the account would show 10,
        // 15, 20, 30.
        QTest::newRow("alice SN100") << "alice" << "SN100" << QList<int>{10, 20, 30};
        QTest::newRow("bob SN100") << "bob" << "SN100" << QList<int>{15};
        // These lists account for ids 10, 15, 20 and 30. The fifth row of Unlocks belongs to none
        // of them, which is why the totals in the delete tests are one higher than the ids seen
        // here.
        QTest::newRow("serial without PNDs row") << "alice" << "SN200" << QList<int>{};
        QTest::newRow("unknown account") << "carol" << "SN100" << QList<int>{};
        // Pasted into the SQL text, this name would close the string and add a condition that
        // holds for each row. Bound as a value it is merely an account nobody has, so the list
        // stays empty.
        QTest::newRow("quote in user is a value") << "alice' or '1'='1" << "SN100" << QList<int>{};
        QTest::newRow("quote in serial is a value") << "alice" << "SN100' or '1'='1" << QList<int>{};
    }
    void listedRows()
    {
        QFETCH(QString, user);
        QFETCH(QString, sn);
        QFETCH(QList<int>, ids);
        PageFixture f(user, sn);
        QCOMPARE(f.ids(), ids);
        // The column count comes from the query's select list, not from its rows, so it is 6 for
        // the empty lists too. The cell checks below need a first row and are skipped without one.
        QCOMPARE(f.model()->columnCount(), 6);
        if (!ids.isEmpty()) {
            QCOMPARE(f.model()->index(0, 4).data().toString(), sn);
            QCOMPARE(f.model()->index(0, 5).data().toString(), QStringLiteral("Plinthor 5"));
        }
    }

    void contentViewSetUp()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        QTableView *list = f.list();
        QCOMPARE(f.page->objectName(), QStringLiteral("addonWidget"));
        // Hidden columns stay in the model. The id in column 0 and the serial in column 4 are
        // still read from there, so hiding must not be replaced by dropping them from the query.
        for (int column : {0, 2, 3, 4, 5})
            QVERIFY(list->isColumnHidden(column));
        QVERIFY(!list->isColumnHidden(1));
        // The name column takes up the full width of the viewport, which fits with the horizontal
        // scroll bar being switched off below.
        QCOMPARE(list->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Downloaded Content"));
        QCOMPARE(list->horizontalHeader()->objectName(), QStringLiteral("headerView"));
        QVERIFY(!list->horizontalHeader()->highlightSections());
        QVERIFY(list->verticalHeader()->isHidden());
        // With sorting on, a click on the header could reorder the rows, and the id order set by
        // the query would be lost.
        QVERIFY(!list->isSortingEnabled());
        QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!list->alternatingRowColors());
        QCOMPARE(list->verticalScrollBar()->objectName(), QStringLiteral("ZWScrollBar"));
        // The bar sits in a container widget inside the scroll area. moreHeader() looks for the
        // corner label in this same container.
        QCOMPARE(list->verticalScrollBar()->parentWidget()->objectName(), QStringLiteral("ScrollParent"));
        // Equal minimum and maximum mean a fixed height. The next line gives it just a lower
        // bound, so the exact number of pixels may change without failing here.
        QCOMPARE(list->minimumHeight(), list->maximumHeight());
        QVERIFY(list->maximumHeight() > 180);
        QVERIFY(qobject_cast<ZWAddOnsDel *>(list->itemDelegate()));

        auto *splitter = f.child<QSplitter>("splitter");
        QCOMPARE(splitter->handleWidth(), 20);
        // styleSheet() returns the text exactly as it was set. A change of spacing or order fails
        // here even if the frame would look the same.
        QCOMPARE(f.child<QFrame>("leftFrame")->findChild<QFrame *>(QStringLiteral("frame_2"))->styleSheet(),
                 QStringLiteral("QFrame#frame_2 {background-color:white;border:1px solid gray;"
                                "background-color:rgb(138,138,138);}"));
        QCOMPARE(f.child<QLabel>("label")->styleSheet(),
                 QStringLiteral("QLabel {background-image: url(:/Resources/new_footer.png);}"));

        auto *stack = f.child<QStackedWidget>("stackedWidget");
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("addOnsRightForm"));
        // No broadcast has arrived yet, so neither update button may offer anything.
        QVERIFY(!f.child<QPushButton>("btnSoftware")->isEnabled());
        QVERIFY(!f.child<QPushButton>("btnMap")->isEnabled());
        QCOMPARE(f.child<QLabel>("versionLabel")->font().pointSize(), 10);
        QCOMPARE(f.child<QTextEdit>("detailEdit")->maximumHeight(), 300);
        QCOMPARE(f.child<QLabel>("label")->height(), 26);

        auto *detailView = f.child<QTableView>("mapView");
        QCOMPARE(detailView->maximumHeight(), 30);
        QCOMPARE(detailView->minimumHeight(), 30);
        QCOMPARE(detailView->columnWidth(0), 600);
        QVERIFY(detailView->horizontalHeader()->isHidden());
        QVERIFY(detailView->verticalHeader()->isHidden());
        QCOMPARE(detailView->frameShape(), QFrame::NoFrame);
        // The small view in the pane holds one row, the current one, and not the whole list. Row 0
        // is current from the start, hence Alpha Maps without a selection.
        QCOMPARE(detailView->model()->rowCount(), 1);
        QCOMPARE(detailView->model()->index(0, 0).data().toString(), QStringLiteral("Alpha Maps"));
    }

    // Row 0 is current after construction; another selection fills the pane;
    // names and versions show as typed, markup included.
    void selectionFillsPane()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        QCOMPARE(f.list()->currentIndex().row(), 0);
        QCOMPARE(f.name(), QStringLiteral("Alpha Maps"));
        QCOMPARE(f.version(), QStringLiteral("1.2"));
        QCOMPARE(f.detail(), QStringLiteral("This content ends on  2026-12-31"));

        f.select(1);
        QCOMPARE(f.name(), QStringLiteral("Beta <b>Bold</b>"));
        QCOMPARE(f.version(), QStringLiteral("<i>2.0</i>"));
        // By default a QLabel guesses the format and would draw this name with bold type. text()
        // returns the same string either way, so the comparison above cannot tell the difference
        // and the format has to be checked on its own.
        QCOMPARE(f.child<QLabel>("nameLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(f.child<QLabel>("versionLabel")->textFormat(), Qt::PlainText);
        // toPlainText() drops tags that were read as HTML. Finding them here shows that the detail
        // went in as plain text.
        QCOMPARE(f.detail(), QStringLiteral("This content ends on <b>Gold</b> plan"));
        auto *detailView = f.child<QTableView>("mapView");
        QCOMPARE(detailView->model()->index(0, 0).data().toString(), QStringLiteral("Beta <b>Bold</b>"));
        // Checked a second time because the selection has put new content into this view, and the
        // width must survive that.
        QCOMPARE(detailView->columnWidth(0), 600);
    }

    void emptyState()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN200"));
        QCOMPARE(f.model()->rowCount(), 0);
        QCOMPARE(f.name(), QStringLiteral("Select Content for More Information"));
        QCOMPARE(f.version(), QString());
        QCOMPARE(f.detail(), QString());
        QCOMPARE(f.child<QTableView>("mapView")->model()->rowCount(), 0);
        // With no current row there is nothing to read a detail from, so the call must return and
        // leave the pane as it was.
        f.page->showDetailInfo(); // no current row: nothing
        QCOMPARE(f.detail(), QString());
    }

    // The expiry rule of the detail text.
    void detailRule_data()
    {
        // The rows fit one rule: cut the text at each "expires:" and show the second part, or the
        // whole text if there is no marker. If what remains is empty, the sentence with the site
        // takes its place.
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("siteHost");
        QTest::addColumn<QString>("shown");
        QTest::newRow("once") << "North America expires:2026-12-31" << "" << "This content ends on 2026-12-31";
        // The sentence ends with a blank of its own and the stored text keeps the one after the
        // colon, so two stand before the date. The same happens with the default content of row
        // 10.
        QTest::newRow("blank after the colon stays") << "expires: 2026-12-31" << "" << "This content ends on  2026-12-31";
        // The cuts give "Pack ", "2026-12-31 renewal " and "2027-01-01". The middle one is shown
        // with its trailing blank, so nothing is trimmed.
        QTest::newRow("twice: the part between") << "Pack expires:2026-12-31 renewal expires:2027-01-01" << ""
                                                 << "This content ends on 2026-12-31 renewal ";
        // The cut leaves "Europe " and an empty second part. The empty part counts as no expiry,
        // and the text before the marker is not used instead.
        QTest::newRow("at the very end") << "Europe expires:" << "" << kSiteSentence;
        // The marker is matched case-sensitively. This text therefore has no marker and appears
        // whole, with its own "Expires:" in it.
        QTest::newRow("capital E does not count") << "Expires:2026-12-31" << ""
                                                  << "This content ends on Expires:2026-12-31";
        QTest::newRow("no marker") << "Lifetime maps" << "" << "This content ends on Lifetime maps";
        QTest::newRow("empty") << "" << "" << kSiteSentence;
        QTest::newRow("markup as typed") << "<a href='http://x'>link</a> expires:<b>2026</b>" << ""
                                         << "This content ends on <b>2026</b>";
        // A host from the setting replaces the default one, and the rest of the sentence stays the
        // same.
        QTest::newRow("site from the setting") << "" << "maps.example.org"
                                               << "For more details on maps, please visit maps.example.org";
    }
    void detailRule()
    {
        QFETCH(QString, detail);
        QFETCH(QString, siteHost);
        QFETCH(QString, shown);
        bool ok = false;
        sqlite(QStringLiteral("update Unlocks set detail = '%1' where id = 10;").arg(QString(detail).replace(QLatin1Char('\''), QStringLiteral("''"))), &ok);
        QVERIFY(ok);
        devicetest::setSiteHost(siteHost);
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        QCOMPARE(f.detail(), shown);
        // A second call must replace the text. If it appended, the sentence would stand there
        // twice.
        f.page->showDetailInfo(); // again, as after a language change: the same text
        QCOMPARE(f.detail(), shown);
    }

    void deleteWithoutRow()
    {
        // This serial lists nothing, so there is no current row when the button is pressed. The
        // page must say so instead of asking for confirmation.
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN200"));
        QTest::mouseClick(f.child<QPushButton>("btnDelete0"), Qt::LeftButton);
        QCOMPARE(f.boxes.boxes.size(), 1);
        QCOMPARE(f.boxes.boxes[0].type, int(ZWMessageBox::SHORT_NOTICE_TYPE));
        QCOMPARE(f.boxes.boxes[0].text,
                 QStringLiteral("<p align=center><font size=4><br><br><br>No content was selected to delete."));
        // The box belongs to the main window and not to the page inside it.
        QCOMPARE(f.boxes.boxes[0].parent, f.window.get());
        QCOMPARE(countRows(QStringLiteral("1")), 5);
    }

    void deleteCancelled()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        f.select(1);
        // Must be set before the click, because the runner hands it back as soon as the page asks.
        f.boxes.answer = 0;
        QTest::mouseClick(f.child<QPushButton>("btnDelete0"), Qt::LeftButton);
        QCOMPARE(f.boxes.boxes.size(), 1);
        QCOMPARE(f.boxes.boxes[0].type, int(ZWMessageBox::CONFIRM_TYPE));
        QCOMPARE(f.boxes.boxes[0].text, QStringLiteral("<p align=center><font size=4><br>Delete content local copy?"));
        QCOMPARE(countRows(QStringLiteral("1")), 5);
        QCOMPARE(f.ids(), QList<int>({10, 20, 30}));
        // The selection is still on row 1. Querying the list again would have moved it to row 0,
        // as deleteConfirmed() shows, so a cancel must not refresh.
        QCOMPARE(f.list()->currentIndex().row(), 1);
    }

    void deleteConfirmed()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        f.select(1);
        f.boxes.answer = 1;
        QTest::mouseClick(f.child<QPushButton>("btnDelete0"), Qt::LeftButton);
        // Two counts are needed: this one shows that the chosen row is gone, and the next, 5 - 1 =
        // 4, that no other row went with it.
        QCOMPARE(countRows(QStringLiteral("id = 20")), 0);
        QCOMPARE(countRows(QStringLiteral("1")), 4);
        QCOMPARE(f.ids(), QList<int>({10, 30}));
        // The list has been queried again and its first row made current, so the pane shows row 10
        // and nothing of the deleted one.
        QCOMPARE(f.list()->currentIndex().row(), 0);
        QCOMPARE(f.name(), QStringLiteral("Alpha Maps"));
        // The number logged is the selected row, 1, and not the id, 20.
        QVERIFY(kittest::logCount(QStringLiteral("[ZWAddOnsWidget][onDelete]selected item = 1")) >= 1);

        // Deleting the rest leaves the empty state, not the last row on show.
        f.page->onDelete();
        // The answer is still 1, and after each deletion row 0 is current again. So the first call
        // removes id 10 and this one id 30, with no selection in between.
        f.page->onDelete();
        QCOMPARE(f.ids(), QList<int>());
        QCOMPARE(countRows(QStringLiteral("account = 'alice' and sn = 'SN100'")), 0);
        // Three of the five rows are gone. The two left are bob's and the one that no list shows,
        // so the deletion kept to alice's content on this serial.
        QCOMPARE(countRows(QStringLiteral("1")), 2);
        QCOMPARE(f.name(), QStringLiteral("Select Content for More Information"));
        QCOMPARE(f.detail(), QString());
    }

    // (style, serial, user) -> the two buttons and whether the list is queried again.
    void broadcastUpdate_data()
    {
        // The style is a set of bits: 2 lights the software button and 4 the map button. Other
        // bits change neither, so 2 | 4 | 16 | 32 = 54 acts on the buttons like 6.
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("before"); // a first broadcast for the page's serial, -1 none
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("map");
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("software") << "alice" << -1 << 2 << "SN100" << true << false << true;
        QTest::newRow("content") << "alice" << -1 << 4 << "SN100" << false << true << true;
        QTest::newRow("both and more") << "alice" << -1 << (2 | 4 | 16 | 32) << "SN100" << true << true << true;
        // Starts from 6, with both buttons on, because a page that ignored the broadcast would
        // otherwise pass with its buttons off from the start.
        QTest::newRow("nothing") << "alice" << 6 << 0 << "SN100" << false << false << true;
        // 128 contains neither bit 2 nor bit 4, so both buttons go off, just as with 0.
        QTest::newRow("failed check") << "alice" << 6 << 128 << "SN100" << false << false << true;
        // For the default user and the empty one the buttons still follow the bits, but the list
        // is not queried again.
        QTest::newRow("default user") << "default" << -1 << 6 << "SN100" << true << true << false;
        QTest::newRow("empty user") << "" << -1 << 2 << "SN100" << true << false << false;
        // A broadcast for another serial must leave the buttons as they are. This row would catch
        // it switching them off, and the next one switching them on.
        QTest::newRow("other serial") << "alice" << 6 << 0 << "SN200" << true << true << false;
        QTest::newRow("other serial, no state") << "alice" << -1 << 6 << "SN200" << false << false << false;
    }
    void broadcastUpdate()
    {
        QFETCH(QString, user);
        QFETCH(int, before);
        QFETCH(int, style);
        QFETCH(QString, sn);
        QFETCH(bool, software);
        QFETCH(bool, map);
        QFETCH(bool, refreshed);
        PageFixture f(user, QStringLiteral("SN100"));
        if (before >= 0)
            emit mgr()->BroadcastUpdate(before, QStringLiteral("SN100"));
        // Created after the first broadcast, so the reset that one causes is not counted.
        QSignalSpy reset(f.model(), &QAbstractItemModel::modelReset);
        emit mgr()->BroadcastUpdate(style, sn);
        // Read straight after the emit, without running the event loop, so the page has to handle
        // the broadcast within the signal call.
        QCOMPARE(f.child<QPushButton>("btnSoftware")->isEnabled(), software);
        QCOMPARE(f.child<QPushButton>("btnMap")->isEnabled(), map);
        // Asks just whether there was a reset. One new query may reset the model more than once.
        QCOMPARE(reset.count() > 0, refreshed);
    }

    void broadcastDevChange_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("profileUser");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("arrival") << 1 << "SN100" << "alice" << "Renamed unit" << "the SN100 receive DEV_IN singal";
        QTest::newRow("removal") << 2 << "SN100" << "alice" << "Renamed unit" << "the SN100 receive DEV_OFF singal";
        QTest::newRow("other style") << 3 << "SN100" << "alice" << "Unit SN100" << "";
        // The arrival is logged for any serial, but a page for SN100 must not take over the data
        // of SN300.
        QTest::newRow("other serial") << 1 << "SN300" << "alice" << "Unit SN100" << "the SN300 receive DEV_IN singal";
        // Style and serial both fit here. Without a profile for the page's user there is nothing
        // to look up, so neither the name nor the log changes.
        QTest::newRow("no profile") << 1 << "SN100" << "nobody" << "Unit SN100" << "";
    }
    void broadcastDevChange()
    {
        QFETCH(int, style);
        QFETCH(QString, sn);
        QFETCH(QString, profileUser);
        QFETCH(QString, name);
        QFETCH(QString, logLine);
        ZWUserProfile::DEVINFO stored = devicetest::device(QStringLiteral("SN100"));
        // The page is built from a device named "Unit SN100". The different name here shows
        // whether the page fetched its data anew from the profile.
        stored.sName = QStringLiteral("Renamed unit");
        stored.bConnected = true;
        ZWUserProfile::DEVINFO other = devicetest::device(QStringLiteral("SN300"));
        other.sName = QStringLiteral("Other unit");
        // The other device comes first in the list, so taking the first entry instead of matching
        // the serial would give "Other unit". The profile is declared before the fixture and
        // therefore outlives the page.
        devicetest::LentProfile profile(profileUser, {other, stored});

        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        QSignalSpy reset(f.model(), &QAbstractItemModel::modelReset);
        // The log may already hold the same line, so the count before the signal is kept and the
        // difference compared.
        const int logged = logLine.isEmpty() ? 0 : kittest::logCount(logLine);
        emit mgr()->BroardcastDevChange(style, sn);
        QCOMPARE(f.page->devInfo().sName, name);
        QCOMPARE(f.page->devInfo().sSn, QStringLiteral("SN100"));
        // A device coming or going changes the device data alone. The list is not queried again.
        QCOMPARE(reset.count(), 0);
        if (!logLine.isEmpty())
            QCOMPARE(kittest::logCount(logLine), logged + 1);
    }

    // The update buttons and Refresh reach the main window with the page's device.
    void requests_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("noLoginLine");
        QTest::newRow("sync") << "alice" << "btnSync" << "slotsManualCheckCurUpdate(SN100)" << false;
        QTest::newRow("software") << "alice" << "btnSoftware" << "slotsManualCheckCurUpdate(SN100)" << false;
        QTest::newRow("map") << "alice" << "btnMap" << "slotsManualCheckCurUpdate(SN100)" << false;
        // Without a login the check is still passed on, and a line in the log notes it. Refresh
        // for the same user writes no such line.
        QTest::newRow("sync, default user") << "default" << "btnSync" << "slotsManualCheckCurUpdate(SN100)" << true;
        QTest::newRow("refresh") << "alice" << "btnRefresh" << "slotsManualRefreshPurchase(SN100)" << false;
        QTest::newRow("refresh, default user") << "default" << "btnRefresh" << "slotsManualRefreshPurchase(SN100)" << false;
    }
    void requests()
    {
        QFETCH(QString, user);
        QFETCH(QString, button);
        QFETCH(QString, call);
        QFETCH(bool, noLoginLine);
        PageFixture f(user, QStringLiteral("SN100"));
        // A disabled button ignores clicks, so without this the software and map rows would record
        // no call. Sync and refresh do not need it.
        emit mgr()->BroadcastUpdate(6, QStringLiteral("SN100")); // enables the two update buttons
        QSignalSpy check(f.page, &ZWAddOnsWidget::CheckforUpdate);
        QSignalSpy refresh(f.page, &ZWAddOnsWidget::RefreshPurchaseData);
        const QString line = QStringLiteral("[ZWAddOnsWidget][onCheckUpdate]no login account");
        const int before = kittest::logCount(line);
        // Two clicks must give exactly two calls. A button that went dead after the first would
        // give one, and a slot connected twice would give four.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(f.page->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(f.owner.calls, QStringList({call, call}));
        const bool isCheck = call.startsWith(QLatin1String("slotsManualCheck"));
        QCOMPARE(check.count(), isCheck ? 2 : 0);
        QCOMPARE(refresh.count(), isCheck ? 0 : 2);
        // The counts above have established that the chosen spy holds two entries, so at(0) is in
        // range. Its first argument is the device sent with the signal.
        QSignalSpy &spy = isCheck ? check : refresh;
        QCOMPARE(spy.at(0).at(0).value<ZWUserProfile::DEVINFO>().sSn, QStringLiteral("SN100"));
        QCOMPARE(kittest::logCount(line), before + (noLoginLine ? 2 : 0));
    }

    void help()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        QTest::mouseClick(f.child<QPushButton>("btnHelp"), Qt::LeftButton);
        QCOMPARE(f.boxes.boxes.size(), 1);
        QCOMPARE(f.boxes.boxes[0].type, int(ZWMessageBox::HELP_TYPE));
        QCOMPARE(f.boxes.boxes[0].text,
                 QStringLiteral("<p align=left><font size=4><br><br>After purchasing press \"Check for Updates\" "
                                "button to see your new content. Learn about new content under details."));
    }

    // The shop link comes from the main window; only http and https are opened.
    void shop_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.zephrane.com/Maps/Vehicle-Navigation-Maps" << true;
        QTest::newRow("http") << "http://www.zephrane.com.br/Vendas_Mapas.php" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("local folder") << "file:///tmp" << false;
        QTest::newRow("empty") << "" << false;
    }
    void shop()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        // Entered after the page is built, so the link has to be fetched at the click and not
        // stored by the constructor.
        f.owner.links.insert(QStringLiteral("Shop"), link);
        QTest::mouseClick(f.child<QPushButton>("btnShop"), Qt::LeftButton);
        QCOMPARE(f.owner.calls, QStringList({QStringLiteral("webLink(Shop)")}));
        // The main window is asked in each case, but a refused link must not reach the opener at
        // all. The recorder also keeps the test from starting a real browser.
        QCOMPARE(f.opener.opened, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
    }

    // Tips on mouse moves: the text by state and the placement width.
    void tips_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width"); // 0: the button's own
        QTest::newRow("software, none") << "btnSoftware" << 0 << "No update available" << 0;
        QTest::newRow("software, available") << "btnSoftware" << 2 << "Software update available" << 0;
        // Style 2 carries the software bit alone, so the map button still reports no update.
        QTest::newRow("map, none") << "btnMap" << 2 << "No update available" << 0;
        QTest::newRow("map, available") << "btnMap" << 4 << "Map update available" << 0;
        QTest::newRow("sync") << "btnSync" << 0 << "For all devices" << 0;
        QTest::newRow("delete") << "btnDelete0" << 0 << "Delete" << 14;
        QTest::newRow("refresh") << "btnRefresh" << 0 << "Refresh" << 14;
    }
    void tips()
    {
        QFETCH(QString, button);
        QFETCH(int, style);
        QFETCH(QString, text);
        QFETCH(int, width);
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        // Positions are compared below, so the layout has to be settled first. An unshown window
        // may not have given its buttons their final places.
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        emit mgr()->BroadcastUpdate(style, QStringLiteral("SN100"));
        auto *anchor = f.page->findChild<QPushButton *>(button);
        // Without mouse tracking Qt reports moves just while a button is held down. The event
        // below is sent directly and would arrive regardless, so tracking needs its own check.
        QVERIFY(anchor->hasMouseTracking());
        const QPoint pos(anchor->width() / 2, anchor->height() / 2);
        QMouseEvent move(QEvent::MouseMove, pos, anchor->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // With style 0 the update buttons are disabled, and a disabled widget drops mouse moves in
        // its own event handling. A tip is expected all the same, so whatever shows it must see
        // the event earlier.
        QCoreApplication::sendEvent(anchor, &move);
        QVERIFY(CTipLabel::instance);
        QCOMPARE(CTipLabel::instance->text(), text);
        QCOMPARE(CTipLabel::instance->parentWidget(), f.window.get());
        // The tip's left edge lies half this width to the right of the button's left edge. With 14
        // that is 7 pixels, however wide the button itself is.
        const int area = width ? width : anchor->width();
        const int expectedX = anchor->mapTo(f.window.get(), QPoint(0, 0)).x() + area / 2;
        const int tipX = CTipLabel::instance->mapTo(f.window.get(), QPoint(0, 0)).x();
        // The window is wide enough that no balloon is pushed back inside it.
        QVERIFY(expectedX + CTipLabel::instance->width() <= f.window->width());
        QCOMPARE(tipX, expectedX);
    }

    // Moves over other widgets show nothing, and the event is not swallowed.
    void noTipElsewhere()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        auto *help = f.child<QPushButton>("btnHelp");
        const QPoint pos(5, 5);
        QMouseEvent move(QEvent::MouseMove, pos, help->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(help, &move);
        // This holds because cleanup() removed any tip left by an earlier test.
        QVERIFY(!CTipLabel::instance);
    }

    // One corner label beside the header, however often the page is resized.
    void moreHeader()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // The sizes run from 800 x 700 to 920 x 730. Events are processed after each one so that
        // the page handles it, and a label created anew on each resize would show up in the counts
        // below.
        for (int i = 0; i < 4; ++i) {
            f.page->resize(800 + 40 * i, 700 + 10 * i);
            QCoreApplication::processEvents();
        }
        QWidget *container = f.list()->verticalScrollBar()->parentWidget();
        const QList<QLabel *> labels = container->findChildren<QLabel *>(QStringLiteral("moreHeader"));
        QCOMPARE(labels.size(), 1);
        // The search in the container found one label, and this one covers the whole page.
        // Together they rule out a second label placed somewhere else.
        QCOMPARE(f.page->findChildren<QLabel *>(QStringLiteral("moreHeader")).size(), 1);
        QCOMPARE(labels[0]->height(), 24);
        QCOMPARE(labels[0]->pos(), QPoint(0, 0));
        QVERIFY(labels[0]->isVisible());
        QVERIFY(labels[0]->text().isEmpty());
        // The scroll bar starts below the header and keeps its bottom edge.
        const QRect bar = f.list()->verticalScrollBar()->geometry();
        QCOMPARE(bar.top(), f.list()->horizontalHeader()->height());
        // QRect::bottom() is top + height - 1, the last row of pixels inside the rectangle. The
        // container's last row is likewise its height minus 1.
        QCOMPARE(bar.bottom(), container->height() - 1);
    }

    // A damaged device database: the page is built with an empty list and
    // tells the user once; nothing crashes.
    void damagedDatabase()
    {
        const QString path = devicetest::deviceDbPath();
        // Declared before the fixture, so the file is already damaged when the page opens it, and
        // the page is gone before this object is destroyed.
        const devicetest::DamagedDatabase damaged(path);
        QVERIFY(damaged.damaged());

        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        f.page->show();
        QCOMPARE(f.model()->rowCount(), 0);
        // The message may arrive through the event loop, so the test waits up to five seconds for
        // it. The checks below index the first box and need it to be there.
        QTRY_COMPARE_WITH_TIMEOUT(f.boxes.boxes.size(), 1, 5000);
        QVERIFY2(f.boxes.boxes.at(0).text.contains(QLatin1String("cannot be read")), qPrintable(f.boxes.boxes.at(0).text));
        QVERIFY(f.boxes.boxes.at(0).text.contains(QLatin1String("device.db")));
        // The reason is the database's own, not a follow-on fault.
        QVERIFY2(f.boxes.boxes.at(0).text.contains(QLatin1String("not a database")), qPrintable(f.boxes.boxes.at(0).text));
        // Qt reports a parameter count mismatch when values are bound to a statement that could
        // not be prepared. That text would hide the real cause from the user.
        QVERIFY(!f.boxes.boxes.at(0).text.contains(QLatin1String("Parameter count")));
    }

    // After a language change the pane shows its placeholder and the detail
    // is written again in the new language.
    void retranslate()
    {
        PageFixture f(QStringLiteral("alice"), QStringLiteral("SN100"));
        QTranslator french;
        QVERIFY(french.load(zwtest::path("ZW_DEVICE_FR_QM")));
        QCoreApplication::installTranslator(&french);
        f.page->retranslate();
        // The checks below run with the translator already gone, so the French texts must have
        // been written during retranslate() and not looked up later.
        QCoreApplication::removeTranslator(&french);
        QCOMPARE(f.child<QPushButton>("btnHelp")->text(), QStringLiteral("Aide"));
        QCOMPARE(f.child<QLabel>("detailLabel")->text(), QStringLiteral("  Détails"));
        // The placeholder shows although row 0 is still current, as the last check confirms. Name
        // and version are not filled in again here, whereas the detail is.
        QCOMPARE(f.name(), QStringLiteral("Sélectionnez un contenu pour plus d'informations"));
        QCOMPARE(f.version(), QString());
        QCOMPARE(f.detail(), QStringLiteral("Ce contenu prend fin le  2026-12-31"));
        QCOMPARE(f.list()->currentIndex().row(), 0);
    }
};

ZW_TEST(AddOnsWidgetTest)
#include "tst_addonswidget.moc"
