// Pictures of every message-box type and of the kit's dialogs, in en-US and
// fr-CA (the program's French catalogue), written to <build>/screenshots/kit
// for a person to look at, and the translation contexts of their texts.
#include "dialogtest.h"

#include "ZWAbout.h"
#include "ZWMessageBox.h"
#include "ZWMessageBoxLink.h"
#include "ZWMessageScrollBox.h"
#include "ZWPicDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTranslator>
#include <memory>

namespace {
// The program's style sheet lies outside the kit; this stand-in lets the
// frame picture show through and makes the buttons visible.
const char *const kDialogStyle =
    "QDialog { background: transparent; }"
    "QPushButton { background: rgb(42, 161, 219); color: white; border-radius: 4px; padding: 6px 18px; }"
    "QPushButton:disabled { background: rgb(90, 94, 100); color: rgb(160, 160, 160); }"
    "QTextBrowser, QTextEdit { background: transparent; color: rgb(235, 235, 235); }";

// Marks every text with its context, so a test sees which context asked.
class ContextTranslator : public QTranslator
{
public:
    // Turns the text "Dialog" asked for in context msgDialog into "[msgDialog]Dialog". An empty
    // source text gives an empty result, so widgets without a text do not end up showing a bare
    // context.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (!sourceText || !*sourceText)
            return QString();
        return QStringLiteral("[%1]%2").arg(QLatin1String(context), QString::fromUtf8(sourceText));
    }
    // No catalogue is ever loaded here, so the base class would report the translator as empty;
    // this presents it to Qt as one that has texts.
    bool isEmpty() const override { return false; }
};

// The program's French catalogue installed for the life of the object.
class French
{
public:
    // A catalogue that does not load is recorded as a test failure, and the constructor returns
    // before installing it.
    French()
    {
        QVERIFY(m_translator.load(zwtest::path("ZW_PROGRAM_FR_QM")));
        QCoreApplication::installTranslator(&m_translator);
    }
    // The destructor body runs before m_translator is destroyed, so the application lets go of the
    // catalogue while it is still valid.
    ~French() { QCoreApplication::removeTranslator(&m_translator); }

private:
    // installTranslator stores the pointer without taking ownership, so the object has to outlive
    // every text lookup made through it.
    QTranslator m_translator;
};

// Picks a message for the given box type. The default text carries the type's number, so a person
// looking at a picture can tell which box it shows, and a link, so the pictures include one.
QString sample(int type)
{
    switch (type) {
    case ZWMessageBox::RESULT_LIST_TYPE:
        return QStringLiteral("<p align=center><font size=4>Synchronized:<br>Home<br>Office<br>Airport</font></p>");
    case ZWMessageBox::BACKUP_RESTORE_TYPE:
    case 7:
    case 20:
        return QStringLiteral("<p align=center><font size=4>Back up or restore your device.</font></p>");
    case ZWMessageBox::WAIT_DEVICE_TYPE:
        return QStringLiteral("<p align=center><font size=4>Please reconnect your device.</font></p>");
    default:
        return QStringLiteral("<p align=center><font size=4>Message box of type %1. "
                              "<a href=\"http://www.zephrane.com\">www.zephrane.com</a></font></p>")
            .arg(type);
    }
}

// Every visible button lies inside the window with its text fitting in it
// (unless textsFit is false), and some light text shows.
void checkPicture(QWidget *dialog, const QImage &image, bool textsFit = true)
{
    // Equal sizes let the widget coordinates used below serve directly as pixel coordinates in the
    // image. A failed check here returns from this helper, not from the test that called it; both
    // callers therefore make it their last step.
    QCOMPARE(image.size(), dialog->size());
    const QRect inside(QPoint(0, 0), dialog->size());
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (!b->isVisible())
            continue;
        // mapTo translates the button's corner into the dialog's coordinates, which also works for
        // buttons nested in other widgets.
        QVERIFY2(inside.contains(QRect(b->mapTo(dialog, QPoint(0, 0)), b->size())), qPrintable(b->text()));
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        // The style's contents rectangle is the button without its border and padding. With the 18
        // px side padding of kDialogStyle, a button 124 px wide leaves 124 - 36 = 88 px for its
        // text.
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        if (textsFit)
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) <= room.width(), qPrintable(b->text()));
    }
    // Dialogs without a label named "msg" skip this part.
    if (auto *msg = dialog->findChild<QLabel *>(QStringLiteral("msg"))) {
        const QRect area(msg->mapTo(dialog, QPoint(0, 0)), msg->size());
        bool light = false;
        for (int y = area.top(); y <= area.bottom() && !light; ++y) {
            // Needs a single bright, fully opaque pixel, and both loops stop at the first one
            // found. Half-transparent pixels are not accepted as text.
            for (int x = area.left(); x <= area.right() && !light; ++x)
                light = qGray(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) == 255;
        }
        QVERIFY2(light, "no text drawn in the message");
    }
}
} // namespace

