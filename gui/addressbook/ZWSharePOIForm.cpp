// The share form: its set-up, contents and the hint texts of its fields.
#include "ZWSharePOIForm.h"

#include "WriteLog.h"
#include "ZWTitleBar.h"
#include "ui_sharePoiDialog.h"

#include <QEvent>

// Builds a fixed-size modal dialog, shows an entry in labels and swaps hint texts in and out of
// two line edits. The constructor makes the form the event filter of both fields, and
// eventFilter() compares a field's text with its hint at each focus change, so no flag records
// whether the user has typed. The message hint is worked out from the name label each time, so it
// follows whatever setShareContent() last put there.
ZWSharePOIForm::ZWSharePOIForm(QWidget *parent, int kind) : ZWDialogBase(parent), m_kind(kind)
{
    m_nFrameStyle = SmallFrame;
    ui = new Ui::sharePoiDialog;
    // Fixed before the form's own resize, so the form keeps 550 x 370.
    setFixedSize(550, 370);
    setModal(true);
    // Closing it while the main window is hidden must not end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->setupUi(this);
    // Names and addresses come from the user's address book: shown as typed.
    for (QLabel *label : {ui->nameLabel, ui->streetLabel, ui->street2Label, ui->poiLabel})
        label->setTextFormat(Qt::PlainText);

    const QString title = m_kind == SharePOI ? tr("Share POI") : tr("Share Category");
    auto *bar = new ZWTitleBar(this, title, ZWTitleBar::CloseButton);
    bar->setFixedHeight(42);
    ui->titleLayout->addWidget(bar);

    ui->poiLineEdit->installEventFilter(this);
    ui->msgLineEdit->installEventFilter(this);
    // The focus starts on Cancel so that neither field gets a FocusIn on opening, which would
    // clear a hint standing there.
    ui->btnCancel->setFocus(Qt::OtherFocusReason);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnPoiShare, &QPushButton::clicked, this, &ZWSharePOIForm::onShare);
    setObjectName(QStringLiteral("sharePoiForm"));
}

ZWSharePOIForm::~ZWSharePOIForm()
{
    delete ui;
}

QString ZWSharePOIForm::recipientsHint() const
{
    return tr("Enter recipients email address' (seperated by comma)");
}

QString ZWSharePOIForm::defaultMessage() const
{
    return tr("Velna wants you to know about ") + ui->nameLabel->text();
}

void ZWSharePOIForm::setShareContent(const QString &name, const QString &second, const QString &third)
{
    ui->nameLabel->setText(name);
    if (m_kind == SharePOI)
        ui->streetLabel->setText(second);
    else
        ui->poiLabel->setText(tr("-") + second);
    ui->street2Label->setText(third);
    // Has to follow the name label, because defaultMessage() reads the name back from it.
    ui->msgLineEdit->setText(defaultMessage());
}

void ZWSharePOIForm::onShare()
{
    WriteLog(1, "[ZWSharePOIForm][onShare]");
}

bool ZWSharePOIForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == ui->poiLineEdit && ui->poiLineEdit->text() == recipientsHint())
            ui->poiLineEdit->clear();
        if (watched == ui->msgLineEdit && ui->msgLineEdit->text() == defaultMessage())
            ui->msgLineEdit->clear();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == ui->poiLineEdit && ui->poiLineEdit->text().isEmpty())
            ui->poiLineEdit->setText(recipientsHint());
        if (watched == ui->msgLineEdit && ui->msgLineEdit->text().isEmpty())
            ui->msgLineEdit->setText(defaultMessage());
    }
    // Passed on in each case, so the line edits still handle their own focus change after the text
    // was swapped.
    return QDialog::eventFilter(watched, event);
}
