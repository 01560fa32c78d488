// The "Device Information" page: construction from its two forms, the
// buttons and their requests, the broadcasts, the tips and the scroll-bar
// corner. The figures it reads are in ZWDeviceWidgetFigures.cpp.
#include "ZWDeviceWidget.h"

#include "MileageExportDialog.h"
#include "WriteLog.h"
#include "ZWAddOnsDel.h"
#include "ZWAddOnsModel.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDeviceInfoWidget.h"
#include "ZWDeviceResources.h"
#include "ZWDialogBoxRunner.h"
#include "ZWMainDlgInterface.h"
#include "ZWMessageBox.h"
#include "ZWToolTip.h"
#include "zwUrlOpener.h"

#include "ui_deviceForm.h"
#include "ui_deviceRightForm.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace {
// Single bits of the nStyle that BroadcastUpdate receives. They are tested with &, so one
// broadcast can report both kinds of update at once.
constexpr int kSwUpdate = 2;      // SW_UPDATE
constexpr int kContentUpdate = 4; // CONTENT_UPDATE
constexpr int kVersionCol = 1;    // of the loaded-maps query
} // namespace

// Builds the page in its empty state first, then fills it when dev has a serial. The page starts
// without a Qt parent, so parentWidget() is null until an owner places it. The forms must be set
// up before anything reads their widgets, and the list and memory bars must exist before the
// figures are read.
ZWDeviceWidget::ZWDeviceWidget(const QString &sUser, const ZWUserProfile::DEVINFO &dev,
                               ZWMainDlgInterface *pMainDlg)
    : QWidget(nullptr)
    , m_pForm(new Ui_deviceForm)
    , m_pRightForm(new Ui_deviceRightForm)
    , m_sUser(sUser)
    , m_DevInfo(dev)
    , m_pMainDlg(pMainDlg)
{
    WriteLog(1, "[ZWDeviceWidget][ZWDeviceWidget]");
    m_pCtrlMgr = ZWCtrlMgr::getInstance();
    initDeviceResources();
    m_desktopOpener = std::make_unique<zwDesktopUrlOpener>();
    // m_pOpener only points at the opener in use; the default one is owned by m_desktopOpener and
    // stays alive for setUrlOpener to fall back on.
    m_pOpener = m_desktopOpener.get();

    setObjectName(QStringLiteral("deviceWidget"));
    m_pForm->setupUi(this);

    m_pRightPane = new QWidget;
    m_pRightForm->setupUi(m_pRightPane);
    // The pane has no parent until this call; the stacked widget then owns it, so the destructor
    // does not delete it.
    m_pForm->stackedWidget->addWidget(m_pRightPane);
    m_pForm->stackedWidget->setCurrentIndex(0);

    // The splitter shares out its real width in proportion to these sizes, so two equal numbers
    // ask for equal halves, whatever the window's width.
    m_pForm->splitter->setSizes({1240, 1240});
    m_pForm->splitter->setFrameStyle(0);
    m_pForm->splitter->setHandleWidth(20);
    setAutoFillBackground(true);

    m_pRightForm->lineEdit->setStyleSheet(
        QStringLiteral("QLineEdit {background-image: url(:/Resources/new_footer.png);}"));
    m_pForm->frame_5->setStyleSheet(QStringLiteral("QFrame {background-image: url(:/Resources/new_footer.png);}"));
    m_pForm->frame_6->setStyleSheet(QStringLiteral("QFrame {background-image: url(:/Resources/new_footer.png);}"));
    // Model, serial and version come from the device: shown as written.
    for (QLabel *label : {m_pForm->modelLabel, m_pForm->serialLabel, m_pForm->versionLabel})
        label->setTextFormat(Qt::PlainText);
    // The table's columns touch (their backgrounds join): the figures keep
    // clear of the longest name, which sets the first column's width.
    QGridLayout *table = m_pForm->gridLayout;
    // A grid cell may be empty or hold something other than a label, so both the item and the cast
    // are checked before the indent is set.
    for (int row = 0; row < table->rowCount(); ++row)
        if (QLayoutItem *item = table->itemAtPosition(row, 1))
            if (auto *figure = qobject_cast<QLabel *>(item->widget()))
                figure->setIndent(3);

    // initSignalsAndSlots installs this filter again along with the other watched widgets. Qt
    // keeps one entry per filter object, so the name field's events still arrive once.
    m_pForm->deviceNameEdit->installEventFilter(this);
    m_pMapsView = m_pRightForm->loadedMapsView;

    // initMapsView needs m_pMapsView, set just above, and the layouts below need the bars that
    // createMemoryWidgets makes. Both bars must also exist before the page is first shown, since
    // resizeEvent uses them without a null check.
    initSignalsAndSlots();
    initMapsView();
    createMemoryWidgets();
    m_pRightForm->deviceLayout->addWidget(m_pDeviceMemory);
    m_pRightForm->cardLayout->addWidget(m_pCardMemory);

    // The state for a page without a serial: no name to edit, nothing to remove or export. The
    // block at the end enables these again for a real device.
    m_pForm->deviceNameEdit->setEnabled(false);
    m_pForm->btnSoftware->setEnabled(m_bSWUpdate);
    m_pForm->btnMap->setEnabled(m_bMapUpdate);
    m_pForm->btnBackup->setEnabled(dev.bConnected);
    m_pForm->btnRemove->setEnabled(false);
    m_pForm->btnBackup->hide();
    m_pForm->btnExport->setEnabled(false);
    // The setting is compared as text: exactly "false" hides the button, and any other value
    // leaves it visible.
    if (m_pCtrlMgr->IsShowMileageReport() == QLatin1String("false"))
        m_pForm->btnExport->hide();
    setAttribute(Qt::WA_MouseTracking);

    if (!dev.sSn.isEmpty()) {
        {
            // The inner scope ends the account query before the figures are read. A name stored
            // for this serial replaces the one in dev; without a row, dev's name stays.
            ZWDBProxy account(m_sUser);
            account.Select(QStringLiteral("serial"), QStringLiteral("sn"), dev.sSn);
            if (account.m_query.next())
                m_DevInfo.sName = account.value(QStringLiteral("name")).toString();
            m_pForm->deviceNameEdit->setText(m_DevInfo.sName);
        }
        setDeviceInfo(dev.sSn);
        setMileageInfo(dev.sSn);
        SetMaps(dev.sSn);
        setMemoryInfo(dev.sSn);
        setAddressInfo();
        // Remove and Export exclude each other: a device can be removed while it is away and
        // exported from while it is connected. BroardcastDevChange keeps the same rule later.
        m_pForm->btnRemove->setEnabled(!dev.bConnected);
        m_pForm->btnExport->setEnabled(dev.bConnected);
        m_pForm->deviceNameEdit->setEnabled(true);
    }
}

