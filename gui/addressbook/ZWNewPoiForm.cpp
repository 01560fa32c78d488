// The add-to-address-book dialog: its set-up, its lists, the captions of its
// fields, the checks before Save and the save itself.
#include "ZWNewPoiForm.h"

#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWAddressLists.h"
#include "ZWCaptionField.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWMessageBox.h"
#include "ZWTitleBar.h"
#include "ZWTreeWidget.h"
#include "ui_newPOIForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStandardItemModel>

using ZWAddressLists::appendRows;
using ZWAddressLists::freshModel;

// Turns what the user types into one stored address and one tree item. The constructor fills the
// list models from the store and the edition's country names, and connects the country list's
// handler only after that. eventFilter() swaps captions and typed text as the focus moves, so the
// checks and the save read the fields through ZWCaptionField::value(). onAdd() runs in a fixed
// order: checks, write, tree item, accept; a failure in the first two returns early and leaves the
// dialog open.
ZWNewPoiForm::ZWNewPoiForm(ZWTreeWidget *tree, QWidget *parent, QString connectionName)
    : ZWDialogBase(parent), ui(new Ui::newPOIForm), m_tree(tree), m_connectionName(std::move(connectionName))
{
    WriteLog(1, "[ZWNewPoiForm][ZWNewPoiForm]userprofile = %s", m_connectionName.toLatin1().constData());
    m_ctrl = ZWCtrlMgr::getInstance();
    // Read before the lists are set up further down, because isBrazil() compares this text to
    // choose the countries and states.
    m_sku = m_ctrl->GetSKU();
    WriteLog(1, "[ZWNewPoiForm][ZWNewPoiForm]SKU=%s", m_sku.toLatin1().constData());

    m_nFrameStyle = SmallFrame;
    // Fixed before the form's own resize, so the dialog keeps 550 x 370.
    setFixedSize(550, 370);
    setModal(true);
    // Closing it while the main window is hidden must not end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Creates the widgets behind the pointers in ui, so nothing above this line may use them.
    ui->setupUi(this);

    m_titleBar = new ZWTitleBar(this, tr("Add to Address Book"), ZWTitleBar::CloseButton);
    m_titleBar->setFixedHeight(42);
    ui->titleLayout->addWidget(m_titleBar);

    // The form sets the fields up with their captions.
    for (QLineEdit *field : {ui->poiName, ui->addressLine1, ui->addressLine2, ui->city, ui->zipCode, ui->Phone}) {
        ZWCaptionField::track(field);
        // Sends the field's events through eventFilter() of this dialog before the field itself
        // handles them.
        field->installEventFilter(this);
    }
    // Hidden but still in use: onAdd() reads the current index and text of this list, which stays
    // at row 0 because the user cannot reach it.
    ui->categoryCombo->hide();
    ui->addCombo->hide();
    ui->label->hide();
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnPoiAdd, &QPushButton::clicked, this, &ZWNewPoiForm::onAdd);
    ui->poiCombox->hide();

    setupPOITypeModel();
    setupPOICategoryModel();
    setupCountryStateTypeModel();
    // After the first fill, which must not run it.
    connect(ui->CountryCombobox, &QComboBox::currentIndexChanged, this, &ZWNewPoiForm::onPOICountryIndexChanged);

    ZWCaptionField::showCaption(ui->poiName, tr("Name"));
    // Selected before the focus is set, so that eventFilter() finds a selection on FocusIn and
    // keeps the caption, which the first typed character then replaces.
    ui->poiName->selectAll();
    ui->poiName->setFocus(Qt::OtherFocusReason);

    // Room for the longer texts of two languages; the program's style sheet
    // pads buttons, so the French Save keeps at least what its text needs.
    const QString language = ZWConfigureMgr::getInstance()->getValue(QStringLiteral("Language"), 0);
    // A size hint of 134 gives a width of 134 and one of 90 gives 110. Only these two exact
    // language codes change a width.
    if (language == QLatin1String("fr-CA"))
        ui->btnPoiAdd->setFixedWidth(qMax(110, ui->btnPoiAdd->sizeHint().width()));
    else if (language == QLatin1String("pt-BR"))
        ui->zipCode->setFixedWidth(170);
}