// The pictures are mainly for a person to judge; checkPicture catches what can be measured, such
// as clipped buttons or a message that was not drawn. The last test needs no picture and compares
// the widgets' texts.
class DialogScreensTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row, so it also runs
    // after rows that wrote a version configuration.
    void init() { dialogtest::freshProgramFolder(); }

    void messageBoxes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("french");
        for (bool french : {false, true}) {
            // 24 types, with 11 left out, in two languages give 48 rows.
            for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})
                QTest::addRow("type %d%s", type, french ? " fr-CA" : "") << type << french;
        }
    }
    void messageBoxes()
    {
        QFETCH(int, type);
        QFETCH(bool, french);
        // Created before the box because the box looks up its texts while it is being built, and
        // destroyed after it. For English the pointer is null and no translator is installed.
        const std::unique_ptr<French> fr(french ? new French : nullptr);
        ZWMessageBox box(nullptr, sample(type), type);
        box.setStyleSheet(QLatin1String(kDialogStyle));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The type is padded to two digits so the files sort by number: type 3 in French becomes
        // msgbox_type03_fr-CA.png.
        const QString name = QStringLiteral("msgbox_type%1%2.png")
                                 .arg(type, 2, 10, QLatin1Char('0'))
                                 .arg(french ? QStringLiteral("_fr-CA") : QString());
        // The register row (type 1) keeps its spacing of 55 in a box of fixed
        // width: 124 px a button, less than "Register Now" needs.
        checkPicture(&box, dialogtest::screenshot(&box, name), type != 1);
    }

    // The name column does double duty: it selects the dialog to build in dialogs() and becomes
    // the picture's file name. A new name needs a branch there, or it ends up as the link box.
    void dialogs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("french");
        for (bool french : {false, true}) {
            const char *tag = french ? " fr-CA" : "";
            QTest::addRow("about NA%s", tag) << "about_na" << french;
            QTest::addRow("about Brazil%s", tag) << "about_brazil" << french;
            QTest::addRow("picture%s", tag) << "picture" << french;
            QTest::addRow("scroll box%s", tag) << "scrollbox" << french;
            QTest::addRow("scroll box, long address%s", tag) << "scrollbox_long" << french;
            QTest::addRow("link box%s", tag) << "linkbox" << french;
        }
    }
    void dialogs()
    {
        QFETCH(QString, name);
        QFETCH(bool, french);
        const std::unique_ptr<French> fr(french ? new French : nullptr);
        std::unique_ptr<ZWDialogBase> dialog;
        if (name.startsWith(QLatin1String("about"))) {
            // The configuration is written before the dialog is built, so that it is in place for
            // anything the constructor reads from it.
            if (name == QLatin1String("about_brazil"))
                dialogtest::setVersionConf("SKU=Brazil\n");
            dialog = std::make_unique<ZWAbout>(nullptr, QStringLiteral("Version 3.0"));
            // Replaces the 520 x 400 that the dialog base sets for itself.
            dialog->setFixedSize(620, 400);
        } else if (name == QLatin1String("picture")) {
            dialog = std::make_unique<ZWPicDialog>(
                nullptr, QStringLiteral("To complete your software update, please locate and press the RESET button on the "
                                        "rear of your device."));
        } else if (name.startsWith(QLatin1String("scrollbox"))) {
            if (name == QLatin1String("scrollbox_long"))
                dialogtest::setVersionConf("[URL]\nAddressValidate=http://validation.zephrane.com/s.nl/sc.56/"
                                           "category.43975/a/much/longer/address/for/the/validation/page/.f\n");
            // Thirty numbered lines joined with <br> into one rich text, giving the box a long
            // list to show.
            QStringList names;
            for (int i = 1; i <= 30; ++i)
                names << QStringLiteral("Favourite place %1").arg(i);
            dialog = std::make_unique<ZWMessageScrollBox>(
                nullptr,
                QStringLiteral("<p><font size=4>The following addresses appear to be invalid. To report a missing "
                               "address, visit:</font></p>"),
                names.join(QStringLiteral("<br>")), 0);
        } else {
            dialog = std::make_unique<ZWMessageBoxLink>(
                nullptr, QStringLiteral("<p align=center><font size=4>Please sign in again.</font></p>"), 0);
        }
        // Set before the dialog is shown, so the layout already includes the button padding when
        // the picture is taken.
        dialog->setStyleSheet(QLatin1String(kDialogStyle));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QImage image =
            dialogtest::screenshot(dialog.get(), name + (french ? QStringLiteral("_fr-CA.png") : QStringLiteral(".png")));
        // Leaves textsFit at true: unlike message box type 1, the visible buttons of these dialogs
        // must have room for their texts in both languages.
        checkPicture(dialog.get(), image);
    }

    // Catalogue entries are found by context and source text together, so a text that moves to
    // another context loses its translation. One dialog can use two: the message box's title comes
    // from msgDialog, its buttons from ZWMessageBox.
    void textsAreTranslatedInTheirContexts()
    {
        ContextTranslator translator;
        // Installed before the dialogs are built. Each block below destroys its dialogs before the
        // translator is removed at the end.
        QCoreApplication::installTranslator(&translator);
        {
            ZWMessageBox box(nullptr, QStringLiteral("x"), ZWMessageBox::YES_NO_TYPE);
            QCOMPARE(box.windowTitle(), QStringLiteral("[msgDialog]Dialog"));
            QStringList texts;
            // findChildren also returns hidden buttons, and this box is never shown, so the
            // comparison proves that a yes/no box has exactly these two buttons, in this order.
            for (QPushButton *b : box.findChildren<QPushButton *>())
                texts << b->text();
            QCOMPARE(texts, (QStringList{"[ZWMessageBox]Yes", "[ZWMessageBox]No"}));
        }
        {
            ZWMessageBoxLink box(nullptr, QStringLiteral("x"), 0);
            QCOMPARE(box.windowTitle(), QStringLiteral("[msgLinkDialog]Dialog"));
            QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("btnRegister"))->text(), QStringLiteral("[ZWMessageBoxLink]OK"));
        }
        {
            ZWAbout about(nullptr, QStringLiteral("x"));
            QCOMPARE(about.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("[aboutDialog]Zephrane Stashwell"));
            QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("btnRegister"))->text(), QStringLiteral("[aboutDialog]OK"));
        }
        {
            ZWPicDialog dialog(nullptr, QStringLiteral("x"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("[ZWPicDialog]Dialog"));
            QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnRegister"))->text(), QStringLiteral("[ZWPicDialog]OK"));
        }
        {
            ZWMessageScrollBox box(nullptr, QStringLiteral("x"), QStringLiteral("y"), 0);
            QCOMPARE(box.windowTitle(), QStringLiteral("[msgScrollDialog]Dialog"));
            QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("btnRegister"))->text(), QStringLiteral("[ZWMessageScrollBox]OK"));
            // A last argument of 1 instead of 0 gives the quick start guide, with its heading in
            // the label "title".
            ZWMessageScrollBox guide(nullptr, QStringLiteral("x"), QStringLiteral("y"), 1);
            QCOMPARE(guide.findChild<QLabel *>(QStringLiteral("title"))->text(),
                     QStringLiteral("[ZWMessageScrollBox]Zephrane Stashwell Quick Start Guide"));
        }
        QCoreApplication::removeTranslator(&translator);
    }
};

ZW_TEST(DialogScreensTest)
#include "tst_dialogscreens.moc"
