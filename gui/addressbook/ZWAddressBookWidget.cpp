// The address-book page: construction, its connections, the device and
// update broadcasts, the enabling slots, help, share, the scroll-bar corner
// and the language change.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWCaptionField.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWFilterEdit.h"
#include "ZWKitResources.h"
#include "ZWMainDlgInterface.h"
#include "ZWMessageBox.h"
#include "ZWSharePOIForm.h"
#include "ZWTreeWidget.h"

#include "ui_addPOIBrazilForm.h"
#include "ui_addPOICategoryForm.h"
#include "ui_addPOIForm.h"
#include "ui_addressBookForm.h"
#include "ui_sharePoiDialog.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalMapper>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTimer>

namespace {
constexpr int kSwUpdate = 2;      // SW_UPDATE
constexpr int kContentUpdate = 4; // CONTENT_UPDATE
constexpr int kPhantomAlert = 32; // PHANTOM_ALERT_CONTENT

const char *const kBarStyle = "QFrame {background-image: url(:/Resources/new_footer.png);}";
// The panes' header bars keep their picture to themselves: as the forms
// write it, it reaches the heading inside too and hides the heading's own
// title strip under a white panel, and with it the heading's white text.
const char *const kHeaderStyle = "#frame_2 {border-image: url(:/Resources/u29.png);\nheight:24px;}";
} // namespace

ZWAddressBookWidget::ZWAddressBookWidget(const QString &profile, const ZWUserProfile::DEVINFO &devinfo,
                                         QWidget *parent, ZWMainDlgInterface *mainDlg)
    : QWidget(parent)
    , m_poiUi(new Ui::addPOIForm)
    , m_brazilUi(new Ui::addPOIBrazilForm)
    , m_ui(new Ui::addressBookForm)
    , m_catUi(new Ui::addPOICategoryForm)
    , m_userProfile(profile)
    , m_devInfo(devinfo)
    , m_mainWindow(parent)
    , m_mainDlg(mainDlg)
{
    WriteLog(1, "[ZWAddressBookWidget][ZWAddressBookWidget]");
    initKitResources();
    m_ctrl = ZWCtrlMgr::getInstance();
    m_sku = m_ctrl->GetSKU();
    m_connectionName = profile.isEmpty() ? QStringLiteral("default_AB") : QStringLiteral("%1_AB").arg(profile);

    initAddressbookDB(m_connectionName);
    createPOITree();

    m_ui->btnAddPOICategory->hide();
    // The page never offers the type and category lists of its POI panes.
    m_poiUi->frame_3->hide();
    m_poiUi->frame_4->hide();
    m_brazilUi->frame_3->hide();
    m_brazilUi->frame_4->hide();
    // The panes' blocks were measured with the two lists in place; a child
    // never shown passes no size change on, so they are measured again.
    for (QWidget *frame : {m_poiUi->frame_6, m_brazilUi->frame_6})
        frame->updateGeometry();
    m_poiUi->cbStateType->setMaximumHeight(26);
    m_brazilUi->cbStateType->setMaximumHeight(26);
    fitCountryCaptions();

    setupPOITypeModel();
    setupCountryStateTypeModel();
    setupPOICategoryModel();

    m_ui->splitter->setSizes({1240, 1240});
    m_ui->splitter->setHandleWidth(20);

    initSignalsAndSlots();

    // The connections stand, so the first row's pane is shown at once.
    m_tree->makeFirstRowCurrent();

    m_tree->installEventFilter(this);
    m_tree->setMouseTracking(true);

    m_ui->btnMap->setEnabled(false);
    m_ui->btnSoftware->setEnabled(false);
}

