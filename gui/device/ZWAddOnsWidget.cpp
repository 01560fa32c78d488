// The "Additional Content" page: its content query, the detail pane, the
// delete, help, shop and update requests, the broadcasts and the tips.
#include "ZWAddOnsWidget.h"

#include "WriteLog.h"
#include "ZWAddOnsDel.h"
#include "ZWAddOnsModel.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDeviceResources.h"
#include "ZWMainDlgInterface.h"
#include "ZWMessageBox.h"
#include "ZWToolTip.h"
#include "zwUrlOpener.h"

#include "ui_addOnsForm.h"
#include "ui_addOnsRightForm.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

namespace {
// The values follow the order of the select list in refreshmaps, since the model is read by column
// number. A column added or moved there must be changed here too.
enum ContentColumn { IdCol = 0, NameCol = 1, VersionCol = 2, DetailCol = 3, SnCol = 4, ModelCol = 5 };

constexpr int kSwUpdate = 2;      // SW_UPDATE
constexpr int kSyncLeastWidth = 195; // the form's minimum for the check button
constexpr int kContentUpdate = 4; // CONTENT_UPDATE

// The width that shows a button's text whole in its style: the blanks
// around the text only pad the button's wish.
int textWidthOf(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text().trimmed();
    const QSize text(button->fontMetrics().horizontalAdvance(option.text), button->fontMetrics().height());
    // The style adds its own frame and margins to the bare text size, so the result is a button
    // width and not a text width.
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button).width();
}

// The maker's site named by the empty detail's sentence: the host setting
// that the program's web links use, with the same default.
QString siteAddress(ZWCtrlMgr *mgr)
{
    QSettings settings(mgr->appSettingsPath(), QSettings::IniFormat);
    const QString host = settings.value(QStringLiteral("WebLinks/SiteHost")).toString().trimmed();
    // A missing setting and one holding only blanks both end up with the default, because the
    // value is trimmed before the test.
    return host.isEmpty() ? QStringLiteral("www.zephrane.com") : host;
}
} // namespace

