// The main window's Edit menu on the address-book page's POI pane of the
// edition. The copied fields and the copy text belong to the main window,
// so an entry copied on one device page pastes on another. The clipboard
// text has eight lines, each ending in a line feed: name, street 1,
// street 2, city, the state list's row, zip code, the country list's row
// (the country line in the edition "Brazil"), phone. Copy takes what the
// pane holds, not what it shows: the stored values of an entry it views
// (its fields may show them shortened), the empty text for a field that
// shows its caption. Paste reads the copied fields, never the clipboard.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWCaptionField.h"
#include "ZWMainDlgInterface.h"

#include "ui_addPOIBrazilForm.h"
#include "ui_addPOIForm.h"

#include <QApplication>
#include <QClipboard>

void ZWAddressBookWidget::CopySelectAllPOIinfomation()
{
    WriteLog(1, "[ZWAddressBookWidget][CopySelectAllPOIinfomation]");
    if (!m_mainDlg)
        return;
    const bool brazil = isBrazil();
    QComboBox *states = brazil ? m_brazilUi->cbStateType : m_poiUi->cbStateType;
    const auto text = [this](const char *field) { return poiValue(field); };
    const QString state = QString::number(states->currentIndex());
    const QString country = brazil ? m_brazilUi->edtCountryName->text()
                                   : QString::number(m_poiUi->cbCountryType->currentIndex());

    QMap<QString, QString> &fields = m_mainDlg->copyFields();
    fields.clear();
    for (const POITextField &entry : kPOITextFields)
        fields.insert(QLatin1String(entry.key), text(entry.name));
    fields.insert(QStringLiteral("cbStateType"), state);
    fields.insert(QStringLiteral("cbCountryType"), country);

    // Joined as they are: a "%2" or a line feed inside a value stays.
    const QLatin1Char end('\n');
    const QString all = text("edtName") + end + text("edtAddress1") + end + text("edtAddress2") + end
                        + text("edtCity") + end + state + end + text("edtZipCode") + end + country + end
                        + text("edtPhone") + end;
    m_mainDlg->sCopyText() = all;
    WriteLog(1, "[ZWAddressBookWidget][CopySelectAllPOIinfomation]sAllText = %s", all.toLatin1().constData());
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(all, QClipboard::Clipboard);
}

void ZWAddressBookWidget::CutSelectAllPOIinfomation()
{
    WriteLog(1, "[ZWAddressBookWidget][CutSelectAllPOIinfomation]");
    if (!m_mainDlg)
        return;
    CopySelectAllPOIinfomation();
    for (const POITextField &entry : kPOITextFields)
        ZWCaptionField::setValue(editionField(entry.name), QString());
    // The country first: it refills the state list.
    if (isBrazil()) {
        m_brazilUi->cbStateType->setCurrentIndex(0);
    } else {
        m_poiUi->cbCountryType->setCurrentIndex(0);
        m_poiUi->cbStateType->setCurrentIndex(0);
    }
}

void ZWAddressBookWidget::PasteSelectAllPOIinfomation()
{
    WriteLog(1, "[ZWAddressBookWidget][PasteSelectAllPOIinfomation]");
    if (!m_mainDlg)
        return;
    const QMap<QString, QString> &fields = m_mainDlg->copyFields();
    for (const POITextField &entry : kPOITextFields)
        ZWCaptionField::setValue(editionField(entry.name), fields.value(QLatin1String(entry.key)));
    // A missing or non-numeric row is row 0.
    const int state = fields.value(QStringLiteral("cbStateType")).toInt();
    if (isBrazil()) {
        m_brazilUi->cbStateType->setCurrentIndex(state);
    } else {
        m_poiUi->cbCountryType->setCurrentIndex(fields.value(QStringLiteral("cbCountryType")).toInt());
        m_poiUi->cbStateType->setCurrentIndex(state);
    }
}

void ZWAddressBookWidget::selectAllPOIinfomation()
{
    WriteLog(1, "[ZWAddressBookWidget][selectAllPOIinfo]");
    if (!m_mainDlg)
        return;
    m_editing = true;
    for (const POITextField &entry : kPOITextFields) {
        QLineEdit *edit = editionField(entry.name);
        if (edit->text().isEmpty())
            continue;
        edit->clearFocus();
        edit->selectAll();
    }
    QPushButton *saveButton = editionPOIPane()->findChild<QPushButton *>(QStringLiteral("btnSave"));
    if (saveButton->text() == tr("Save"))
        setEditActions(true, true, true, true);
    else
        setEditActions(true, false, false, true);
    saveButton->setFocus(Qt::OtherFocusReason);
    m_mainDlg->bSelectAll() = true;
}

void ZWAddressBookWidget::UnselectAllPOIinfomation()
{
    WriteLog(1, "[ZWAddressBookWidget][UnselectAllPOIinfomation]");
    if (!m_mainDlg)
        return;
    m_mainDlg->bSelectAll() = false;
    QWidget *pane = editionPOIPane();
    QWidget *home = pane->findChild<QWidget *>(QStringLiteral("frameHome"));
    // A disabled block takes no focus: it is enabled for the walk only.
    const bool wasDisabled = !home->isEnabled();
    if (wasDisabled)
        home->setEnabled(true);
    for (const char *field : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"}) {
        QLineEdit *edit = editionField(field);
        edit->deselect();
        edit->setFocus(Qt::OtherFocusReason);
    }
    editionField("edtPhone")->clearFocus();
    if (wasDisabled) {
        WriteLog(1, "[ZWAddressBookWidget][UnselectAllPOIinfomation]restore the POIForm UI to disable");
        home->setEnabled(false);
    }
    if (!pane->isVisible())
        return;
    if (pane->findChild<QPushButton *>(QStringLiteral("btnSave"))->text() == tr("Save"))
        setEditActions(false, !m_mainDlg->copyFields().isEmpty(), false, true);
    else
        setEditActions(false, false, false, true);
}