ZWAddressBookWidget::~ZWAddressBookWidget()
{
    WriteLog(1, "[ZWAddressBookWidget][~ZWAddressBookWidget]");
    releaseWorkers();
    // The children go after this body: none of their signals may reach the
    // page once its forms are freed.
    disconnect(m_ctrl, nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
    disconnect(m_tree, nullptr, this, nullptr);
    disconnect(m_searchBox, nullptr, m_tree, nullptr);
    for (QSignalMapper *mapper : {m_clearMapper, m_saveMapper, m_shareMapper, m_textMapper})
        disconnect(mapper, nullptr, this, nullptr);
    for (QObject *sender : std::initializer_list<QObject *>{
             m_ui->btnDelete, m_ui->btnAddPOI, m_ui->btnAddPOICategory, m_ui->btnSync1, m_ui->btnValidate1,
             m_ui->btnHelp, m_ui->btnSync, m_ui->btnSoftware, m_ui->btnMap, m_poiUi->cbPOIType,
             m_poiUi->cbPOICategory, m_poiUi->cbCountryType, m_brazilUi->cbPOIType, m_brazilUi->cbPOICategory,
             m_catUi->edtPOICatMemo})
        disconnect(sender, nullptr, this, nullptr);
    delete m_poiUi;
    delete m_brazilUi;
    delete m_ui;
    delete m_catUi;
    // Work of the page that its going cut short never puts the cursor back.
    m_ctrl->EndWaitCursors();
}

void ZWAddressBookWidget::setMessageBoxRunner(MessageBoxRunner runner)
{
    m_boxRunner = std::move(runner);
}

void ZWAddressBookWidget::setShareFormRunner(ShareFormRunner runner)
{
    m_shareRunner = std::move(runner);
}

int ZWAddressBookWidget::runBox(const QString &richText, int type)
{
    return runBoxOver(parentWidget(), richText, type);
}

// ---------------------------------------------------------------- construction

void ZWAddressBookWidget::initAddressbookDB(QString connectionName)
{
    // A database that exists already reports its first create statement;
    // either way the page goes on and later queries log their own failures.
    const QSqlError error = ZWDBProxy::initAddresDBEX(connectionName);
    if (error.type() != QSqlError::NoError)
        WriteLog(1, "[ZWAddressBookWidget][initAddressbookDB]%s %s", error.databaseText().toLatin1().constData(),
                 error.driverText().toLatin1().constData());
    // A book that cannot be read shows empty; the user is told once, when
    // the page is complete and the event loop runs.
    ZWDBProxy probe(connectionName);
    if (probe.m_query.exec(QStringLiteral("select count(*) from addressbooks")))
        return;
    const QString reason = probe.m_query.lastError().text();
    WriteLog(1, "[ZWAddressBookWidget][initAddressbookDB]the local book cannot be read: %s", reason.toUtf8().constData());
    const QString text = tr("The local database %1 cannot be read (%2). The address book is not shown.")
                             .arg(probe.m_db.databaseName().toHtmlEscaped(), reason.toHtmlEscaped());
    QTimer::singleShot(0, this, [this, text] {
        runBox(QStringLiteral("<p align=center><font size=4><br>%1").arg(text), ZWMessageBox::SHORT_NOTICE_TYPE);
    });
}

void ZWAddressBookWidget::createPOITree()
{
    WriteLog(1, "[ZWAddressBookWidget][createPOITree]");
    m_ui->setupUi(this);
    m_ui->btnDelete->setEnabled(false);
    m_ui->btnValidate1->setEnabled(false);
    m_ui->btnSync1->setEnabled(m_devInfo.bConnected);

    m_tree = new ZWTreeWidget(m_connectionName, m_ui->frame);
    m_ui->treeWidgetLayout->addWidget(m_tree);

    createPOIForm();
    createPOICatForm();
    // Before anything is polished: a style sheet given to a polished widget
    // has it and all its children worked out again.
    const QString barStyle = QString::fromLatin1(kBarStyle);
    for (QFrame *bar : {m_ui->frame_3, m_poiUi->frame, m_brazilUi->frame, m_catUi->frame})
        bar->setStyleSheet(barStyle);
    for (QFrame *header : {m_poiUi->frame_2, m_brazilUi->frame_2, m_catUi->frame_2})
        header->setStyleSheet(QString::fromLatin1(kHeaderStyle));

    // Only the edition's POI pane goes into the stack: a stack lays out and
    // styles every page it holds when it is first shown, and the other
    // edition's pane is never shown (it stays a hidden child).
    m_ui->stackedWidget->addWidget(editionPOIPane());
    m_ui->stackedWidget->addWidget(m_catPane);
    m_poiPane->hide();
    m_catPane->hide();
    m_brazilPane->hide();
    // Nor is it styled: Qt styles each new widget once the event loop runs,
    // and that pane's fields cost as much as the page's first paint. A pane
    // is styled when it is shown all the same.
    QWidget *otherPane = isBrazil() ? m_poiPane : m_brazilPane;
    QCoreApplication::removePostedEvents(otherPane, QEvent::PolishRequest);
    for (QWidget *field : otherPane->findChildren<QWidget *>())
        QCoreApplication::removePostedEvents(field, QEvent::PolishRequest);

    m_searchBox = new ZWFilterEdit(nullptr);
    m_searchBox->setEditText(ZWTreeWidget::placeholderText());
    m_ui->searchLayout->addWidget(m_searchBox);
}

void ZWAddressBookWidget::createPOIForm()
{
    // Made inside the stack they go to: a form given a parent only after
    // it was filled has its style worked out again, child by child.
    m_poiPane = new QWidget(m_ui->stackedWidget);
    m_poiUi->setupUi(m_poiPane);
    m_brazilPane = new QWidget(m_ui->stackedWidget);
    m_brazilUi->setupUi(m_brazilPane);
    // A new entry's fields show their captions in gray; what the user types
    // over a caption reads as a typed value, in black. The forms start with
    // their captions.
    for (QLineEdit *edit : poiTextFields()) {
        ZWCaptionField::track(edit);
        connect(edit, &QLineEdit::textEdited, edit, [edit] {
            edit->setStyleSheet(QStringLiteral("QLineEdit#%1{ color: black;}").arg(edit->objectName()));
        });
    }
}

QList<QLineEdit *> ZWAddressBookWidget::poiTextFields() const
{
    QList<QLineEdit *> fields;
    for (QLineEdit *edit : poiLineEdits()) {
        if (edit != m_poiUi->edtState && edit != m_brazilUi->edtState)
            fields << edit;
    }
    return fields;
}

void ZWAddressBookWidget::createPOICatForm()
{
    m_catPane = new QWidget(m_ui->stackedWidget);
    m_catUi->setupUi(m_catPane);
    QScrollBar *bar = m_catUi->edtPOICatMemo->verticalScrollBar();
    bar->setObjectName(QStringLiteral("ZWScrollBar"));
    if (QWidget *holder = bar->parentWidget())
        holder->setObjectName(QStringLiteral("ScrollParent"));
}

QList<QLineEdit *> ZWAddressBookWidget::poiLineEdits() const
{
    return {m_poiUi->edtName,    m_poiUi->edtAddress1,    m_poiUi->edtAddress2,    m_poiUi->edtCity,
            m_poiUi->edtState,   m_poiUi->edtZipCode,     m_poiUi->edtPhone,       m_brazilUi->edtName,
            m_brazilUi->edtAddress1, m_brazilUi->edtAddress2, m_brazilUi->edtCity, m_brazilUi->edtState,
            m_brazilUi->edtZipCode,  m_brazilUi->edtPhone};
}

void ZWAddressBookWidget::initSignalsAndSlots()
{
    WriteLog(1, "[ZWAddressBookWidget][initSignalsAndSlots]");
    m_clearMapper = new QSignalMapper(this);
    m_clearMapper->setObjectName(QStringLiteral("clearMapper"));
    m_saveMapper = new QSignalMapper(this);
    m_saveMapper->setObjectName(QStringLiteral("saveMapper"));
    m_shareMapper = new QSignalMapper(this);
    m_shareMapper->setObjectName(QStringLiteral("shareMapper"));
    m_textMapper = new QSignalMapper(this);
    m_textMapper->setObjectName(QStringLiteral("textMapper"));

    connect(m_tree, &ZWTreeWidget::itemPressed, this, &ZWAddressBookWidget::onItemPress);
    connect(m_tree, &ZWTreeWidget::itemSelectionChanged, this, &ZWAddressBookWidget::onItemSelectionChanged);
    connect(m_tree, &ZWTreeWidget::currentItemChanged, this, &ZWAddressBookWidget::onPOISelectChanged);
    connect(m_tree, &ZWTreeWidget::refreshCategory, this, &ZWAddressBookWidget::onRefreshCategory);
    connect(m_tree, &ZWTreeWidget::hideDetailUI, this, &ZWAddressBookWidget::onHideDetailUI);
    connect(m_tree, &ZWTreeWidget::enableValidateIcon, this, &ZWAddressBookWidget::onEnableValidateIcon);
    connect(m_tree, &ZWTreeWidget::searchViewEnded, this, &ZWAddressBookWidget::endSearchText);
    connect(m_ui->btnDelete, &QPushButton::clicked, this, &ZWAddressBookWidget::deletePOI);
    connect(m_ui->btnAddPOI, &QPushButton::clicked, this, &ZWAddressBookWidget::addPOI);
    connect(m_ui->btnAddPOICategory, &QPushButton::clicked, this, &ZWAddressBookWidget::addPOICategory);
    connect(m_ui->btnSync1, &QPushButton::clicked, this, &ZWAddressBookWidget::onSync);
    connect(m_ui->btnValidate1, &QPushButton::clicked, this, &ZWAddressBookWidget::onValidate);

    // Each mapper's mappings first, then the buttons' map() connections.
    const auto mapClicks = [](QSignalMapper *mapper, std::initializer_list<std::pair<QPushButton *, int>> buttons) {
        for (const auto &[button, id] : buttons)
            mapper->setMapping(button, id);
        for (const auto &entry : buttons)
            connect(entry.first, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    };
    mapClicks(m_clearMapper, {{m_poiUi->btnClear, SWID_POI}, {m_brazilUi->btnClear, SWID_POI},
                              {m_catUi->btnClear, SWID_POICategory}});
    connect(m_clearMapper, &QSignalMapper::mappedInt, this, &ZWAddressBookWidget::clear);
    mapClicks(m_saveMapper, {{m_poiUi->btnSave, SWID_POI}, {m_brazilUi->btnSave, SWID_POI},
                             {m_catUi->btnSave, SWID_POICategory}});
    connect(m_saveMapper, &QSignalMapper::mappedInt, this, &ZWAddressBookWidget::save);
    // The Brazil pane has no Share button.
    mapClicks(m_shareMapper, {{m_poiUi->btnShare, SWID_POI}, {m_catUi->btnShare, SWID_POICategory}});
    connect(m_shareMapper, &QSignalMapper::mappedInt, this, &ZWAddressBookWidget::share);

    m_searchBox->installEventFilter(this);
    connect(m_searchBox, &QComboBox::editTextChanged, m_tree, &ZWTreeWidget::SearchModel);
    connect(m_searchBox, &ZWFilterEdit::searchPressed, m_tree, &ZWTreeWidget::SortSearchAfter);

    // The fields are registered, but no signal of theirs feeds the mapper:
    // the page's event filter reports their changes to onTextChanged itself.
    for (QLineEdit *edit : poiLineEdits()) {
        edit->installEventFilter(this);
        m_textMapper->setMapping(edit, SWID_POI);
    }
    connect(m_textMapper, &QSignalMapper::mappedInt, this, &ZWAddressBookWidget::onTextChanged);

    connect(m_poiUi->cbPOIType, &QComboBox::currentIndexChanged, this, &ZWAddressBookWidget::onPOITypeIndexChanged);
    connect(m_poiUi->cbPOICategory, &QComboBox::currentIndexChanged, this,
            &ZWAddressBookWidget::onPOICategoryIndexChanged);
    connect(m_poiUi->cbCountryType, &QComboBox::currentIndexChanged, this,
            &ZWAddressBookWidget::onPOICountryIndexChanged);
    connect(m_brazilUi->cbPOIType, &QComboBox::currentIndexChanged, this,
            &ZWAddressBookWidget::onPOITypeIndexChanged);
    connect(m_brazilUi->cbPOICategory, &QComboBox::currentIndexChanged, this,
            &ZWAddressBookWidget::onPOICategoryIndexChanged);
    connect(m_ui->btnHelp, &QPushButton::clicked, this, &ZWAddressBookWidget::onHelp);
    connect(m_ctrl, &ZWCtrlMgr::BroardcastDevChange, this, &ZWAddressBookWidget::BroardcastDevChange);
    connect(m_ctrl, &ZWCtrlMgr::BroadcastUpdate, this, &ZWAddressBookWidget::BroadcastUpdate);
    connect(m_ui->btnSync, &QPushButton::clicked, this, &ZWAddressBookWidget::onCheckForUpdates);
    connect(this, &ZWAddressBookWidget::CheckforUpdate, this, [this](ZWUserProfile::DEVINFO devinfo) {
        if (m_mainDlg)
            m_mainDlg->slotsManualCheckCurUpdate(devinfo);
    });
    connect(m_ui->btnSoftware, &QPushButton::clicked, this, &ZWAddressBookWidget::onCheckForUpdates);
    connect(m_ui->btnMap, &QPushButton::clicked, this, &ZWAddressBookWidget::onCheckForUpdates);
    connect(m_catUi->edtPOICatMemo, &QTextEdit::copyAvailable, this, &ZWAddressBookWidget::setMenuEnabled);

    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_ui->btnAddPOI, m_ui->btnAddPOICategory, m_ui->btnValidate1, m_ui->btnDelete, m_ui->btnSync1,
             m_ui->btnMap, m_ui->btnSoftware, m_catUi->edtPOICatName, m_catUi->edtPOICatMemo, m_ui->btnSync}) {
        widget->installEventFilter(this);
        widget->setMouseTracking(true);
    }
    setAcceptDrops(true);
    m_ui->btnDelete->setAcceptDrops(true);
}