ZWAddOnsWidget::ZWAddOnsWidget(const QString &user, const ZWUserProfile::DEVINFO &dev, QWidget *parent,
                               ZWMainDlgInterface *mainDlg)
    : QWidget(parent)
    , m_pMainDlg(mainDlg)
    , m_sUser(user)
    , m_devInfo(dev)
{
    WriteLog(1, "[ZWAddOnsWidget][ZWAddOnsWidget]%d", int(reinterpret_cast<quintptr>(this)));
    setObjectName(QStringLiteral("addonWidget"));
    initDeviceResources();
    m_desktopOpener = std::make_unique<zwDesktopUrlOpener>();
    // m_pOpener is the pointer onShop uses. It starts at the page's own opener and can be switched
    // by setUrlOpener.
    m_pOpener = m_desktopOpener.get();

    m_pUi = new Ui::addOnsForm;
    m_pUi->setupUi(this);
    fitSyncButton();
    m_pCtrlMgr = ZWCtrlMgr::getInstance();

    // Made without a parent; addWidget below hands it to the stacked widget. The destructor still
    // deletes it by hand, before the form that holds the stack's pointer.
    m_pRightWidget = new QWidget;
    m_pRightUi = new Ui::addOnsRightForm;
    m_pRightUi->setupUi(m_pRightWidget);
    m_pUi->stackedWidget->addWidget(m_pRightWidget);
    m_pUi->stackedWidget->setCurrentIndex(0);

    m_pRightUi->label->setStyleSheet(QStringLiteral("QLabel {background-image: url(:/Resources/new_footer.png);}"));
    // Equal numbers ask for equal halves: the splitter scales the sizes to the width it really
    // has, so 1240 is a proportion and not a pixel width.
    m_pUi->splitter->setSizes({1240, 1240});
    m_pUi->splitter->setHandleWidth(20);
    m_pMapsView = m_pUi->mapsView;
    m_pMapView = m_pRightUi->mapView;
    m_pUi->frame_2->setStyleSheet(QStringLiteral(
        "QFrame#frame_2 {background-color:white;border:1px solid gray;background-color:rgb(138,138,138);}"));
    m_pRightUi->versionLabel->setFont(QFont(QStringLiteral("Arial"), 10));
    // Both update buttons stay off until BroadcastUpdate reports an update for this page's device.
    m_pUi->btnMap->setEnabled(false);
    m_pUi->btnSoftware->setEnabled(false);
    // Content names and versions come from web replies: shown as typed.
    m_pRightUi->nameLabel->setTextFormat(Qt::PlainText);
    m_pRightUi->versionLabel->setTextFormat(Qt::PlainText);
    m_pRightUi->nameLabel->setText(tr("Select Content for More Information"));

    // Needs both forms, the two view pointers and the control manager, all set above. It runs the
    // first query and fills the detail pane, so it must not move up.
    create();

    // The page listens to its own signals to pass requests on to the main dialog. The pointer is
    // tested at each request, so a page made without a main dialog emits the signal and calls
    // nothing.
    connect(this, &ZWAddOnsWidget::CheckforUpdate, this, [this](ZWUserProfile::DEVINFO devinfo) {
        if (m_pMainDlg)
            m_pMainDlg->slotsManualCheckCurUpdate(devinfo);
    });
    connect(this, &ZWAddOnsWidget::RefreshPurchaseData, this, [this](ZWUserProfile::DEVINFO devinfo) {
        if (m_pMainDlg)
            m_pMainDlg->slotsManualRefreshPurchase(devinfo);
    });
    connect(m_pCtrlMgr, &ZWCtrlMgr::BroardcastDevChange, this, &ZWAddOnsWidget::BroardcastDevChange);
    connect(m_pCtrlMgr, &ZWCtrlMgr::BroadcastUpdate, this, &ZWAddOnsWidget::BroadcastUpdate);

    m_pRightUi->detailLabel->setFixedHeight(24);
    m_pRightUi->frame->setFixedHeight(24);
    m_pRightUi->label->setFixedHeight(26);
    m_pRightUi->detailEdit->setFixedHeight(300);
}

// The order matters: first every path by which a signal or event could reach the page is cut, then
// the views let go of delegate and models, then those are deleted, and the forms go last because
// the steps before still read the widgets through them.
ZWAddOnsWidget::~ZWAddOnsWidget()
{
    WriteLog(1, "[ZWAddOnsWidget][~ZWAddOnsWidget]");
    disconnect(m_pCtrlMgr, nullptr, this, nullptr);
    // Cuts the connections the page has with itself, among them the two that forward requests to
    // the main dialog.
    disconnect(this, nullptr, this, nullptr);
    if (QItemSelectionModel *selection = m_pMapsView->selectionModel())
        disconnect(selection, nullptr, this, nullptr);
    for (QPushButton *button : {m_pUi->btnSync, m_pUi->btnHelp, m_pUi->btnDelete0, m_pUi->btnShop,
                                m_pUi->btnSoftware, m_pUi->btnMap, m_pUi->btnRefresh}) {
        disconnect(button, nullptr, this, nullptr);
        button->removeEventFilter(this);
    }
    // The views go with the page; they must not paint through what is freed here.
    m_pMapsView->setItemDelegate(nullptr);
    m_pMapsView->setModel(nullptr);
    m_pMapView->setModel(nullptr);
    // Delegate and models also have Qt parents. Deleting a child takes it out of its parent's
    // list, so the parent does not delete it a second time.
    delete m_pDelegate;
    delete m_pContentModel;
    delete m_pDetailModel;
    // This takes the detail view with it, which is why that view's model was cleared above. The
    // two form objects only hold pointers; the widgets of the main form are children of the page
    // and go with the base destructor.
    delete m_pRightWidget;
    delete m_pRightUi;
    delete m_pUi;
}

void ZWAddOnsWidget::setUrlOpener(zwUrlOpener *opener)
{
    // Null brings back the page's own opener. A passed opener is not deleted by the page, so it
    // has to live as long as the page may use it.
    m_pOpener = opener ? opener : m_desktopOpener.get();
}

