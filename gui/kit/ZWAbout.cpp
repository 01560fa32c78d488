// The About box over the form aboutDialog.
#include "ZWAbout.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWWebAddr.h"
#include "ui_aboutDialog.h"
#include "zwUrlOpener.h"

#include <QEvent>
#include <QUrl>

namespace {
// The label's text with another address: the form's document with only the
// span's text changed.
QString addressDocument(const QString &address)
{
    // The %1 marker is the single place QString::arg fills, so no other percent-and-digit pair may
    // enter this text. Escaping comes first, so an address holding & or < shows as typed and is
    // not read as markup.
    return QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
               "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
               "p, li { white-space: pre-wrap; }\n"
               "</style></head><body style=\" font-family:'Arial'; font-size:9pt; font-weight:400; font-style:normal;\">\n"
               "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
               "text-indent:0px;\"><span style=\" font-size:14pt; font-weight:600; text-decoration: underline; "
               "color:#0055ff;\">%1</span></p></body></html>")
        .arg(address.toHtmlEscaped());
}
} // namespace

ZWAbout::ZWAbout(QWidget *parent, const QString &versionText) : ZWDialogBase(parent), ui(new Ui::aboutDialog)
{
    WriteLog(1, "[ZWAbout][ZWAbout]");
    m_pCtrlMgr = ZWCtrlMgr::getInstance();
    ui->setupUi(this);

    ui->label_version->setText(versionText);
    // For any other SKU the label keeps the address written in the form.
    if (m_pCtrlMgr->GetSKU() == QLatin1String("Brazil"))
        ui->label_link->setText(addressDocument(QStringLiteral("www.zephrane.com.br")));

    QFont font(QStringLiteral("Arial"), 12);
    font.setWeight(QFont::Bold);
    ui->btnOK->setFont(font);
    // From here on a lookup or style rule by object name finds this button as btnRegister; the
    // ui->btnOK pointer still works.
    ui->btnOK->setObjectName(QStringLiteral("btnRegister"));

    ui->label_link->installEventFilter(this);
    // Without tracking, a label gets mouse moves only while a button is held, and trackLinkCursor
    // needs them to keep the hand.
    ui->label_link->setMouseTracking(true);

    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // The text from addressDocument holds no anchor, so this signal cannot come from it;
    // eventFilter handles the click there.
    connect(ui->label_link, &QLabel::linkActivated, this, &ZWAbout::onLinkClicked);
}

ZWAbout::~ZWAbout()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

bool ZWAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->label_link) {
        // The page comes from GetWebAddr, not from the text shown, so changing the label does not
        // change the target.
        if (event->type() == QEvent::MouseButtonPress)
            zwDesktopUrlOpener().openUrl(QUrl(GetWebAddr(QStringLiteral("About"))));
        trackLinkCursor(event);
    }
    return ZWDialogBase::eventFilter(watched, event);
}