// ---------------------------------------------------------------- broadcasts

void ZWAddressBookWidget::BroardcastDevChange(int nStyle, QString sSn)
{
    if (sSn != m_devInfo.sSn)
        return;
    WriteLog(1, "[ZWAddressBookWidget][BroardcastDevChange]nStyle = %d sn = %s", nStyle, sSn.toLatin1().constData());
    if (ZWUserProfile *profile = m_ctrl->GetUserProfile(m_userProfile)) {
        for (const ZWUserProfile::DEVINFO &dev : std::as_const(profile->vDevices)) {
            if (dev.sSn == sSn) {
                m_devInfo = dev;
                break;
            }
        }
    }
    if (nStyle == DEV_IN) {
        m_ui->btnSync1->setEnabled(true);
        m_devInfo.bConnected = true;
        // The control manager's later device calls must reach the unit
        // again: bind its facade to the unit's drive. A failure is not told.
        m_ctrl = ZWCtrlMgr::getInstance();
        m_ctrl->ConnectLibToDevice(sSn);
    } else if (nStyle == DEV_OFF) {
        m_ui->btnSync1->setEnabled(false);
        m_devInfo.bConnected = false;
    }
}

void ZWAddressBookWidget::BroadcastUpdate(int nStyle, QString sSn)
{
    if (sSn != m_devInfo.sSn)
        return;
    WriteLog(1, "[ZWAddressBookWidget][BroadcastUpdate]nStyle = %d", nStyle);
    if (nStyle & kPhantomAlert)
        WriteLog(1, "[ZWAddressBookWidget][BroadcastUpdate]phantom alert content");
    m_swUpdateAvailable = (nStyle & kSwUpdate) != 0;
    m_mapUpdateAvailable = (nStyle & kContentUpdate) != 0;
    // A failed check (128) has neither bit: both buttons go off.
    m_ui->btnSoftware->setEnabled(m_swUpdateAvailable);
    m_ui->btnMap->setEnabled(m_mapUpdateAvailable);
}

