// Reader of the GetWebContent reply: the downloadable content of a
// registered device.
#pragma once

#include "XMLParserBase.h"

#include <QList>

// One downloadable content.
struct WebContentUpdateInfo
{
    QString FID; // decimal text of the FID number, "0" when it is none
    QString Downloadkey; // as read, untrimmed
    QString ProductNumber;
    QString ProductDesc;
};

class CheckWebContentUpdatesXML : public XMLParserBase
{
public:
    CheckWebContentUpdatesXML() = default;

    // Requires User (read into the User fields), then Products/Item/Contents
    // under the root; every Item of Contents goes, in document order,
    // through InitializeWebContentUpdateInfo (true with no item too). A false
    // result after User was found leaves the User fields set.
    bool Open(const QString &reply) override;

    // Appends the record of item when its trimmed Downloadkey is not empty;
    // otherwise logs "... = the <ProductDesc> no download key" and drops it.
    void InitializeWebContentUpdateInfo(const QDomNode &item);

    QList<WebContentUpdateInfo> InfoList;
};
