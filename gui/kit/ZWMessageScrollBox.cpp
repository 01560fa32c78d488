// The scrolling message box over the form msgScrollDialog.
#include "ZWMessageScrollBox.h"

#include "WriteLog.h"
#include "ZWWebAddr.h"
#include "ui_msgScrollDialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollBar>

namespace {
// Builds a box from a heading, a scrolling body and a link label, with flag choosing between two
// arrangements. For flag 0 the constructor fetches the address, wraps it with linkDocument() and
// sizes the window to fit it. The link then works along two paths: activation goes to the base's
// onLinkClicked(), while pointer events pass through eventFilter() to trackLinkCursor().
QString linkDocument(const QString &address)
{
    // The address lands inside a quoted attribute and in visible text, so markup characters must
    // be escaped: "x=1&y=2" becomes "x=1&amp;y=2". The single arg() call fills both %1 places.
    const QString escaped = address.toHtmlEscaped();
    return QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
               "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
               "p, li { white-space: pre-wrap; }\n"
               "</style></head><body style=\" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;\">\n"
               "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
               "text-indent:0px;\"><a href=\"%1\"><span style=\"text-decoration: underline;font-size:12pt; "
               "color:#0055ff;\">%1</span></a></p></body></html>")
        .arg(escaped);
}
} // namespace

ZWMessageScrollBox::ZWMessageScrollBox(QWidget *parent, const QString &heading, const QString &body, int flag)
    : ZWDialogBase(parent), ui(new Ui::msgScrollDialog)
{
    WriteLog(1, "[ZWMessageScrollBox][ZWMessageScrollBox]");
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->setupUi(this);

    ui->title->setText(QString());
    ui->textBrowser->setText(heading);
    ui->msg->setText(body);

    auto *bar = new QScrollBar(Qt::Vertical, this);
    bar->setObjectName(QStringLiteral("ZWScrollBar"));
    ui->msg->setVerticalScrollBar(bar);
    // Installing the bar moves it from the dialog into the scroll area's own container, so its
    // parent may be named only now; earlier this would rename the dialog.
    if (QWidget *container = bar->parentWidget())
        container->setObjectName(QStringLiteral("ScrollParent"));

    QPalette pal = ui->msg->palette();
    // Alpha 0 makes the base fully transparent, so the red never shows and the dialog's background
    // comes through.
    pal.setBrush(QPalette::Base, QColor(255, 0, 0, 0));
    ui->msg->setPalette(pal);
    ui->title->setPalette(pal);
    ui->textBrowser->setPalette(pal);

    if (flag == 0) {
        WriteLog(1, "[ZWMessageScrollBox][ZWMessageScrollBox]--Scroll message box");
        QFont font(QStringLiteral("Arial"), 12);
        font.setWeight(QFont::Bold);
        setFixedSize(520, 440);

        auto *ok = new QPushButton(tr("OK"), this);
        ok->setFont(font);
        ok->setObjectName(QStringLiteral("btnRegister"));
        ui->buttonBox->addButton(ok, QDialogButtonBox::AcceptRole);

        const QString address = GetWebAddr(QStringLiteral("AddressValidate"));
        ui->link->setText(linkDocument(address));

        // Wide enough for the address: the box grows sideways for a long one
        // and otherwise gains 40 pixels of height for the link row.
        const int w = QFontMetrics(font).boundingRect(QRect(0, 0, 509, 14), Qt::AlignLeft, address).width();
        // With the link at x 30, an address 480 pixels wide needs 480 + 60 + 20 = 560, more than
        // 520, so the box becomes 560 x 440. One of 400 needs 480 and leaves 520 x 480.
        const int needed = w + 2 * ui->link->x() + 20;
        if (needed > width())
            setFixedSize(needed, height());
        else
            setFixedSize(width(), height() + 40);

        // The button box accepts too; one click still closes the box once.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    } else {
        ui->title->setText(tr("Zephrane Stashwell Quick Start Guide"));
    }

    ui->link->installEventFilter(this);
    // Without tracking, move events arrive only while a button is held, and the filter would miss
    // plain hovering.
    ui->link->setMouseTracking(true);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &QDialog::accept);
    connect(ui->link, &QLabel::linkActivated, this, &ZWMessageScrollBox::onLinkClicked);
}

ZWMessageScrollBox::~ZWMessageScrollBox()
{
    delete ui;
}

bool ZWMessageScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->link)
        trackLinkCursor(event);
    // The base sees the event in either case, and its answer decides whether the event goes on.
    return ZWDialogBase::eventFilter(watched, event);
}