void ZWAddressBookWidget::onCheckForUpdates()
{
    emit CheckforUpdate(m_devInfo);
}

bool ZWAddressBookWidget::CheckDrevcieConnect()
{
    return true;
}

// ---------------------------------------------------------------- enabling

void ZWAddressBookWidget::onEnableValidateIcon(bool enable)
{
    m_ui->btnValidate1->setEnabled(enable);
}

void ZWAddressBookWidget::onEnableAddPOIIcon(bool enable)
{
    m_ui->btnAddPOI->setEnabled(enable);
}

void ZWAddressBookWidget::onEnableSyncIcon(bool enable)
{
    m_ui->btnSync1->setEnabled(enable);
}

void ZWAddressBookWidget::setMenuEnabled(bool yes)
{
    if (m_catUi->edtPOICatMemo->isReadOnly())
        return;
    if (m_mainDlg)
        m_mainDlg->enableCutCopySelectAll(true, yes);
}

// ---------------------------------------------------------------- help, share

void ZWAddressBookWidget::onHelp()
{
    WriteLog(1, "[ZWAddressBookWidget][onHelp]");
    runBox(tr("<p align=left><font size=4><br><br>Check boxes to select addresses you want synced to your "
              "device.<br><br>To sync, press the blue icon below your address list."),
           ZWMessageBox::HELP_TYPE);
}

