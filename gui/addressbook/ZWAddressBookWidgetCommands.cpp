// The address-book page's commands that reach the geocoder or the device:
// Validate and Sync. The page wires their buttons at construction; their
// work comes with the validation and synchronisation code. Until then each
// only writes its log line and changes nothing.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"

void ZWAddressBookWidget::onValidate()
{
    WriteLog(1, "[ZWAddressBookWidget][onValidate]");
}

void ZWAddressBookWidget::onSync()
{
    WriteLog(1, "[ZWAddressBookWidget][onSync]");
}
