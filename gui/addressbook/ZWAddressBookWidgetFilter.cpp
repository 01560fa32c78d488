// The address-book page's event filter over the objects it watches: the
// tree, the search box, the fourteen POI line edits, the category name and
// memo, and the command buttons. It puts the fields' captions in and takes
// them out again as the focus comes and goes, shows the POI fields
// shortened while nothing is edited, shows the buttons' tooltips, starts a
// deletion from the Delete key and from a drop on the Delete button, and
// keeps the main window's Edit actions. No event is consumed. A POI field
// is emptied on focus only while it shows its caption, never because what
// was typed reads like it; the zip code takes any length, so nothing typed
// or pasted there is cut.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWCaptionField.h"
#include "ZWFilterEdit.h"
#include "ZWMainDlgInterface.h"
#include "ZWToolTip.h"
#include "ZWTreeWidget.h"

#include "ui_addPOIBrazilForm.h"
#include "ui_addPOICategoryForm.h"
#include "ui_addPOIForm.h"
#include "ui_addressBookForm.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// The captions of the seven POI line edits by field number.
const char *const kPOICaptions[] = {QT_TRANSLATE_NOOP("ZWAddressBookWidget", "Name"),
                                    QT_TRANSLATE_NOOP("ZWAddressBookWidget", "Street 1"),
                                    QT_TRANSLATE_NOOP("ZWAddressBookWidget", "Street 2"),
                                    QT_TRANSLATE_NOOP("ZWAddressBookWidget", "City"),
                                    QT_TRANSLATE_NOOP("ZWAddressBookWidget", "State"),
                                    QT_TRANSLATE_NOOP("ZWAddressBookWidget", "Zip Code"),
                                    QT_TRANSLATE_NOOP("ZWAddressBookWidget", "Phone")};
} // namespace

QString ZWAddressBookWidget::captionOf(const QObject *field) const
{
    const QList<QLineEdit *> edits = poiLineEdits();
    const int index = int(edits.indexOf(const_cast<QLineEdit *>(qobject_cast<const QLineEdit *>(field))));
    if (index >= 0)
        return tr(kPOICaptions[index % 7]);
    if (field == m_catUi->edtPOICatName)
        return tr("new category name");
    if (field == m_catUi->edtPOICatMemo)
        return tr("Note:");
    if (field == m_searchBox)
        return ZWTreeWidget::placeholderText();
    return QString();
}

bool ZWAddressBookWidget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint && !m_editing)
        showShortenedFields();

    if (watched == m_ui->btnDelete) {
        if (type == QEvent::DragEnter) {
            // Whatever is dragged: a drop here deletes the tree's selection.
            auto *enter = static_cast<QDragEnterEvent *>(event);
            enter->setDropAction(Qt::MoveAction);
            enter->accept();
        } else if (type == QEvent::Drop) {
            WriteLog(1, "[ZWAddressBookWidget][eventFilter]--uiAddressBookForm->btnDelete --Drop --");
            deletePOI();
        }
    }

    if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && (watched == m_poiUi->edtName || watched == m_brazilUi->edtName || watched == m_catUi->edtPOICatName)) {
        // A press on any of the three empties every one still showing its
        // caption.
        for (QLineEdit *edit : {m_poiUi->edtName, m_brazilUi->edtName}) {
            if (ZWCaptionField::showsCaption(edit))
                edit->clear();
        }
        if (m_catUi->edtPOICatName->text() == captionOf(m_catUi->edtPOICatName))
            m_catUi->edtPOICatName->clear();
    }

    if (type == QEvent::FocusIn || type == QEvent::FocusOut)
        filterFocus(watched, event);
    if (watched == m_tree)
        filterTree(event);
    if (type == QEvent::MouseMove)
        filterTooltips(watched, event);
    return QWidget::eventFilter(watched, event);
}

void ZWAddressBookWidget::showShortenedFields()
{
    const QModelIndex item = m_tree->currentItem();
    const auto value = [&](int role) { return m_tree->getPOIItemData(item, role).toString(); };
    const QString texts[] = {value(ZWTreeWidget::EP_NamePoiRole), value(ZWTreeWidget::EP_Address1PoiRole),
                             value(ZWTreeWidget::EP_Address2PoiRole), value(ZWTreeWidget::EP_CityPoiRole),
                             value(ZWTreeWidget::EP_PhonePoiRole)};
    const QString suffix = QStringLiteral("...");
    for (QWidget *pane : {m_poiPane, m_brazilPane}) {
        int i = 0;
        for (const char *name : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtPhone"}) {
            QLineEdit *edit = pane->findChild<QLineEdit *>(QLatin1String(name));
            // Only a change is set: setting a field repaints it, and the
            // repaint would come back here for ever.
            const QString shown = elidedText(edit, texts[i++], suffix);
            if (edit->text() != shown || ZWCaptionField::showsCaption(edit))
                ZWCaptionField::setValue(edit, shown);
        }
    }
}

