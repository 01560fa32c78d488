// ZWAddressBookWidget: the per-device "Address Book" page of the main
// window's tool box.
//
// Left, the tree of the user's categories and POIs (ZWTreeWidget) with the
// search box (ZWFilterEdit) under it and a bar of command buttons; right, a
// stack of three editor panes (POI, POI in the Brazilian layout, category;
// forms addPOIForm, addPOIBrazilForm and addPOICategoryForm); under both the
// update buttons, "Check for Updates" and "Help". The page shows the local
// address book of its user (connection "<user>_AB", or "default_AB") and
// follows the control manager's device and update broadcasts for its own
// serial. It reaches the main window only through ZWMainDlgInterface.
//
// The sources are split by concern: ZWAddressBookWidget.cpp (construction,
// connections, broadcasts, help, share, language change),
// ZWAddressBookWidgetLists.cpp (the country, state, POI-type and category
// lists), ZWAddressBookWidgetEditor.cpp (the editor panes and their states),
// ZWAddressBookWidgetValidate.cpp (validation, threaded search),
// ZWAddressBookWidgetSync.cpp (Sync), and the editing block:
// ZWAddressBookWidgetChecks.cpp (the checks before a POI is saved),
// ZWAddressBookWidgetSave.cpp, ZWAddressBookWidgetClipboard.cpp (the Edit
// menu's slots), ZWAddressBookWidgetDelete.cpp and
// ZWAddressBookWidgetFilter.cpp (the page's event filter).
//
// GUI thread only.
#pragma once

#include "ProgressValidateThread.h"
#include "ZWSyncStatus.h"
#include "ZWUserProfile.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QComboBox;
class QLineEdit;
class QResizeEvent;
class QShowEvent;
class QSignalMapper;
class QStandardItemModel;
class QModelIndex;
class ZWCtrlMgr;
class ZWDBProxy;
class ZWFilterEdit;
class ProgressSearchFirstPOIThread;
class ProgressSearchPOIThread;
class ProgressSearchedPOIThread;
class SyncProgressbar;
class ZWMainDlgInterface;
class ZWMessageScrollBox;
class ZWSharePOIForm;
class ZWTreeWidget;
namespace Ui {
class addPOIBrazilForm;
class addPOICategoryForm;
class addPOIForm;
class addressBookForm;
} // namespace Ui

class QSqlError;

class ZWAddressBookWidget : public QWidget
{
    Q_OBJECT

public:
    // Ids of the editor pane whose Clear, Save or Share button was used.
    enum { SWID_POI = 0, SWID_POICategory = 1 };

    // The box text that tells the user why Sync could not reach the
    // device's address book; empty for None. "Please connect your device."
    // and the disconnection are told only when the device is gone; a fault
    // of this computer is told as syncStoreFaultText tells it.
    static QString deviceFaultText(ZWDeviceFault::Kind fault);
    // The box text that tells the user why a change could not be stored in
    // the address book on this computer: a full disk by name (SQLite's
    // SQLITE_FULL), any other failure with the store's own words.
    static QString localStoreFaultText(const QSqlError &error);
    // The box text when Sync stopped because this computer failed its part:
    // a full disk by name, then the private temporary folder (tempFolder)
    // or the address book on this computer.
    static QString syncStoreFaultText(bool diskFull, bool tempFolder = false);

    // Runs one modal message box over parent and returns its exec() result
    // (1 accepted). The default builds a ZWMessageBox of the given type.
    using MessageBoxRunner = std::function<int(QWidget *parent, const QString &richText, int type)>;
    // Runs the filled share form modally; the page deletes it afterwards.
    // The default runs exec().
    using ShareFormRunner = std::function<void(ZWSharePOIForm &form)>;

    // The page of profile's address book on devinfo's device (an empty
    // record when the user has no device). parent is the Qt parent (the
    // main window), which also parents the page's message boxes; mainDlg
    // receives the update requests and the Edit-menu state and may be null.
    ZWAddressBookWidget(const QString &profile, const ZWUserProfile::DEVINFO &devinfo, QWidget *parent,
                        ZWMainDlgInterface *mainDlg);
    ~ZWAddressBookWidget() override;

    // Language change: the forms' texts, the tree's, the lists, the shown
    // entry's pane and the search box's placeholder.
    void retranslateUi();

    // Shows a POI read-only in the edition's POI pane; null empties it.
    void refreshPOIForm(const QModelIndex &item);
    // Shows a category read-only in the category pane (item not null).
    void refreshPOICategoryForm(const QModelIndex &item);
    // Buttons and enabling of both POI panes: 0 viewing, 1 editing an
    // existing POI (the fields get the full stored values), 2 new POI.
    void refreshPOIbtn(int mode);
    // Text colours of the editable fields: 0 gray, 1 black.
    void setEditlineColor(int mode);
    // The text edit shows while it is not being edited: its whole text when
    // that fits its width less 20 pixels, else the longest prefix that fits
    // with suffix appended.
    QString elideLineEditText(QLineEdit *edit, QString suffix);

