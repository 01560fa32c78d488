// Helpers of the tests that walk a set-up Designer form against the tables
// of its design: property values written as the tables write them, where an
// object sits in its layouts, and a translator that records what a form's
// retranslateUi asks for.
#pragma once

#include <QBrush>
#include <QByteArray>
#include <QFont>
#include <QGridLayout>
#include <QLayout>
#include <QObject>
#include <QSizePolicy>
#include <QSplitter>
#include <QStringList>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

namespace formwalk {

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

// A property value written as the tables write it: sizes "WxH", policies
// "H,V,hstretch,vstretch", fonts "family size[ bold]", enums and flags as
// numbers, bools "true"/"false".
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

// The place of a layout's item i, written as placeOf writes it.
inline QString placeIn(QLayout *layout, int i)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        QString place = QStringLiteral("%1@%2,%3").arg(layout->objectName()).arg(row).arg(column);
        if (rows != 1 || columns != 1)
            place += QStringLiteral(" span %1x%2").arg(rows).arg(columns);
        return place;
    }
    return QStringLiteral("%1:%2").arg(layout->objectName()).arg(i + 1);
}

inline QObject *find(QWidget *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject *>(name);
}

// Where an object sits: "<layout>:<position from 1>", "<grid>@<row>,<column>"
// (with " span <rows>x<columns>" when it spans more than one cell) or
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

// Records every text the translator is asked for in the contexts that start
// with one of the prefixes ("context|source|disambiguation") and answers
// "<source>"; Qt's own widgets ask too and get nothing.
class RecordingTranslator : public QTranslator
{
public:
    explicit RecordingTranslator(const QStringList &contextPrefixes) : m_prefixes(contextPrefixes) {}

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int) const override
    {
        const QString ctx = QString::fromLatin1(context);
        bool ours = false;
        for (const QString &prefix : m_prefixes)
            ours = ours || ctx.startsWith(prefix);
        if (!ours)
            return QString();
        asked << QStringLiteral("%1|%2|%3")
                     .arg(ctx, QString::fromUtf8(sourceText),
                          disambiguation ? QString::fromUtf8(disambiguation) : QStringLiteral("-"));
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
    mutable QStringList asked;

private:
    QStringList m_prefixes;
};

} // namespace formwalk
