// Reader of the AuthenticateUser (sign-in) reply: its User element.
#pragma once

#include "XMLParserBase.h"

class LoginAuthorizeXML : public XMLParserBase
{
public:
    LoginAuthorizeXML() = default;

    // Requires User under the root and reads it into the User fields.
    bool Open(const QString &reply) override;
};
