// The main window's device column, name band and device pages, and how the
// window follows device arrivals and removals.
#include "ZW2MainDlg.h"

#include "QToolBoxEx.h"
#include "WriteLog.h"
#include "ZWAddOnsWidget.h"
#include "ZWAddressBookWidget.h"
#include "ZWDeviceWidget.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDevicePicture.h"
#include "ZWDialogBoxRunner.h"
#include "ZWListWidget.h"
#include "ZWMessageScrollBox.h"
#include "ZWToolButton.h"
#include "ZWTreeWidget.h"
#include "ZWTrayIcon.h"
#include "ZWWebAddr.h"

#include <QStackedWidget>

namespace {
const char *const kSelectedColumnStyle =
    "QListWidget {background-color:rgb(38,163,220);background-image: url(:/Resources/device1.png);"
    "background-attachment: fixed;border: 0;}";
const char *const kBandStyle = "QPushButton {background-color:rgb(38,163,220);color:white;font:bold 30px;"
                               "text-align:top right;border:none;}";
constexpr int kTabWidth = 26;
constexpr int kBalloonMs = 10000;

QIcon pictureOf(const QString &file)
{
    return QIcon(QPixmap(file));
}
} // namespace

// Drops the previous connection first, so a second call can't leave SetCurDev connected twice and
// run it twice for one row change.
void ZW2MainDlg::connectColumn()
{
    disconnectColumn();
    m_columnConnection = connect(m_devList, &QListWidget::currentRowChanged, this, &ZW2MainDlg::SetCurDev);
}

void ZW2MainDlg::disconnectColumn()
{
    if (m_columnConnection)
        disconnect(m_columnConnection);
    // An empty handle tests false, so calling this again before the next connectColumn does
    // nothing.
    m_columnConnection = QMetaObject::Connection();
}

