// MenuActionEx: an entry of the tray menu, a checkable widget action that
// hosts one drawn row: a title row (TitleMenu) or an item row (MenuItem)
// whose picture follows the check state (the unchecked picture at start).
//
// The action owns its row and deletes it with itself. Every entry is
// checkable, so a click flips the state before triggered() is emitted:
// the slots behind check-box entries read the state the user chose.
// GUI thread only.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidgetAction>

class MenuItem;
class TitleMenu;

class MenuActionEx : public QWidgetAction
{
    Q_OBJECT

public:
    // A title row with text and picture.
    MenuActionEx(QObject *parent, const QString &text, const QString &picture);
    // An item row: with two or more pictures the first shows while
    // unchecked and the second while checked, with one only the first
    // shows (always), with none the row has no picture.
    MenuActionEx(QObject *parent, const QString &text, const QStringList &pictures);
    ~MenuActionEx() override;

    // The title row's or item row's text; nothing for a row of the other
    // kind.
    void setTitleText(const QString &text);
    void setItemText(const QString &text);

    TitleMenu *titleRow() const;
    MenuItem *itemRow() const;

public slots:
    void changeCheckState(bool checked);

private:
    // Watched: a menu being destroyed may delete a shown row first.
    QPointer<TitleMenu> m_titleRow;
    QPointer<MenuItem> m_itemRow;
    QString m_uncheckedPicture;
    QString m_checkedPicture;
};