void ZWAddressBookWidget::share(int sender)
{
    WriteLog(1, "[ZWAddressBookWidget][share]sender = %d", sender);
    const QModelIndex current = m_tree->currentItem();
    const bool category = sender != SWID_POI && current.isValid() && !current.parent().isValid()
                          && m_tree->itemType(current) == ZWTreeWidget::ET_CategoryItem;
    ZWSharePOIForm *form = nullptr;
    if (category) {
        form = new ZWSharePOIForm(this, 1);
        form->setShareContent(m_catUi->edtPOICatName->text(), m_catUi->edtPOICatNum->text(),
                              m_tree->getCategoryItemData(current, ZWTreeWidget::EPC_MemoRole).toString());
    } else {
        // The state is the one chosen in the list: the line edit beside it
        // only holds the caption "State" or "Province".
        form = new ZWSharePOIForm(this, ZWSharePOIForm::SharePOI);
        // The values as stored, not as the pane may show them shortened.
        form->setShareContent(poiValue("edtName"), poiValue("edtAddress1"),
                              poiValue("edtCity") + QLatin1Char(',') + m_poiUi->cbStateType->currentText()
                                  + QLatin1Char(' ') + poiValue("edtZipCode"));
    }
    if (m_shareRunner)
        m_shareRunner(*form);
    else
        form->exec();
    delete form;
}

