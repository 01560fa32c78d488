// ZWUpdateDlg: the modal "Updates Available" list. A tree grouped by kind
// (this program, device software, maps and content with the paid alert
// content) shows every available update with its cost, current and latest
// version and size; with nothing available it shows the installed
// versions. Ticked rows become update jobs that ZWUpdatingDlg runs one after
// the other; rows that must be bought open their shop page instead.
//
// Everything comes in through the constructor (the user's device records as
// the checks left them, the flags found) and from the control manager (this
// program's own update record); the dialog writes nothing back. A unit that
// is plugged in while the list is open gets its rows ticked. GUI thread.
#pragma once

#include "ZWDialogBase.h"
#include "ZWUserProfile.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

class QTreeWidgetItem;
class ZWCtrlMgr;
class ZWTitleBar;
namespace Ui {
class updateDialog;
}

class ZWUpdateDlg : public ZWDialogBase
{
    Q_OBJECT

public:
    // Columns of a row beyond the six shown: the device serial (empty for
    // this program), the kind (1, 2, 4 or 32, as Qt::UserRole) and the
    // download key or, for a row to buy, the address of its shop page.
    enum Column { SerialColumn = 6, KindColumn = 7, KeyColumn = 8 };

    // nFlags: the OR of the flags the checks reported. The list is built
    // here, once. Ends with accept() after Update, reject() on Cancel.
    ZWUpdateDlg(QString sUser, QVector<ZWUserProfile::DEVINFO> vDevices, int nFlags, QWidget *parent);
    ~ZWUpdateDlg() override;

    // Builds the tree (run once, by the constructor).
    void ShowUpdate(const QString &sUser, const QVector<ZWUserProfile::DEVINFO> &vDevices, int nFlags);
    // The model without the maker's name in front ("Zephrane® " or
    // "Zephrane ", in any letter case); otherwise unchanged.
    static QString removeBrandName(const QString &sModel);
    // The size text of a row in the program's language (its decimal
    // separator and units, two decimals: "1.14 MB", "1,14 Mo"); bytes, kB,
    // MB or GB by the size; empty for no size (0 or less).
    static QString formatFileSize(qint64 nBytes);
    static QString formatFileSize(qint64 nBytes, const QLocale &locale);
    // The row picture in the first nCount columns of item.
    static void setRowBackground(int nCount, QTreeWidgetItem *item);

private slots:
    void slotsItemChange(QTreeWidgetItem *Item, int nCol);
    void onUpdate();
    void BroardcastDevChange(int nStyle, const QString &sSn);

private:
    QTreeWidgetItem *updateRow(QTreeWidgetItem *parent, Qt::ItemFlags flags);

    Ui::updateDialog *m_pUi = nullptr;
    QStringList m_lstGroupNames;
    QString m_sCurVer;
    QString m_sLatestVer;
    QString m_sCost;
    QString m_sFileSize;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
    ZWTitleBar *m_pTitleBar = nullptr;
};
