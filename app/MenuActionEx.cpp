// The tray menu's widget action.
#include "MenuActionEx.h"

#include "MenuItem.h"
#include "TitleMenu.h"

// Builds a checkable menu entry around one of two row widgets. The constructor chosen fixes the
// kind; the other row pointer stays null, and the text setter for that kind does nothing. For an
// item row the toggled signal drives the picture.
MenuActionEx::MenuActionEx(QObject *parent, const QString &text, const QString &picture) : QWidgetAction(parent)
{
    // A parent that is not a widget casts to null, so the row then starts without a parent.
    m_titleRow = new TitleMenu(qobject_cast<QWidget *>(parent), text, picture);
    setDefaultWidget(m_titleRow);
    setCheckable(true);
}

MenuActionEx::MenuActionEx(QObject *parent, const QString &text, const QStringList &pictures) : QWidgetAction(parent)
{
    if (!pictures.isEmpty())
        m_uncheckedPicture = pictures.at(0);
    if (pictures.size() >= 2)
        m_checkedPicture = pictures.at(1);
    m_itemRow = new MenuItem(qobject_cast<QWidget *>(parent), text, m_uncheckedPicture);
    setDefaultWidget(m_itemRow);
    setCheckable(true);
    // toggled comes only on a change of state, so the constructor has to show the unchecked
    // picture itself.
    connect(this, &QAction::toggled, this, &MenuActionEx::changeCheckState);
}

MenuActionEx::~MenuActionEx()
{
    // The base would delete its row too; it watches it and sees it go.
    delete m_titleRow.data();
    delete m_itemRow.data();
}

TitleMenu *MenuActionEx::titleRow() const
{
    return m_titleRow.data();
}

MenuItem *MenuActionEx::itemRow() const
{
    return m_itemRow.data();
}

void MenuActionEx::changeCheckState(bool checked)
{
    if (!m_itemRow)
        return;
    // With one picture given, the checked name is empty and the first picture stays.
    const QString &picture = checked ? m_checkedPicture : m_uncheckedPicture;
    if (!picture.isEmpty())
        m_itemRow->setPicture(picture);
}

void MenuActionEx::setTitleText(const QString &text)
{
    if (m_titleRow)
        m_titleRow->setText(text);
}

void MenuActionEx::setItemText(const QString &text)
{
    if (m_itemRow)
        m_itemRow->setText(text);
}
