// The update list: building the grouped tree from the device records and
// the flags, the ticks, and turning the ticked rows into update jobs.
#include "ZWUpdateDlg.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogBoxRunner.h"
#include "ZWDialogsResources.h"
#include "ZWStyleItemDel.h"
#include "ZWTitleBar.h"
#include "ZWUpdatingDlg.h"
#include "ui_updateDialog.h"

#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {
// The bytes are a temporary at the call sites: constData() stays valid until the end of that
// WriteLog statement, so do not keep the pointer.
QByteArray logText(const QString &text)
{
    return text.toUtf8();
}

// The flags a list is built from: the kinds it has groups for.
constexpr int kListedKinds = ZWCtrlMgr::ZW_UPDATE | ZWCtrlMgr::SW_UPDATE | ZWCtrlMgr::CONTENT_UPDATE
                             | ZWCtrlMgr::PHANTOM_ALERT_CONTENT;
// Must match the number of names put in m_lstGroupNames, which ShowUpdate indexes by group.
constexpr int kGroupCount = 4;
// Column 0 holds the tick, 1 the name, 2 the cost, 3 and 4 the current and latest version, 5 the
// size. onUpdate reads 1, 2 and 4 back as text, so moving a column means changing both methods.
constexpr int kVisibleColumns = 6;
constexpr int kNoButtons = 4096;
const int kColumnWidths[kVisibleColumns] = {30, 400, 85, 130, 130, 140};

Qt::CheckState tickFor(bool connected)
{
    return connected ? Qt::Checked : Qt::Unchecked;
}

// Both values go in through one arg() call, so a "%2" inside a description coming from a device
// record is not taken for a placeholder. "Map" and "X5 " give "Map (X5)".
QString deviceText(const QString &what, const QString &model)
{
    // A model read from a unit without a model number ends in a blank.
    return QStringLiteral("%1 (%2)").arg(what, model.trimmed());
}
} // namespace

// Sets up form, title bar and header first, then the connections, then the rows. ShowUpdate needs
// the group names and column titles filled in before it runs, and its tick changes must already
// reach slotsItemChange to set the Update button.
ZWUpdateDlg::ZWUpdateDlg(QString sUser, QVector<ZWUserProfile::DEVINFO> vDevices, int nFlags, QWidget *parent)
    : ZWDialogBase(parent), m_pUi(new Ui::updateDialog)
{
    // Comes before setupUi and the pixmaps below: a ":/Resources" path that is not registered
    // loads as an empty picture without an error.
    initDialogsResources();
    m_pCtrlMgr = ZWCtrlMgr::getInstance();
    setAttribute(Qt::WA_QuitOnClose, false);
    m_nFrameStyle = SmallFrame;
    setFixedSize(970, 480);
    setModal(true);
    m_pUi->setupUi(this);

    m_pTitleBar = new ZWTitleBar(this, tr("Updates Available"), kNoButtons);
    m_pTitleBar->setFixedHeight(42);
    m_pUi->titleLayout->addWidget(m_pTitleBar);

    QTreeWidget *tree = m_pUi->treeWidget;
    QHeaderView *header = tree->header();
    for (int column = 0; column < kVisibleColumns; ++column)
        header->resizeSection(column, kColumnWidths[column]);
    header->setStyleSheet(QStringLiteral("QHeaderView::section {border-image:url(:/Resources/header.png);color:white;"
                                         "padding-left:3px; font: Arial; font-size : 17px;}"));
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    // Selectors of the program's style sheet.
    tree->verticalScrollBar()->parentWidget()->setObjectName(QStringLiteral("ScrollParent"));
    tree->verticalScrollBar()->setObjectName(QStringLiteral("ZWScrollBar"));
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setStyleSheet(
        QStringLiteral("QTreeWidget::item:selected {border-image:url(:/Resources/strips_selected2.png);color:black}"));

    // The order is the group index in ShowUpdate: 0 the program, 1 device software, 2 maps and
    // alert content, 3 a heading without rows.
    m_lstGroupNames << tr("Stashwell Update") << tr("Software Update") << tr("Map Update") << tr("Description");
    m_sCurVer = tr("Current Ver.");
    m_sLatestVer = tr("Latest Ver.");
    m_sCost = tr("Cost");
    m_sFileSize = tr("File Size");

    // Starts disabled; the first row ticked in ShowUpdate turns it on through itemChanged. A list
    // of installed versions has no ticks, so there it stays off.
    m_pUi->btnUpdate->setEnabled(false);
    connect(m_pUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pUi->btnUpdate, &QPushButton::clicked, this, &ZWUpdateDlg::onUpdate);
    connect(tree, &QTreeWidget::itemChanged, this, &ZWUpdateDlg::slotsItemChange);
    WriteLog(1, "[ZWUpdateDlg][ZWUpdateDlg]connect BroardcastDevChange");
    // Lets a unit plugged in while the list is open tick its own rows. Qt drops the connection
    // when the dialog is destroyed.
    connect(m_pCtrlMgr, &ZWCtrlMgr::BroardcastDevChange, this, &ZWUpdateDlg::BroardcastDevChange);

    // Built with the tick connection in place, so Update follows the ticks.
    ShowUpdate(sUser, vDevices, nFlags);

    // setItemDelegate does not take ownership; the tree as parent is what deletes the delegate.
    tree->setItemDelegate(new ZWStyleItemDel(tree));
    tree->setObjectName(QString());
}

