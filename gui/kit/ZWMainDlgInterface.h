// What the GUI kit asks of the main window.
//
// The main window lives above the kit, so the kit reaches it only through
// this interface; the main window implements it and tests use a recording
// stand-in. Every call comes on the GUI thread and none reports a failure.
#pragma once

#include "ZWUserProfile.h"

#include <QMap>
#include <QString>
#include <QVector>

class ZWMainDlgInterface
{
public:
    virtual ~ZWMainDlgInterface() = default;

    // Sets the enabled state of the Edit actions Copy, Cut and Select All
    // from the flags; Paste is enabled only when paste is true and the
    // window holds a copied text. The tool box passes all four false when a
    // page other than the address book opens.
    virtual void setEditActionsEnabled(bool copy, bool paste, bool cut, bool selectAll) = 0;

    // Clears the text selection of the address-book page's POI form of the
    // device whose tool box is current; nothing when another widget is
    // current. The tool box calls it when the address-book page opens.
    virtual void UnselectAllPOIcheck() = 0;

    // The manual update check of the signed-in user's devices, with its
    // update list and messages; devinfo is not used. Results come back as
    // the control manager's BroadcastUpdate. A device page's "Check for
    // Updates" request.
    virtual void slotsManualCheckCurUpdate(ZWUserProfile::DEVINFO devinfo) = 0;

    // The same check without update list and error messages (quiet mode);
    // devinfo is not used. The content page's refresh request.
    virtual void slotsManualRefreshPurchase(ZWUserProfile::DEVINFO devinfo) = 0;

    // The web address of a fixed link key such as "Shop" (the shell's table
    // of web links, GetWebAddr); the empty text for an unknown key. The
    // caller opens it through its link opener.
    virtual QString webLink(const QString &key) = 0;

    // The device page's rename: shows the name in the device column and
    // stores it for the device's serial in the active profile.
    virtual void slotsModifyDevName(ZWUserProfile::DEVINFO dev, QString name) = 0;

    // The device page's and devices dialog's removal of the user's devices
    // (one at a time): asks, removes, rebuilds the column.
    virtual void slotsRemoveDev(QString user, QVector<ZWUserProfile::DEVINFO> &devs) = 0;

    // The Edit actions: Select All follows selectAll, Cut and Copy follow
    // cutCopy.
    virtual void enableCutCopySelectAll(bool selectAll, bool cutCopy) = 0;

    // Paste is enabled exactly when the system clipboard holds text.
    virtual void updatePasteAction() = 0;

    // State the address-book pages share through the window: the text of
    // the last Copy (empty until one), the copied fields by name, and the
    // flag of a select-all in force on a POI form.
    virtual QString &sCopyText() = 0;
    virtual QMap<QString, QString> &copyFields() = 0;
    virtual bool &bSelectAll() = 0;
};
