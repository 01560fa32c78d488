// Reader of the CheckContentPurchase reply: the purchased map or content
// update waiting for one device.
#pragma once

#include "XMLParserBase.h"

#include <QList>

// One purchased map or content update.
struct ContentPurchaseUpdateInfo
{
    int UID = 0;
    QString UDesc;
    QString Filetype;
    quint32 Filesize = 0;
    QString Downloadkey;
    QString Filename;
    QString Redirect;
    QString MajorVer;
    QString MinorVer;
    bool Free = true; // only a trimmed "False" clears it
    QString Alert;    // trimmed
};

class CheckContentPurchaseUpdatesXML : public XMLParserBase
{
public:
    CheckContentPurchaseUpdatesXML() = default;

    // Requires User (read into the User fields), then
    // Products/Item/Softwares/Item/Updates under the root; the first Item of
    // Updates, when there is one, goes through
    // InitializeContentPurchaseUpdateInfo (true with no item too). A false
    // result after User was found leaves the User fields set.
    bool Open(const QString &reply) override;

    // Reads one record from the children of item and appends it, logging
    // the trimmed Free text ("...Free is <text>") and then the trimmed
    // Alert ("...Alret: <text>").
    void InitializeContentPurchaseUpdateInfo(const QDomNode &item);

    QList<ContentPurchaseUpdateInfo> InfoList;
};
