// TitleMenu: the head row of the tray menu, the product logo and its name
// in white on a dark strip. It only shows; the menu takes its clicks.
// GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class TitleMenu;
}
class QLabel;

class TitleMenu : public QWidget
{
    Q_OBJECT

public:
    // An empty text leaves both labels as the form made them; otherwise the
    // text and the resource picture (none when it cannot be loaded) show.
    TitleMenu(QWidget *parent, const QString &text, const QString &picture);
    ~TitleMenu() override;

    void setText(const QString &text);
    QString text() const;
    QLabel *pictureLabel() const;

    QSize sizeHint() const override;

private:
    Ui::TitleMenu *ui = nullptr;
};
