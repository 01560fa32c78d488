// ZWDevicesListWidget: the devices dialog ("Manage Devices..."): the
// active user's registered devices in a table (name, model, serial,
// software and map versions, a check mark for the connected ones), and
// Remove for a device that is not connected.
//
// The main window opens it for one use (slotsManageAllDev) and runs it
// modally. The dialog removes nothing itself: Remove asks the main window
// (RemoveDev, answered at once by its confirmation and removal), and the
// window's RemoveDevComplete takes the row out. While open it follows the
// control manager's arrivals and removals. The rows show the devices as
// given at construction; other changes meanwhile do not show. GUI thread
// only.
#pragma once

#include "ZWDialogBase.h"
#include "ZWUserProfile.h"

#include <QVector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZW2MainDlg;
class ZWCtrlMgr;
class ZWTitleBar;
namespace Ui {
class deviceslistForm;
}

class ZWDevicesListWidget : public ZWDialogBase
{
    Q_OBJECT

public:
    // Columns of the table.
    enum Column { CheckColumn = 0, NameColumn, ModelColumn, SerialColumn, SoftwareColumn, MapColumn };

    // devs is read here only. parent receives RemoveDev and sends
    // RemoveDevComplete.
    ZWDevicesListWidget(const QString &user, const QVector<ZWUserProfile::DEVINFO> &devs, ZW2MainDlg *parent);
    ~ZWDevicesListWidget() override;

    QTreeWidget *table() const;
    QPushButton *removeButton() const;
    ZWTitleBar *titleBar() const { return m_titleBar; }

signals:
    // The user's removal of one device (name, model and serial filled).
    void RemoveDev(QString sUser, QVector<ZWUserProfile::DEVINFO> &vDevs);

public slots:
    void onRemove();
    // The current row leaves the table.
    void slotsRemoveComplete();
    // Remove is enabled exactly for a current row of a device that is not
    // connected.
    void slotsSelectionChanged();
    // A unit arrived (1) or left (2): its row becomes checked and not
    // selectable, or unchecked and selectable again.
    void BroardcastDevChange(int nStyle, QString sSn);

private:
    void FillDevList(const QVector<ZWUserProfile::DEVINFO> &devs);
    QTreeWidgetItem *rowOfSerial(const QString &sn) const;

    Ui::deviceslistForm *ui = nullptr;
    ZWTitleBar *m_titleBar = nullptr;
    ZWCtrlMgr *m_ctrl = nullptr;
    QString m_user;
    ZW2MainDlg *m_window = nullptr;
};
