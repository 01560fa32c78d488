// Line edits that show their caption ("Name", "Street 1" ...) as ordinary
// text while they hold no value, as the address-book forms do. Whether a
// field shows its caption is kept with the field, not read from its text:
// a value the user typed that equals the caption ("Calle 1" in Spanish,
// whose Street 1 caption reads the same) is a value all the same. A field
// shows its caption from showCaption until its text next changes by any
// hand; setValue makes it a value even when the text stays the same.
// GUI thread.
#pragma once

#include <QString>

class QLineEdit;

namespace ZWCaptionField {

// Follows edit from now on: any change of its text makes it a value. Its
// text now is its caption, as a form sets its fields up.
void track(QLineEdit *edit);
// edit's text is its caption, as a form's retranslation puts it back.
void captionShown(QLineEdit *edit);
// edit shows caption, as a field without a value does.
void showCaption(QLineEdit *edit, const QString &caption);
// edit holds value (also when value equals the caption, or is empty).
void setValue(QLineEdit *edit, const QString &value);
// Whether edit shows its caption rather than a value.
bool showsCaption(const QLineEdit *edit);
// What edit holds: an empty text (never a null one) while it shows its
// caption, else its text.
QString value(const QLineEdit *edit);

} // namespace ZWCaptionField
