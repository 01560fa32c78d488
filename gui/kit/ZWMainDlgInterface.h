// What the GUI kit asks of the main window.
//
// The main window lives above the kit, so the kit reaches it only through
// this interface; the main window implements it and tests use a recording
// stand-in. Every call comes on the GUI thread and none reports a failure.
#pragma once

#include "ZWUserProfile.h"

#include <QString>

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
};
