// ZWAddOnsWidget: the per-device page "Additional Content".
//
// Lists the content that the local device database (data/device.db,
// connection "device") holds for the page's account and device, shows the
// current row's name, version and end date in the detail pane beside the
// list, and offers Refresh (a quiet update check), Delete (of the local row
// only), Check for Updates, Shop and Help. Its requests go to the main
// window through ZWMainDlgInterface; it follows the control manager's
// device-change and update broadcasts for its own serial.
//
// Names, versions and details come from web replies, so the page shows them
// as plain text, never as markup. Links are opened only through the page's
// link opener (http and https only). GUI thread only.
#pragma once

#include "ZWUserProfile.h"

#include <QItemSelection>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QEvent;
class QLabel;
class QTableView;
class ZWAddOnsDel;
class ZWAddOnsModel;
class ZWCtrlMgr;
class ZWMainDlgInterface;
class zwUrlOpener;
namespace Ui {
class addOnsForm;
class addOnsRightForm;
}

class ZWAddOnsWidget : public QWidget
{
    Q_OBJECT

public:
    // Runs one modal message box over parent and returns its exec() result
    // (1 accepted). The default builds a ZWMessageBox of the given type.
    using MessageBoxRunner = std::function<int(QWidget *parent, const QString &richText, int type)>;

    // The page of user's content on dev's unit. parent is the Qt parent (the
    // main window); mainDlg receives the page's requests and may be null.
    ZWAddOnsWidget(const QString &user, const ZWUserProfile::DEVINFO &dev, QWidget *parent,
                   ZWMainDlgInterface *mainDlg);
    ~ZWAddOnsWidget() override;

    // Re-runs the content query; the list keeps no current row.
    void refreshmaps();
    // Rewrites the detail text of the current row; nothing without one.
    void showDetailInfo();
    // After a language change: the page form's texts, the detail pane's
    // label texts (the pane shows its placeholder until the next selection)
    // and the detail text.
    void retranslate();

    // Seams for tests. The opener is not owned; null restores the desktop's.
    // An empty runner restores the real message box.
    void setUrlOpener(zwUrlOpener *opener);
    void setMessageBoxRunner(MessageBoxRunner runner);

    ZWUserProfile::DEVINFO devInfo() const { return m_devInfo; }

signals:
    void CheckforUpdate(ZWUserProfile::DEVINFO devinfo);
    void RefreshPurchaseData(ZWUserProfile::DEVINFO devinfo);

public slots:
    void onAddOnsChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onDelete();
    void onHelp();
    void onCheckUpdate();
    void onRefreshPurchaseData();
    void onShop();

private slots:
    void BroardcastDevChange(int nStyle, QString sSn);
    void BroadcastUpdate(int nStyle, QString sSn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The check button's least width: the form's, or what its text needs.
    void fitSyncButton();
    void create();
    void initContentView();
    void initDetailView();
    void initSignalsAndSlots();
    void showContentName(int id);
    // The list's vertical scroll bar starts below its header.
    void placeScrollBar();
    int runBox(const QString &richText, int type);

    ZWAddOnsModel *m_pContentModel = nullptr;
    ZWAddOnsModel *m_pDetailModel = nullptr;
    Ui::addOnsForm *m_pUi = nullptr;
    Ui::addOnsRightForm *m_pRightUi = nullptr;
    QWidget *m_pRightWidget = nullptr;
    ZWMainDlgInterface *m_pMainDlg = nullptr;
    ZWAddOnsDel *m_pDelegate = nullptr;
    QString m_sUser;
    ZWUserProfile::DEVINFO m_devInfo;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
    QSqlDatabase m_db;
    QTableView *m_pMapsView = nullptr;
    QTableView *m_pMapView = nullptr;
    bool m_bSwUpdate = false;
    bool m_bMapUpdate = false;
    // The unreadable device database was reported on this page already.
    bool m_bReportedDamage = false;

    QLabel *m_pMoreHeader = nullptr;
    std::unique_ptr<zwUrlOpener> m_desktopOpener;
    zwUrlOpener *m_pOpener = nullptr;
    MessageBoxRunner m_boxRunner;
};