ZWUpdateDlg::~ZWUpdateDlg()
{
    WriteLog(1, "[ZWUpdateDlg()][~ZWUpdateDlg()]entry");
    // A child deleted by hand leaves its parent's child list, so the base destructor does not
    // delete it a second time.
    delete m_pTitleBar;
    m_pTitleBar = nullptr;
    // Frees the struct of pointers; the widgets it points to are children of the dialog and go
    // later, with the base destructor. Nothing may use m_pUi after this.
    delete m_pUi;
    WriteLog(1, "[ZWUpdateDlg()][~ZWUpdateDlg()]  end");
}

// Creates the row already inside the tree, appended at the end, so the order of calls is the order
// shown and later setters raise itemChanged. A null parent gives a top-level row; the program's
// group needs that, since its heading is the header item, which holds no visible children.
QTreeWidgetItem *ZWUpdateDlg::updateRow(QTreeWidgetItem *parent, Qt::ItemFlags flags)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pUi->treeWidget);
    item->setFlags(flags);
    item->setSizeHint(0, QSize(-1, 28));
    return item;
}

// Narrows the flags, then builds four groups, each followed by a spacer. An update row carries its
// device serial, its kind and its key in the columns onUpdate reads back, so a new sort of row
// needs those three and a matching case there. When no listed kind remains, the same groups show
// installed versions without ticks.
void ZWUpdateDlg::ShowUpdate(const QString &sUser, const QVector<ZWUserProfile::DEVINFO> &vDevices, int nFlags)
{
    Q_UNUSED(sUser) // the records are the user's already
    WriteLog(1, "[ZWUpdateDlg()][ShowUpdate()]entry");
    QTreeWidget *tree = m_pUi->treeWidget;
    tree->clear();
    const QIcon arrow(QPixmap(QStringLiteral(":/Resources/arrow_down.png")));
    const QBrush headerBrush(QPixmap(QStringLiteral(":/Resources/header.png")));
    const QLocale language = m_pCtrlMgr->languageLocale();

    int flags = nFlags;
    // An exact comparison, not a bit test: when another kind is flagged too, the alert bit stays
    // as it came and the device loop is skipped.
    if (flags == ZWCtrlMgr::PHANTOM_ALERT_CONTENT) {
        // Alert content alone is listed only when some device must buy it
        // before the first one that gets it free (shown on the content page).
        for (const ZWUserProfile::DEVINFO &dev : vDevices) {
            // Order decides. A buyer followed by a unit without a link stops here with the bit
            // still set; the other way round the bit is cleared first, and this break does not set
            // it again.
            if (!dev.sPhantomRedirect.isEmpty() && !dev.bPhantomFree) {
                WriteLog(1, "[ZWUpdateDlg][ShowUpdate]PHANTOM_ALERT_CONTENT buy mode among the devcies");
                break;
            }
            if (dev.sPhantomRedirect.isEmpty()) {
                flags &= ~ZWCtrlMgr::PHANTOM_ALERT_CONTENT;
                WriteLog(1, "[ZWUpdateDlg][ShowUpdate]PHANTOM_ALERT_CONTENT free mode and just the PhantomAlert "
                            "avaliable on addliction contnent UI.");
            }
        }
    }
    // Bits without a group are dropped before the test for "no update"; otherwise a foreign bit
    // alone would leave a list with neither updates nor installed versions.
    flags &= kListedKinds;
    const bool noUpdate = flags == 0;
    // Read from a throwaway item to get Qt's default flags, which include selectable and
    // user-checkable; rows below take them whole or remove a bit.
    const Qt::ItemFlags defaults = QTreeWidgetItem().flags();
    const QString version = m_pCtrlMgr->GetVersion();

    for (int group = 0; group < kGroupCount; ++group) {
        QTreeWidgetItem *head = group == 0 ? tree->headerItem() : new QTreeWidgetItem(tree);
        if (group == 0)
            head->setText(0, QString());
        head->setSizeHint(0, QSize(-1, 24));
        head->setText(1, m_lstGroupNames.at(group));
        // Enabled alone: a heading can be neither selected nor ticked.
        head->setFlags(Qt::ItemIsEnabled);
        for (int column = 0; column < kVisibleColumns; ++column) {
            head->setBackground(column, headerBrush);
            head->setForeground(column, QBrush(QColor(255, 255, 255)));
        }
        if (group < 3) {
            head->setIcon(0, arrow);
            head->setText(2, m_sCost);
            head->setText(3, m_sCurVer);
            head->setText(4, m_sLatestVer);
            head->setText(5, m_sFileSize);
        }

        if (group == 0) {
            if (flags & ZWCtrlMgr::ZW_UPDATE) {
                const SELFUPDATEINFO self = m_pCtrlMgr->GetSelfUpdateInfo();
                // Without the user-checkable flag the tick set below cannot be removed, so a
                // pending program update is part of every Update click and keeps the button
                // enabled.
                QTreeWidgetItem *row = updateRow(nullptr, Qt::ItemIsEnabled);
                row->setCheckState(0, Qt::Checked);
                row->setText(1, self.sDes);
                row->setText(2, tr("Free"));
                row->setText(3, version);
                row->setText(4, self.sNewVersion);
                row->setText(5, formatFileSize(self.nSize, language));
                row->setText(SerialColumn, QString());
                // The kind sits under UserRole as an int for onUpdate's switch. A row that never
                // sets it reads back as 0.
                row->setData(KindColumn, Qt::UserRole, int(ZWCtrlMgr::ZW_UPDATE));
                row->setText(KeyColumn, self.sKey);
                setRowBackground(kVisibleColumns, row);
                WriteLog(1, "[ZWUpdateDlg][ShowUpdate]Desc = %s", logText(self.sDes).constData());
            } else if (noUpdate) {
                QTreeWidgetItem *row = updateRow(nullptr, defaults);
                row->setText(1, tr("Stashwell"));
                row->setText(3, version);
                row->setText(4, version);
                setRowBackground(kVisibleColumns, row);
            }
        } else if (group == 1) {
            for (const ZWUserProfile::DEVINFO &dev : vDevices) {
                const QString model = removeBrandName(dev.sModel);
                const QString name = deviceText(tr("Software"), model);
                // The flag is the OR over all devices, so the key tells whether this one is
                // concerned. A device without a key gets no row while some other update is listed.
                if ((flags & ZWCtrlMgr::SW_UPDATE) && !dev.sSwKey.isEmpty()) {
                    // The software follows the unit's connection, not the user.
                    QTreeWidgetItem *row = updateRow(head, defaults & ~Qt::ItemIsUserCheckable);
                    // Sets the starting state; a unit connected later is ticked by
                    // BroardcastDevChange.
                    row->setCheckState(0, tickFor(dev.bConnected));
                    row->setText(1, name);
                    row->setText(2, tr("Free"));
                    row->setText(3, dev.sSwVersion);
                    row->setText(4, dev.sSwNewVersion);
                    row->setText(5, formatFileSize(dev.nSwSize, language));
                    row->setText(SerialColumn, dev.sSn);
                    row->setData(KindColumn, Qt::UserRole, int(ZWCtrlMgr::SW_UPDATE));
                    row->setText(KeyColumn, dev.sSwKey);
                    setRowBackground(kVisibleColumns, row);
                    WriteLog(1, "[ZWUpdateDlg][ShowUpdate]Software = %s", logText(model).constData());
                } else if (noUpdate) {
                    // These rows carry no serial, so a device plugged in later finds none to tick
                    // and the Update button stays off.
                    QTreeWidgetItem *row = updateRow(head, Qt::ItemIsEnabled);
                    row->setText(1, name);
                    row->setText(3, dev.sSwVersion);
                    row->setText(4, dev.sSwVersion);
                    setRowBackground(kVisibleColumns, row);
                }
            }
        } else if (group == 2) {
            for (const ZWUserProfile::DEVINFO &dev : vDevices) {
                const QString model = removeBrandName(dev.sModel);
                // A free map comes with a download key and one to buy with a link, so either is
                // enough for a row.
                if ((flags & ZWCtrlMgr::CONTENT_UPDATE) && (!dev.sMapKey.isEmpty() || !dev.sMapRedirect.isEmpty())) {
                    QString cost;
                    // Not free gives "Buy"; free without an alert text gives "Free"; free with the
                    // text "30" gives "SUBS-30". onUpdate compares this column with the translated
                    // "Buy" to choose between link and download, so the wording here is more than
                    // display.
                    if (!dev.bMapFree)
                        cost = tr("Buy");
                    else if (dev.sMapAlert.isEmpty())
                        cost = tr("Free");
                    else
                        cost = QStringLiteral("SUBS-") + dev.sMapAlert;
                    QTreeWidgetItem *row = updateRow(head, defaults);
                    row->setCheckState(0, tickFor(dev.bConnected));
                    row->setText(1, deviceText(dev.sMapDes, model));
                    row->setText(2, cost);
                    row->setText(3, dev.sMapVersion);
                    row->setText(4, dev.sMapNewVersion);
                    row->setText(5, formatFileSize(dev.nMapSize, language));
                    row->setText(SerialColumn, dev.sSn);
                    row->setData(KindColumn, Qt::UserRole, int(ZWCtrlMgr::CONTENT_UPDATE));
                    // The same column means two things: a download key for a free map, a web link
                    // for one to buy. It must follow bMapFree just as the cost does, or onUpdate
                    // would open a key as a link.
                    row->setText(KeyColumn, dev.bMapFree ? dev.sMapKey : dev.sMapRedirect);
                    setRowBackground(kVisibleColumns, row);
                    WriteLog(1, "[ZWUpdateDlg][ShowUpdate]CONTENT_UPDATE = %s %s", logText(dev.sMapDes).constData(),
                             logText(model).constData());
                } else if (noUpdate) {
                    QTreeWidgetItem *row = updateRow(head, Qt::ItemIsEnabled);
                    row->setText(1, deviceText(tr("Map"), model));
                    row->setText(3, dev.sMapVersion);
                    row->setText(4, dev.sMapVersion);
                    setRowBackground(kVisibleColumns, row);
                }
            }
            // Alert rows go under the map heading, after the map rows of every device.
            if (flags & ZWCtrlMgr::PHANTOM_ALERT_CONTENT) {
                for (const ZWUserProfile::DEVINFO &dev : vDevices) {
                    WriteLog(1, "[ZWUpdateDlg][ShowUpdate]PHANTOM_ALERT_CONTENT buy mode");
                    // Leaves out units that have no link or get the content free, so each alert
                    // row leads to a purchase page and its key column holds a link.
                    if (dev.sPhantomRedirect.isEmpty() || dev.bPhantomFree)
                        continue;
                    const QString model = removeBrandName(dev.sModel);
                    QTreeWidgetItem *row = updateRow(head, defaults);
                    row->setCheckState(0, tickFor(dev.bConnected));
                    row->setText(1, deviceText(dev.sPhantomDes, model));
                    row->setText(2, tr("Buy"));
                    row->setText(3, dev.sPhantomVersion);
                    row->setText(4, dev.sPhantomNewVersion);
                    row->setText(5, formatFileSize(dev.nPhantomSize, language));
                    row->setText(SerialColumn, dev.sSn);
                    row->setData(KindColumn, Qt::UserRole, int(ZWCtrlMgr::PHANTOM_ALERT_CONTENT));
                    row->setText(KeyColumn, dev.sPhantomRedirect);
                    setRowBackground(kVisibleColumns, row);
                    WriteLog(1, "[ZWUpdateDlg][ShowUpdate]PHANTOM_ALERT = %s %s", logText(dev.sPhantomDes).constData(),
                             logText(model).constData());
                }
            }
        }

        // A blank line after the group, with no tick and no kind, so the tree walks in the slots
        // pass over it.
        auto *spacer = new QTreeWidgetItem(tree);
        spacer->setFlags(Qt::ItemIsEnabled);
    }
    // Comes last because it opens the headings present at the time; device rows under a closed
    // heading would be out of sight.
    tree->expandAll();
}

