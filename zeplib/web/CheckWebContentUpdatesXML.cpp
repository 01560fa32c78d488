// The web content reply: User, then every Item of Contents that has a
// download key.
#include "CheckWebContentUpdatesXML.h"

#include "WriteLog.h"

#include <QDomDocument>

bool CheckWebContentUpdatesXML::Open(const QString &reply)
{
    QDomDocument document;
    const QDomElement contents = openUserReply(reply, document, {"Products", "Item", "Contents"});
    if (contents.isNull())
        return false;
    forEachChild(contents, QStringLiteral("Item"), [this](const QDomElement &item) { InitializeWebContentUpdateInfo(item); });
    return true;
}

void CheckWebContentUpdatesXML::InitializeWebContentUpdateInfo(const QDomNode &item)
{
    const QString key = GetItemText(item, QStringLiteral("Downloadkey"));
    if (key.trimmed().isEmpty()) {
        WriteLog(1, "[CheckWebContentUpdatesXML][InitializeWebContentUpdateInfo] = the %s no download key",
                 GetItemText(item, QStringLiteral("ProductDesc")).toLatin1().constData());
        return;
    }
    WebContentUpdateInfo info;
    info.FID = QString::number(toInt(GetItemText(item, QStringLiteral("FID"))));
    info.Downloadkey = key;
    info.ProductNumber = GetItemText(item, QStringLiteral("ProductNumber"));
    info.ProductDesc = GetItemText(item, QStringLiteral("ProductDesc"));
    InfoList.append(info);
}
