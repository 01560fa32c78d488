// The purchased content reply: User, then the first Item of Updates, whose
// Free and Alert values go to the program log.
#include "CheckContentPurchaseUpdatesXML.h"

#include "WriteLog.h"

#include <QDomDocument>

bool CheckContentPurchaseUpdatesXML::Open(const QString &reply)
{
    QDomDocument document;
    const QDomElement updates = openUserReply(reply, document, {"Products", "Item", "Softwares", "Item", "Updates"});
    if (updates.isNull())
        return false;

    const QDomElement item = childElement(updates, QStringLiteral("Item"));
    if (!item.isNull())
        InitializeContentPurchaseUpdateInfo(item);
    return true;
}

void CheckContentPurchaseUpdatesXML::InitializeContentPurchaseUpdateInfo(const QDomNode &item)
{
    ContentPurchaseUpdateInfo info;
    info.UID = toInt(GetItemText(item, QStringLiteral("UID")));
    info.UDesc = GetItemText(item, QStringLiteral("UDesc"));
    info.Filetype = GetItemText(item, QStringLiteral("Filetype"));
    info.Filesize = toSize(GetItemText(item, QStringLiteral("Filesize")));
    info.Downloadkey = GetItemText(item, QStringLiteral("Downloadkey"));
    info.Filename = GetItemText(item, QStringLiteral("Filename"));
    info.Redirect = GetItemText(item, QStringLiteral("Redirect"));
    info.MajorVer = GetItemText(item, QStringLiteral("MajorVer"));
    info.MinorVer = GetItemText(item, QStringLiteral("MinorVer"));

    const QString free = GetItemText(item, QStringLiteral("Free")).trimmed();
    WriteLog(1, "[CheckContentPurchaseUpdatesXML][InitializeContentPurchaseUpdateInfo]Free is %s",
             free.toLatin1().constData());
    info.Free = free != QLatin1String("False");

    info.Alert = GetItemText(item, QStringLiteral("Alert")).trimmed();
    WriteLog(1, "[CheckContentPurchaseUpdatesXML][InitializeContentPurchaseUpdateInfo]Alret: %s",
             info.Alert.toLatin1().constData());
    InfoList.append(info);
}
