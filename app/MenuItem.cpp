// The tray menu's item row over the form MenuItem.
#include "MenuItem.h"

#include "ui_MenuItem.h"

#include <QPixmap>

MenuItem::MenuItem(QWidget *parent, const QString &text, const QString &picture)
    : QWidget(parent), ui(new Ui::MenuItem)
{
    ui->setupUi(this);
    if (!text.isEmpty()) {
        ui->Label_Info->setText(text);
        setPicture(picture);
    }
}

MenuItem::~MenuItem()
{
    delete ui;
}

void MenuItem::setPicture(const QString &picture)
{
    if (picture.isEmpty())
        return;
    // A picture that is not there leaves the label empty.
    ui->Label_Icon->setPixmap(QPixmap(picture));
    m_picture = picture;
}

void MenuItem::setText(const QString &text)
{
    ui->Label_Info->setText(text);
}

QString MenuItem::text() const
{
    return ui->Label_Info->text();
}

QLabel *MenuItem::pictureLabel() const
{
    return ui->Label_Icon;
}

QSize MenuItem::sizeHint() const
{
    return QSize(310, 32);
}
