// The screenshot program's picture writer and the faults it looks for in
// every window and dialog it pictures: texts that do not fit their room
// (zwtextfit, push buttons' texts, word-wrapped labels cut at the bottom),
// buttons cut by the window or by a widget around them, widgets a layout
// placed over each other, scroll bars on the pages of the device tool
// box, boxes that do not stand over the window that opened them, stray
// blanks in shown texts (before a closing bracket, or two between words,
// as a translation may bring them), progress bars lower
// than their own text, and frames drawn inside the window's own. The
// faults gather until the test's cleanup reports them with the pictures'
// names.
#pragma once

#include "apptest.h"
#include "ZWConfigureMgr.h"
#include "ZWDemoDevice.h"
#include "zwtest.h"
#include "zwtextfit.h"

#include <QApplication>

#include <QAbstractButton>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTest>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace screens {

// Xvfb maps a window late when the machine is busy: a window or popup gets
// this long to be exposed (the QTest default of 5 s was seen to run out).
constexpr int kExposeMs = 30000;

inline bool exposed(QWindow *window)
{
    return QTest::qWaitForWindowExposed(window, kExposeMs);
}

inline bool exposed(QWidget *widget)
{
    return QTest::qWaitForWindowExposed(widget, kExposeMs);
}

inline QString dir()
{
    const QString folder = zwtest::path("ZW_BINARY_DIR", "/screenshots/app");
    QDir().mkpath(folder);
    return folder;
}

// The program's look and folder, once for the whole program (every class
// of it calls this first): the menus open at once, so a painted menu is the
// picture on the screen; the program folder holds what it holds beside
// ZwTray, offline as tools/run.sh leaves it, with the demo unit attached
// through $ZW_DEVICE_ROOTS before the manager starts; every box is
// accepted and every dialog left with Escape unless a test answers them
// itself; the program's translator, style sheet and font.
inline bool prepare()
{
    static bool done = false;
    if (done)
        return true;
    for (Qt::UIEffect effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo})
        QApplication::setEffectEnabled(effect, false);
    if (!ZWDemoDevice::writeUnit(zwtest::path("ZW_DEMO_ROOT")))
        return false;
    const QString program = qEnvironmentVariable("ZW_PROGRAM_DIR");
    QDir(program + QStringLiteral("/profiles")).removeRecursively();
    QDir(program + QStringLiteral("/data")).removeRecursively();
    if (!apptest::installTrayFiles(program))
        return false;
    apptest::answerByDefault();
    qApp->installTranslator(ZWCtrlMgr::appTranslator());
    qApp->setStyleSheet(ZWConfigureMgr::getInstance()->GetStyleSheet());
    QApplication::setFont(QFont(QStringLiteral("Arial")));
    done = true;
    return true;
}

// Faults of the pictured windows, with the picture's name.
inline QStringList &faults()
{
    static QStringList texts;
    return texts;
}

inline QString name(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
}

// Whether widget is what root shows at widget's centre: not slid aside
// with a tool-box page, not under a later page or outside root.
inline bool onTop(QWidget *widget, QWidget *root)
{
    const QPoint centre = widget->mapTo(root, widget->rect().center());
    QWidget *shown = root->childAt(centre);
    return shown && (shown == widget || widget->isAncestorOf(shown));
}

// Shown push buttons of root narrower than the style (with the style
// sheet's padding) asks for around their text and icon, or lower than
// their letters: a sheet's button cuts its text at its padding. Blanks around a text only widen the
// button's wish (the drawn text is centred), so they are not counted. The
// device pages' vertical tabs draw their text turned: a width says nothing
// there.
inline QStringList crampedButtons(QWidget *root)
{
    QStringList out;
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        const QString text = button->text().trimmed().remove(QLatin1Char('&'));
        if (!button->isVisibleTo(root) || text.isEmpty() || button->inherits("ZWToolButton") || !onTop(button, root))
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QSize contents(button->fontMetrics().horizontalAdvance(text), button->fontMetrics().height());
        if (!button->icon().isNull())
            contents.rwidth() += button->iconSize().width() + 4;
        const int need = button->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, button).width();
        if (need > button->width())
            out << QStringLiteral("%1 '%2' needs %3, has %4").arg(name(button), text).arg(need).arg(button->width());
        // A button squeezed in height cuts its letters at the padding.
        const int inkHeight = button->fontMetrics().tightBoundingRect(text).height();
        const int roomHeight = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).height();
        if (inkHeight > roomHeight)
            out << QStringLiteral("%1 '%2' needs %3 px high, has %4").arg(name(button), text).arg(inkHeight).arg(roomHeight);
    }
    return out;
}

// Shown word-wrapped labels of root lower than their text needs at their
// width.
inline QStringList shortLabels(QWidget *root)
{
    QStringList out;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(root) || !label->wordWrap() || label->text().trimmed().isEmpty() || !onTop(label, root))
            continue;
        const int need = label->heightForWidth(label->width());
        if (need > label->height() + 1)
            out << QStringLiteral("%1 '%2' needs %3 px high, has %4")
                       .arg(name(label), label->text().left(60).simplified())
                       .arg(need)
                       .arg(label->height());
    }
    return out;
}

