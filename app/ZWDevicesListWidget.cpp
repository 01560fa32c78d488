// The devices dialog over the form deviceslistForm.
#include "ZWDevicesListWidget.h"

#include "WriteLog.h"
#include "ZW2MainDlg.h"
#include "ZWAppResources.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogsResources.h"
#include "ZWStyleItemDel.h"
#include "ZWTitleBar.h"
#include "ui_deviceslistForm.h"

#include <QHeaderView>
#include <QScrollBar>

#include <iterator>

namespace {
constexpr int kNoWindowButtons = 0x1000;
// One width per column, in the order of the enum Column; they add up to 795 of the dialog's 850
// pixels. A new column needs an entry here and a header label in the constructor.
constexpr int kColumnWidths[] = {30, 210, 225, 190, 80, 60};
constexpr int kRowHeight = 28;
} // namespace

ZWDevicesListWidget::ZWDevicesListWidget(const QString &user, const QVector<ZWUserProfile::DEVINFO> &devs,
                                         ZW2MainDlg *parent)
    : ZWDialogBase(parent), ui(new Ui::deviceslistForm), m_user(user), m_window(parent)
{
    // Comes before the form, the style sheets and the rows, which name pictures by resource path
    // and would find none if the resources were not yet registered.
    initAppResources();
    initDialogsResources(); // the rows', header's and selection's pictures
    // Closing the dialog must never end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_nFrameStyle = SmallFrame;
    setFixedSize(850, 450);
    setModal(true);
    m_ctrl = ZWCtrlMgr::getInstance();
    ui->setupUi(this);

    m_titleBar = new ZWTitleBar(this, tr("Devices"), kNoWindowButtons);
    m_titleBar->setFixedHeight(42);
    ui->titleLayout->insertWidget(0, m_titleBar);

    // Nothing is chosen yet; slotsSelectionChanged enables the button once a suitable row is
    // current.
    ui->btnRemove->setEnabled(false);

    QTreeWidget *tree = ui->treeWidget;
    QHeaderView *header = tree->header();
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        header->resizeSection(column, kColumnWidths[column]);
    tree->setHeaderLabels({QString(), tr("Profile Name"), tr("Model"), tr("Serial #"), tr("Software"), tr("Map")});
    header->setStyleSheet(QStringLiteral(
        "QHeaderView::section { font-size : 13px;border-image :url(:/Resources/header.png);color: white;height:24px;"
        "padding-left: 4px;border-right: 1px solid gray;}"));
    header->setSectionsMovable(false);

    // The program's style sheet draws its own vertical scroll bars by these names.
    tree->verticalScrollBar()->parentWidget()->setObjectName(QStringLiteral("ScrollParent"));
    tree->verticalScrollBar()->setObjectName(QStringLiteral("ZWScrollBar"));

    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setStyleSheet(QStringLiteral("QTreeWidget::item:selected {border-image:url(:/Resources/strips_selected2.png);color:black}"));

    // Filled before itemSelectionChanged is connected below, so building the rows does not call
    // slotsSelectionChanged.
    FillDevList(devs);
    tree->setItemDelegate(new ZWStyleItemDel(tree));

    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnRemove, &QPushButton::clicked, this, &ZWDevicesListWidget::onRemove);
    WriteLog(1, "[ZWDevicesListWidget][ZWDevicesListWidget]connect BroardcastDevChange");
    connect(m_ctrl, &ZWCtrlMgr::BroardcastDevChange, this, &ZWDevicesListWidget::BroardcastDevChange);
    // The removal runs inside the emission: the window asks, removes and
    // reports back before RemoveDev returns.
    connect(this, &ZWDevicesListWidget::RemoveDev, m_window, &ZW2MainDlg::slotsRemoveDev, Qt::DirectConnection);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &ZWDevicesListWidget::slotsSelectionChanged);
    // The way back of a removal: the row leaves the table when the window reports completion, not
    // when Remove is pressed, so a removal without that report leaves the table as it was.
    connect(m_window, &ZW2MainDlg::RemoveDevComplete, this, &ZWDevicesListWidget::slotsRemoveComplete);

    tree->setObjectName(QString());
}

ZWDevicesListWidget::~ZWDevicesListWidget()
{
    // The connections go with the dialog.
    delete ui;
}

QTreeWidget *ZWDevicesListWidget::table() const
{
    return ui->treeWidget;
}

QPushButton *ZWDevicesListWidget::removeButton() const
{
    return ui->btnRemove;
}