void ZWAddOnsWidget::setMessageBoxRunner(MessageBoxRunner runner)
{
    m_boxRunner = std::move(runner);
}

int ZWAddOnsWidget::runBox(const QString &richText, int type)
{
    // A runner set from outside replaces the real box, and its return value counts as the user's
    // answer: for the delete question it must return 1 to confirm.
    if (m_boxRunner)
        return m_boxRunner(parentWidget(), richText, type);
    ZWMessageBox box(parentWidget(), richText, type);
    return box.exec();
}

// Builds the lists in a fixed order: database, models, first query, views, delegate, signals,
// first selection. Each step uses what the one before it left.
void ZWAddOnsWidget::create()
{
    WriteLog(1, "[ZWAddOnsWidget][create]");
    // A database that cannot be opened leaves the lists empty; nothing to report.
    ZWDBProxy::openDatabase(m_pCtrlMgr->appDir() + QStringLiteral("/data/device.db"), &m_db,
                            QStringLiteral("device"));

    m_pContentModel = new ZWAddOnsModel(this);
    m_pDetailModel = new ZWAddOnsModel(this);
    // Runs before the views are set up, because initContentView hides and stretches columns that
    // exist only once the query has run.
    refreshmaps();
    // Setting a model gives the view a new selection model, and initSignalsAndSlots connects to
    // that one. Later refreshes put a new query into the same model, so the connection lasts;
    // setting another model would lose it.
    m_pMapsView->setModel(m_pContentModel);
    m_pMapView->setModel(m_pDetailModel);

    m_pDelegate = new ZWAddOnsDel(m_pMapsView, NameCol);
    m_pMapsView->setItemDelegate(m_pDelegate);

    initContentView();
    initDetailView();
    initSignalsAndSlots();

    m_pMapsView->setCurrentIndex(m_pContentModel->index(0, 0));
    // An empty list has no row to select and so sends no selection change. This call puts the
    // prompt into the detail pane in that case.
    onAddOnsChanged(QItemSelection(), QItemSelection());
}

void ZWAddOnsWidget::initContentView()
{
    QScrollBar *bar = m_pMapsView->verticalScrollBar();
    bar->setObjectName(QStringLiteral("ZWScrollBar"));
    if (QWidget *container = bar->parentWidget())
        container->setObjectName(QStringLiteral("ScrollParent"));

    // Hidden only from sight: onAddOnsChanged, showDetailInfo and onDelete still read id, version
    // and detail from these columns through the model.
    for (int column : {IdCol, VersionCol, DetailCol, SnCol, ModelCol})
        m_pMapsView->setColumnHidden(column, true);
    // A device database that cannot be read leaves the model without columns.
    if (m_pMapsView->horizontalHeader()->count() > NameCol)
        m_pMapsView->horizontalHeader()->setSectionResizeMode(NameCol, QHeaderView::Stretch);

    m_pMapsView->setSortingEnabled(false);
    m_pMapsView->horizontalHeader()->setHighlightSections(false);
    m_pMapsView->horizontalHeader()->setObjectName(QStringLiteral("headerView"));
    m_pMapsView->verticalHeader()->hide();
    m_pMapsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pMapsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pMapsView->setAutoFillBackground(true);
    m_pMapsView->setAlternatingRowColors(false);
    m_pMapsView->setFocusPolicy(Qt::NoFocus);
    m_pMapsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pMapsView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Leaves 180 pixels for rows below the header, whatever height the header has in the current
    // style.
    m_pMapsView->setFixedHeight(m_pMapsView->horizontalHeader()->height() + 180);
}