// Shown buttons of root that a widget around them, or root's own edge,
// cuts: each must lie inside every one of its parents up to root. Only the
// buttons root shows count: a button wholly outside, or whose visible part
// lies under another widget (a tool-box page slid aside, under its
// neighbour's tab), is not on the screen. Buttons on the rows of item
// views scroll with their rows. The name band and the page tabs draw their
// text turned, and the band is wider than the side stack it stands in by
// design: they are left out.
inline QStringList cutButtons(QWidget *root)
{
    QStringList out;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(root) || button->inherits("ZWToolButton"))
            continue;
        bool inView = false;
        const QRect rect(button->mapTo(root, QPoint(0, 0)), button->size());
        QRect kept = rect;
        for (QWidget *w = button->parentWidget(); w; w = w->parentWidget()) {
            inView = inView || w->inherits("QAbstractItemView");
            kept &= QRect(w->mapTo(root, QPoint(0, 0)), w->size());
            if (w == root)
                break;
        }
        if (inView || kept.isEmpty() || kept == rect)
            continue;
        QWidget *shown = root->childAt(kept.center());
        if (shown && (shown == button || button->isAncestorOf(shown)))
            out << QStringLiteral("%1 '%2' at %3,%4 %5x%6 shows %7x%8")
                       .arg(name(button), button->text().left(30))
                       .arg(rect.x())
                       .arg(rect.y())
                       .arg(rect.width())
                       .arg(rect.height())
                       .arg(kept.width())
                       .arg(kept.height());
    }
    return out;
}

// Whether layout, or a layout inside it, holds widget.
inline bool holds(QLayout *layout, QWidget *widget)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && holds(item->layout(), widget)))
            return true;
    }
    return false;
}

// Whether widget shows a text of its own (a label's, a button's).
inline bool showsText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().trimmed().isEmpty();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().trimmed().isEmpty();
    return false;
}

// Shown texts of root that one layout placed under a sibling: a layout
// squeezed below its least size (a fixed dialog too small for its texts)
// draws a field over the line above it. Widgets without a text of their
// own may overlap (the add-ons pane's empty footer strip lies over the
// bottom of its detail box by the sizes the pane is given).
inline QStringList overlaps(QWidget *root)
{
    QStringList out;
    QList<QWidget *> parents = root->findChildren<QWidget *>();
    parents.prepend(root);
    for (QWidget *parent : parents) {
        if (!parent->layout() || (parent != root && !parent->isVisibleTo(root)))
            continue;
        QList<QWidget *> placed;
        for (QObject *child : parent->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && !widget->isWindow() && widget->isVisibleTo(root) && holds(parent->layout(), widget))
                placed << widget;
        }
        for (int i = 0; i < placed.size(); ++i)
            for (int j = i + 1; j < placed.size(); ++j)
                if ((showsText(placed.at(i)) || showsText(placed.at(j)))
                    && placed.at(i)->geometry().intersects(placed.at(j)->geometry()))
                    out << QStringLiteral("%1 and %2 overlap").arg(name(placed.at(i)), name(placed.at(j)));
    }
    return out;
}

// Shown scroll areas (the device tool box's pages) of root that show a
// scroll bar: the page needs more room than the window gives it.
inline QStringList scrollBars(QWidget *root)
{
    QStringList out;
    for (QScrollArea *area : root->findChildren<QScrollArea *>()) {
        if (!area->isVisibleTo(root) || !area->widget() || !onTop(area, root))
            continue;
        QWidget *content = area->widget();
        for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            if (bar->isVisibleTo(root))
                out << QStringLiteral("%1 of %2 shows a %3 scroll bar: content %4x%5 (least %6x%7) in %8x%9")
                           .arg(name(area), name(content),
                                bar->orientation() == Qt::Horizontal ? QStringLiteral("horizontal")
                                                                     : QStringLiteral("vertical"))
                           .arg(content->width())
                           .arg(content->height())
                           .arg(content->minimumSizeHint().width())
                           .arg(content->minimumSizeHint().height())
                           .arg(area->viewport()->width())
                           .arg(area->viewport()->height());
    }
    return out;
}

