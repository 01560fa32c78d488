// Which captioned line edits show their caption: a mark on the field that
// any change of its text takes away.
#include "ZWCaptionField.h"

#include <QLineEdit>
#include <QVariant>

namespace {
const char kShowsCaption[] = "zwShowsCaption";

void mark(QLineEdit *edit, bool showing)
{
    edit->setProperty(kShowsCaption, showing);
}
} // namespace

namespace ZWCaptionField {

void track(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { mark(edit, false); });
    mark(edit, true);
}

void captionShown(QLineEdit *edit)
{
    mark(edit, true);
}

void showCaption(QLineEdit *edit, const QString &caption)
{
    // Set after the text: the change itself takes the mark away.
    edit->setText(caption);
    mark(edit, true);
}

void setValue(QLineEdit *edit, const QString &value)
{
    // The same text does not change the field: the mark goes by hand.
    mark(edit, false);
    edit->setText(value);
}

bool showsCaption(const QLineEdit *edit)
{
    return edit->property(kShowsCaption).toBool();
}

QString value(const QLineEdit *edit)
{
    if (showsCaption(edit))
        return QStringLiteral("");
    const QString text = edit->text();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace ZWCaptionField