// Called once while the page is built and again by showContentName after each new query. Every
// setting is absolute, so repeating it changes nothing; anything that adds up, such as a connect,
// does not belong here.
void ZWAddOnsWidget::initDetailView()
{
    QScrollBar *bar = m_pMapView->verticalScrollBar();
    bar->setObjectName(QStringLiteral("ZWScrollBar"));
    if (QWidget *container = bar->parentWidget())
        container->setObjectName(QStringLiteral("ScrollParent"));

    m_pMapView->setFixedHeight(30);
    m_pMapView->setColumnWidth(0, 600);
    m_pMapView->horizontalHeader()->hide();
    m_pMapView->verticalHeader()->hide();
    m_pMapView->setAutoFillBackground(true);
    m_pMapView->setAlternatingRowColors(false);
    m_pMapView->setFocusPolicy(Qt::NoFocus);
    m_pMapView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pMapView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pMapView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pMapView->setFrameShape(QFrame::NoFrame);
    m_pMapView->horizontalHeader()->setFrameShape(QFrame::NoFrame);
}

// To be called once per page: the connections are not unique, so a second call would make every
// click act twice.
void ZWAddOnsWidget::initSignalsAndSlots()
{
    WriteLog(1, "[ZWAddOnsWidget][initSignalsAndSlots]");
    connect(m_pMapsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZWAddOnsWidget::onAddOnsChanged);
    // The check, software and map buttons share one slot, so all three send the same request for
    // this device.
    connect(m_pUi->btnSync, &QPushButton::clicked, this, &ZWAddOnsWidget::onCheckUpdate);
    connect(m_pUi->btnHelp, &QPushButton::clicked, this, &ZWAddOnsWidget::onHelp);
    connect(m_pUi->btnDelete0, &QPushButton::clicked, this, &ZWAddOnsWidget::onDelete);
    connect(m_pUi->btnShop, &QPushButton::clicked, this, &ZWAddOnsWidget::onShop);
    connect(m_pUi->btnSoftware, &QPushButton::clicked, this, &ZWAddOnsWidget::onCheckUpdate);
    connect(m_pUi->btnMap, &QPushButton::clicked, this, &ZWAddOnsWidget::onCheckUpdate);
    connect(m_pUi->btnRefresh, &QPushButton::clicked, this, &ZWAddOnsWidget::onRefreshPurchaseData);
    for (QPushButton *button :
         {m_pUi->btnSync, m_pUi->btnDelete0, m_pUi->btnSoftware, m_pUi->btnMap, m_pUi->btnRefresh}) {
        // Without tracking, a widget gets mouse moves only while a button is held down, and
        // eventFilter would show no tip on hovering.
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
}

// Runs the content query afresh into the same model. The join lists only content whose serial
// number also has a row in PNDs, and the filter keeps this account on this device. The model is
// reset, so callers choose the current row again if they need one.
void ZWAddOnsWidget::refreshmaps()
{
    WriteLog(1, "[ZWAddOnsWidget][refreshmaps]");
    QSqlQuery query(m_db);
    // A statement the database refuses is the fault to tell: running it
    // anyway only adds "Parameter count mismatch".
    QSqlError error;
    if (!query.prepare(QStringLiteral("select a.id, a.name, a.version, a.detail, a.sn, b.model "
                                      "from Unlocks a join PNDs b on a.sn = b.sn "
                                      "where a.account = :account and a.sn = :sn order by a.id asc"))) {
        error = query.lastError();
    } else {
        query.bindValue(QStringLiteral(":account"), m_sUser);
        query.bindValue(QStringLiteral(":sn"), m_devInfo.sSn);
        query.exec();
        // The model takes the query already executed and does not run it itself. A failed run
        // leaves the query inactive, and its error is then read from the model.
        m_pContentModel->setQuery(std::move(query));
        error = m_pContentModel->lastError();
    }
    if (error.isValid() && !m_bReportedDamage) {
        // Once per page: the lists stay empty and the program goes on. The
        // box waits for the event loop, so a page being built is complete.
        m_bReportedDamage = true;
        WriteLog(1, "[ZWAddOnsWidget][refreshmaps]device.db unreadable: %s", error.text().toUtf8().constData());
        const QString text = tr("The local database %1 cannot be read (%2). The purchased content is not shown.")
                                 .arg(m_db.databaseName().toHtmlEscaped(), error.text().toHtmlEscaped());
        // The page is the timer's context, so the box is dropped if the page is deleted first. The
        // text is captured by value because this call has returned by then. Path and error text
        // were escaped, as the box shows rich text.
        QTimer::singleShot(0, this, [this, text] {
            runBox(QStringLiteral("<p align=center><font size=4><br>%1").arg(text), ZWMessageBox::SHORT_NOTICE_TYPE);
        });
    }
}

void ZWAddOnsWidget::showContentName(int id)
{
    QSqlQuery query(m_db);
    if (id < 0) {
        // A valid query that finds no row: the detail view is emptied but keeps its name column.
        query.prepare(QStringLiteral("select name from Unlocks where 1 = 0"));
    } else {
        query.prepare(QStringLiteral("select name from Unlocks where id = :id"));
        query.bindValue(QStringLiteral(":id"), id);
    }
    query.exec();
    m_pDetailModel->setQuery(std::move(query));
    initDetailView();
}

// The passed selections are ignored and the view's current index decides. That lets create and
// onDelete call this directly with empty selections to bring the pane in line with the list.
void ZWAddOnsWidget::onAddOnsChanged(const QItemSelection &, const QItemSelection &)
{
    WriteLog(1, "[ZWAddOnsWidget][onAddOnsChanged]");
    const QModelIndex current = m_pMapsView->currentIndex();
    if (current.isValid()) {
        const int row = current.row();
        const QString name = m_pContentModel->index(row, NameCol).data().toString();
        const QString version = m_pContentModel->index(row, VersionCol).data().toString();
        const int id = m_pContentModel->index(row, IdCol).data().toInt();
        // Name, version and id are copied out of the content model before anything changes;
        // showContentName then reads the name again from the database by id for the small detail
        // view.
        showContentName(id);
        m_pRightUi->nameLabel->setText(name);
        m_pRightUi->versionLabel->setText(version);
        showDetailInfo();
    } else {
        showContentName(-1);
        m_pRightUi->nameLabel->setText(tr("Select Content for More Information"));
        m_pRightUi->versionLabel->setText(QString());
        m_pRightUi->detailEdit->setPlainText(QString());
    }
}

void ZWAddOnsWidget::showDetailInfo()
{
    const QModelIndex current = m_pMapsView->currentIndex();
    if (!current.isValid())
        return;
    QString detail = m_pContentModel->index(current.row(), DetailCol).data().toString();
    // Only the part after the first marker counts. "abc expires:31.12.2030" splits into "abc " and
    // "31.12.2030", and the pane shows the second after "This content ends on". The marker is
    // matched with its exact case.
    const QStringList parts = detail.split(QStringLiteral("expires:"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() >= 2)
        detail = parts.at(1);
    // True for a blank detail column and also when nothing follows the marker; both show the web
    // site sentence instead of an end date.
    if (detail.isEmpty())
        detail = tr("For more details on maps, please visit %1").arg(siteAddress(m_pCtrlMgr));
    else
        detail = QStringLiteral("%1 %2").arg(tr("This content ends on"), detail);
    // The detail comes from a web reply: plain text, never markup.
    m_pRightUi->detailEdit->setPlainText(detail);
}

// Has to run after each change of the button's text. A text needing 230 pixels sets the minimum to
// 230, one needing 120 leaves it at 195.
void ZWAddOnsWidget::fitSyncButton()
{
    // "Rechercher des mises à jour" needs more than the form's 195 pixels:
    // the row then asks the page for room instead of cutting the text.
    m_pUi->btnSync->setMinimumWidth(qMax(kSyncLeastWidth, textWidthOf(m_pUi->btnSync)));
}

void ZWAddOnsWidget::retranslate()
{
    // This replaces the button texts, so the sync button is measured again right after it.
    m_pUi->retranslateUi(this);
    fitSyncButton();
    m_pRightUi->nameLabel->setText(QCoreApplication::translate("addOnsRightForm", "Select Content for More Information"));
    m_pRightUi->versionLabel->setText(QString());
    m_pRightUi->detailLabel->setText(QCoreApplication::translate("addOnsRightForm", "  Details"));
    m_pRightUi->label->setText(QString());
    // The detail sentence is translated when it is put together, so it is built again here. With
    // no current row the call returns and leaves the pane's text alone.
    showDetailInfo();
}

void ZWAddOnsWidget::onDelete()
{
    WriteLog(1, "[ZWAddOnsWidget][onDelete]");
    // An invalid current index has row -1, which the test below takes as nothing selected.
    const int row = m_pMapsView->currentIndex().row();
    WriteLog(1, "[ZWAddOnsWidget][onDelete]selected item = %d", row);
    if (row < 0) {
        runBox(QStringLiteral("<p align=center><font size=4><br><br><br>%1")
                   .arg(tr("No content was selected to delete.")),
               ZWMessageBox::SHORT_NOTICE_TYPE);
        return;
    }
    if (runBox(QStringLiteral("<p align=center><font size=4><br>%1").arg(tr("Delete content local copy?")),
               ZWMessageBox::CONFIRM_TYPE)
        != 1)
        return;

    // Read before the refresh, which resets the model and can put other content into this row.
    const int id = m_pContentModel->index(row, IdCol).data().toInt();
    {
        // The block ends the proxy's life before refreshmaps reads the table again.
        ZWDBProxy proxy(QStringLiteral("device"));
        proxy.DeleteRecord(QStringLiteral("Unlocks"), {QStringLiteral("id")}, {id});
    }
    refreshmaps();
    // After a delete the first remaining row becomes current, not the neighbour of the deleted
    // one.
    if (m_pContentModel->rowCount() > 0)
        m_pMapsView->setCurrentIndex(m_pContentModel->index(0, 0));
    else
        onAddOnsChanged(QItemSelection(), QItemSelection()); // the deleted row must not stay on show
}

void ZWAddOnsWidget::onHelp()
{
    WriteLog(1, "[ZWAddOnsWidget][onHelp]");
    runBox(QStringLiteral("<p align=left><font size=4><br><br>%1 %2")
               .arg(tr("After purchasing press \"Check for Updates\" button to see your new content."),
                    tr("Learn about new content under details.")),
           ZWMessageBox::HELP_TYPE);
}

void ZWAddOnsWidget::onShop()
{
    // Without a main dialog the address is empty. Whatever the opener turns down is only logged;
    // the user gets no box.
    const QString address = m_pMainDlg ? m_pMainDlg->webLink(QStringLiteral("Shop")) : QString();
    // The link may come from a setting: a web page only, never a local file or folder.
    if (!m_pOpener->openWebPage(address))
        WriteLog(1, "[ZWAddOnsWidget][onShop]not opened: %s", address.toUtf8().constData());
}

void ZWAddOnsWidget::onCheckUpdate()
{
    // The account named "default" only adds a line to the log; the request is sent for it as well.
    if (m_sUser == QLatin1String("default"))
        WriteLog(1, "[ZWAddOnsWidget][onCheckUpdate]no login account");
    emit CheckforUpdate(m_devInfo);
}

void ZWAddOnsWidget::onRefreshPurchaseData()
{
    emit RefreshPurchaseData(m_devInfo);
}

void ZWAddOnsWidget::BroadcastUpdate(int nStyle, QString sSn)
{
    // The manager's broadcast reaches every connected page, so updates for other serial numbers
    // are dropped here.
    if (sSn != m_devInfo.sSn)
        return;
    // nStyle is a set of bits: 2 turns on the software button, 4 the map button, 6 both, and 0
    // turns both off again.
    m_bSwUpdate = (nStyle & kSwUpdate) != 0;
    m_bMapUpdate = (nStyle & kContentUpdate) != 0;
    // Only a named account with a serial number has its list read again; the two buttons follow
    // the broadcast in every case.
    if (!m_sUser.isEmpty() && m_sUser != QLatin1String("default") && !m_devInfo.sSn.isEmpty())
        refreshmaps();
    m_pUi->btnSoftware->setEnabled(m_bSwUpdate);
    m_pUi->btnMap->setEnabled(m_bMapUpdate);
}

// Arrivals and departures of every device are logged, but only the page's own device is looked up.
// Any other style ends the call before that.
void ZWAddOnsWidget::BroardcastDevChange(int nStyle, QString sSn)
{
    if (nStyle == DEV_IN)
        WriteLog(1, "[ZWAddOnsWidget][BroardcastDevChange]the %s receive DEV_IN singal", sSn.toUtf8().constData());
    else if (nStyle == DEV_OFF)
        WriteLog(1, "[ZWAddOnsWidget][BroardcastDevChange]the %s receive DEV_OFF singal", sSn.toUtf8().constData());
    else
        return;
    if (sSn != m_devInfo.sSn)
        return;
    ZWUserProfile *profile = m_pCtrlMgr->GetUserProfile(m_sUser);
    if (!profile)
        return;
    // The const view keeps the loop from detaching, and so copying, a shared Qt container.
    for (const ZWUserProfile::DEVINFO &dev : std::as_const(profile->vDevices)) {
        if (dev.sSn == sSn) {
            // Takes the fresh record, so later update and refresh requests carry the device's
            // present data. If the profile has no such device, the old record stays.
            m_devInfo = dev;
            return;
        }
    }
}

bool ZWAddOnsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        QString text;
        int width = 0;
        if (watched == m_pUi->btnSoftware) {
            text = m_bSwUpdate ? tr("Software update available") : tr("No update available");
        } else if (watched == m_pUi->btnMap) {
            text = m_bMapUpdate ? tr("Map update available") : tr("No update available");
        } else if (watched == m_pUi->btnSync) {
            text = tr("For all devices");
        } else if (watched == m_pUi->btnDelete0) {
            text = tr("Delete");
            width = 14;
        } else if (watched == m_pUi->btnRefresh) {
            text = tr("Refresh");
            width = 14;
        }
        // The text is set only for the five buttons compared above and only on a mouse move, which
        // is what makes both casts below valid. Any other object leaves it empty and gets no tip.
        if (!text.isEmpty()) {
            auto *button = static_cast<QWidget *>(watched);
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            ZWToolTip::showText(button, this, pos, text, width);
        }
    }
    // The move is passed on even after a tip was shown, so the button still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void ZWAddOnsWidget::placeScrollBar()
{
    QScrollBar *bar = m_pMapsView->verticalScrollBar();
    QRect geometry = bar->geometry();
    // setTop moves only the upper edge and keeps the bottom, so the bar gets shorter instead of
    // sliding down. With a 24 pixel header, a bar from 0 to 203 then runs from 24 to 203.
    geometry.setTop(m_pMapsView->horizontalHeader()->height());
    bar->setGeometry(geometry);
}

void ZWAddOnsWidget::showEvent(QShowEvent *event)
{
    WriteLog(1, "[ZWAddOnsWidget][showEvent]");
    placeScrollBar();
    QWidget::showEvent(event);
}

void ZWAddOnsWidget::resizeEvent(QResizeEvent *event)
{
    WriteLog(1, "[ZWAddOnsWidget][resizeEvent]");
    // The view's layout puts the bar back to full height when sizes change, so it is placed again
    // here as well as in showEvent.
    placeScrollBar();
    if (QWidget *container = m_pMapsView->verticalScrollBar()->parentWidget()) {
        // Made at the first resize and reused afterwards. The scroll bar's container is its parent
        // and deletes it, so the destructor has nothing to do for it.
        if (!m_pMoreHeader) {
            m_pMoreHeader = new QLabel(container);
            m_pMoreHeader->setObjectName(QStringLiteral("moreHeader"));
        }
        m_pMoreHeader->setGeometry(0, 0, container->width(), 24);
        // A child added to a parent already on screen stays hidden until it is shown explicitly.
        m_pMoreHeader->setVisible(true);
    }
    QWidget::resizeEvent(event);
}
