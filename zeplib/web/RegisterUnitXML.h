// Reader of the RegisterUnit reply: the outcome of registering devices to
// the signed-in account.
#pragma once

#include "XMLParserBase.h"

#include <QList>

// One Item of a RegisterUnit reply.
struct RegisterUnitInfo
{
    QString SN;
    QString ModelNumber;
    QString Status; // a text here, unlike the base's Status
    quint32 Errorcode = 0;
    QString Message;
    QString PNDtoken;
    QString NickName;
};

class RegisterUnitXML : public XMLParserBase
{
public:
    RegisterUnitXML() = default;

    // Reads User under the root when there is one (optional), then requires
    // Products under the root and appends a record for each of its Item
    // children in document order (true with no item too).
    bool Open(const QString &reply) override;

    QList<RegisterUnitInfo> InfoList;
};
