// MileageExportDialog: the first and last day of a mileage report, picked
// in two calendars each mirrored by a date field, and the export.
//
// Export lets the control manager write the reports from the unit's log
// book, tells the outcome in a message box over the dialog, opens the report
// folder after a successful export and closes; a From date after the To
// date is refused with a box that says so, and the dialog stays open with
// the dates. Nothing before 1 January 2000 can be chosen. Made on the stack
// by the device page. GUI thread.
#pragma once

#include "ZWDialogBase.h"

#include <QString>

class ZWCtrlMgr;
class Ui_MileageExportDialog;

class MileageExportDialog : public ZWDialogBase
{
    Q_OBJECT

public:
    MileageExportDialog(const QString &sLogBookPath, QWidget *parent = nullptr);
    ~MileageExportDialog() override;

    // The log book the export reads.
    QString logBookPath() const { return m_sLogBookPath; }

    // The message a result of ZWCtrlMgr::UnEncryptLoogbook gives.
    static QString resultMessage(int result);

public slots:
    void ExportMileageReport();

private slots:
    void selectedDateChangedFrom();
    void selectedDateChangedTo();
    void selectedPageChangedTo();

private:
    Ui_MileageExportDialog *m_pUi = nullptr;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
    QString m_sLogBookPath;
};
