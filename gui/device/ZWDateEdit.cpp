// The date field that reads a whole typed date.
#include "ZWDateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
// A typed text longer than this is no date of any display format here.
constexpr int kLongestText = 12;

enum class Part { Day, Month, Year };

struct Field
{
    Part part;
    int digits; // the fixed width of the section without separators
};

// The day, month and year sections of `format` in its order; empty when it
// holds anything else than d, M, y sections and separators.
QList<Field> sectionsOf(const QString &format)
{
    QList<Field> sections;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('d') && run <= 2)
            sections.append({Part::Day, 2});
        else if (c == QLatin1Char('M') && run <= 2)
            sections.append({Part::Month, 2});
        else if (c == QLatin1Char('y') && (run == 2 || run == 4))
            sections.append({Part::Year, int(run)});
        else if (c.isLetter() || c == QLatin1Char('\''))
            return {};
        i += run;
    }
    return sections.size() == 3 ? sections : QList<Field>();
}
} // namespace

ZWDateEdit::ZWDateEdit(QWidget *parent) : QDateEdit(parent)
{
    // The date follows a finished text only: a part typed so far must not
    // move the calendar, whose answer would rewrite the text under the user.
    setKeyboardTracking(false);
    // The mark goes with a readable text: typed (the line edit tells), or
    // written for a new date (the field tells; it keeps its line edit quiet).
    const auto mend = [this] {
        if (dateOf(text()).isValid())
            setInvalid(false);
    };
    connect(lineEdit(), &QLineEdit::textChanged, this, mend);
    connect(this, &QDateTimeEdit::dateChanged, this, mend);
    lineEdit()->installEventFilter(this);
}

QDate ZWDateEdit::readTyped(const QString &text, const QString &format)
{
    const QList<Field> sections = sectionsOf(format);
    const QString typed = text.trimmed();
    if (sections.isEmpty() || typed.isEmpty())
        return QDate();
    QStringList fields;
    bool separated = false;
    for (const QChar c : typed)
        separated = separated || !c.isDigit();
    if (separated) {
        QString field;
        for (const QChar c : typed + QLatin1Char(' ')) {
            if (c.isDigit()) {
                field += c;
            } else if (!field.isEmpty()) {
                fields << field;
                field.clear();
            }
        }
    } else {
        qsizetype at = 0;
        for (const Field &section : sections) {
            fields << typed.mid(at, section.digits);
            at += section.digits;
        }
        if (at != typed.size())
            return QDate();
    }
    if (fields.size() != 3)
        return QDate();
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString &field = fields.at(i);
        const Field &section = sections.at(i);
        // A day or month of one or two digits; a year as wide as the format's.
        const bool fits = section.part == Part::Year ? field.size() == section.digits : field.size() <= 2;
        if (!fits)
            return QDate();
        const int value = field.toInt();
        if (section.part == Part::Day)
            day = value;
        else if (section.part == Part::Month)
            month = value;
        else
            year = section.digits == 2 ? 2000 + value : value;
    }
    return QDate(year, month, day);
}

QDate ZWDateEdit::dateOf(const QString &text) const
{
    const QDate date = readTyped(text, displayFormat());
    return date.isValid() && date >= minimumDate() && date <= maximumDate() ? date : QDate();
}

QValidator::State ZWDateEdit::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    if (dateOf(input).isValid())
        return QValidator::Acceptable;
    if (input.size() > kLongestText)
        return QValidator::Invalid;
    // Digits and separators may still become a date; letters never do.
    for (const QChar c : std::as_const(input)) {
        if (c.isLetter())
            return QValidator::Invalid;
    }
    return QValidator::Intermediate;
}

void ZWDateEdit::fixup(QString &input) const
{
    // A readable text is written as the format writes it; any other stays.
    const QDate date = dateOf(input);
    if (date.isValid())
        input = textFromDateTime(QDateTime(date, QTime(0, 0), timeSpec()));
}

QDateTime ZWDateEdit::dateTimeFromText(const QString &text) const
{
    const QDate date = dateOf(text);
    return date.isValid() ? QDateTime(date, QTime(0, 0), timeSpec()) : dateTime();
}

void ZWDateEdit::keyPressEvent(QKeyEvent *event)
{
    m_selectOnRelease = false;
    // QDateEdit takes the shortcut for a section of its own: here it is the
    // whole text, so that a date typed next replaces it.
    if (event->matches(QKeySequence::SelectAll)) {
        lineEdit()->selectAll();
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !dateOf(text()).isValid()) {
        setInvalid(true);
        event->accept();
        return;
    }
    const bool typing = (!event->text().isEmpty() && event->text().at(0).isPrint()
                         && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                        || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // Typed text goes to the field as typed; QDateEdit would take a
    // separator as a jump to the next section and fit each key to it.
    if (typing)
        QAbstractSpinBox::keyPressEvent(event);
    else
        QDateEdit::keyPressEvent(event);
    // QAbstractSpinBox hands Enter on to the dialog, whose default button
    // would close it: here Enter only finishes the date.
    if (enter)
        event->accept();
}

void ZWDateEdit::focusInEvent(QFocusEvent *event)
{
    // QDateEdit selects one section (Tab) or places the cursor (a click).
    QDateEdit::focusInEvent(event);
    lineEdit()->selectAll();
    // Unless the keyboard chose the field, the next press on its text
    // (the one that gave the focus, or the first into a field that came
    // with its window) would place the cursor: its release selects again.
    const Qt::FocusReason reason = event->reason();
    m_selectOnRelease = reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason
                        && reason != Qt::ShortcutFocusReason;
}

void ZWDateEdit::focusOutEvent(QFocusEvent *event)
{
    m_selectOnRelease = false;
    const QString typed = text();
    const bool unreadable = !dateOf(typed).isValid();
    // QDateEdit puts its date back in place of a text it cannot read.
    QDateEdit::focusOutEvent(event);
    if (unreadable) {
        lineEdit()->setText(typed);
        setInvalid(true);
    }
}

void ZWDateEdit::mousePressEvent(QMouseEvent *event)
{
    // A press on the arrow buttons steps a section; it selects nothing.
    m_selectOnRelease = false;
    QDateEdit::mousePressEvent(event);
}

bool ZWDateEdit::focusNextPrevChild(bool next)
{
    // QDateEdit moves Tab from section to section: here it leaves the
    // field, whose date the focus-out finishes.
    return QAbstractSpinBox::focusNextPrevChild(next);
}

bool ZWDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_selectOnRelease) {
        m_selectOnRelease = false;
        // A drag that chose part of the text keeps it.
        if (!lineEdit()->hasSelectedText())
            lineEdit()->selectAll();
    }
    return QDateEdit::eventFilter(watched, event);
}

void ZWDateEdit::setInvalid(bool invalid)
{
    if (invalid == m_invalid)
        return;
    m_invalid = invalid;
    QPalette palette = lineEdit()->palette();
    palette.setColor(QPalette::Text, invalid ? QColor(200, 0, 0) : QDateEdit::palette().color(QPalette::Text));
    palette.setColor(QPalette::Base, invalid ? QColor(255, 225, 225) : QDateEdit::palette().color(QPalette::Base));
    lineEdit()->setPalette(palette);
    emit invalidChanged(invalid);
}
