// The web addresses the program opens for a fixed link key.
//
// Keys (exact case): "AddressValidate", "MyAccount", "About", "Shop",
// "ForgetPassword", "CreateAccount". A non-empty value of the key in group
// "URL" of <program folder>/version.conf replaces the built-in address;
// otherwise the edition (ZWCtrlMgr::GetSKU) picks the address, where exactly
// "Brazil" has pages of its own. Any other key without an override gives the
// empty text.
//
// The hosts and the store account number of the built-in addresses are
// settings of group "WebLinks" in data/zw2.conf ("SiteHost",
// "BrazilAboutHost", "BrazilHost", "StoreHost", "StoreAccount"), each with a
// built-in default; the paths and queries are fixed. GUI thread (it reaches
// the control manager); never fails.
#pragma once

#include <QString>

QString GetWebAddr(const QString &key);

// The setting key of group "WebLinks" (above, and "SupportHost", the
// support site of the help pages), trimmed; its built-in default when the
// setting is missing or empty, the empty text for an unknown key.
QString GetWebLinkHost(const QString &key);
