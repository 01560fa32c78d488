// Reader of the CheckSoftwareUpdates reply: the software update offered for
// one device.
#pragma once

#include "XMLParserBase.h"

#include <QList>

// One device software update.
struct SWUpdateInfo
{
    int UID = 0;
    QString CGDesc;
    QString Filetype;
    quint32 Filesize = 0;
    QString Filename;
    QString Downloadkey;
    QString Redirect;
    QString MajorVer;
    QString MinorVer;
    bool Free = false; // only the exact text "True" sets it
    QString Lang;
    QString Alert;
};

class CheckSWUpdatesXML : public XMLParserBase
{
public:
    CheckSWUpdatesXML() = default;

    // Requires User (read into the User fields), then
    // Products/Item/Softwares/Item/Updates under the root; appends the first
    // Item of Updates when there is one (true with no item too). A false
    // result after User was found leaves the User fields set.
    bool Open(const QString &reply) override;

    QList<SWUpdateInfo> InfoList;
};