ZWNewPoiForm::~ZWNewPoiForm()
{
    // Deleting a child widget takes it out of its parent's list, so the dialog's own destruction
    // does not reach the title bar a second time.
    delete m_titleBar;
    // Frees only the structure of pointers; the widgets it names are children of the dialog and go
    // with it.
    delete ui;
}

void ZWNewPoiForm::setMessageBoxRunner(MessageBoxRunner runner)
{
    m_boxRunner = std::move(runner);
}

// Blocks until the box is closed, or until the injected runner returns, in which case no
// ZWMessageBox is built. The callers here ignore the result, since their boxes only inform.
int ZWNewPoiForm::runBox(QWidget *parent, const QString &richText, int type)
{
    if (m_boxRunner)
        return m_boxRunner(parent, richText, type);
    ZWMessageBox box(parent, richText, type);
    // The same rule as for the dialog: closing a box must not count as closing the last window.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    return box.exec();
}

// Answers from the SKU kept by the constructor, so the country and state lists are built for the
// same edition for as long as the dialog lives.
bool ZWNewPoiForm::isBrazil() const
{
    return m_sku == QLatin1String("Brazil");
}

QString ZWNewPoiForm::valueOf(const QString &text)
{
    // Never a null text: that would be stored as NULL, not as empty.
    return text.isEmpty() ? QStringLiteral("") : text;
}

// ---------------------------------------------------------------- lists

void ZWNewPoiForm::setupPOITypeModel()
{
    WriteLog(1, "[ZWNewPoiForm][setupPOITypeModel]");
    freshModel(m_poiTypeModel, this);
    // Row 0 is a prompt, so the first stored type stands at index 1. The type computed in onAdd()
    // counts on this shift.
    m_poiTypeModel->appendRow(new QStandardItem(tr("Address Icon")));
    WriteLog(1, "[ZWNewPoiForm][setupPOITypeModel] clear POICOMBOX first");
    // QComboBox::clear() removes the rows of the model the combo box holds at that moment. Called
    // after setModel() it would empty the list just built.
    ui->poiCombox->clear();
    ZWDBProxy proxy(m_connectionName);
    proxy.SelectAll(QStringLiteral("poitypes"));
    while (proxy.m_query.next()) {
        // Type names are the source texts of their translations.
        const QByteArray name = proxy.value(QStringLiteral("name")).toString().toLocal8Bit();
        // translate() returns the source text when the POIClass context has no entry for it, so a
        // type without a translation still gets a readable row.
        m_poiTypeModel->appendRow(new QStandardItem(QCoreApplication::translate("POIClass", name.constData())));
    }
    // With rows present, setModel() makes the first one current, so the hidden list reports index
    // 0 to onAdd().
    ui->poiCombox->setModel(m_poiTypeModel);
}

void ZWNewPoiForm::setupPOICategoryModel()
{
    WriteLog(1, "[ZWNewPoiForm][setupPOICategoryModel]entry");
    freshModel(m_categoryModel, this);
    // A prompt again: index 0 means no category, and onAdd() expands a category only for an index
    // above 0. The stored names that follow are shown untranslated.
    m_categoryModel->appendRow(new QStandardItem(tr("Add to Category")));
    ui->categoryCombo->clear();
    ZWDBProxy proxy(m_connectionName);
    proxy.SelectAll(QStringLiteral("poicategories"));
    while (proxy.m_query.next())
        m_categoryModel->appendRow(new QStandardItem(proxy.value(QStringLiteral("name")).toString()));
    ui->categoryCombo->setModel(m_categoryModel);
    WriteLog(1, "[ZWNewPoiForm][setupPOICategoryModel]end");
}

void ZWNewPoiForm::loadCountryState()
{
    WriteLog(1, "[ZWNewPoiForm][loadCountryState]");
    ZWAddressLists::loadCountryState(isBrazil(), tr("Brazil"), tr("United States"), tr("Canada"), m_countryNames,
                                     m_usStates, m_caProvinces, m_brStates);
}

