// The share form: its kinds, titles and labels, the hint texts of the two
// fields as the focus comes and goes, Share doing nothing, Cancel and the
// title bar ending it, and names shown as typed.
#include "formtest.h"
#include "kittest.h"

#include "ZWSharePOIForm.h"
#include "ZWTitleBar.h"
#include "ui_sharePoiDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
// Compared with the recipients field character for character, so spelling and punctuation here
// must match what the form puts in.
const QString kHint = QStringLiteral("Enter recipients email address' (seperated by comma)");
// The trailing space matters: the name is appended directly, so "Home" gives "Velna wants you to
// know about Home".
const QString kMessage = QStringLiteral("Velna wants you to know about ");

// A shown, active form with content, so that focus changes reach its fields.
std::unique_ptr<ZWSharePOIForm> openForm(int kind, const QString &name = QStringLiteral("Home"))
{
    // The form has no parent, so the returned pointer is its only owner and the test's end
    // destroys it.
    auto form = std::make_unique<ZWSharePOIForm>(nullptr, kind);
    form->setShareContent(name, QStringLiteral("1 Main St"), QStringLiteral("Irvine,CA 92618"));
    form->show();
    form->activateWindow();
    // Focus events reach a field only in an active window. Null tells the caller this failed, and
    // each caller checks it with QVERIFY, which can't be used here because it returns without a
    // value.
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

// One call takes the focus from the old widget and gives it to this one, so it serves both to
// enter a field and, with Cancel as the target, to leave it. The window must already be active.
void focusShareField(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}
} // namespace

