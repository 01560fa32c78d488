// The page's event filter driven by real focus changes, presses and moves:
// the captions leaving and coming back (a typed text that reads like one
// stays), the zip code taken whole, the Edit actions on entering a POI
// field, a press on a name field,
// the buttons' tooltips, the POI fields shortened while nothing is edited,
// an idle page that stops painting, and the tree's own events.
#include "edittest.h"

#include "CTipLabel.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QTextEdit>

using namespace edittest;

namespace {
// Gives widget the focus and waits until the application reports it.
bool focus(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; });
}

// Counts the paint events of one window's widgets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            ++count;
        return false;
    }

private:
    QWidget *m_window;
};

void settle(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
} // namespace

class AddressBookFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setSku(QString());
        QVERIFY(makeBook());
    }
    void cleanup() { setSku(QString()); }

    // A new POI's fields: entering one that shows its caption empties it,
    // leaving it empty puts the caption back; a typed text stays, also one
    // that reads like the caption, and the zip code takes it whole.
    void captions_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");   // into the field once its caption went; empty: nothing
        QTest::addColumn<QString>("entered"); // after entering it again
        QTest::addColumn<QString>("left");    // after leaving it again
        const auto row = [](const char *tag, const QString &sku, const QString &field, const QString &typed,
                            const QString &entered, const QString &left) {
            QTest::newRow(tag) << sku << field << typed << entered << left;
        };
        row("street 1", "", "edtAddress1", "", "", "Street 1");
        row("street 2", "", "edtAddress2", "", "", "Street 2");
        row("city", "", "edtCity", "", "", "City");
        row("phone", "", "edtPhone", "", "", "Phone");
        row("zip code, US layout", "", "edtZipCode", "", "", "Zip Code");
        row("zip code, Brazil layout", "Brazil", "edtZipCode", "", "", "Zip Code");
        row("a ZIP+4 code stays whole", "", "edtZipCode", "12345-6789", "12345-6789", "12345-6789");
        row("a Canadian code stays whole", "", "edtZipCode", "H2X 1Y4", "H2X 1Y4", "H2X 1Y4");
        row("a Brazilian code stays whole", "Brazil", "edtZipCode", "01310-100", "01310-100", "01310-100");
        row("name without selection", "", "edtName", "", "", "Name");
        row("a typed text stays", "", "edtCity", "Irvine", "Irvine", "Irvine");
        row("caption in other case stays", "", "edtCity", "city", "city", "city");
        row("a typed caption stays", "", "edtAddress1", "Street 1", "Street 1", "Street 1");
        row("a typed phone caption stays", "", "edtPhone", "Phone", "Phone", "Phone");
        row("a typed zip caption stays", "Brazil", "edtZipCode", "Zip Code", "Zip Code", "Zip Code");
    }
    void captions()
    {
        QFETCH(QString, sku);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, entered);
        QFETCH(QString, left);
        setSku(sku);
        PageFixture f;
        const char *pane = sku.isEmpty() ? "addPOIForm" : "addPOIBrazilForm";
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        auto *edit = f.in<QLineEdit>(pane, field.toLatin1().constData());
        auto *save = f.in<QPushButton>(pane, "btnSave");
        QVERIFY(focus(save));
        QVERIFY(focus(edit));
        QCOMPARE(edit->text(), QString());
        QTest::keyClicks(edit, typed);
        QVERIFY(focus(save));
        QVERIFY(focus(edit));
        QCOMPARE(edit->text(), entered);
        QVERIFY(focus(save));
        QCOMPARE(edit->text(), left);
    }

    // The name whose caption is selected (a new POI) keeps it on entering.
    void selectedNameCaptionStays()
    {
        PageFixture f;
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        auto *name = f.in<QLineEdit>("addPOIForm", "edtName");
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(focus(f.in<QWidget>("addPOIForm", "btnSave")));
        name->selectAll();
        QVERIFY(focus(name));
        QCOMPARE(name->text(), QStringLiteral("Name"));
    }

    // The category's name: only a press empties its caption, leaving it
    // empty brings it back; the memo's caption goes on entering.
    void categoryFields()
    {
        PageFixture f;
        emit f.button("btnAddPOICategory")->clicked();
        auto *name = f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName");
        auto *memo = f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo");
        QVERIFY(focus(memo));
        QCOMPARE(memo->toPlainText(), QString());
        QVERIFY(focus(name));
        QCOMPARE(name->text(), QStringLiteral("new category name"));
        QTest::mousePress(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
        QTest::mouseRelease(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
        QCOMPARE(name->text(), QString());
        QVERIFY(focus(memo));
        QCOMPARE(name->text(), QStringLiteral("new category name"));
        QVERIFY(focus(name));
        QVERIFY(focus(memo)); // the memo left empty stays empty
        QCOMPARE(memo->toPlainText(), QString());
    }

    // A press on either name field empties every one of the three name
    // fields that shows its caption, not one whose typed text reads like it.
    void pressOnAName_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("the name shows its caption") << false;
        QTest::newRow("the name typed as the caption") << true;
    }
    void pressOnAName()
    {
        QFETCH(bool, typed);
        setSku(QStringLiteral("Brazil"));
        PageFixture f;
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        auto *name = f.in<QLineEdit>("addPOIBrazilForm", "edtName");
        QCOMPARE(name->text(), QStringLiteral("Name"));
        if (typed) {
            QTest::keyClicks(name, QStringLiteral("Name")); // over the selected caption
            QVERIFY(focus(f.in<QWidget>("addPOIBrazilForm", "btnSave")));
        }
        // The other pane's name holds a value that reads like the caption.
        f.in<QLineEdit>("addPOIForm", "edtName")->setText(QStringLiteral("Name"));
        f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName")->setText(QStringLiteral("new category name"));
        f.in<QLineEdit>("addPOIBrazilForm", "edtCity")->setText(QStringLiteral("City"));
        QTest::mousePress(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
        QCOMPARE(name->text(), typed ? QStringLiteral("Name") : QString());
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtName")->text(), QStringLiteral("Name"));
        QCOMPARE(f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName")->text(), QString());
        QCOMPARE(f.in<QLineEdit>("addPOIBrazilForm", "edtCity")->text(), QStringLiteral("City"));
        QTest::mouseRelease(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
    }

    // The search box hands its placeholder over on entering and takes it
    // back when left empty.
    void searchBox()
    {
        PageFixture f;
        ZWFilterEdit *box = f.page->searchBox();
        QCOMPARE(box->currentText(), ZWTreeWidget::placeholderText());
        QVERIFY(focus(box));
        QCOMPARE(box->currentText(), QString());
        QVERIFY(focus(f.tree()));
        QCOMPARE(box->currentText(), ZWTreeWidget::placeholderText());
    }

    // Entering a POI text field offers Select All, and Paste when fields
    // were copied.
    void editActionsOnEntering_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("actions");
        for (const char *field : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"}) {
            QTest::addRow("%s", field) << field << false << "setEditActionsEnabled(0,0,0,1)";
            QTest::addRow("%s, fields copied", field) << field << true << "setEditActionsEnabled(0,1,0,1)";
        }
    }
    void editActionsOnEntering()
    {
        QFETCH(QString, field);
        QFETCH(bool, copied);
        QFETCH(QString, actions);
        PageFixture f;
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        QVERIFY(focus(f.in<QWidget>("addPOIForm", "btnSave")));
        if (copied)
            f.owner.fields.insert(QStringLiteral("name"), QStringLiteral("x"));
        f.owner.calls.clear();
        QVERIFY(focus(f.in<QLineEdit>("addPOIForm", field.toLatin1().constData())));
        QCOMPARE(lastEditActions(f), actions);
    }

    // The category fields and the search box leave the Edit actions alone.
    void editActionsOnOtherFields()
    {
        PageFixture f;
        emit f.button("btnAddPOICategory")->clicked();
        f.owner.calls.clear();
        QVERIFY(focus(f.in<QWidget>("addPOICategoryForm", "edtPOICatName")));
        QVERIFY(focus(f.page->searchBox()));
        QCOMPARE(lastEditActions(f), QString());
    }

    void tooltips_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("updates"); // the update broadcast for the page's serial
        QTest::addColumn<QString>("text");
        QTest::newRow("new address") << "btnAddPOI" << 0 << "New Address";
        QTest::newRow("new category") << "btnAddPOICategory" << 0 << "New Address";
        QTest::newRow("validate") << "btnValidate1" << 0 << "Validate";
        QTest::newRow("delete") << "btnDelete" << 0 << "Delete";
        QTest::newRow("sync") << "btnSync1" << 0 << "Sync";
        QTest::newRow("software, none") << "btnSoftware" << 4 << "No update available";
        QTest::newRow("software") << "btnSoftware" << 2 << "Software update available";
        QTest::newRow("map, none") << "btnMap" << 2 << "No update available";
        QTest::newRow("map") << "btnMap" << 4 << "Map update available";
        QTest::newRow("check for updates") << "btnSync" << 0 << "For all devices";
    }
    void tooltips()
    {
        QFETCH(QString, button);
        QFETCH(int, updates);
        QFETCH(QString, text);
        PageFixture f;
        f.page->BroadcastUpdate(updates, QStringLiteral("SN100"));
        QWidget *anchor = f.button(button.toLatin1().constData());
        anchor->show(); // the hidden category button still answers moves
        delete CTipLabel::instance;
        const QPointF at = QPointF(anchor->rect().center());
        QMouseEvent move(QEvent::MouseMove, at, anchor->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(anchor, &move);
        QVERIFY(CTipLabel::instance);
        QCOMPARE(CTipLabel::instance->text(), text);
        QCOMPARE(CTipLabel::instance->window(), f.window.get());
        delete CTipLabel::instance;
    }

    // While nothing is edited the POI fields show the current entry
    // shortened to their width; while editing they keep the whole text.
    void shortenedWhileViewing()
    {
        const QString longName = QStringLiteral("A very long name for a place that never fits into the field at all");
        QVERIFY(makeBook(kBook + "update addressbooks set name = '" + longName.toUtf8() + "' where id = 1;\n"));
        PageFixture f;
        f.window->resize(700, 500);
        f.page->resize(700, 500);
        f.press(f.item(longName));
        auto *name = f.in<QLineEdit>("addPOIForm", "edtName");
        settle(5);
        QVERIFY2(name->text().endsWith(QLatin1String("...")), qPrintable(name->text()));
        QVERIFY(longName.startsWith(name->text().chopped(3)));
        QCOMPARE(name->text(), f.page->elideLineEditText(name, QStringLiteral("...")));
        QVERIFY(QFontMetrics(name->font()).horizontalAdvance(name->text()) <= name->width() - 20);
        // The city, short enough, is whole.
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtCity")->text(), QStringLiteral("Irvine"));

        f.page->refreshPOIbtn(1);
        settle(5);
        QCOMPARE(name->text(), longName);
    }

    // An idle page paints once and then stops: the filter sets a field only
    // when its text changes, so its repaint does not set it again.
    void idlePageStopsPainting()
    {
        const QString longName = QStringLiteral("A very long name for a place that never fits into the field at all");
        QVERIFY(makeBook(kBook + "update addressbooks set name = '" + longName.toUtf8() + "' where id = 1;\n"));
        PageFixture f;
        f.press(f.item(longName));
        PaintCounter paints(f.window.get());
        f.window->update();
        settle(10);
        QVERIFY(paints.count > 0);
        QVERIFY(f.in<QLineEdit>("addPOIForm", "edtName")->text().endsWith(QLatin1String("...")));
        paints.count = 0;
        settle(20);
        QCOMPARE(paints.count, 0);
    }

    // The tree's own events: the Delete key, the start of a drag from the
    // last left press, a drag leaving and a drop, each only logged but
    // the first.
    void treeEvents()
    {
        PageFixture f;
        LogCapture log;
        const QPointF start(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, start, f.tree()->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(f.tree(), &press);
        const QPointF near(11, 11);
        QMouseEvent small(QEvent::MouseMove, near, f.tree()->mapToGlobal(near), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(f.tree(), &small);
        QCOMPARE(log.count(QStringLiteral("--start dragging...")), 0);
        const QPointF far(10 + QApplication::startDragDistance(), 10);
        QMouseEvent drag(QEvent::MouseMove, far, f.tree()->mapToGlobal(far), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(f.tree(), &drag);
        QCOMPARE(log.count(QStringLiteral("--start dragging...")), 1);
        QMouseEvent hover(QEvent::MouseMove, far, f.tree()->mapToGlobal(far), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(f.tree(), &hover);
        QCOMPARE(log.count(QStringLiteral("--start dragging...")), 1);
        // The application hands drag leaves and drops to the widget that
        // takes drops, past the filters: they are given to the filter here.
        QDragLeaveEvent leave;
        QVERIFY(!f.page->eventFilter(f.tree(), &leave));
        QCOMPARE(log.count(QStringLiteral("sender == treeWidget --QEvent:: DragLeave")), 1);
        QMimeData data;
        QDropEvent drop(QPointF(start), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!f.page->eventFilter(f.tree(), &drop));
        QCOMPARE(log.count(QStringLiteral("sender == treeWidget --QEvent:: Drop")), 1);
        QCOMPARE(f.shown.boxes.size(), 0);
    }
};

ZW_TEST(AddressBookFilterTest)
#include "tst_abfilter.moc"