void ZWNewPoiForm::setupCountryStateTypeModel()
{
    WriteLog(1, "[ZWNewPoiForm][setupCountryStateTypeModel]");
    loadCountryState();
    freshModel(m_countryModel, this);
    ui->CountryCombobox->clear();
    for (const QString &name : std::as_const(m_countryNames)) {
        WriteLog(1, "[ZWNewPoiForm][setupCountryStateTypeModel]%s", name.toLatin1().constData());
        m_countryModel->appendRow(new QStandardItem(name));
    }
    ui->CountryCombobox->setModel(m_countryModel);
    // A POI stores the untranslated name: the rows carry it as user data.
    if (isBrazil()) {
        ui->CountryCombobox->setItemData(0, QStringLiteral("Brazil"), Qt::UserRole);
    } else {
        // The names are bound to rows by number, so m_countryNames must hold the United States
        // first and Canada second. Another order would store the wrong country for the one chosen.
        ui->CountryCombobox->setItemData(0, QStringLiteral("United States"), Qt::UserRole);
        ui->CountryCombobox->setItemData(1, QStringLiteral("Canada"), Qt::UserRole);
    }
    freshModel(m_stateModel, this);
    ui->Statecombo->clear();
    // Fits country row 0, which has just become current. During construction the change handler is
    // not connected yet, so the first state list has to be filled here.
    appendRows(m_stateModel, isBrazil() ? m_brStates : m_usStates);
    ui->Statecombo->setModel(m_stateModel);
}

void ZWNewPoiForm::onPOICountryIndexChanged(int)
{
    WriteLog(1, "[ZWNewPoiForm][onPOICountryIndexChanged]");
    // This is the translated name on show. It can be compared with tr("Canada") because
    // loadCountryState() was given the same translated text for the list.
    const QString country = ui->CountryCombobox->currentText();
    WriteLog(1, "[ZWNewPoiForm][onPOICountryIndexChanged]country = %s", country.toLatin1().constData());
    freshModel(m_stateModel, this);
    ui->Statecombo->clear();
    appendRows(m_stateModel, country == tr("Canada") ? m_caProvinces : m_usStates);
    setPOICountryOrProvince(country);
    ui->Statecombo->setModel(m_stateModel);
}

// Expects the name as the country list shows it, not the untranslated one kept as user data; in a
// translated dialog the latter might not match and would give the State label.
void ZWNewPoiForm::setPOICountryOrProvince(QString sCountryName)
{
    WriteLog(1, "[ZWNewPoiForm][setPOICountryOrProvince]");
    ui->state->clear();
    ui->state->setText(sCountryName == tr("Canada") ? tr("Province") : tr("State"));
}

void ZWNewPoiForm::onCurrentIndexChanged(int index)
{
    Q_UNUSED(index)
    WriteLog(1, "[ZWNewPoiForm][onCurrentIndexChanged]");
    changeProfile();
}

void ZWNewPoiForm::changeProfile()
{
    WriteLog(1, "[ZWNewPoiForm][changeProfile]");
    ui->poiCombox->clear();
    ui->categoryCombo->clear();
    ZWDBProxy types(m_connectionName);
    types.SelectAll(QStringLiteral("poitypes"));
    while (types.m_query.next())
        ui->poiCombox->addItem(types.value(QStringLiteral("name")).toString());
    ZWDBProxy categories(m_connectionName);
    categories.SelectAll(QStringLiteral("poicategories"));
    while (categories.m_query.next())
        ui->categoryCombo->addItem(categories.value(QStringLiteral("name")).toString());
}

// ---------------------------------------------------------------- captions

bool ZWNewPoiForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type kind = event->type();
    // Leaves before the table below is built, so the captions are translated only for the three
    // kinds of event that need them and not for each paint or key press.
    if (kind != QEvent::FocusIn && kind != QEvent::FocusOut && kind != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, event);
    struct Caption
    {
        QLineEdit *field;
        QString text;
    };
    const Caption captions[] = {{ui->poiName, tr("Name")},     {ui->addressLine1, tr("Street 1")},
                                {ui->addressLine2, tr("Street 2")}, {ui->city, tr("City")},
                                {ui->zipCode, tr("Zip Code")}, {ui->Phone, tr("Phone")}};
    for (const Caption &caption : captions) {
        if (watched != caption.field)
            continue;
        QLineEdit *field = caption.field;
        switch (kind) {
        case QEvent::FocusIn:
            // Only a caption goes, never a typed text that reads the same.
            if (!ZWCaptionField::showsCaption(field))
                break;
            // A selected name is replaced by typing: it stays.
            if (field == ui->poiName && field->hasSelectedText())
                break;
            field->clear();
            break;
        case QEvent::FocusOut:
            // A field that holds only spaces is not empty here and keeps them instead of getting
            // its caption back.
            if (field->text().isEmpty())
                ZWCaptionField::showCaption(field, caption.text);
            break;
        case QEvent::MouseButtonPress:
            // FocusIn leaves a selected name caption in place, so a left click is what removes it.
            // The other fields have already lost theirs when they got the focus.
            if (field == ui->poiName && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
                && ZWCaptionField::showsCaption(field))
                field->clear();
            break;
        default:
            break;
        }
        break;
    }
    // Passing the event on lets the field still do its own work, such as placing the cursor, after
    // its text was changed here.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- checks