    // Seams for tests; an empty runner restores the real dialog.
    void setMessageBoxRunner(MessageBoxRunner runner);
    void setShareFormRunner(ShareFormRunner runner);

    // For tests and the main window.
    ZWTreeWidget *tree() const { return m_tree; }
    ZWFilterEdit *searchBox() const { return m_searchBox; }
    ZWUserProfile::DEVINFO devInfo() const { return m_devInfo; }
    QString connectionName() const { return m_connectionName; }
    bool isEditing() const { return m_editing; }
    bool isModifyMode() const { return m_modifyMode; }
    bool isSwUpdateAvailable() const { return m_swUpdateAvailable; }
    bool isMapUpdateAvailable() const { return m_mapUpdateAvailable; }

    // What the last synchronisation or validation left; SyncFlow writes it.
    ZWSyncStatus m_syncStatus;

signals:
    void Processing(int total, int currentNum);
    void ChangeDes(QString sDes);
    void ProcessingFinish();
    // The manual update check for the page's device; the page hands it to
    // the main window.
    void CheckforUpdate(ZWUserProfile::DEVINFO devinfo);

public slots:
    void retranslatePOIorCategory();
    void retranslatePOICategory();
    void setupPOITypeModel();
    void setupPOICategoryModel();
    void setupCountryStateTypeModel();
    void onPOISelectChanged(const QModelIndex &current, const QModelIndex &previous);
    void onItemSelectionChanged();
    void onItemPress(const QModelIndex &item);
    void setSelectedInCategory(const QModelIndex &item);
    void deletePOI();
    void addPOI();
    void addPOICategory();
    void clear(int sender);
    void save(int sender);
    void share(int sender);
    void onTextChanged(int sender);
    void onPOITypeIndexChanged(int iIndex);
    void onPOICategoryIndexChanged(int iIndex);
    void onPOICountryIndexChanged(int iIndex);
    void setPOICountryOrProvince(QString sCountryName);
    void onSync();
    void onHelp();
    void onRefreshCategory(QString name);
    void onHideDetailUI(bool hide);
    void onEnableValidateIcon(bool enable);
    void onEnableAddPOIIcon(bool enable);
    void onEnableSyncIcon(bool enable);
    bool CheckDrevcieConnect();
    void onCheckForUpdates();
    void onValidate();
    void setMenuEnabled(bool yes);
    void BroardcastDevChange(int nStyle, QString sSn);
    void BroadcastUpdate(int nStyle, QString sSn);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // ---- Editing: checks, save, clipboard, delete and the event filter.
public:
    // The page's filter over the objects it watches (tree, search box, the
    // POI and category fields, the command buttons): captions in and out of
    // the fields, field lengths, the shortened POI fields while nothing is
    // edited, tooltips, the Delete key and drops on the Delete button, and
    // the main window's Edit actions. Consumes no event.
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // True when street or City, the values of the fields (empty while a
    // field shows its caption), is empty; the box naming the missing fields
    // was shown over the page.
    bool IsAddressEmpty(QString street, QString City);
    // True when the edition's POI pane must not be stored: no name, no
    // street 1 or city, or a stored row with the same name and address
    // (m_sql, the save's open proxy, runs the look-ups). A box was shown.
    bool showWarringMsgIfNeed(ZWDBProxy *m_sql);
    // True when POItype or CategoryType is row 0 (nothing chosen); the box
    // naming them was shown over the page.
    bool IsPOIandCategoryChoose(int POItype, int CategoryType);