// Removes the brand at the start in any letter case and leaves the rest as written. The blank
// belongs to the prefix: the brand alone, with nothing after it, comes back unchanged. The two
// prefixes differ at their ninth character, so at most one matches.
QString ZWUpdateDlg::removeBrandName(const QString &sModel)
{
    // fromUtf8 decodes the sign to one character, so size() is 10 and mid(10) starts right at the
    // model.
    static const QString branded = QString::fromUtf8("Zephrane® ");
    static const QString plain = QStringLiteral("Zephrane ");
    QString name;
    if (sModel.startsWith(branded, Qt::CaseInsensitive)) {
        name = sModel.mid(branded.size());
        WriteLog(1, "[ZWUpdateDlg][removeBrandName]name = %s", logText(name).constData());
    } else if (sModel.startsWith(plain, Qt::CaseInsensitive)) {
        name = sModel.mid(plain.size());
        WriteLog(1, "[ZWUpdateDlg][removeBrandName]name1 = %s", logText(name).constData());
    } else {
        name = sModel;
        WriteLog(1, "[ZWUpdateDlg][removeBrandName]name2 = %s--not match string", logText(name).constData());
    }
    return name;
}

// Uses the program's chosen language, which may differ from the system's; callers that already
// hold a locale use the other overload.
QString ZWUpdateDlg::formatFileSize(qint64 nBytes)
{
    return formatFileSize(nBytes, ZWCtrlMgr::getInstance()->languageLocale());
}

