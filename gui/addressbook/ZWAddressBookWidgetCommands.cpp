// The address-book page's commands that change the address book: Save
// (store the pane, or switch it to editing) and Delete. The page wires their
// buttons at construction; their work comes with the saving and deleting
// code. Until then each only writes its log line and changes nothing.
// Validate and Sync are in ZWAddressBookWidgetValidate.cpp and
// ZWAddressBookWidgetSync.cpp.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"

void ZWAddressBookWidget::save(int sender)
{
    WriteLog(1, "[ZWAddressBookWidget][save]sender = %d", sender);
}

void ZWAddressBookWidget::deletePOI()
{
    WriteLog(1, "[ZWAddressBookWidget][deletePOI]entry");
}