// The order matters: first no more broadcasts, then no more filtered events, then the view lets go
// of its model, and last the forms go. The forms hold just pointers; the widgets they name are
// children of the page and are destroyed after this body by QWidget.
ZWDeviceWidget::~ZWDeviceWidget()
{
    WriteLog(1, "[ZWDeviceWidget][~ZWDeviceWidget]");
    disconnect(m_pCtrlMgr, nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
    m_pCtrlMgr = nullptr;
    // The filter reads the form, which goes before the watched widgets do.
    for (QObject *watched : watchedObjects())
        watched->removeEventFilter(this);
    // The view goes with the page; it must not paint through the freed model.
    m_pMapsView->setModel(nullptr);
    delete m_pMapsModel;
    // The bars sit in the right pane's layouts. Deleting them here also takes them out of their
    // parent, so they are not deleted a second time with the pane.
    delete m_pDeviceMemory;
    delete m_pCardMemory;
    delete m_pForm;
    delete m_pRightForm;
}

// The opener is not owned: it must outlive its use here, or be replaced by passing null, which
// brings the desktop opener back.
void ZWDeviceWidget::setUrlOpener(zwUrlOpener *opener)
{
    m_pOpener = opener ? opener : m_desktopOpener.get();
}

// An empty runner makes onExport run the dialog with its own exec().
void ZWDeviceWidget::setExportRunner(ExportRunner runner)
{
    m_exportRunner = std::move(runner);
}

// Blocks until the box is closed and returns the runner's result. A fixedHeight of 0 or less
// leaves the height to the box.
int ZWDeviceWidget::runBox(QWidget *parent, const QString &richText, int type, int fixedHeight)
{
    ZWMessageBox box(parent, richText, type);
    if (fixedHeight > 0)
        box.setFixedHeight(fixedHeight);
    return ZWDialogBoxRunner::run(box);
}

// Buttons call the page's slots, the slots emit the page's signals, and the lambdas here pass
// those on to the main window. Without a main window the requests end in the lambdas.
void ZWDeviceWidget::initSignalsAndSlots()
{
    connect(m_pForm->btnSync, &QPushButton::clicked, this, &ZWDeviceWidget::onCheckUpdate);
    connect(this, &ZWDeviceWidget::CheckforUpdate, this, [this](const ZWUserProfile::DEVINFO &devinfo) {
        if (m_pMainDlg)
            m_pMainDlg->slotsManualCheckCurUpdate(devinfo);
    });
    connect(m_pForm->btnHelp, &QPushButton::clicked, this, &ZWDeviceWidget::onHelp);
    connect(m_pForm->btnShop, &QPushButton::clicked, this, &ZWDeviceWidget::onShop);
    connect(m_pForm->btnRemove, &QPushButton::clicked, this, &ZWDeviceWidget::onRemove);
    // The device list travels as a non-const reference, so this connection has to stay direct: a
    // queued one could not carry the reference.
    connect(this, &ZWDeviceWidget::RemoveDev, this,
            [this](const QString &sUser, QVector<ZWUserProfile::DEVINFO> &vDevs) {
                if (m_pMainDlg)
                    m_pMainDlg->slotsRemoveDev(sUser, vDevs);
            });
    connect(this, &ZWDeviceWidget::ModifyDevName, this,
            [this](const ZWUserProfile::DEVINFO &devinfo, const QString &sName) {
                if (m_pMainDlg)
                    m_pMainDlg->slotsModifyDevName(devinfo, sName);
            });
    // Left or finished with Enter: a box, once the focus has settled, when
    // it holds no name.
    connect(m_pForm->deviceNameEdit, &QLineEdit::editingFinished, this,
            [this] { QMetaObject::invokeMethod(this, &ZWDeviceWidget::refuseEmptyName, Qt::QueuedConnection); });
    connect(m_pForm->btnBackup, &QPushButton::clicked, this, &ZWDeviceWidget::onBackupRestore);
    // Both update buttons start the same check as btnSync; they differ in when they are enabled,
    // which BroadcastUpdate decides.
    connect(m_pForm->btnSoftware, &QPushButton::clicked, this, &ZWDeviceWidget::onCheckUpdate);
    connect(m_pForm->btnMap, &QPushButton::clicked, this, &ZWDeviceWidget::onCheckUpdate);
    connect(m_pForm->btnExport, &QPushButton::clicked, this, &ZWDeviceWidget::onExport);

    WriteLog(1, "[ZWDeviceWidget][initSignalsAndSlots]connect BroardcastDevChange");
    connect(m_pCtrlMgr, &ZWCtrlMgr::BroardcastDevChange, this, &ZWDeviceWidget::BroardcastDevChange);
    connect(m_pCtrlMgr, &ZWCtrlMgr::BroadcastUnitChange, this, &ZWDeviceWidget::BroadcastUnitChange);
    connect(m_pCtrlMgr, &ZWCtrlMgr::BroadcastUpdate, this, &ZWDeviceWidget::BroadcastUpdate);
    connect(m_pCtrlMgr, &ZWCtrlMgr::UpdatePoiNumber, this, &ZWDeviceWidget::SetMaps);

    for (QWidget *watched : watchedObjects()) {
        watched->installEventFilter(this);
        // Without tracking, moves arrive only while a mouse button is held down, and the tips
        // would not show on hovering.
        watched->setMouseTracking(true);
    }
}

// The one list used both to install and to remove the event filter, so the two cannot drift apart.
// It reads m_pForm and is valid only while the form exists.
QList<QWidget *> ZWDeviceWidget::watchedObjects() const
{
    return {m_pForm->btnSoftware, m_pForm->btnMap, m_pForm->deviceNameEdit, m_pForm->rightFrame, m_pForm->btnSync};
}

void ZWDeviceWidget::initMapsView()
{
    m_pMapsView->setAlternatingRowColors(true);
    m_pMapsView->setAutoFillBackground(true);
    m_pMapsView->setAlternatingRowColors(false);
    m_pMapsView->setShowGrid(false);
    m_pMapsView->setFocusPolicy(Qt::NoFocus);
    m_pMapsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pMapsView->verticalHeader()->hide();
    m_pMapsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pMapsView->horizontalHeader()->setFrameShape(QFrame::NoFrame);
    m_pMapsView->setFrameShape(QFrame::NoFrame);

    // A database that cannot be opened leaves the figures as they are.
    ZWDBProxy::openDatabase(m_pCtrlMgr->appDir() + QStringLiteral("/data/device.db"), &m_db,
                            QStringLiteral("device"));

    m_pMapsModel = new ZWAddOnsModel(m_pMapsView);
    // The model is loaded before the view gets it. The column settings further down must follow
    // setModel, because the header has no sections to hide or resize until then.
    SetMaps(m_DevInfo.sSn);
    m_pMapsView->setModel(m_pMapsModel);

    m_pMapsView->setItemDelegate(new ZWAddOnsDel(m_pMapsView, 1));
    m_pMapsView->setAutoScroll(true);
    m_pMapsView->setColumnHidden(kVersionCol, true);
    m_pMapsView->horizontalHeader()->setHighlightSections(false);
    // The name column is made wide enough to fill the list. With the horizontal scroll bar
    // switched off, whatever exceeds the view is clipped, not scrolled.
    m_pMapsView->horizontalHeader()->resizeSection(0, 1000);
    m_pMapsView->horizontalHeader()->setObjectName(QStringLiteral("deviceHeader"));

    m_pMapsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar *bar = m_pMapsView->verticalScrollBar();
    bar->setObjectName(QStringLiteral("ZWScrollBar"));
    // The bar's parent is the scroll area's own container for it; showEvent later puts the small
    // header label into the same container.
    if (QWidget *container = bar->parentWidget())
        container->setObjectName(QStringLiteral("ScrollParent"));
}

void ZWDeviceWidget::createMemoryWidgets()
{
    m_pDeviceMemory = new ZWDeviceInfoWidget;
    m_pCardMemory = new ZWDeviceInfoWidget;
    for (ZWDeviceInfoWidget *bar : {m_pDeviceMemory, m_pCardMemory}) {
        bar->m_nMap = 0;
        bar->m_nPoi = 0;
        // 100 free of 100 is what the bar's layout treats as no data, so it draws just the word
        // "Free" until real figures are written.
        bar->m_nFree = 100;
        bar->m_nTotal = 100;
    }
}

void ZWDeviceWidget::retranslate()
{
    // retranslateUi writes the forms' own texts again, so setAddressInfo has to come after it to
    // keep its text from being overwritten.
    m_pForm->retranslateUi(this);
    m_pRightForm->retranslateUi(m_pRightPane);
    setAddressInfo();
}

void ZWDeviceWidget::placeScrollBar()
{
    QScrollBar *bar = m_pMapsView->verticalScrollBar();
    QRect geometry = bar->geometry();
    // setTop moves the upper edge and keeps the lower one. With a header of 24, a bar from y 0
    // with height 200 becomes one from y 24 with height 176. The value is absolute, so repeated
    // calls do not shrink the bar further.
    geometry.setTop(m_pMapsView->horizontalHeader()->height());
    bar->setGeometry(geometry);
}

void ZWDeviceWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Made once, on the first show; a non-null m_pMoreHeader also tells resizeEvent that the page
    // has been shown. The label fills the gap that placeScrollBar leaves above the bar.
    if (!m_pMoreHeader) {
        m_pMoreHeader = new QLabel(QString(), m_pMapsView->verticalScrollBar()->parentWidget());
        m_pMoreHeader->setObjectName(QStringLiteral("moreHeader"));
        m_pMoreHeader->setFixedHeight(24);
    }
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    m_pMoreHeader->show();
    placeScrollBar();
}

