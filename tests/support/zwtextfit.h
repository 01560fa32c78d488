// The texts of a window that do not fit their room: each shown label, check
// box and radio button whose text, laid out in its own font, is wider than
// the widget leaves for it. Word-wrapped labels, labels showing a picture
// and empty texts are left out. A label whose text comes closer than
// kLeastGap to a shown sibling on its right counts as well. For screenshot
// programs, which show every window in every language.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

namespace zwtextfit {

// The width the text needs in font: the widest line of plain text, or the
// ideal width of rich text.
inline int textWidth(const QString &text, const QFont &font, bool rich)
{
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setHtml(text);
        return int(std::ceil(document.idealWidth()));
    }
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Ink closer to a field than this reads as touching it.
constexpr int kLeastGap = 3;

// "objectName 'text' ends N px before neighbour" when a label's text, where
// its alignment puts it, ends less than kLeastGap before a shown sibling to
// its right on the same line: a label can fit its own width and still sit
// against the field beside it.
inline QStringList tooClose(QLabel *label, QWidget *root, int need)
{
    QWidget *parent = label->parentWidget();
    if (!parent || label->wordWrap())
        return {};
    const QRect room = label->contentsRect();
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int end = room.left() + qMax(label->indent(), 0) + label->margin() + need;
    if (align & Qt::AlignRight)
        end = room.right() + 1 - label->margin();
    else if (align & Qt::AlignHCenter)
        end = room.center().x() + (need + 1) / 2;
    const int inkEnd = label->mapTo(parent, QPoint(end, 0)).x();
    QStringList out;
    for (QObject *object : parent->children()) {
        auto *sibling = qobject_cast<QWidget *>(object);
        if (!sibling || sibling == label || sibling->isWindow() || !sibling->isVisibleTo(root))
            continue;
        const QRect next = sibling->geometry();
        const QRect own = label->geometry();
        const bool sameLine = next.top() < own.bottom() && own.top() < next.bottom();
        if (!sameLine || next.left() <= own.left())
            continue;
        // A left-aligned label beside it starts its own ink after its padding and indent.
        int start = next.left();
        if (auto *neighbour = qobject_cast<QLabel *>(sibling)) {
            const Qt::Alignment side =
                QStyle::visualAlignment(neighbour->layoutDirection(), neighbour->alignment());
            if (!(side & (Qt::AlignRight | Qt::AlignHCenter)))
                start += neighbour->contentsRect().left() + qMax(neighbour->indent(), 0) + neighbour->margin();
        }
        if (start >= inkEnd + kLeastGap)
            continue;
        out << QStringLiteral("%1 '%2' ends %3 px before %4")
                   .arg(label->objectName(), label->text().left(60).simplified())
                   .arg(start - inkEnd)
                   .arg(sibling->objectName());
    }
    return out;
}

// "objectName 'text' needs N, has M" for each text of root (root included)
// that does not fit.
inline QStringList clipped(QWidget *root)
{
    QStringList out;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root) && widget != root)
            continue;
        QString text;
        int need = 0;
        int room = 0;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->wordWrap() || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
                continue;
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            text = label->text();
            need = textWidth(text, label->font(), rich);
            room = label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            auto *button = static_cast<QAbstractButton *>(widget);
            if (button->text().trimmed().isEmpty())
                continue;
            text = button->text();
            // The indicator and its spacing come first.
            QStyleOptionButton option;
            option.initFrom(button);
            const bool check = qobject_cast<QCheckBox *>(widget) != nullptr;
            const int indicator =
                button->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                             &option, button)
                + button->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                                     : QStyle::PM_RadioButtonLabelSpacing,
                                               &option, button);
            need = QFontMetrics(button->font()).horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + indicator;
            room = button->width();
        } else {
            continue;
        }
        if (need > room)
            out << QStringLiteral("%1 '%2' needs %3, has %4")
                       .arg(widget->objectName(), text.left(60).simplified())
                       .arg(need)
                       .arg(room);
        else if (auto *label = qobject_cast<QLabel *>(widget))
            out << tooClose(label, root, need);
    }
    return out;
}

} // namespace zwtextfit
