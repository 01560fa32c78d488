// The address-book search box: its button, the history entries and the
// history file.
#include "ZWFilterEdit.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWTreeResources.h"
#include "ZWTreeWidget.h"

#include <QFile>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>

namespace {

const QString kHistorySuffix = QStringLiteral("/data/history.txt");
const QLatin1Char kSeparator('|');
// Ten searches and the command entry.
constexpr int kHistoryEntries = 10;
constexpr int kMaxItems = kHistoryEntries + 1;

} // namespace

ZWFilterEdit::ZWFilterEdit(QWidget *parent)
    : QComboBox(parent)
{
    WriteLog(1, "[ZWFilterEdit][ZWFilterEdit]");
    initTreeResources();
    setEditable(true);
    setObjectName(QStringLiteral("ZWFilterEdit"));

    m_searchButton = new QToolButton(this);
    const QPixmap picture(QStringLiteral(":/Resources/icon_search.png"));
    m_searchButton->setIcon(QIcon(picture));
    m_searchButton->setIconSize(picture.size());
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_searchButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));

    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    setStyleSheet(QStringLiteral("QComboBox { padding-left: %1px; } ")
                      .arg(frame + m_searchButton->sizeHint().width() + 1));

    m_clickConnection = connect(m_searchButton, &QToolButton::clicked, this, &ZWFilterEdit::on_searchButtonClicked);
    m_activatedConnection = connect(this, &QComboBox::textActivated, this, &ZWFilterEdit::on_clearHistory);

    loadHistory();
    setEditable(true);
    setMaxVisibleItems(5);
    installEventFilter(this);
    setInsertPolicy(QComboBox::InsertAtTop);
}

ZWFilterEdit::~ZWFilterEdit()
{
    WriteLog(1, "[ZWFilterEdit][ ~ZWFilterEdit]");
    WriteHistoryListToFile();
    disconnect(m_clickConnection);
    disconnect(m_activatedConnection);
}

QString ZWFilterEdit::historyPath()
{
    return ZWCtrlMgr::getInstance()->appDir() + kHistorySuffix;
}

QStringList ZWFilterEdit::ReadHistoryList()
{
    const QString path = historyPath();
    const QByteArray pathText = path.toUtf8();
    WriteLog(1, "[ZWFilterEdit][ReadHistoryList]sPath =  %s", pathText.constData());
    if (!QFile::exists(path)) {
        WriteLog(1, "[ZWFilterEdit][ReadHistoryList]the file not exist in PC: %s ", pathText.constData());
        WriteLog(1, "[ZWFilterEdit][ReadHistoryList]create history.txt");
    }
    QString text;
    QFile file(path);
    // Opening for writing too creates a missing file, left empty.
    if (file.open(QIODevice::ReadWrite | QIODevice::Text)) {
        QByteArray bytes = file.readAll();
        const int end = bytes.indexOf('\0');
        if (end >= 0)
            bytes.truncate(end);
        text = QString::fromLatin1(bytes);
        WriteLog(1, "[ZWFilterEdit][ReadHistoryList]hostory string: %s ", text.toUtf8().constData());
        file.close();
    }
    QStringList entries = text.split(kSeparator, Qt::SkipEmptyParts);
    if (entries.size() > kHistoryEntries)
        entries = entries.mid(0, kHistoryEntries);
    entries.append(ZWTreeWidget::deleteHistoryText());
    return entries;
}

void ZWFilterEdit::loadHistory()
{
    clear();
    addItems(ReadHistoryList());
}

bool ZWFilterEdit::WriteHistoryListToFile()
{
    const QString path = historyPath();
    const QByteArray pathText = path.toUtf8();
    WriteLog(1, "[ZWFilterEdit][WriteHistoryListToFile]sPath =  %s", pathText.constData());
    if (!QFile::exists(path))
        WriteLog(1, "[ZWFilterEdit][WriteHistoryListToFile]the file not exist on PC need create history.txt");
    // The command entry is last and never written.
    const int n = count() < kMaxItems ? count() - 1 : kHistoryEntries;
    WriteLog(1, "[ZWFilterEdit][WriteHistoryListToFile]item count = %d", n);
    QStringList entries;
    for (int i = 0; i < n; ++i)
        entries.append(itemText(i));

    // The old history stays whole until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        WriteLog(1, "[ZWFilterEdit][WriteHistoryListToFile]cannot write %s", pathText.constData());
        return false;
    }
    file.write(entries.join(kSeparator).toLatin1());
    if (!file.commit()) {
        WriteLog(1, "[ZWFilterEdit][WriteHistoryListToFile]cannot write %s", pathText.constData());
        return false;
    }
    return true;
}

void ZWFilterEdit::retranslateHistoryItem()
{
    if (count() > 0)
        setItemText(count() - 1, ZWTreeWidget::deleteHistoryText());
}

bool ZWFilterEdit::eventFilter(QObject *sender, QEvent *msg)
{
    if (sender == this && msg->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(msg)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            WriteLog(1, "[ZWFilterEdit][eventFilter]--Key_Enter");
            on_searchButtonClicked();
        }
    }
    // The combo box's own Enter handling still runs (it finds the text just
    // filed and inserts nothing).
    return QComboBox::eventFilter(sender, msg);
}

void ZWFilterEdit::on_searchButtonClicked()
{
    WriteLog(1, "[ZWFilterEdit][on_searchButtonClicked]");
    const QString text = currentText();
    if (text.isEmpty())
        return;
    insertItem(0, text);
    emit searchPressed(text);
    if (count() >= kMaxItems) {
        const int oldest = count() - 2;
        WriteLog(1, "[ZWFilterEdit][on_searchButtonClicked]remove old history = %s ",
                 itemText(oldest).toUtf8().constData());
        // Removing the current entry would make the next one current, the
        // command entry, whose text then replaces the search and which the
        // box's own Enter handling activates, emptying the history: the
        // entry just filed, of the same text, becomes current first.
        if (currentIndex() == oldest)
            setCurrentIndex(0);
        removeItem(oldest);
    }
}

void ZWFilterEdit::on_getStrFormList(const QString &filterStr)
{
    WriteLog(1, "[ZWFilterEdit][on_getStrFormList]filterStr = %s", filterStr.toUtf8().constData());
}

void ZWFilterEdit::on_clearHistory(const QString &Str)
{
    WriteLog(1, "[ZWFilterEdit][on_clearHistory]");
    if (Str != ZWTreeWidget::deleteHistoryText())
        return;
    clear();
    insertItem(0, ZWTreeWidget::deleteHistoryText());
    setEditText(ZWTreeWidget::placeholderText());
    clearFocus();
}

void ZWFilterEdit::resizeEvent(QResizeEvent *event)
{
    // The combo box fits its text field to the new size; without it the
    // field keeps the size it had when the box was built.
    QComboBox::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    m_searchButton->move(frame, (height() - 1 - m_searchButton->sizeHint().height()) / 2 + 2);
}
