// Reader of the CheckZWUpdate reply: the update offered for this program.
#pragma once

#include "XMLParserBase.h"

#include <QList>

// One update of this program.
struct ZWUpdateInfo
{
    int UID = 0;
    QString UDesc;
    QString Filetype;
    quint32 Filesize = 0;
    QString Downloadkey;
    QString Redirect;
    QString MajorVer;
    QString MinorVer;
};

class CheckZWUpdatesXML : public XMLParserBase
{
public:
    CheckZWUpdatesXML() = default;

    // Requires User (read into the User fields), then
    // Products/Item/Softwares/Item/Updates under the root; appends the first
    // Item of Updates when there is one (true with no item too). A false
    // result after User was found leaves the User fields set.
    bool Open(const QString &reply) override;

    QList<ZWUpdateInfo> InfoList;
};
