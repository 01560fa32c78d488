// ZWNewPoiForm: the modal "Add to Address Book" dialog of the main window's
// New Address action (form newPOIForm). It adds one POI to the signed-in
// user's local address book without an address-book page's editor.
//
// The user types name, street lines, city, state, zip code, country and
// phone; each text field shows its caption while it is empty. Save checks
// the entry (name; an entry of the same name and address; street and city),
// writes the template row (SN "1") of the POI, puts the new POI into the
// shown page's tree as its current item, has the row copied for every
// device of the active user and accepts. A refused check or a failed write
// leaves the dialog open with the user's input. The POI-type and category
// lists exist but stay hidden at their first rows.
//
// The lists and the street-and-city check follow the address-book page's
// rules, the edition ("Brazil", compared exactly) included. The dialog is
// built in the language of its opening and not translated again. GUI thread.
#pragma once

#include "ZWDialogBase.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QStandardItemModel;
class ZWCtrlMgr;
class ZWDBProxy;
class ZWTitleBar;
class ZWTreeWidget;
namespace Ui {
class newPOIForm;
}

class ZWNewPoiForm : public ZWDialogBase
{
    Q_OBJECT

public:
    // Runs one modal message box over parent and returns its exec() result.
    // The default builds a ZWMessageBox of the given type.
    using MessageBoxRunner = std::function<int(QWidget *parent, const QString &richText, int type)>;

    // tree: the tree of the address-book page shown (not owned; may be
    // null, then no item is made); parent: the main window; connectionName:
    // the user's address-book connection ("<user>_AB" or "default_AB").
    // Modal, fixed at 550 x 370, the name field focused and selected.
    ZWNewPoiForm(ZWTreeWidget *tree, QWidget *parent, QString connectionName);
    ~ZWNewPoiForm() override;

    // Seam for the main window and tests; an empty runner restores exec().
    void setMessageBoxRunner(MessageBoxRunner runner);

    // The form's widgets (found by their object names too).
    Ui::newPOIForm *ui = nullptr;

public slots:
    // Save: checks, stores, adds the tree item, copies, accepts.
    void onAdd();
    // Connected to nothing: refills the two hidden lists untranslated.
    void onCurrentIndexChanged(int index);
    void setupPOITypeModel();
    void setupPOICategoryModel();
    void setupCountryStateTypeModel();
    // The state list of the chosen country (the index is not used).
    void onPOICountryIndexChanged(int iIndex);
    // True when street 1 or city is missing; the box listing them was shown.
    bool IsAddressEmpty(QString street, QString City);
    // The state label: "Province" for Canada, else "State".
    void setPOICountryOrProvince(QString sCountryName);

protected:
    // The captions of the six text fields; never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The edition's country names and the three code lists.
    void loadCountryState();
    void changeProfile();
    // The checks before Save, on sql (the save's proxy); true: a box was
    // shown and nothing may be stored.
    bool showWarringMsgIfNeed(ZWDBProxy *sql);
    bool isBrazil() const;
    int runBox(QWidget *parent, const QString &richText, int type);
    // text, the empty (never null) text when it holds nothing.
    static QString valueOf(const QString &text);

    // The page, and so its tree, may go while the dialog is open (a device
    // change rebuilds the pages): then no item is made.
    QPointer<ZWTreeWidget> m_tree;
    ZWTitleBar *m_titleBar = nullptr;
    ZWCtrlMgr *m_ctrl = nullptr;
    QString m_connectionName;
    QString m_sku;
    QStandardItemModel *m_poiTypeModel = nullptr;
    QStandardItemModel *m_categoryModel = nullptr;
    QStandardItemModel *m_countryModel = nullptr;
    QStandardItemModel *m_stateModel = nullptr;
    QList<QString> m_countryNames;
    QList<QString> m_usStates;
    QList<QString> m_caProvinces;
    QList<QString> m_brStates;
    MessageBoxRunner m_boxRunner;
};