// ---------------------------------------------------------------- scroll-bar corner

void ZWAddressBookWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The tree's layout puts the scroll bar back at the top: place it again
    // once the resize has been laid out.
    QCoreApplication::postEvent(this, new QShowEvent);
}

void ZWAddressBookWidget::showEvent(QShowEvent *event)
{
    QScrollBar *bar = m_tree->verticalScrollBar();
    if (QWidget *holder = bar->parentWidget()) {
        if (!m_moreHeader || m_moreHeader->parentWidget() != holder) {
            delete m_moreHeader;
            m_moreHeader = new QLabel(holder);
            m_moreHeader->setObjectName(QStringLiteral("moreHeader"));
            m_moreHeader->setFixedHeight(24);
        }
        m_moreHeader->setGeometry(0, 0, holder->width(), 24);
        m_moreHeader->setVisible(true);
    }
    QRect geometry = bar->geometry();
    geometry.setTop(m_tree->header()->height());
    bar->setGeometry(geometry);
    QWidget::showEvent(event);
}

// ---------------------------------------------------------------- language change

void ZWAddressBookWidget::retranslatePOIorCategory()
{
    const QModelIndex item = m_tree->currentItem();
    if (!item.isValid())
        return;
    if (m_tree->itemType(item) == ZWTreeWidget::ET_CategoryItem) {
        m_ui->stackedWidget->setCurrentWidget(m_catPane);
        m_catUi->edtPOICatNum->show();
        m_catUi->btnShare->hide();
        m_tree->setCurrentItem(item);
        refreshPOICategoryForm(item);
        return;
    }
    m_ui->stackedWidget->setCurrentWidget(editionPOIPane());
    m_poiUi->btnShare->hide();
    m_tree->setCurrentItem(item);
    refreshPOIForm(item);
}

void ZWAddressBookWidget::retranslatePOICategory()
{
    if (!m_categoryModel || m_categoryModel->rowCount() < 2)
        return;
    m_ui->stackedWidget->setCurrentWidget(m_catPane);
    if (QAbstractItemModel *model = m_tree->model())
        m_tree->setCurrentIndex(model->index(0, 0));
    if (const QModelIndex item = m_tree->currentItem(); item.isValid())
        refreshPOICategoryForm(item);
}

void ZWAddressBookWidget::fitCountryCaptions()
{
    // The forms give the caption 80 px, too few for "Country" at the style
    // sheet's font: the line edit scrolled it and cut its first letter.
    // The Brazil edition never shows that pane.
    if (isBrazil())
        return;
    for (QLineEdit *caption : {m_poiUi->edtCountry}) {
        caption->ensurePolished();
        const QMargins margins = caption->textMargins();
        // QLineEdit keeps 2 px of its own on either side of the text; the
        // style (the sheet's padding and border) adds its frame.
        QStyleOptionFrame option;
        option.initFrom(caption);
        const QSize text(caption->fontMetrics().horizontalAdvance(caption->text()) + margins.left() + margins.right() + 4 + 1,
                         caption->fontMetrics().height());
        const int need = caption->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, caption).width();
        caption->setMinimumWidth(need);
        caption->setMaximumWidth(qMax(need, 80));
    }
}

void ZWAddressBookWidget::retranslateUi()
{
    WriteLog(1, "[ZWAddressBookWidget][retranslateUi]");
    m_poiUi->retranslateUi(this);
    m_brazilUi->retranslateUi(this);
    // The forms put their captions back; the shown entry comes back below.
    for (QLineEdit *edit : poiTextFields())
        ZWCaptionField::captionShown(edit);
    m_ui->retranslateUi(this);
    m_catUi->retranslateUi(m_catPane);
    m_tree->retranslateUi();
    fitCountryCaptions();
    setupPOICategoryModel();
    setupCountryStateTypeModel();
    setupPOITypeModel();
    retranslatePOIorCategory();
    m_searchBox->retranslateHistoryItem();
    m_searchBox->setEditText(ZWTreeWidget::placeholderText());
}
