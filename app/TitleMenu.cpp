// The tray menu's title row over the form TitleMenu.
#include "TitleMenu.h"

#include "ui_TitleMenu.h"

#include <QPixmap>

// Shows a text and a picture through a generated form, which must be set up before its labels are
// used. The constructor sets the picture; setText later changes the text alone.
TitleMenu::TitleMenu(QWidget *parent, const QString &text, const QString &picture)
    : QWidget(parent), ui(new Ui::TitleMenu)
{
    ui->setupUi(this);
    if (!text.isEmpty()) {
        ui->label_Info->setText(text);
        ui->Label_Icon->setPixmap(QPixmap(picture));
    }
}

TitleMenu::~TitleMenu()
{
    // The form holder is no QObject, so Qt's parent ownership does not delete it.
    delete ui;
}

void TitleMenu::setText(const QString &text)
{
    ui->label_Info->setText(text);
}

QString TitleMenu::text() const
{
    return ui->label_Info->text();
}

QLabel *TitleMenu::pictureLabel() const
{
    return ui->Label_Icon;
}

QSize TitleMenu::sizeHint() const
{
    return QSize(310, 32);
}
