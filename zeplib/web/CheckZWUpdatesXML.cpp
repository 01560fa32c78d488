// The program update reply: User, then the first Item of Updates.
#include "CheckZWUpdatesXML.h"

#include <QDomDocument>

bool CheckZWUpdatesXML::Open(const QString &reply)
{
    QDomDocument document;
    const QDomElement updates = openUserReply(reply, document, {"Products", "Item", "Softwares", "Item", "Updates"});
    if (updates.isNull())
        return false;

    const QDomElement item = childElement(updates, QStringLiteral("Item"));
    if (!item.isNull()) {
        ZWUpdateInfo info;
        info.UID = toInt(GetItemText(item, QStringLiteral("UID")));
        info.UDesc = GetItemText(item, QStringLiteral("UDesc"));
        info.Filetype = GetItemText(item, QStringLiteral("Filetype"));
        info.Filesize = toSize(GetItemText(item, QStringLiteral("Filesize")));
        info.Downloadkey = GetItemText(item, QStringLiteral("Downloadkey"));
        info.Redirect = GetItemText(item, QStringLiteral("Redirect"));
        info.MajorVer = GetItemText(item, QStringLiteral("MajorVer"));
        info.MinorVer = GetItemText(item, QStringLiteral("MinorVer"));
        InfoList.append(info);
    }
    return true;
}
