// The address-book search box and its history file.
#include "ZWFilterEdit.h"

#include <QToolButton>

ZWFilterEdit::ZWFilterEdit(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    m_searchButton = new QToolButton(this);
}

ZWFilterEdit::~ZWFilterEdit() = default;

QString ZWFilterEdit::historyPath() { return {}; }
QStringList ZWFilterEdit::ReadHistoryList() { return {}; }
void ZWFilterEdit::loadHistory() {}
bool ZWFilterEdit::WriteHistoryListToFile() { return false; }
void ZWFilterEdit::retranslateHistoryItem() {}
bool ZWFilterEdit::eventFilter(QObject *sender, QEvent *msg) { return QComboBox::eventFilter(sender, msg); }
void ZWFilterEdit::on_searchButtonClicked() {}
void ZWFilterEdit::on_getStrFormList(const QString &) {}
void ZWFilterEdit::on_clearHistory(const QString &) {}
void ZWFilterEdit::resizeEvent(QResizeEvent *) {}
