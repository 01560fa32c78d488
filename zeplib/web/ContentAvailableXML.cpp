// The content availability reply: twelve fields straight under the root.
#include "ContentAvailableXML.h"

#include <QDomDocument>

// Tests that the text parses and that a Usertoken element exists, then copies child texts into the
// reader's own fields, turning size and status into numbers. Nothing is written before both tests
// pass, so a refused reply leaves the fields as they were.
bool CheckSpecifiedContentUpdatesXML::Open(const QString &reply)
{
    QDomDocument document;
    if (!parseDocument(reply, document))
        return false;
    const QDomElement root = document.documentElement();
    if (childElement(root, QStringLiteral("Usertoken")).isNull())
        return false;

    Usertoken = GetItemText(root, QStringLiteral("Usertoken"));
    SN = GetItemText(root, QStringLiteral("SN"));
    Fullname = GetItemText(root, QStringLiteral("Fullname"));
    Filesize = toSize(GetItemText(root, QStringLiteral("Filesize")));
    Download = GetItemText(root, QStringLiteral("Download"));
    Redirect = GetItemText(root, QStringLiteral("Redirect"));
    Version = GetItemText(root, QStringLiteral("Version"));
    Reason = GetItemText(root, QStringLiteral("Reason"));
    Status = toInt(GetItemText(root, QStringLiteral("Status")));
    Message = GetItemText(root, QStringLiteral("Message"));
    Datetime = GetItemText(root, QStringLiteral("Datetime"));
    // The text is compared untrimmed and with its case: "true" gives false, and so does a missing
    // element.
    Free = GetItemText(root, QStringLiteral("Free")) == QLatin1String("True");
    return true;
}
