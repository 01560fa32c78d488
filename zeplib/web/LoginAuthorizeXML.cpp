// The sign-in reply: nothing but the User element.
#include "LoginAuthorizeXML.h"

#include <QDomDocument>

bool LoginAuthorizeXML::Open(const QString &reply)
{
    QDomDocument document;
    return !openUserReply(reply, document, {}).isNull();
}
