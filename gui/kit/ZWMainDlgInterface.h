// What the GUI kit asks of the main window.
//
// The main window lives above the kit, so the kit reaches it only through
// this interface; the main window implements it and tests use a recording
// stand-in. Every call comes on the GUI thread and none reports a failure.
#pragma once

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
};