// A box or dialog opened from a window that is shown must stand centred
// over that window (unless the screen's edge holds it back), be that
// window's transient for the window manager, and leave it in sight (not
// hidden, not made transparent) behind it.
inline QStringList placement(QWidget *widget)
{
    QStringList out;
    if (!widget->isWindow() || !widget->parentWidget() || !widget->isVisible())
        return out;
    // A box of the tray program over its hidden window stands on the screen.
    QWidget *opener = widget->parentWidget()->window();
    if (!opener->isVisible())
        return out;
    if (opener->windowOpacity() < 1.0) {
        out << QStringLiteral("%1 hides the window it was opened from (%2)").arg(name(widget), name(opener));
        return out;
    }
    const QRect room = opener->screen()->availableGeometry();
    const QRect placed = widget->frameGeometry();
    const QPoint offset = placed.center() - opener->frameGeometry().center();
    const bool heldBack = placed.left() == room.left() || placed.top() == room.top()
                          || placed.right() == room.right() || placed.bottom() == room.bottom();
    if (offset.manhattanLength() > 2 && !heldBack)
        out << QStringLiteral("%1 stands %2,%3 off the centre of %4")
                   .arg(name(widget))
                   .arg(offset.x())
                   .arg(offset.y())
                   .arg(name(opener));
    if (!widget->windowHandle() || widget->windowHandle()->transientParent() != opener->windowHandle())
        out << QStringLiteral("%1 is no transient of %2").arg(name(widget), name(opener));
    return out;
}

// What a stray blank makes of a shown text, or an empty string: a blank
// before a closing bracket ("R500 )", a name read with a trailing blank,
// put in brackets), or two blanks between words ("25  adresses", a word
// that brings its own blank put after one). Blanks that pad a text at its
// ends are the form's own. Rich text shows its blanks collapsed.
inline QString strayBlank(const QString &text)
{
    QString shown = text;
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        shown = document.toPlainText();
    }
    if (shown.contains(QStringLiteral(" )")))
        return QStringLiteral("a blank before ')'");
    static const QRegularExpression doubled(QStringLiteral("\\S {2,}\\S"));
    if (doubled.match(shown).hasMatch())
        return QStringLiteral("two blanks between words");
    return QString();
}

// Shown texts of root (labels, buttons, the rows of trees) with a stray
// blank.
inline QStringList strayBlanks(QWidget *root)
{
    QStringList out;
    const auto note = [&](const QString &where, const QString &text) {
        const QString fault = strayBlank(text);
        if (!fault.isEmpty())
            out << QStringLiteral("%1 '%2' has %3").arg(where, text.left(60), fault);
    };
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisibleTo(root))
            note(name(label), label->text());
    }
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(root))
            note(name(button), button->text());
    }
    for (QTreeWidget *tree : root->findChildren<QTreeWidget *>()) {
        if (!tree->isVisibleTo(root))
            continue;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            for (int column = 0; column < tree->columnCount(); ++column) {
                if (!tree->isColumnHidden(column))
                    note(name(tree) + QStringLiteral(" row"), (*it)->text(column));
            }
        }
    }
    return out;
}

// Shown progress bars of root that show their text but are lower than
// it: the text runs out over the bar's edge.
inline QStringList lowProgressBars(QWidget *root)
{
    QStringList out;
    for (QProgressBar *bar : root->findChildren<QProgressBar *>()) {
        if (bar->isVisibleTo(root) && bar->isTextVisible() && bar->height() < bar->fontMetrics().height())
            out << QStringLiteral("%1 is %2 px high, its text %3").arg(name(bar)).arg(bar->height()).arg(
                       bar->fontMetrics().height());
    }
    return out;
}

// Plain frames that draw their edge around most of the window: a second
// edge inside the one the window draws itself.
inline QStringList innerFrames(QWidget *root)
{
    QStringList out;
    for (QFrame *frame : root->findChildren<QFrame *>()) {
        if (frame->metaObject() != &QFrame::staticMetaObject || frame->frameShape() == QFrame::NoFrame
            || frame->frameWidth() == 0 || !frame->isVisibleTo(root))
            continue;
        const QRect area(frame->mapTo(root, QPoint(0, 0)), frame->size());
        if (area.width() * 10 >= root->width() * 8 && area.height() * 10 >= root->height() * 8)
            out << QStringLiteral("%1 draws a second frame inside the window's").arg(name(frame));
    }
    return out;
}

// Every fault of widget's picture as it stands.
inline QStringList look(QWidget *widget)
{
    return zwtextfit::clipped(widget) + crampedButtons(widget) + shortLabels(widget) + cutButtons(widget)
           + overlaps(widget) + scrollBars(widget) + placement(widget) + strayBlanks(widget)
           + lowProgressBars(widget) + innerFrames(widget);
}

// Tells each fault noted since the last call, one a line (a failure
// message would be cut short), and forgets them; true when there was none.
inline bool noFaults()
{
    const QStringList noted = std::exchange(faults(), QStringList());
    for (const QString &fault : noted)
        qWarning("%s", qPrintable(fault));
    return noted.isEmpty();
}

// Writes widget's picture to <build>/screenshots/app/<file> and notes its
// faults.
inline QImage save(QWidget *widget, const QString &file)
{
    for (const QString &fault : look(widget))
        faults() << file + QStringLiteral(": ") + fault;
    const QImage image = widget->grab().toImage();
    image.save(dir() + QLatin1Char('/') + file);
    return image;
}

} // namespace screens
