// ZWDeviceWidget: the per-device page "Device Information".
//
// Shows one device of one user profile: its editable name, model, serial
// and software version, the seven mileage figures, the loaded maps, the
// address count and the memory bars of the unit and of its card, read from
// the local device database (data/device.db, connection "device"). The page
// writes to no database: renaming, removal and the update check are
// requests to the main window (through ZWMainDlgInterface), and it follows
// the control manager's broadcasts of device changes, unit changes, update
// results and address counts. A rename goes out with every key; a name
// field left without a name is refused with a box, the device keeping the
// name it had.
//
// Model, serial, version and map names come from the device: they are
// shown as plain text, never as markup. GUI thread only.
#pragma once

#include "ZWUserProfile.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class MileageExportDialog;
class QLabel;
class QSqlError;
class QTableView;
class ZWAddOnsModel;
class ZWCtrlMgr;
class ZWDeviceInfoWidget;
class ZWMainDlgInterface;
class zwUrlOpener;
class Ui_deviceForm;
class Ui_deviceRightForm;

class ZWDeviceWidget : public QWidget
{
    Q_OBJECT

public:
    // Runs the export dialog modally and returns its exec() result. The
    // default calls exec(); tests look at the dialog instead.
    using ExportRunner = std::function<int(MileageExportDialog &dialog)>;

    // The page of sUser's device dev; dev may be an empty record (no
    // serial) for a user without devices, and the page then reads no
    // figures. Made without a Qt parent: the main window's tool box takes
    // it. pMainDlg receives the page's requests and may be null.
    ZWDeviceWidget(const QString &sUser, const ZWUserProfile::DEVINFO &dev, ZWMainDlgInterface *pMainDlg);
    ~ZWDeviceWidget() override;

    // The address-count line, in the current language.
    void setAddressInfo();
    // After a language change: both forms' texts and the address line.
    void retranslate();

    // Seams for tests. The opener is not owned; null restores the desktop's.
    // An empty runner restores exec().
    void setUrlOpener(zwUrlOpener *opener);
    void setExportRunner(ExportRunner runner);

    ZWUserProfile::DEVINFO devInfo() const { return m_DevInfo; }
    ZWDeviceInfoWidget *deviceMemory() const { return m_pDeviceMemory; }
    ZWDeviceInfoWidget *cardMemory() const { return m_pCardMemory; }

signals:
    void CheckforUpdate(const ZWUserProfile::DEVINFO &devinfo);
    void RemoveDev(const QString &sUser, QVector<ZWUserProfile::DEVINFO> &vDevs);
    void ModifyDevName(const ZWUserProfile::DEVINFO &devinfo, const QString &sName);

private slots:
    void onSectionPressed(int logicalIndex);
    void onCheckUpdate();
    void onHelp();
    void onShop();
    void onRemove();
    // The name field finished without a name: a box says so and the field
    // shows the name the device kept.
    void refuseEmptyName();
    void onBackupRestore();
    void onExport();
    void BroardcastCheckUpdateChange(int nOpt);
    void BroardcastDevChange(int nStyle, QString sSn);
    void BroadcastUnitChange(int nOpt);
    void BroadcastUpdate(int nStyle, const QString &sSn);
    void SetMaps(const QString &sSn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The address line for a count already written out (a number, or
    // "N/A"): the translated word brings its own blank.
    static QString addressLine(const QString &count);
    void initSignalsAndSlots();
    // The objects whose mouse moves, entries and key releases the page
    // watches: the two update buttons, the name edit, the right pane and
    // Check for Updates.
    QList<QWidget *> watchedObjects() const;
    void initMapsView();
    void createMemoryWidgets();
    void setDeviceInfo(const QString &sSn);
    void setMileageInfo(const QString &sSn);
    void setMemoryInfo(const QString &sSn);
    // Tells once that device.db cannot be read, when error is one.
    void reportDamage(const QSqlError &error);
    // The list's vertical scroll bar starts below its header.
    void placeScrollBar();
    int runBox(QWidget *parent, const QString &richText, int type, int fixedHeight = 0);

    ZWDeviceInfoWidget *m_pDeviceMemory = nullptr;
    ZWDeviceInfoWidget *m_pCardMemory = nullptr;
    ZWAddOnsModel *m_pMapsModel = nullptr;
    Ui_deviceForm *m_pForm = nullptr;
    Ui_deviceRightForm *m_pRightForm = nullptr;
    QWidget *m_pRightPane = nullptr;
    QString m_sUser;
    bool m_bSWUpdate = false;
    bool m_bMapUpdate = false;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
    ZWUserProfile::DEVINFO m_DevInfo;
    ZWMainDlgInterface *m_pMainDlg = nullptr;
    QTableView *m_pMapsView = nullptr;
    QSqlDatabase m_db;
    bool m_bReportedDamage = false;

    QLabel *m_pMoreHeader = nullptr;
    std::unique_ptr<zwUrlOpener> m_desktopOpener;
    zwUrlOpener *m_pOpener = nullptr;
    ExportRunner m_exportRunner;
};