// The new item is appended to the column and carries what other methods look up later: the name
// under UserRole, the serial number under WhatsThisRole and the picture path without suffix or
// extension under StatusTipRole. From a base "x", SetCurDev builds "x.png" for an ordinary row and
// "x_d.png" for the selected one.
void ZW2MainDlg::addDevice(const ZWUserProfile::DEVINFO &dev)
{
    const QString size = ZWDevicePicture::screenSize(m_ctrl->appDir(), dev.nPid, dev.sModel);
    const QString base = ZWDevicePicture::pictureBase(size);
    auto *item = new QListWidgetItem(m_devList);
    item->setData(Qt::DecorationRole, pictureOf(base + QStringLiteral(".png")));
    item->setData(Qt::TextAlignmentRole, int(Qt::AlignHCenter));
    item->setData(Qt::UserRole, dev.sName);
    item->setData(Qt::WhatsThisRole, dev.sSn);
    item->setData(Qt::StatusTipRole, base);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

// Rebuilds the name band and the column but selects nothing and leaves the page stack alone, so
// callers follow it with SetCurDev.
void ZW2MainDlg::AddDev2List()
{
    // With no current index, the next SetCurDev takes its full path even for the row that was
    // selected before, and doesn't try to restore the picture of an item that is gone.
    m_nCurDev = -1;
    if (m_nameBand) {
        m_sideStack->removeWidget(m_nameBand);
        delete m_nameBand;
        m_nameBand = nullptr;
    }
    // Clearing a column with a current row changes that row, which would call SetCurDev in the
    // middle of the rebuild.
    disconnectColumn();
    m_devList->clear();

    m_nameBand = new ZWToolButton;
    m_nameBand->setObjectName(QStringLiteral("nameBand"));
    m_nameBand->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_nameBand->setOrientation(ZWToolButton::Vertical);
    m_nameBand->setFixedWidth(65);
    m_nameBand->setStyleSheet(QLatin1String(kBandStyle));
    m_sideStack->addWidget(m_nameBand);

    // Items are added in the order of vDevices, so a row number is also an index into the
    // profile's devices; SetCurDev relies on this.
    if (const ZWUserProfile *profile = m_ctrl->pActProfile) {
        for (const ZWUserProfile::DEVINFO &dev : profile->vDevices)
            addDevice(dev);
    }
    connectColumn();
}

// Makes row nIndex the current device: active device, name band, pictures and pages. An index of
// -1 stands for no device and still builds pages, from a blank record. Each path ends in
// doUpdateWhilePNDnotFoundMap.
void ZW2MainDlg::SetCurDev(int nIndex)
{
    m_devList->setStyleSheet(QLatin1String(kSelectedColumnStyle));
    ZWUserProfile *profile = m_ctrl->pActProfile;
    ZWUserProfile::DEVINFO record;

    if (nIndex == m_nCurDev && nIndex != -1 && profile && nIndex < profile->vDevices.size()) {
        record = profile->vDevices.at(nIndex);
        m_ctrl->SetActDev(profile->sUser, record.sSn, true);
        doUpdateWhilePNDnotFoundMap(record.sSn);
        return; // the same device again: the pages stay
    }
    // No profile, or an index past the last device: only the index is noted, while band and pages
    // stay as they are. -1 isn't caught here when there is a profile.
    if (!profile || nIndex >= profile->vDevices.size()) {
        m_nCurDev = nIndex;
        doUpdateWhilePNDnotFoundMap(QString());
        return;
    }

    QString band;
    if (profile->vDevices.isEmpty() || nIndex < 0) {
        band = QStringLiteral("Zephrane GPS ");
        m_ctrl->SetActDev(profile->sUser, QString(), true);
    } else {
        record = profile->vDevices.at(nIndex);
        m_ctrl->SetActDev(profile->sUser, record.sSn, true);
        // The name in the account database, which slotsModifyDevName writes, wins over the
        // profile's record; the record's name serves only when there is no row for this serial
        // number.
        ZWDBProxy account(profile->sUser);
        account.Select(QStringLiteral("serial"), QStringLiteral("sn"), record.sSn);
        if (account.m_query.next())
            band = QStringLiteral("%1 ").arg(account.value(QStringLiteral("name")).toString());
        else
            band = QStringLiteral("%1 ").arg(record.sName);
    }
    if (m_nameBand)
        m_nameBand->setText(band);

    // setCurrentRow emits currentRowChanged while m_nCurDev still holds the old index, so a live
    // connection would re-enter this method and build the pages twice.
    disconnectColumn();
    if (m_nCurDev >= 0 && m_nCurDev < m_devList->count()) {
        QListWidgetItem *previous = m_devList->item(m_nCurDev);
        previous->setIcon(pictureOf(QStringLiteral("%1.png").arg(previous->statusTip())));
    }
    m_devList->setCurrentRow(nIndex);
    if (QListWidgetItem *current = m_devList->item(nIndex))
        current->setIcon(pictureOf(QStringLiteral("%1_d.png").arg(current->statusTip())));
    connectColumn();

    // Must come before the new pages are made, because it empties the stack and nulls the page
    // pointers.
    clearWidget();

    m_toolBox = new QToolBoxEx(m_pageStack, this);
    m_toolBox->setObjectName(QStringLiteral("ZW_Toolbox"));
    m_toolBox->setAnimated(true);

    // Each section holds its page once the page exists; an empty widget
    // keeps its place until then.
    auto *addressBook = new ZWAddressBookWidget(profile->sUser, record, this, this);
    // The page's boxes go the way of the window's own.
    addressBook->setMessageBoxRunner(&ZW2MainDlg::showBox);
    addressBook->setScrollBoxRunner([](ZWMessageScrollBox &box) { return ZWDialogBoxRunner::run(box); });
    m_addressBookPage = addressBook;
    m_toolBox->addItem(m_addressBookPage, tr("Address Book"), kTabWidth);
    m_addOnsPage = new ZWAddOnsWidget(profile->sUser, record, this, this);
    m_toolBox->addItem(m_addOnsPage, tr("Additional Content"), kTabWidth);
    m_devicePage = new ZWDeviceWidget(profile->sUser, record, this);
    m_toolBox->addItem(m_devicePage, tr("Device Information"), kTabWidth);

    m_pageStack->addWidget(m_toolBox);
    m_pageStack->setCurrentWidget(m_toolBox);
    m_nCurDev = nIndex;

    doUpdateWhilePNDnotFoundMap(record.sSn);
}

QString ZW2MainDlg::webLink(const QString &key)
{
    return GetWebAddr(key);
}

// m_dragSource is set only for the length of this call; clearWidget, reached through SetCurDev,
// reads it to decide whether the old pages must outlive the switch.
void ZW2MainDlg::dragHeldOverDevice(int row, QObject *source)
{
    WriteLog(1, "[ZW2MainDlg][dragHeldOverDevice]row %d", row);
    m_dragSource = source;
    SetCurDev(row);
    m_dragSource = nullptr;
}

void ZW2MainDlg::clearWidget()
{
    WriteLog(1, "[ZW2MainDlg][clearWidget]");
    // A drag that started on these pages runs in Qt's drag loop with its
    // source tree: the pages stay, out of sight, until the drag has ended.
    auto *dragTree = qobject_cast<ZWTreeWidget *>(m_dragSource.data());
    // Set only when the drag's source is a tree inside the current tool box; a drag from elsewhere
    // keeps nothing.
    QPointer<QToolBoxEx> kept = dragTree && m_toolBox && m_toolBox->isAncestorOf(dragTree) ? m_toolBox : nullptr;
    const int count = m_pageStack->count();
    for (int i = 0; i < count; ++i) {
        // Each removal moves the rest down by one, so the next widget is again at index 0; the
        // count is taken beforehand because it shrinks along the way.
        m_pageStack->setCurrentIndex(0);
        QWidget *taken = m_pageStack->currentWidget();
        m_pageStack->removeWidget(taken);
        // removeWidget neither deletes the widget nor changes its parent, so it has to be hidden
        // separately.
        taken->hide();
        // A page's own signal may have led here: the box goes once the
        // event loop is back.
        if (taken != kept)
            taken->deleteLater();
    }
    if (kept) {
        // The queued call deletes the box from the event loop, after the tree's signal has
        // returned, since the tree is inside that box. If the box is already gone by then, the
        // QPointer is null and the delete does nothing.
        connect(
            dragTree, &ZWTreeWidget::dragFinished, this, [kept] { delete kept.data(); }, Qt::QueuedConnection);
    } else {
        delete m_addressBookPage;
        delete m_addOnsPage;
        delete m_devicePage;
    }
    m_addressBookPage = nullptr;
    m_addOnsPage = nullptr;
    m_devicePage = nullptr;
    m_toolBox = nullptr;
}

void ZW2MainDlg::showDeviceBalloon(const QString &text)
{
    m_trayIcon->showMessage(tr("Zephrane Stashwell"), text, QSystemTrayIcon::Information, kBalloonMs);
}

// Without an active profile a broadcast is dropped, balloon included. An arrival may register and
// select the device; a removal only shows its balloon, leaving column and pages as they are.
void ZW2MainDlg::BroardcastDevChange(int nStyle, QString sSn)
{
    WriteLog(1, "[ZW2MainDlg][BroardcastDevChange]");
    if (!m_ctrl->pActProfile)
        return;

    if (nStyle == DEV_IN) {
        WriteLog(1, "[ZW2MainDlg][BroardcastDevChange]the %s receive DEV_IN singal", sSn.toLatin1().constData());
        showDeviceBalloon(tr("Device is connected."));
        int row = -1;
        for (int i = 0; i < m_devList->count(); ++i) {
            if (m_devList->item(i)->data(Qt::WhatsThisRole).toString() == sSn) {
                row = i;
                break;
            }
        }
        // From here on dialogs may open and pages may be replaced; while this status is true the
        // arrival ends with its balloon.
        if (m_ctrl->GetSubWidgetStatus()) {
            WriteLog(1, "[ZW2MainDlg][BroardcastDevChange]GetSubWidgetStatus is true");
            return;
        }
        if (row == -1) {
            // A unit the active user has not registered: offer it, and
            // select the one registered last.
            if (RegUnregDevs(m_ctrl->pActProfile->sUser)) {
                AddDev2List();
                // The profile is read again because the register dialogs have run in between. With
                // three devices the index is 2; with none it is -1.
                SetCurDev(m_ctrl->pActProfile ? int(m_ctrl->pActProfile->vDevices.size()) - 1 : -1);
            }
            return;
        }
        QListWidgetItem *current = m_devList->currentItem();
        if (!current || current->data(Qt::WhatsThisRole).toString() != sSn) {
            AddDev2List();
            SetCurDev(row);
        } else {
            // When this row is already m_nCurDev, SetCurDev keeps the pages and only sets the
            // active device and repeats the map check.
            SetCurDev(row);
        }
    } else if (nStyle == DEV_OFF) {
        WriteLog(1, "[ZW2MainDlg][BroardcastDevChange]the %s receive DEV_OFF singal", sSn.toLatin1().constData());
        showDeviceBalloon(tr("Device is disconnected."));
    }
}
