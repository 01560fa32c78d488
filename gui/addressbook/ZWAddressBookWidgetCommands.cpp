// The address-book page's commands that change the address book or the
// device: Save (store the pane, or switch it to editing), Delete, Validate
// and Sync. The page wires their buttons at construction; their work comes
// with the saving, deleting, validation and synchronisation code. Until then
// each only writes its log line and changes nothing.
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

void ZWAddressBookWidget::onValidate()
{
    WriteLog(1, "[ZWAddressBookWidget][onValidate]");
}

void ZWAddressBookWidget::onSync()
{
    WriteLog(1, "[ZWAddressBookWidget][onSync]");
}