void ZWAddressBookWidget::filterFocus(QObject *watched, QEvent *event)
{
    const QList<QLineEdit *> edits = poiLineEdits();
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const int field = int(edits.indexOf(edit)); // -1 when not a POI field
    const bool watchedText = field >= 0 || watched == m_searchBox || watched == m_catUi->edtPOICatName
                             || watched == m_catUi->edtPOICatMemo;
    if (!watchedText)
        return;

    if (event->type() == QEvent::FocusIn) {
        if (field >= 0) {
            const bool nameSelected = field % 7 == 0 && edit->hasSelectedText();
            if (!nameSelected && ZWCaptionField::showsCaption(edit))
                edit->clear();
        } else if (watched == m_searchBox) {
            if (m_searchBox->currentText() == ZWTreeWidget::placeholderText())
                m_searchBox->setEditText(QString());
        } else if (watched == m_catUi->edtPOICatMemo) {
            if (m_catUi->edtPOICatMemo->toPlainText() == tr("Note:"))
                m_catUi->edtPOICatMemo->clear();
        }
        // The state caption beside the list takes no part in the edit actions.
        if (field >= 0 && field % 7 != 4 && m_mainDlg)
            m_mainDlg->setEditActionsEnabled(false, !m_mainDlg->copyFields().isEmpty(), false, true);
        return;
    }

    if (watched == m_searchBox && m_searchBox->currentText().isEmpty())
        m_searchBox->setEditText(ZWTreeWidget::placeholderText());
    for (int i = 0; i < int(edits.size()); ++i) {
        QLineEdit *other = edits.at(i);
        if (other == edit && other->text().isEmpty()) {
            ZWCaptionField::showCaption(other, captionOf(other));
        } else {
            onTextChanged(i % 7);
        }
    }
    if (watched == m_catUi->edtPOICatName && m_catUi->edtPOICatName->text().isEmpty())
        m_catUi->edtPOICatName->setText(tr("new category name"));
}

void ZWAddressBookWidget::filterTree(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            WriteLog(1, "[ZWAddressBookWidget][eventFilter]sender == treeWidget--Key_Delete");
            deletePOI();
        }
        break;
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            m_dragStartPos = press->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (move->buttons() != Qt::NoButton
            && (move->position().toPoint() - m_dragStartPos).manhattanLength() >= QApplication::startDragDistance())
            WriteLog(1, "[ZWAddressBookWidget][eventFilter]sender == treeWidget --start dragging...");
        break;
    }
    case QEvent::DragLeave:
        WriteLog(1, "[ZWAddressBookWidget][eventFilter]sender == treeWidget --QEvent:: DragLeave");
        break;
    case QEvent::Drop:
        WriteLog(1, "[ZWAddressBookWidget][eventFilter]sender == treeWidget --QEvent:: Drop");
        break;
    default:
        break;
    }
}

void ZWAddressBookWidget::filterTooltips(QObject *watched, QEvent *event)
{
    QString text;
    QWidget *window = this;
    if (watched == m_ui->btnAddPOI || watched == m_ui->btnAddPOICategory)
        text = tr("New Address");
    else if (watched == m_ui->btnValidate1)
        text = tr("Validate");
    else if (watched == m_ui->btnDelete)
        text = tr("Delete");
    else if (watched == m_ui->btnSync1)
        text = tr("Sync");
    else if (watched == m_ui->btnSoftware)
        text = m_swUpdateAvailable ? tr("Software update available") : tr("No update available");
    else if (watched == m_ui->btnMap)
        text = m_mapUpdateAvailable ? tr("Map update available") : tr("No update available");
    else if (watched == m_ui->btnSync) {
        text = tr("For all devices");
        window = this->window();
    }
    if (text.isEmpty())
        return;
    ZWToolTip::showText(static_cast<QWidget *>(watched), window,
                        static_cast<QMouseEvent *>(event)->position().toPoint(), text, 0);
}
