// The mileage export dialog.
#include "MileageExportDialog.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDateEdit.h"
#include "ZWDialogBoxRunner.h"
#include "ZWMessageBox.h"
#include "ui_MileageExportDialog.h"

#include <QApplication>

#include <initializer_list>

MileageExportDialog::MileageExportDialog(const QString &sLogBookPath, QWidget *parent)
    : ZWDialogBase(parent), m_pUi(new Ui_MileageExportDialog), m_pCtrlMgr(ZWCtrlMgr::getInstance()),
      m_sLogBookPath(sLogBookPath)
{
    // Closing the dialog must never end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_pUi->setupUi(this);
    WriteLog(1, "[MileageExportDialog][MileageExportDialog]LogBookPath = %s", sLogBookPath.toUtf8().constData());

    // Calendars and date fields in the program's language: its month and
    // day names, and the date order its display format gives.
    const QLocale language = m_pCtrlMgr->languageLocale();
    for (QCalendarWidget *calendar : {m_pUi->calendarWidget, m_pUi->calendarWidget_2}) {
        calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
        // A calendar starts its week on the system's first day, and a new
        // locale moves its columns without moving the highlighted cell:
        // the language's first day is set first, which lays the cells out
        // again, so the locale that follows moves nothing.
        calendar->setFirstDayOfWeek(language.firstDayOfWeek());
        calendar->setLocale(language);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    }
    for (ZWDateEdit *edit : {m_pUi->dateEdit, m_pUi->dateEdit_2}) {
        edit->setLocale(language);
        // An unreadable date is never exported as the one the field held.
        connect(edit, &ZWDateEdit::invalidChanged, this, [this] {
            m_pUi->btnExport->setEnabled(!m_pUi->dateEdit->isInvalid() && !m_pUi->dateEdit_2->isInvalid());
        });
    }
    const auto follow = [](QDateEdit *edit, QCalendarWidget *calendar) {
        edit->setDate(calendar->selectedDate());
        edit->setDateRange(calendar->minimumDate(), calendar->maximumDate());
    };
    follow(m_pUi->dateEdit, m_pUi->calendarWidget);
    follow(m_pUi->dateEdit_2, m_pUi->calendarWidget_2);

    connect(m_pUi->dateEdit, &QDateEdit::dateChanged, m_pUi->calendarWidget, &QCalendarWidget::setSelectedDate);
    connect(m_pUi->calendarWidget, &QCalendarWidget::selectionChanged, this,
            &MileageExportDialog::selectedDateChangedFrom);
    connect(m_pUi->calendarWidget, &QCalendarWidget::currentPageChanged, this,
            &MileageExportDialog::selectedPageChangedTo);
    connect(m_pUi->dateEdit_2, &QDateEdit::dateChanged, m_pUi->calendarWidget_2, &QCalendarWidget::setSelectedDate);
    connect(m_pUi->calendarWidget_2, &QCalendarWidget::selectionChanged, this,
            &MileageExportDialog::selectedDateChangedTo);
    connect(m_pUi->calendarWidget_2, &QCalendarWidget::currentPageChanged, this,
            &MileageExportDialog::selectedPageChangedTo);
    connect(m_pUi->btnCancel, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pUi->btnExport, &QPushButton::clicked, this, &MileageExportDialog::ExportMileageReport);
}

MileageExportDialog::~MileageExportDialog()
{
    // The field with the focus still finishes its date (and the calendar
    // follows) when the base's destructor hides the dialog: none of that
    // may reach this object, whose form is gone by then.
    const std::initializer_list<QObject *> senders{m_pUi->dateEdit, m_pUi->dateEdit_2, m_pUi->calendarWidget,
                                                   m_pUi->calendarWidget_2};
    for (QObject *sender : senders)
        disconnect(sender, nullptr, this, nullptr);
    delete m_pUi;
}

QString MileageExportDialog::resultMessage(int result)
{
    QString text;
    switch (result) {
    case ZWCtrlMgr::MileageWritten:
        text = tr("Your mileage report has been successfully created.");
        break;
    case ZWCtrlMgr::MileageNoData:
        text = tr("The dates you selected did not contain any mileage data.");
        break;
    case ZWCtrlMgr::MileageNoLogBook:
        text = tr("There doesn't appear to be any mileage data on this device.");
        break;
    case ZWCtrlMgr::MileageReversedRange:
        text = tr("The From date is after the To date. Please choose a From date on or before the To date.");
        break;
    default:
        text = tr("Your mileage report could not be written.");
        break;
    }
    return QStringLiteral("<p align=center><font size=4>%1<br><br>").arg(text);
}

void MileageExportDialog::ExportMileageReport()
{
    WriteLog(1, "[MileageExportDialog][ExportMileageReport]");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result =
        m_pCtrlMgr->UnEncryptLoogbook(m_sLogBookPath, m_pUi->dateEdit->date(), m_pUi->dateEdit_2->date());
    QApplication::restoreOverrideCursor();

    ZWMessageBox box(this, resultMessage(result), ZWMessageBox::INFO_TYPE);
    ZWDialogBoxRunner::run(box);
    // Refused dates are the user's to mend: the dialog stays with them.
    if (result == ZWCtrlMgr::MileageReversedRange)
        return;
    if (result == ZWCtrlMgr::MileageWritten)
        m_pCtrlMgr->OpenMielageReportFolder();
    accept();
}

void MileageExportDialog::selectedDateChangedFrom()
{
    m_pUi->dateEdit->setDate(m_pUi->calendarWidget->selectedDate());
}

void MileageExportDialog::selectedDateChangedTo()
{
    m_pUi->dateEdit_2->setDate(m_pUi->calendarWidget_2->selectedDate());
}

void MileageExportDialog::selectedPageChangedTo()
{
    WriteLog(1, "[MileageExportDialog][selectedPageChangedTo]");
    WriteLog(1, "[MileageExportDialog][selectedPageChangedTo]date = %s ",
             m_pUi->calendarWidget->selectedDate().toString(QStringLiteral("dd.MM.yyyy")).toUtf8().constData());
}
