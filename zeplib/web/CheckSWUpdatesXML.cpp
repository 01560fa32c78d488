// The software update reply: User, then the first Item of Updates.
#include "CheckSWUpdatesXML.h"

#include <QDomDocument>

bool CheckSWUpdatesXML::Open(const QString &reply)
{
    QDomDocument document;
    const QDomElement updates = openUserReply(reply, document, {"Products", "Item", "Softwares", "Item", "Updates"});
    if (updates.isNull())
        return false;

    const QDomElement item = childElement(updates, QStringLiteral("Item"));
    if (!item.isNull()) {
        SWUpdateInfo info;
        info.UID = toInt(GetItemText(item, QStringLiteral("UID")));
        info.CGDesc = GetItemText(item, QStringLiteral("CGDesc"));
        info.Filetype = GetItemText(item, QStringLiteral("Filetype"));
        info.Filesize = toSize(GetItemText(item, QStringLiteral("Filesize")));
        info.Filename = GetItemText(item, QStringLiteral("Filename"));
        info.Downloadkey = GetItemText(item, QStringLiteral("Downloadkey"));
        info.Redirect = GetItemText(item, QStringLiteral("Redirect"));
        info.MajorVer = GetItemText(item, QStringLiteral("MajorVer"));
        info.MinorVer = GetItemText(item, QStringLiteral("MinorVer"));
        info.Free = GetItemText(item, QStringLiteral("Free")) == QLatin1String("True");
        info.Lang = GetItemText(item, QStringLiteral("Lang"));
        info.Alert = GetItemText(item, QStringLiteral("Alert"));
        InfoList.append(info);
    }
    return true;
}