void ZWDeviceWidget::resizeEvent(QResizeEvent *event)
{
    WriteLog(1, "[ZWDeviceWidget][resizeEvent]");
    QWidget::resizeEvent(event);
    // Outside a paint event RedrawSelf merely schedules a repaint, so the bars are drawn later at
    // their new size.
    m_pDeviceMemory->RedrawSelf();
    m_pCardMemory->RedrawSelf();
    // The view's own layout puts the bar back under the header on a resize.
    if (m_pMoreHeader)
        placeScrollBar();
}

// Nothing to draw here: Qt fills the background beforehand because of setAutoFillBackground, and
// the child widgets paint themselves.
void ZWDeviceWidget::paintEvent(QPaintEvent *) {}

void ZWDeviceWidget::mouseMoveEvent(QMouseEvent *)
{
    // Takes one override cursor off the application's stack; with an empty stack it does nothing.
    QApplication::restoreOverrideCursor();
}

// Observes without consuming: the base call returns false, so the watched widgets still handle
// their events themselves.
bool ZWDeviceWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
        // Every released key sends the whole name; there is no other
        // confirmation. A field that holds no name sends nothing: the device
        // keeps its name, and finishing the field so says why.
        if (watched == m_pForm->deviceNameEdit) {
            // The press has already changed the text by the time its key is released. Keys that
            // change nothing, such as the arrows, send the same name again, so the receiver must
            // cope with repeats.
            const QString name = m_pForm->deviceNameEdit->text();
            if (ZWCtrlMgr::isDeviceName(name)) {
                // Stored before the signal goes out, so the record sent carries the new name and
                // refuseEmptyName can restore the last one accepted.
                m_DevInfo.sName = name;
                emit ModifyDevName(m_DevInfo, name);
            }
        }
        break;
    case QEvent::Enter:
        QApplication::restoreOverrideCursor();
        break;
    // A filter runs before the widget itself drops mouse events for being disabled, which is how a
    // disabled update button can still show "No update available".
    case QEvent::MouseMove: {
        QString text;
        if (watched == m_pForm->btnSoftware)
            text = m_bSWUpdate ? tr("Software update available") : tr("No update available");
        else if (watched == m_pForm->btnMap)
            text = m_bMapUpdate ? tr("Map update available") : tr("No update available");
        else if (watched == m_pForm->btnSync)
            text = tr("For all devices");
        // The name field and the right frame are watched for other events and leave the text
        // empty, so they get no tip.
        if (!text.isEmpty()) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            ZWToolTip::showText(static_cast<QWidget *>(watched), this, pos, text);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ZWDeviceWidget::onSectionPressed(int) {}

void ZWDeviceWidget::onCheckUpdate()
{
    emit CheckforUpdate(m_DevInfo);
}

void ZWDeviceWidget::onHelp()
{
    // Unlike the other boxes, this one opens over the page's parent, at a fixed height of 500.
    runBox(parentWidget(),
           tr("<p align=left><font size=4><br><br>Keep track of device information like mileage and other "
              "stats.<br><br>See how your device memory is allocated.<br><br>Keep track of purchased "
              "maps.<br><br>See how many addresses and POI are in the device."),
           ZWMessageBox::DEVICE_HELP_TYPE, 500);
}

void ZWDeviceWidget::onShop()
{
    const QString address = m_pMainDlg ? m_pMainDlg->webLink(QStringLiteral("Shop")) : QString();
    // The link may come from a setting: a web page only, never a local file or folder.
    if (!m_pOpener->openWebPage(address))
        WriteLog(1, "[ZWDeviceWidget][onShop]not opened: %s", address.toUtf8().constData());
}

// Runs from the event queue after every finished edit, so the text is checked here, not by the
// caller; a field that holds a name returns at once.
void ZWDeviceWidget::refuseEmptyName()
{
    QLineEdit *edit = m_pForm->deviceNameEdit;
    if (ZWCtrlMgr::isDeviceName(edit->text()))
        return;
    runBox(this, tr("<p align=center><font size=4><br><br>Please enter a name for your device."),
           ZWMessageBox::INFO_TYPE);
    // The name the device kept, ready to be typed over.
    edit->setText(m_DevInfo.sName);
    // Focus given with OtherFocusReason leaves a line edit's selection alone, so selecting before
    // focusing works. Setting the text from code releases no key and therefore sends no name.
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
}

void ZWDeviceWidget::onRemove()
{
    // A named list is needed because the signal takes a non-const reference. The page itself
    // removes nothing; it hands the request on.
    QVector<ZWUserProfile::DEVINFO> devices{m_DevInfo};
    emit RemoveDev(m_sUser, devices);
}

void ZWDeviceWidget::onBackupRestore()
{
    runBox(this, tr("<p align=center><font size=4>Backup or restore current device<br>"),
           ZWMessageBox::BACKUP_RESTORE_TYPE);
}

void ZWDeviceWidget::onExport()
{
    WriteLog(1, "[ZWDeviceWidget][onExport]");
    const QString fileName = m_pCtrlMgr->GetLogBookPath(m_DevInfo.sDrv);
    WriteLog(1, "[ZWDeviceWidget][onExport]m_DevInfo.sDrv = %s", m_DevInfo.sDrv.toLatin1().constData());
    WriteLog(1, "[ZWDeviceWidget][onExport]filename = %s", fileName.toLatin1().constData());
    QFile file(fileName);
    // Opening the file is just a test that it can be read: the dialog gets the path and not this
    // handle, which closes when the function returns. An empty path counts as no mileage data.
    if (!fileName.isEmpty() && file.open(QIODevice::ReadOnly)) {
        MileageExportDialog dialog(fileName, this);
        if (m_exportRunner)
            m_exportRunner(dialog);
        else
            dialog.exec();
        return;
    }
    WriteLog(1, "[ZWDeviceWidget][onExport]can not find the %s", fileName.toLatin1().constData());
    runBox(this,
           QStringLiteral("<p align=center><font size=4>%1<br><br>")
               .arg(tr("There doesn't appear to be any mileage data on this device.")),
           ZWMessageBox::INFO_TYPE);
}

void ZWDeviceWidget::BroardcastCheckUpdateChange(int)
{
    setMileageInfo(m_DevInfo.sSn);
}

void ZWDeviceWidget::BroadcastUnitChange(int)
{
    setMileageInfo(m_DevInfo.sSn);
}

void ZWDeviceWidget::BroadcastUpdate(int nStyle, const QString &sSn)
{
    if (sSn != m_DevInfo.sSn)
        return;
    // A broadcast replaces both flags and does not add to them: 6 enables both buttons, a
    // following 2 leaves software alone enabled, and 0 disables both. The tips in eventFilter read
    // the same flags.
    m_bSWUpdate = (nStyle & kSwUpdate) != 0;
    m_bMapUpdate = (nStyle & kContentUpdate) != 0;
    m_pForm->btnSoftware->setEnabled(m_bSWUpdate);
    m_pForm->btnMap->setEnabled(m_bMapUpdate);
}

void ZWDeviceWidget::BroardcastDevChange(int nStyle, QString sSn)
{
    if (nStyle == DEV_IN)
        WriteLog(1, "[ZWDeviceWidget][BroardcastDevChange]the %s receive DEV_IN singal", sSn.toLatin1().constData());
    else if (nStyle == DEV_OFF)
        WriteLog(1, "[ZWDeviceWidget][BroardcastDevChange]the %s receive DEV_OFF singal", sSn.toLatin1().constData());
    else
        return;
    // The broadcast goes to all listening pages; one for another serial must not touch this page's
    // record.
    if (sSn != m_DevInfo.sSn)
        return;

    // Takes the profile's current record as a whole, including sDrv, which onExport needs to find
    // the log book. Without a profile or a matching serial the old record stays.
    if (ZWUserProfile *profile = m_pCtrlMgr->GetUserProfile(m_sUser)) {
        for (const ZWUserProfile::DEVINFO &dev : std::as_const(profile->vDevices)) {
            if (dev.sSn == sSn) {
                m_DevInfo = dev;
                break;
            }
        }
    }

    if (nStyle == DEV_IN) {
        // Set after the copy above, so the event decides the connection state whatever the
        // profile's record says.
        m_DevInfo.bConnected = true;
        SetMaps(sSn);
        setDeviceInfo(sSn);
        setMileageInfo(sSn);
        setMemoryInfo(sSn);
        m_pForm->btnBackup->setEnabled(true);
        m_pForm->btnRemove->setEnabled(false);
        m_pForm->btnExport->setEnabled(true);
    } else {
        // The figures are left as last read, so the page keeps showing them for a device that is
        // away.
        m_DevInfo.bConnected = false;
        m_pForm->btnBackup->setEnabled(false);
        m_pForm->btnRemove->setEnabled(true);
        m_pForm->btnExport->setEnabled(false);
    }
}