// Each test builds its own form and shares no state with the others. Tests that only read texts
// and sizes keep an unshown form on the stack; those that need focus or clicks go through
// openForm().
class SharePOIFormTest : public QObject
{
    Q_OBJECT

private slots:
    // The column "second" is the second argument of setShareContent(). For kind 4129 it is a
    // street and lands in streetLabel with poiLabel empty; for the other kinds it goes to poiLabel
    // behind a "-", so "3" shows as "-3" and an empty one as a bare "-".
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("poi");
        QTest::newRow("POI") << 4129 << "1 Main St" << "Share POI" << "1 Main St" << "";
        QTest::newRow("category") << 1 << "3" << "Share Category" << "" << "-3";
        QTest::newRow("category, empty count") << 1 << "" << "Share Category" << "" << "-";
        QTest::newRow("any other kind") << 0 << "7" << "Share Category" << "" << "-7";
        // One below 4129, so the street layout must depend on exactly that value and not on a
        // range.
        QTest::newRow("near the POI kind") << 4128 << "7" << "Share Category" << "" << "-7";
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, second);
        QFETCH(QString, title);
        QFETCH(QString, street);
        QFETCH(QString, poi);
        // The form is never shown here, so everything checked below must be set by the constructor
        // and setShareContent() alone.
        ZWSharePOIForm form(nullptr, kind);
        form.setShareContent(QStringLiteral("Home"), second, QStringLiteral("Irvine,CA 92618"));
        QCOMPARE(form.objectName(), QStringLiteral("sharePoiForm"));
        QCOMPARE(form.kind(), kind);
        QCOMPARE(form.windowTitle(), title);
        QCOMPARE(form.findChild<ZWTitleBar *>()->findChild<QLabel *>(QStringLiteral("title"))->text(), title);
        QCOMPARE(form.findChild<ZWTitleBar *>()->height(), 42);
        QCOMPARE(form.ui->titleLayout->indexOf(form.findChild<ZWTitleBar *>()), 0);
        QCOMPARE(form.frameStyle(), 1);
        QCOMPARE(form.size(), QSize(550, 370));
        // Equal minimum and maximum sizes keep the user from resizing the form.
        QCOMPARE(form.minimumSize(), QSize(550, 370));
        QCOMPARE(form.maximumSize(), QSize(550, 370));
        QVERIFY(form.isModal());
        QCOMPARE(form.ui->nameLabel->text(), QStringLiteral("Home"));
        QCOMPARE(form.ui->streetLabel->text(), street);
        QCOMPARE(form.ui->poiLabel->text(), poi);
        QCOMPARE(form.ui->street2Label->text(), QStringLiteral("Irvine,CA 92618"));
        QCOMPARE(form.ui->msgLineEdit->text(), kMessage + QStringLiteral("Home"));
        QCOMPARE(form.ui->poiLineEdit->text(), kHint);
    }

    // The title is the form class's own text; the labels' texts too.
    void titleContext()
    {
        // Installed before the form exists, since the title is looked up while the form is being
        // set up. Translated texts come back in angle brackets, which shows where the fixed text
        // ends: "<->2" has a translated "-" and an untouched count.
        formtest::RecordingTranslator translator("ZWSharePOIForm");
        QCoreApplication::installTranslator(&translator);
        {
            // The inner scope destroys the form before the translator is removed, so the language
            // change this triggers can't reach it.
            ZWSharePOIForm form(nullptr, 1);
            form.setShareContent(QStringLiteral("Work"), QStringLiteral("2"), QString());
            QCOMPARE(form.windowTitle(), QStringLiteral("<Share Category>"));
            QCOMPARE(form.ui->poiLabel->text(), QStringLiteral("<->2"));
            QCOMPARE(form.ui->msgLineEdit->text(), QStringLiteral("<Velna wants you to know about >Work"));
        }
        QCoreApplication::removeTranslator(&translator);
        // The title must be the first text asked for, under the form class's own context.
        QCOMPARE(translator.asked.first(), QStringLiteral("ZWSharePOIForm|Share Category|-"));
    }

    // On opening the focus is on Cancel and both fields show their hints.
    void opening()
    {
        auto form = openForm(4129);
        QVERIFY(form);
        // If a field had the focus at the start, its hint would already be cleared.
        QCOMPARE(QApplication::focusWidget(), form->ui->btnCancel);
        QCOMPARE(form->ui->poiLineEdit->text(), kHint);
        QCOMPARE(form->ui->msgLineEdit->text(), kMessage + QStringLiteral("Home"));
    }

    // The hint goes when the field takes the focus and comes back when it
    // is left empty; anything else typed stays.
    void hints_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");  // set before the focus comes ("-": leave the start text)
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("left");
        const QString message = kMessage + QStringLiteral("Home");
        QTest::newRow("recipients hint") << "poiLineEdit" << "-" << "" << kHint;
        QTest::newRow("recipients typed") << "poiLineEdit" << "bob@example.com" << "bob@example.com" << "bob@example.com";
        // The form goes by the text alone: typing exactly the hint counts as the hint, so it is
        // cleared on focus and put back on leaving.
        QTest::newRow("recipients typed as the hint") << "poiLineEdit" << kHint << "" << kHint;
        QTest::newRow("message default") << "msgLineEdit" << "-" << "" << message;
        QTest::newRow("message edited") << "msgLineEdit" << "See you there" << "See you there" << "See you there";
        QTest::newRow("message typed as the default") << "msgLineEdit" << message << "" << message;
    }
    void hints()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, focused);
        QFETCH(QString, left);
        auto form = openForm(4129);
        QVERIFY(form);
        auto *edit = form->findChild<QLineEdit *>(field);
        // Set before the focus arrives, because the text present at that moment decides whether
        // the field is cleared.
        if (typed != QLatin1String("-"))
            edit->setText(typed);
        focusShareField(edit);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), focused);
        focusShareField(form->ui->btnCancel);
        QCOMPARE(edit->text(), left);
        // The other field is not touched.
        QLineEdit *other = edit == form->ui->poiLineEdit ? form->ui->msgLineEdit : form->ui->poiLineEdit;
        QCOMPARE(other->text(), other == form->ui->poiLineEdit ? kHint : kMessage + QStringLiteral("Home"));
    }

    // The default message follows the name the label shows now.
    void messageFollowsName()
    {
        auto form = openForm(4129);
        QVERIFY(form);
        // Changes the label directly, without setShareContent(), so the message field still ends
        // in "Home" while the default now ends in "Office". The two no longer match, and the focus
        // leaves the text alone.
        form->ui->nameLabel->setText(QStringLiteral("Office"));
        focusShareField(form->ui->msgLineEdit);
        QCOMPARE(form->ui->msgLineEdit->text(), kMessage + QStringLiteral("Home")); // not the default any more
        // Only an empty field is refilled on leaving, and the refill is built from the label's
        // current name.
        form->ui->msgLineEdit->clear();
        focusShareField(form->ui->btnCancel);
        QCOMPARE(form->ui->msgLineEdit->text(), kMessage + QStringLiteral("Office"));
    }

    void shareDoesNothing()
    {
        auto form = openForm(4129);
        QVERIFY(form);
        form->ui->poiLineEdit->setText(QStringLiteral("bob@example.com"));
        QTest::mouseClick(form->ui->btnPoiShare, Qt::LeftButton);
        QVERIFY(form->isVisible());
        // 0 is also the value of QDialog::Rejected, so the visibility check above is what shows
        // that the form is still open.
        QCOMPARE(form->result(), 0);
        QCOMPARE(form->ui->poiLineEdit->text(), QStringLiteral("bob@example.com"));
        QCOMPARE(form->ui->msgLineEdit->text(), kMessage + QStringLiteral("Home"));
    }

    void ending_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Cancel") << "btnCancel";
        QTest::newRow("title bar close") << "btnClose";
    }
    void ending()
    {
        QFETCH(QString, button);
        auto form = openForm(1);
        QVERIFY(form);
        // findChild() searches all descendants, so the same lookup finds Cancel and the close
        // button within the title bar.
        QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
    }

    // Names from the address book show as typed, never as markup.
    void namesAsTyped()
    {
        ZWSharePOIForm form(nullptr, 1);
        form.setShareContent(QStringLiteral("<img src=x>"), QStringLiteral("<b>2</b>"), QStringLiteral("a < b & c"));
        // QLabel's default format guesses, and would draw "<b>2</b>" as a bold 2. text() returns
        // the raw string in either case, so the format has to be checked separately from the texts
        // below.
        for (QLabel *label : {form.ui->nameLabel, form.ui->streetLabel, form.ui->street2Label, form.ui->poiLabel})
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(form.ui->nameLabel->text(), QStringLiteral("<img src=x>"));
        QCOMPARE(form.ui->poiLabel->text(), QStringLiteral("-<b>2</b>"));
        QCOMPARE(form.ui->street2Label->text(), QStringLiteral("a < b & c"));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included, and only after the full
// class definition.
ZW_TEST(SharePOIFormTest)
#include "tst_abshare.moc"
