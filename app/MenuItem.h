// MenuItem: one row of the tray menu, a text at the left and an optional
// picture at the right (a check box, an arrow), drawn by its form over the
// menu's row strip, light blue while hovered.
//
// The row only shows: clicks and moves go on to the menu, which triggers
// the row's action (MenuActionEx). GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class MenuItem;
}
class QLabel;

class MenuItem : public QWidget
{
    Q_OBJECT

public:
    // An empty text leaves both labels as the form made them; otherwise the
    // text and the resource picture (none when it cannot be loaded) show.
    MenuItem(QWidget *parent, const QString &text, const QString &picture);
    ~MenuItem() override;

    // Loads the resource picture into the picture label; an empty name
    // changes nothing.
    void setPicture(const QString &picture);
    void setText(const QString &text);

    QString text() const;
    QLabel *pictureLabel() const;
    // The resource name shown last; empty while the form's picture shows.
    QString picture() const { return m_picture; }

    QSize sizeHint() const override;

private:
    Ui::MenuItem *ui = nullptr;
    QString m_picture;
};