    // The Edit menu on the edition's POI pane. Copy fills the main window's
    // copied-field map and copy text and puts the text on the clipboard;
    // Cut copies, then empties the fields; Paste fills them from the map
    // (never from the clipboard); Select All selects the filled fields and
    // sets the main window's select-all flag, Unselect All ends it. Without
    // a main window each only logs.
    void CopySelectAllPOIinfomation();
    void CutSelectAllPOIinfomation();
    void PasteSelectAllPOIinfomation();
    void selectAllPOIinfomation();
    void UnselectAllPOIinfomation();

private:
    // The POI panes' six text fields in the order the Edit menu walks them:
    // object name, key in the main window's copied-field map, role of the
    // value on the tree item.
    struct POITextField
    {
        const char *name;
        const char *key;
        int role;
    };
    static const POITextField kPOITextFields[6];
    // The role of the text field name; 0 for a name that is none.
    static int poiRoleOf(const char *name);
    // Whether the edition's POI pane shows an entry read-only.
    bool poiPaneViewing() const;
    // What the edition's POI pane holds in its text field name ("edtName",
    // "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"):
    // while it views an entry, that entry's stored value (the field may
    // show it shortened); otherwise the field's value, the empty text while
    // it shows its caption (a typed text equal to the caption is a value).
    QString poiValue(const char *name) const;
    // The country of the edition's POI pane as stored: the shown entry's
    // own in the edition "Brazil" (its pane has no country list), Brazil
    // for a new entry there; the list's choice in the other edition, or the
    // shown entry's own country when the list does not hold it.
    QString countryValue() const;
    // Shows stored (an untranslated country name; empty for a new entry) in
    // the Brazil pane's country line with that country's state list.
    void showBrazilPaneCountry(const QString &stored);
    // Gives the POI pane's "Country" caption the width its text needs.
    void fitCountryCaptions();
    // The state codes of a stored country name; the edition's own list for
    // a name it does not know.
    QList<QString> statesOf(const QString &stored) const;
    void fillStates(QComboBox *list, const QList<QString> &states);
    // Whether the POI pane shows item's stored values unchanged: its Save
    // then writes nothing.
    bool poiUnchanged(const QModelIndex &item) const;
    // text as elideLineEditText shows it in edit.
    QString elidedText(const QLineEdit *edit, const QString &text, const QString &suffix) const;
    // The steps of save().
    void savePOI();
    void saveCategory();
    void modifyPOI(const QModelIndex &item);
    void insertPOI();
    // Moves the stored POI item under category (the top level when
    // invalid) as category number number; its new item.
    QModelIndex movePOIItem(const QModelIndex &item, const QModelIndex &category, int number);
    // The box of a change the address book on this computer did not take
    // (ZWDBProxy::lastFailedWrite); the pane keeps what the user typed.
    void showStoreFailure();
    // The same for a failure another thread's proxy met.
    void showStoreFailure(const QSqlError &error);
    // Unchecks category when it holds no POI any more; logFormat names the
    // caller's log line.
    void uncheckEmptied(const QModelIndex &category, const char *logFormat);
    // The search box's text once the tree shows the whole book again: the
    // placeholder in place of the query that no longer filters the rows.
    void endSearchText();
    // The shortened POI fields of both panes while nothing is edited.
    void showShortenedFields();
    void filterFocus(QObject *watched, QEvent *event);
    void filterTree(QEvent *event);
    void filterTooltips(QObject *watched, QEvent *event);
    // The caption of one of the page's fields, empty for none.
    QString captionOf(const QObject *field) const;

    // Where the last left press on the tree was.
    QPoint m_dragStartPos;
    // ---- End of the editing block.

private:
    // Construction steps.
    void initAddressbookDB(QString connectionName);
    void createPOITree();
    void createPOIForm();
    void createPOICatForm();
    void initSignalsAndSlots();
    // The four fixed lists of the edition.
    void loadCountryState();

    // The edition's POI pane and its fields: the Brazil pane in the edition
    // "Brazil", the POI pane otherwise.
    bool isBrazil() const;
    QWidget *editionPOIPane() const;
    QLineEdit *editionField(const char *name) const;
    // Sets the four edit actions on the main window, if there is one.
    void setEditActions(bool copy, bool paste, bool cut, bool selectAll);
    // The validate button follows whether rows await validation.
    void refreshValidateIcon();
    // What the last count of the rows awaiting validation found, and the
    // book's change stamp then (ZWDBProxy::changeStamp; -1: none kept).
    bool m_validatePending = false;
    qint64 m_validateStamp = -1;
    // Lays out the stack's current pane to the stack's size.
    void fitShownPane();
    // Shows pane when hidden; the POI panes then allow Select All only.
    void showPOIPane(QWidget *pane);
    int runBox(const QString &richText, int type);
    // The fourteen line edits of both POI panes, addPOIForm's first.
    QList<QLineEdit *> poiLineEdits() const;
    // The same without the state captions: the twelve that take a value.
    QList<QLineEdit *> poiTextFields() const;

    Ui::addPOIForm *m_poiUi = nullptr;
    Ui::addPOIBrazilForm *m_brazilUi = nullptr;
    Ui::addressBookForm *m_ui = nullptr;
    Ui::addPOICategoryForm *m_catUi = nullptr;
    ZWTreeWidget *m_tree = nullptr;
    ZWFilterEdit *m_searchBox = nullptr;
    QWidget *m_poiPane = nullptr;
    QWidget *m_brazilPane = nullptr;
    QWidget *m_catPane = nullptr;

    QString m_userProfile;
    QString m_connectionName;
    ZWUserProfile::DEVINFO m_devInfo;
    QString m_sku;
    ZWCtrlMgr *m_ctrl = nullptr;
    QWidget *m_mainWindow = nullptr;
    ZWMainDlgInterface *m_mainDlg = nullptr;
    bool m_swUpdateAvailable = false;
    bool m_mapUpdateAvailable = false;

