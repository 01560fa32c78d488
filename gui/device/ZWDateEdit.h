// ZWDateEdit: a date field that takes a date typed whole in its own display
// format, with the format's separators or without any ("01/31/2014" and
// "01312014" in M/d/yyyy, "31/01/2014" and "31012014" in dd/MM/yyyy).
//
// QDateEdit reads typed input section by section and corrects what it
// cannot read to another date; here typing goes to the text as typed, and
// the date changes only when the typed text is finished (Enter, or focus
// leaving) and names a date within the field's range. A finished text that
// names no such date stays as typed and the field shows it as invalid
// (isInvalid, invalidChanged); its date stays what it was. The mark goes as
// soon as the text names a date again.
//
// Reaching the field selects its whole text, so that what is typed
// replaces it: by the keyboard, or by the first click into it (also into a
// field that had the focus when its window came); Select All (Ctrl+A) does
// the same. Tab leaves the field;
// Enter finishes the text and stays, never pressing the dialog's default
// button. Arrows and the mouse step the sections as in QDateEdit (from
// the whole text selected, the last section). GUI thread.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

class ZWDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit ZWDateEdit(QWidget *parent = nullptr);

    // The date `text` names in the display format `format` (sections d,
    // dd, M, MM, yy or yyyy and separators): with separators, its three
    // runs of digits in the format's order, the year with the format's
    // number of digits; without, its digits cut at two for the day and the
    // month and at the year's width. An invalid QDate when it names none.
    static QDate readTyped(const QString &text, const QString &format);

    bool isInvalid() const { return m_invalid; }

signals:
    void invalidChanged(bool invalid);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The date of `text`, when it lies within the field's range.
    QDate dateOf(const QString &text) const;
    void setInvalid(bool invalid);

    bool m_invalid = false;
    // The next release of a press on the text selects it all.
    bool m_selectOnRelease = false;
};
