// The registration reply: an optional User, then every Item of Products.
#include "RegisterUnitXML.h"

#include <QDomDocument>

// Copies the User data if present, then appends one record per Item of Products. User is read
// before the Products test, so a reply without Products gives false but may already have filled
// the User fields.
bool RegisterUnitXML::Open(const QString &reply)
{
    QDomDocument document;
    if (!parseDocument(reply, document))
        return false;
    const QDomElement root = document.documentElement();
    // A missing User arrives as a null element, which ReadUserInfo ignores, so no test is needed
    // here.
    ReadUserInfo(childElement(root, QStringLiteral("User")));
    const QDomElement products = childElement(root, QStringLiteral("Products"));
    if (products.isNull())
        return false;
    forEachChild(products, QStringLiteral("Item"), [this](const QDomElement &item) {
        RegisterUnitInfo info;
        info.SN = GetItemText(item, QStringLiteral("SN"));
        info.ModelNumber = GetItemText(item, QStringLiteral("ModelNumber"));
        info.Status = GetItemText(item, QStringLiteral("Status"));
        // Read as unsigned: "-3" gives 0, the same as a missing element.
        info.Errorcode = toSize(GetItemText(item, QStringLiteral("Errorcode")));
        info.Message = GetItemText(item, QStringLiteral("Message"));
        info.PNDtoken = GetItemText(item, QStringLiteral("PNDtoken"));
        info.NickName = GetItemText(item, QStringLiteral("NickName"));
        InfoList.append(info);
    });
    return true;
}
