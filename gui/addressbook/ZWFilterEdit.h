// ZWFilterEdit: the search box under the address-book tree, an editable
// combo box with a search button inside its left edge and the recent
// searches, newest first, followed by the command entry "delete history".
//
// The history lives in data/history.txt of the program folder: the entries
// joined by "|", no line end, one byte (Latin-1) per character. It is read
// once when the box is built and written once when it is destroyed, through
// a temporary file renamed over the old one, so the file is always a whole
// history. All pages share the file; the box destroyed last decides it.
//
// The button and Enter file the current text as the newest entry and emit
// searchPressed with it. GUI thread only.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class QToolButton;

class ZWFilterEdit : public QComboBox
{
    Q_OBJECT

public:
    explicit ZWFilterEdit(QWidget *parent = nullptr);
    // Writes the history file from the box's items.
    ~ZWFilterEdit() override;

    // The history file's path: the program folder + "/data/history.txt".
    static QString historyPath();

    // The file's first ten non-empty entries followed by the translated
    // "delete history"; a missing file is created empty.
    QStringList ReadHistoryList();
    // Clears the box and fills it with ReadHistoryList().
    void loadHistory();
    // Replaces the file with the box's entries (at most ten, the command
    // entry left out). False when it could not be written: the old file then
    // stays as it was.
    bool WriteHistoryListToFile();
    // The last item becomes the freshly translated "delete history".
    void retranslateHistoryItem();

    // Enter and Return on the box file a search; never consumes the event.
    bool eventFilter(QObject *sender, QEvent *msg) override;

signals:
    void searchPressed(const QString &filterStr);

public slots:
    // Files the current text (nothing for an empty one) and emits
    // searchPressed; keeps at most ten entries.
    void on_searchButtonClicked();
    void on_getStrFormList(const QString &filterStr);
    // The "delete history" entry empties the history; any other text does
    // nothing.
    void on_clearHistory(const QString &Str);

protected:
    // Fits the text field to the box, then places the search button.
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_searchButton = nullptr;
    QMetaObject::Connection m_clickConnection;
    QMetaObject::Connection m_activatedConnection;
};