QString ZWUpdateDlg::formatFileSize(qint64 nBytes, const QLocale &locale)
{
    // Every size a reply carries is shown, small ones too (a software
    // package of a few hundred kB).
    if (nBytes <= 0)
        return QString();
    // Counts in steps of 1024 but writes kB and MB, with two decimals: 1536 bytes become "1.50 kB"
    // in an English locale.
    return locale.formattedDataSize(nBytes, 2, QLocale::DataSizeTraditionalFormat);
}

void ZWUpdateDlg::setRowBackground(int nCount, QTreeWidgetItem *item)
{
    if (!item || nCount <= 0)
        return;
    const QBrush body(QPixmap(QStringLiteral(":/Resources/body.png")));
    for (int column = 0; column < nCount; ++column)
        item->setBackground(column, body);
}

// itemChanged comes for texts and backgrounds as well as ticks, several times per row while the
// list is built. The slot therefore ignores its arguments and works the answer out from the whole
// tree, stopping at the first tick. It changes no item itself, so it does not trigger itself.
void ZWUpdateDlg::slotsItemChange(QTreeWidgetItem *Item, int nCol)
{
    Q_UNUSED(Item)
    Q_UNUSED(nCol)
    bool ticked = false;
    for (QTreeWidgetItemIterator it(m_pUi->treeWidget); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked) {
            ticked = true;
            break;
        }
    }
    m_pUi->btnUpdate->setEnabled(ticked);
}