    QSignalMapper *m_clearMapper = nullptr;
    QSignalMapper *m_saveMapper = nullptr;
    QSignalMapper *m_shareMapper = nullptr;
    QSignalMapper *m_textMapper = nullptr;

    // Editor state.
    bool m_editing = false;
    bool m_modifyMode = true;
    bool m_searchCleared = false;

    // The lists: the edition's fixed names and codes, and the models behind
    // the combo boxes (created on first use, then only cleared).
    QList<QString> m_countryNames;
    QList<QString> m_usStates;
    QList<QString> m_caProvinces;
    QList<QString> m_brStates;
    // The shown entry's country, untranslated (see countryValue).
    QString m_paneCountry = QStringLiteral("Brazil");
    QStandardItemModel *m_countryModel = nullptr;
    QStandardItemModel *m_stateModel = nullptr;
    QStandardItemModel *m_poiTypeModel = nullptr;
    QStandardItemModel *m_categoryModel = nullptr;

    // The label over the tree's scroll bar, beside the header.
    QPointer<QLabel> m_moreHeader;

    MessageBoxRunner m_boxRunner;
    ShareFormRunner m_shareRunner;

    // ---- Validation, threaded search and Sync --------------------------
    // Built in ZWAddressBookWidgetValidate.cpp (validation and the threaded
    // search passes, with their workers ProgressValidateThread,
    // ProgressSearchedPOIThread and ProgressSearchFirstPOIThread) and
    // ZWAddressBookWidgetSync.cpp (the Sync command around SyncFlow). Each
    // run shows a modal SyncProgressbar over the page; the page deletes a
    // worker only after its run() has returned, and a worker shares nothing
    // with the page but atomic flags.
public:
    // Runs the modal list of addresses that failed validation; its exec()
    // result. The default runs exec().
    using ScrollBoxRunner = std::function<int(ZWMessageScrollBox &box)>;
    // Seam for tests; an empty runner restores exec().
    void setScrollBoxRunner(ScrollBoxRunner runner);

    // The Sync command's gates: a device model without the address-book
    // feature (product ids 780, 783, 786, 807); a device software update
    // that must come first, or a failed check (a message was shown then:
    // true). No internet skips that check (false).
    bool isUnsupportedPND() const;
    bool checkWhetherNeedupdatePNDFirst();
    // After a sync: the category list and the tree filled again (a large
    // book read off the GUI thread, ZWTreeWidget::refill), the first row
    // current, Sync enabled by the connected flag.
    void refreshZWTree();

    // While a run shows its dialog (null otherwise); for tests.
    SyncProgressbar *validateProgressDialog() const { return m_progressDialog; }
    SyncProgressbar *searchProgressDialog() const { return m_searchDialog; }
    ProgressValidateThread *validateThread() const { return m_validateThread; }
    ProgressSearchPOIThread *searchThread() const;
    // Names of the rows that failed the last validation.
    QList<QString> validateFailedNames() const { return m_validateFailedNames; }

public slots:
    // The list of the addresses that failed validation (names escaped).
    void showValidatedMsg(QList<QString> list_VaildFail);
    // The end of a threaded run: its dialog and every worker whose run()
    // has returned go.
    void CloseProgressBar();
    // The validation dialog's Cancel: the worker stops before its next row.
    void OnPressCancleBtn();
    // The threaded search passes (nothing in the program starts them).
    void Search_procressBar(QString name);
    void SearchFirst_procressBar(QString name);
    // Stores the number of entries the device's address book holds.
    void SavePOInumOfPND();

private:
    // The dialog and worker of one validation; returns when the dialog has
    // closed.
    void Validate_procressBar();
    // Runs a threaded search pass behind a dialog titled title.
    void runSearchPass(SyncProgressbar *&dialog, ProgressSearchPOIThread *thread, const QString &title);
    // The Sync command's gates, sync run and reports; onSync disables Sync
    // and stops the update thread around it.
    void syncWithDevice();
    // A message box over parent, through the runner.
    int runBoxOver(QWidget *parent, const QString &richText, int type);
    // Workers still running when the page goes delete themselves once their
    // run() has returned.
    void releaseWorkers();

    SyncProgressbar *m_progressDialog = nullptr;
    SyncProgressbar *m_searchDialog = nullptr;
    ProgressValidateThread *m_validateThread = nullptr;
    ProgressSearchedPOIThread *m_searchedThread = nullptr;
    ProgressSearchFirstPOIThread *m_searchFirstThread = nullptr;
    QString m_searchText;
    std::shared_ptr<ProgressValidateThread::Flags> m_validateFlags;
    QList<QString> m_validateFailedNames;
    ScrollBoxRunner m_scrollBoxRunner;
    // ---- end of validation, threaded search and Sync --------------------
};
