// Reader of the contentAvailable reply: whether one named content can be
// downloaded, and from where.
#pragma once

#include "XMLParserBase.h"

class CheckSpecifiedContentUpdatesXML : public XMLParserBase
{
public:
    CheckSpecifiedContentUpdatesXML() = default;

    // Requires Usertoken under the root (an empty one will do), then reads
    // the fields below from the root's own children. No User element is
    // read: the base's User fields of the same names stay empty.
    bool Open(const QString &reply) override;

    // The result; these hide the base's fields of the same names.
    QString Usertoken;
    QString SN;
    QString Fullname;
    quint32 Filesize = 0;
    QString Download;
    QString Redirect;
    QString Version;
    bool Free = false; // only the exact text "True" sets it
    QString Reason;
    int Status = 0;
    QString Message;
    QString Datetime;
};