void ZWUpdateDlg::BroardcastDevChange(int nStyle, const QString &sSn)
{
    const QByteArray sn = sSn.toLatin1();
    if (nStyle == DEV_IN) {
        WriteLog(1, "[ZWUpdateDlg][BroardcastDevChange]the %s receive DEV_IN singal", sn.constData());
        for (QTreeWidgetItemIterator it(m_pUi->treeWidget); *it; ++it) {
            // Matches each row of the unit, software, map and alert alike, and also ticks again a
            // row the user had cleared. Setting the state in code works without the user-checkable
            // flag.
            if ((*it)->text(SerialColumn) == sSn)
                (*it)->setCheckState(0, Qt::Checked);
        }
    } else if (nStyle == DEV_OFF) {
        // The ticks stay: the progress dialog asks for the unit when needed.
        WriteLog(1, "[ZWUpdateDlg][BroardcastDevChange]the %s receive DEV_OFF singal", sn.constData());
    }
}

// Walks the rows from top to bottom and turns each ticked one into a job or an opened web page,
// then runs the progress dialog over the collected jobs. It relies on the texts and data
// ShowUpdate stored, not on the device records.
void ZWUpdateDlg::onUpdate()
{
    m_pUi->btnUpdate->setEnabled(false);
    QVector<UPDATEINFO> jobs;
    const QString ver = tr("Ver");
    // Must be the same source text in the same translation context as the cost set in ShowUpdate,
    // or the comparison below fails in some language.
    const QString buy = tr("Buy");
    for (QTreeWidgetItemIterator it(m_pUi->treeWidget); *it; ++it) {
        const QTreeWidgetItem *row = *it;
        if (row->checkState(0) != Qt::Checked)
            continue;
        UPDATEINFO job;
        job.nStatus = 1;
        job.sDLKey = row->text(KeyColumn);
        switch (row->data(KindColumn, Qt::UserRole).toInt()) {
        case ZWCtrlMgr::ZW_UPDATE:
            job.type = ZWCtrlMgr::ZW_UPDATE;
            job.sDesc = QStringLiteral("%1").arg(row->text(1));
            jobs.append(job);
            WriteLog(1, "[ZWUpdateDlg][onUpdate]ZW_UPDATE Des %s", logText(job.sDesc).constData());
            break;
        case ZWCtrlMgr::SW_UPDATE: {
            job.type = ZWCtrlMgr::SW_UPDATE;
            job.sDesc = QStringLiteral("%1 %2 %3").arg(row->text(1), ver, row->text(4));
            job.sSn = row->text(SerialColumn);
            // A device's software goes before its other jobs.
            qsizetype at = jobs.size();
            // Finds the first job of the same serial and takes its place; without one, at stays at
            // the end. With jobs for units A and B, software for B goes in at index 1. Software
            // rows stand above map rows, so in the present order this appends; the search keeps
            // the rule if the groups move.
            for (qsizetype i = 0; i < jobs.size(); ++i) {
                if (jobs.at(i).sSn == job.sSn) {
                    at = i;
                    break;
                }
            }
            jobs.insert(at, job);
            WriteLog(1, "[ZWUpdateDlg][onUpdate]SW_UPDATE Sn %s", job.sSn.toLatin1().constData());
            WriteLog(1, "[ZWUpdateDlg][onUpdate]SW_UPDATE Des %s", logText(job.sDesc).constData());
            WriteLog(1, "[ZWUpdateDlg][onUpdate]SW_UPDATE key %s", logMasked(job.sDLKey));
            break;
        }
        case ZWCtrlMgr::CONTENT_UPDATE:
            // A map to buy opens its page and leaves the switch without adding a job.
            if (row->text(2) == buy) {
                WriteLog(1, "[ZWUpdateDlg][onUpdate]CONTENT_UPDATE http: %s", logText(job.sDLKey).constData());
                m_pCtrlMgr->openWebLink(job.sDLKey);
                break;
            }
            job.type = ZWCtrlMgr::CONTENT_UPDATE;
            job.sDesc = QStringLiteral("%1 %2 %3").arg(row->text(1), ver, row->text(4));
            job.sSn = row->text(SerialColumn);
            jobs.append(job);
            WriteLog(1, "[ZWUpdateDlg][onUpdate]CONTENT_UPDATE Sn %s", job.sSn.toLatin1().constData());
            WriteLog(1, "[ZWUpdateDlg][onUpdate]CONTENT_UPDATE Des %s", logText(job.sDesc).constData());
            WriteLog(1, "[ZWUpdateDlg][onUpdate]CONTENT_UPDATE key %s", logMasked(job.sDLKey));
            break;
        case ZWCtrlMgr::PHANTOM_ALERT_CONTENT:
            WriteLog(1, "[ZWUpdateDlg][onUpdate]PHANTOM_ALERT_CONTENT http: %s", logText(job.sDLKey).constData());
            m_pCtrlMgr->openWebLink(job.sDLKey);
            break;
        default:
            break;
        }
    }
    // Empty when the ticked rows were all purchases: their pages are open already and the list
    // just closes.
    if (!jobs.isEmpty()) {
        // Made transparent rather than hidden, because hiding a QDialog ends its exec(); the list
        // must also live on as the parent of the progress dialog.
        setWindowOpacity(0.0);
        auto progress = std::make_unique<ZWUpdatingDlg>(jobs, this);
        ZWDialogBoxRunner::run(*progress);
    }
    // The result of the progress dialog is not looked at, so the list closes as accepted even
    // after a failed or cancelled update.
    accept();
}
