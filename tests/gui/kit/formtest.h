// Helpers of the tests that walk a set-up Designer form against the tables
// of its design: property values written as the tables write them, where an
// object sits and who owns it, layouts and gradients against their rows, and
// a translator that records what a form's retranslateUi asks for.
#pragma once

#include <QBrush>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QSize>
#include <QSizePolicy>
#include <QSplitter>
#include <QStringList>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

namespace formtest {

inline QString policyName(QSizePolicy::Policy policy)
{
    switch (policy) {
    case QSizePolicy::Fixed: return QStringLiteral("Fixed");
    case QSizePolicy::Minimum: return QStringLiteral("Minimum");
    case QSizePolicy::Maximum: return QStringLiteral("Maximum");
    case QSizePolicy::Preferred: return QStringLiteral("Preferred");
    case QSizePolicy::Expanding: return QStringLiteral("Expanding");
    case QSizePolicy::MinimumExpanding: return QStringLiteral("MinimumExpanding");
    case QSizePolicy::Ignored: return QStringLiteral("Ignored");
    }
    return QStringLiteral("?");
}

// A property value written as the tables write it.
inline QString written(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QSize:
        return QStringLiteral("%1x%2").arg(value.toSize().width()).arg(value.toSize().height());
    case QMetaType::QSizePolicy: {
        const QSizePolicy p = value.value<QSizePolicy>();
        return QStringLiteral("%1,%2,%3,%4")
            .arg(policyName(p.horizontalPolicy()), policyName(p.verticalPolicy()))
            .arg(p.horizontalStretch())
            .arg(p.verticalStretch());
    }
    case QMetaType::QFont: {
        const QFont f = value.value<QFont>();
        return QStringLiteral("%1 %2%3").arg(f.family()).arg(f.pointSize()).arg(f.bold() ? QStringLiteral(" bold") : QString());
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        break;
    }
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return QString::number(value.toInt());
    return value.toString();
}

inline QObject *find(QWidget *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject *>(name);
}

// Where item i of layout sits: "<layout>:<position from 1>",
// "<grid>(row,column)" with " <rows>x<columns>" for a span, or
// "<form>(row,span)" for a form row in the spanning role.
inline QString placeIn(QLayout *layout, int i)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        const QString span = rows * columns > 1 ? QStringLiteral(" %1x%2").arg(rows).arg(columns) : QString();
        return QStringLiteral("%1(%2,%3)%4").arg(layout->objectName()).arg(row).arg(column).arg(span);
    }
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(i, &row, &role);
        return QStringLiteral("%1(%2%3)").arg(layout->objectName()).arg(row).arg(
            role == QFormLayout::SpanningRole ? QStringLiteral(",span") : QString());
    }
    return QStringLiteral("%1:%2").arg(layout->objectName()).arg(i + 1);
}

// Where an object sits: its place in its layout as placeIn writes it, or
// "<splitter>:pane <n>".
inline QString placeOf(QWidget *root, QObject *object)
{
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        if (auto *splitter = qobject_cast<QSplitter *>(widget->parentWidget()))
            return QStringLiteral("%1:pane %2").arg(splitter->objectName()).arg(splitter->indexOf(widget) + 1);
    }
    const QList<QLayout *> layouts = root->findChildren<QLayout *>();
    for (QLayout *layout : layouts + QList<QLayout *>{root->layout()}) {
        if (!layout)
            continue;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if ((item->widget() && item->widget() == object) || (item->layout() && item->layout() == object))
                return placeIn(layout, i);
        }
    }
    return QStringLiteral("-");
}

inline QString parentNameOf(QObject *object)
{
    if (auto *layout = qobject_cast<QLayout *>(object)) {
        // A top layout is "on" its widget; a nested one has no widget parent of its own.
        if (layout->parentWidget() && layout->parentWidget()->layout() == layout)
            return QStringLiteral("on ") + layout->parentWidget()->objectName();
        return QStringLiteral("(none)");
    }
    QObject *parent = object->parent();
    return parent ? parent->objectName() : QStringLiteral("(none)");
}

// What in the layout differs from its row: the item count, the spacing
// (-2: not checked), the margins "left,top,right,bottom" ("?" for one not
// checked, empty for none) and any item alignment; empty when nothing does.
inline QString layoutMismatch(QLayout *box, int count, int spacing, const QString &margins)
{
    QStringList out;
    if (box->count() != count)
        out << QStringLiteral("count %1").arg(box->count());
    if (spacing != -2 && box->spacing() != spacing)
        out << QStringLiteral("spacing %1").arg(box->spacing());
    if (!margins.isEmpty()) {
        const QMargins m = box->contentsMargins();
        const int got[] = {m.left(), m.top(), m.right(), m.bottom()};
        const QStringList want = margins.split(QLatin1Char(','));
        for (int i = 0; i < 4; ++i) {
            if (want.at(i) != QLatin1String("?") && got[i] != want.at(i).toInt())
                out << QStringLiteral("margin %1 is %2").arg(i).arg(got[i]);
        }
    }
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemAt(i)->alignment() != Qt::Alignment())
            out << QStringLiteral("item %1 aligned").arg(i);
    }
    return out.join(QLatin1String("; "));
}

// What in the brush differs from a top-to-bottom linear gradient over the
// widget's box (object-bounding mode, (0, 0) to (0, 1)) with these stops;
// empty when nothing does.
inline QString verticalGradientMismatch(const QBrush &brush, const QGradientStops &stops)
{
    if (brush.style() != Qt::LinearGradientPattern)
        return QStringLiteral("brush style %1").arg(int(brush.style()));
    const auto *gradient = static_cast<const QLinearGradient *>(brush.gradient());
    QStringList out;
    if (gradient->coordinateMode() != QGradient::ObjectBoundingMode)
        out << QStringLiteral("coordinate mode %1").arg(int(gradient->coordinateMode()));
    if (gradient->start() != QPointF(0, 0) || gradient->finalStop() != QPointF(0, 1))
        out << QStringLiteral("from (%1, %2) to (%3, %4)")
                   .arg(gradient->start().x())
                   .arg(gradient->start().y())
                   .arg(gradient->finalStop().x())
                   .arg(gradient->finalStop().y());
    if (gradient->stops() != stops)
        out << QStringLiteral("other stops");
    return out.join(QLatin1String("; "));
}

// Records every text the translator is asked for and marks what it gives.
class RecordingTranslator : public QTranslator
{
public:
    // Only contexts starting with prefix count: Qt's own widgets ask too.
    explicit RecordingTranslator(const char *prefix) : m_prefix(prefix) {}
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int) const override
    {
        if (!QByteArray(context).startsWith(m_prefix))
            return QString();
        asked << QStringLiteral("%1|%2|%3")
                     .arg(QLatin1String(context), QString::fromUtf8(sourceText),
                          disambiguation ? QString::fromUtf8(disambiguation) : QStringLiteral("-"));
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
    mutable QStringList asked;

private:
    QByteArray m_prefix;
};

} // namespace formtest