// Rebuilds the table from nothing; rows from an earlier fill are deleted by clear(), so no pointer
// to a row may be kept across a call.
void ZWDevicesListWidget::FillDevList(const QVector<ZWUserProfile::DEVINFO> &devs)
{
    QTreeWidget *tree = ui->treeWidget;
    tree->clear();
    const QBrush body(QPixmap(QStringLiteral(":/Resources/body.png")));
    for (const ZWUserProfile::DEVINFO &dev : devs) {
        auto *row = new QTreeWidgetItem(tree);
        // Without ItemIsUserCheckable the user cannot toggle the mark, which shows the connection
        // and is not a choice.
        Qt::ItemFlags flags = row->flags() & ~Qt::ItemIsUserCheckable;
        if (dev.bConnected)
            flags &= ~Qt::ItemIsSelectable;
        row->setFlags(flags);
        // Only the height is given; setSizeHint would drop a size without a width.
        row->setData(CheckColumn, Qt::SizeHintRole, QSize(row->sizeHint(CheckColumn).width(), kRowHeight));
        // The check state is also where the dialog remembers whether a device is connected:
        // slotsSelectionChanged reads it back to decide about Remove.
        row->setCheckState(CheckColumn, dev.bConnected ? Qt::Checked : Qt::Unchecked);
        row->setText(NameColumn, dev.sName);
        row->setText(ModelColumn, dev.sModel);
        // The serial text doubles as the row's key: rowOfSerial searches by it and onRemove sends
        // it to the window.
        row->setText(SerialColumn, dev.sSn);
        row->setText(SoftwareColumn, dev.sSwVersion);
        row->setText(MapColumn, dev.sMapVersion);
        for (int column = CheckColumn; column <= MapColumn; ++column)
            row->setBackground(column, body);
    }
    tree->expandAll();
}

// Compares the serial text exactly and returns the first row that matches, or null when the unit
// is not in the table. The rows are all top-level items, so no deeper search is needed.
QTreeWidgetItem *ZWDevicesListWidget::rowOfSerial(const QString &sn) const
{
    QTreeWidget *tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        if (row->text(SerialColumn) == sn)
            return row;
    }
    return nullptr;
}

void ZWDevicesListWidget::slotsSelectionChanged()
{
    // Null when no row is current, for instance after the last one was removed; Remove is then
    // disabled.
    const QTreeWidgetItem *row = ui->treeWidget->currentItem();
    ui->btnRemove->setEnabled(row && row->checkState(CheckColumn) != Qt::Checked);
}

void ZWDevicesListWidget::onRemove()
{
    const QTreeWidgetItem *row = ui->treeWidget->currentItem();
    if (!row)
        return;
    // The record is put together from the row's texts, so name, model and serial are all that the
    // receiver gets; the other fields keep their defaults.
    ZWUserProfile::DEVINFO dev;
    dev.sName = row->text(NameColumn);
    dev.sModel = row->text(ModelColumn);
    dev.sSn = row->text(SerialColumn);
    QVector<ZWUserProfile::DEVINFO> devs{dev};
    // The signal passes devs by reference to this local vector, which works because the window's
    // slot runs before emit returns. That slot can lead to slotsRemoveComplete, which deletes the
    // row, so row must not be touched after this line.
    emit RemoveDev(m_user, devs);
}

// Takes out the current row without being told a serial, so it relies on the row for which Remove
// was pressed still being the current one.
void ZWDevicesListWidget::slotsRemoveComplete()
{
    QTreeWidget *tree = ui->treeWidget;
    QTreeWidgetItem *row = tree->currentItem();
    if (!row)
        return;
    // takeTopLevelItem only detaches the row and hands over its ownership, hence the delete.
    delete tree->takeTopLevelItem(tree->indexOfTopLevelItem(row));
    // Another row may have become current, so the button is judged again for that one, or disabled
    // when the table is empty.
    slotsSelectionChanged();
}

void ZWDevicesListWidget::BroardcastDevChange(int nStyle, QString sSn)
{
    if (nStyle == DEV_IN)
        WriteLog(1, "[ZWDevicesListWidget][BroardcastDevChange]the %s receive DEV_IN singal", sSn.toLatin1().constData());
    else if (nStyle == DEV_OFF)
        WriteLog(1, "[ZWDevicesListWidget][BroardcastDevChange]the %s receive DEV_OFF singal", sSn.toLatin1().constData());
    else
        return;

    // Units that have no row here, such as one not registered to this user, are ignored after the
    // log entry.
    QTreeWidgetItem *row = rowOfSerial(sSn);
    if (!row)
        return;
    // Flags and check mark change together, in the same pairing that FillDevList sets up:
    // connected is checked and not selectable, disconnected is unchecked and selectable.
    if (nStyle == DEV_IN) {
        row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        row->setCheckState(CheckColumn, Qt::Checked);
        // A connected device is never removed from here, even when its row
        // was chosen before it arrived.
        if (row == ui->treeWidget->currentItem())
            ui->btnRemove->setEnabled(false);
    } else {
        row->setFlags(row->flags() | Qt::ItemIsSelectable);
        row->setCheckState(CheckColumn, Qt::Unchecked);
        // A row that is still selected when its unit leaves gets Remove back without a new click,
        // as no selection change would report it.
        if (row->isSelected())
            ui->btnRemove->setEnabled(true);
    }
}