bool ZWNewPoiForm::showWarringMsgIfNeed(ZWDBProxy *sql)
{
    WriteLog(1, "[ZWNewPoiForm][showWarringMsgIfNeed]");
    const QString name = ZWCaptionField::value(ui->poiName);
    if (name.isEmpty()) {
        runBox(parentWidget(), tr("<p align=center><font size=4><br><br>Please input Address Name."),
               ZWMessageBox::INFO_TYPE);
        // The same order as in the constructor: the selection comes before the focus, so that
        // eventFilter() can find it on FocusIn.
        ui->poiName->selectAll();
        ui->poiName->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const QString street = ZWCaptionField::value(ui->addressLine1);
    const QString city = ZWCaptionField::value(ui->city);
    // Name, street 1, city and state are matched by the query and street 2 by the comparison
    // below. Zip code, country and phone take no part, so an entry that differs only in those
    // counts as existing.
    sql->Select4filter(QStringLiteral("addressbooks"), QStringLiteral("name"), name.trimmed(),
                       QStringLiteral("address1"), street.trimmed(), QStringLiteral("city"), city.trimmed(),
                       QStringLiteral("state"), ui->Statecombo->currentText().trimmed());
    // Only the first stored row counts, its street 2 against the field's
    // value.
    if (sql->m_query.next()
        && sql->value(QStringLiteral("address2")).toString() == ZWCaptionField::value(ui->addressLine2)) {
        runBox(parentWidget(),
               tr("<p align=center><font size=4><br><br>An entry with that name and address already exists. Please "
                  "use a different name and address."),
               ZWMessageBox::INFO_TYPE);
        return true;
    }
    // Runs last, so an entry is looked up even when its street or city is empty. Its true means
    // the same as those above: a box was shown and onAdd() must stop.
    return IsAddressEmpty(street, city);
}

bool ZWNewPoiForm::IsAddressEmpty(QString street, QString City)
{
    // Each pair joins a value with the label to show for it, so the box names fields such as
    // Street 1. With both values filled in the list is empty and no box appears.
    const QStringList missing = ZWAddressLists::missingFields({{street, tr("Street 1")}, {City, tr("City")}});
    if (missing.isEmpty())
        return false;
    for (const QString &field : missing)
        WriteLog(1, "[ZWNewPoiForm][IsAddressEmpty]--invalidate address field = %s ", field.toLatin1().constData());
    const QString text = ZWAddressLists::missingFieldsText(tr("Please fill in the following field(s):<br><br>"), missing);
    runBox(this, text, ZWMessageBox::INFO_TYPE);
    return true;
}

// ---------------------------------------------------------------- save

void ZWNewPoiForm::onAdd()
{
    WriteLog(1, "[ZWNewPoiForm][onAdd]");
    ZWDBProxy sql(m_connectionName);
    sql.m_strTable = QStringLiteral("addressbooks");
    if (showWarringMsgIfNeed(&sql))
        return;

    const QString stamp = valueOf(m_ctrl->timestampViaDll());
    // Read from the user data and not from the shown text, so the stored country does not depend
    // on the dialog's language. Without a current row the result is an invalid QVariant.
    const QVariant country = ui->CountryCombobox->itemData(ui->CountryCombobox->currentIndex(), Qt::UserRole);

    const int typeIndex = ui->poiCombox->currentIndex();
    const int categoryIndex = ui->categoryCombo->currentIndex();
    // Index 0, the prompt, and index 1, the first stored type, give 0; index 2 and above give 1.
    // With the list hidden at row 0 the result is 0.
    const int type = typeIndex == 0 || typeIndex == 1 ? 0 : 1;
    // Read once into locals, so that the stored row and the tree item further down carry the same
    // values.
    const QString name = ZWCaptionField::value(ui->poiName);
    const QString address1 = ZWCaptionField::value(ui->addressLine1);
    const QString address2 = ZWCaptionField::value(ui->addressLine2);
    const QString city = ZWCaptionField::value(ui->city);
    // This comes from a combo box and not from a caption field, and its text may be null when no
    // row is current, hence valueOf().
    const QString state = valueOf(ui->Statecombo->currentText());
    const QString zipCode = ZWCaptionField::value(ui->zipCode);
    const QString phone = ZWCaptionField::value(ui->Phone);
    // The twenty columns in table order (the id is taken when stored).
    const QList<QVariant> row = {0,
                                 m_ctrl->transferPOIidformPOItype(typeIndex, m_connectionName),
                                 name,
                                 1,
                                 address1,
                                 address2,
                                 city,
                                 state,
                                 country,
                                 zipCode,
                                 phone,
                                 categoryIndex,
                                 type,
                                 QStringLiteral(""),
                                 QStringLiteral(""),
                                 stamp,
                                 0,
                                 1,
                                 QStringLiteral("1"),
                                 QStringLiteral("")};
    // The template row and every device's copy in one transaction.
    const int id = m_ctrl->addPOI(row, m_connectionName);
    WriteLog(1, "[ZWNewPoiForm][onAdd]--getMaxid= %d", id);
    if (id == 0) {
        // The form stays open with what the user typed.
        WriteLog(1, "[ZWNewPoiForm][onAdd]--insert to POI faile");
        // The text is built from the last failed write, so no other write to the store should come
        // between addPOI() and this line.
        runBox(this, ZWAddressBookWidget::localStoreFaultText(ZWDBProxy::lastFailedWrite()), ZWMessageBox::INFO_TYPE);
        return;
    }

    // The address is stored by now, so a tree that has gone in the meantime costs only the visible
    // item and the dialog still accepts.
    if (m_tree) {
        WriteLog(1, "[ZWNewPoiForm][onAdd]--topLevelItemCount = %d", m_tree->topLevelItemCount());
        // At row 0 the text searched for is the prompt itself. When no category matches, the index
        // is invalid and the item goes to the root layer.
        const QModelIndex category = m_tree->findCategory(ui->categoryCombo->currentText());
        if (!category.isValid())
            WriteLog(1, "[ZWNewPoiForm][onAdd]--save POI on root layer");
        // The id from addPOI() becomes EP_IndexPoiRole, by which ZWPOITreeDelegate later finds the
        // stored row for its status icon and sync updates. Making the item before the write
        // succeeded would leave it without a valid id.
        const QModelIndex item = m_tree->addPOIItem(category,
                                                    {{ZWTreeWidget::EP_IndexPoiRole, id},
                                                     {ZWTreeWidget::EP_NamePoiRole, name},
                                                     {ZWTreeWidget::EP_PoiTypePoiRole, typeIndex},
                                                     {ZWTreeWidget::EP_Address1PoiRole, address1},
                                                     {ZWTreeWidget::EP_Address2PoiRole, address2},
                                                     {ZWTreeWidget::EP_CityPoiRole, city},
                                                     {ZWTreeWidget::EP_StatePoiRole, state},
                                                     {ZWTreeWidget::EP_CountryPoiRole, country},
                                                     {ZWTreeWidget::EP_ZipCodePoiRole, zipCode},
                                                     {ZWTreeWidget::EP_PhonePoiRole, phone},
                                                     {ZWTreeWidget::EP_CategoryPoiRole, categoryIndex},
                                                     {ZWTreeWidget::EP_SyncPoiRole, 1},
                                                     {ZWTreeWidget::EP_TypePoiRole, type}},
                                                    Qt::Checked);
        if (categoryIndex > 0 && category.isValid())
            m_tree->setExpanded(category, true);
        m_tree->setCurrentItem(item);
    }

    // Reached only after a successful write, so an accepted result tells the caller that the
    // address was stored.
    accept();
}
