// zepWebInterface: the SOAP operations and their request documents.
#include "zepWebInterface.h"

#include <QStringList>

namespace {

// The web-service toolkit's default namespace, declared by the two
// operations whose service was never given a namespace of its own.
const char *const kToolkitNamespace = "http://tempuri.org/";
// Fixed registration code of the deployment.
const char *const kRegistrationCode = "100100";
// Shown in the trace in place of tokens.
const char *const kMasked = "********";

// The outer SOAP 1.2 message, filled by sendOperation. --element-- stands twice, in the opening
// and the closing tag, and both take the same value. The operation's document goes into inXML as
// escaped text, not as child elements, so an XML parser reads it as one string. Outside the
// placeholders the text must hold no pair of dashes, because fillPlaceholders takes such a pair
// for the edge of a name.
const char *const kEnvelope =
    "<?xml version='1.0' encoding='utf-8'?>"
    "<soap12:Envelope xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
    "xmlns:xsd='http://www.w3.org/2001/XMLSchema' xmlns:soap12='http://www.w3.org/2003/05/soap-envelope'>"
    "<soap12:Body><--element-- xmlns='--namespace--'><Authkey>--authkey--</Authkey><inXML>--inXML--</inXML>"
    "</--element--></soap12:Body></soap12:Envelope>";

// Placeholder names are matched by case: this template needs the key "CGID", kOpenContent needs
// "cgid". Internal and Build are constant zeros, so version "7.2.5" is sent as Major 7 and Minor
// 2, and its third part is dropped.
const char *const kCheckSoftwareUpdates =
    "<ZephraneGPS><User><CGID>--CGID--</CGID><Lang>en</Lang><IP>--ip--</IP><Datetime></Datetime>"
    "<Usertoken>--usertoken--</Usertoken></User><Products><Item><SN>--sn--</SN>"
    "<ModelNumber>--modelname--</ModelNumber><Nickname></Nickname><Software><Item><SID>0</SID>"
    "<Major>--major--</Major><Minor>--minor--</Minor><Internal>0</Internal><Build>0</Build></Item>"
    "</Software></Item></Products></ZephraneGPS>";

// The element name Password matters beyond the request: logCopy finds the text to blank by that
// name, so under another name the password would be written to the trace. Datetime is constant
// text, not the time of the call.
const char *const kAuthenticateUser =
    "<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Username>--username--</Username>"
    "<Password>--password--</Password><Status>0</Status><Datetime>9182008 10:07:05AM</Datetime></User>"
    "</ZephraneGPS>";

const char *const kCheckZWUpdate =
    "<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken>--usertoken--</Usertoken><IP>--ip--</IP>"
    "<Datetime></Datetime></User><Software><Item><Major>--major--</Major><Minor>--minor--</Minor></Item>"
    "</Software></ZephraneGPS>";

// CheckContentPurchase and installedMap; --cgid-- is the one difference.
const char *const kOpenContent =
    "<ZephraneGPS><User><CGID>--cgid--</CGID><Lang>en</Lang><IP>--ip--</IP><Datetime></Datetime>"
    "<Usertoken>--usertoken--</Usertoken></User><Products><Item><SN>--sn--</SN><ModelNumber></ModelNumber>"
    "<Nickname></Nickname><FirstFix>--ttf--</FirstFix><Software><Item><SID>1</SID><Major>--major--</Major>"
    "<Minor>--minor--</Minor><Internal></Internal><Build></Build><Installedon></Installedon></Item>"
    "</Software></Item></Products></ZephraneGPS>";

// Ads holds the caller's data as text. Markup in it is escaped, so "<b>" arrives as the three
// characters and adds no element to the document.
const char *const kSendAdData =
    "<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken></Usertoken><IP>--ip--</IP>"
    "<Datetime></Datetime></User><Products><Item><SN>--sn--</SN><ModelNumber></ModelNumber>"
    "<ModelName></ModelName><FirstFix>--ttf--</FirstFix><Ads>--addata--</Ads></Item></Products>"
    "</ZephraneGPS>";

// AAAAGREE is a literal 1, sent with each registration whatever the caller passed. The empty
// elements are constant too; only the tags with placeholders vary.
const char *const kRegisterUnit =
    "<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken>--usertoken--</Usertoken><IP>--ip--</IP>"
    "<AAACODE>--aaacode--</AAACODE><AAAAGREE>1</AAAAGREE><Datetime></Datetime></User><Products><Item>"
    "<SN>--sn--</SN><ModelNumber></ModelNumber><ModelName></ModelName><PurchaseDate></PurchaseDate>"
    "<PurchasePoint></PurchasePoint><PurchaseOther></PurchaseOther><PrimaryUse></PrimaryUse>"
    "<PurchaseUseOther></PurchaseUseOther><OwnedBrand></OwnedBrand><OwnedBefore></OwnedBefore>"
    "<Nickname></Nickname><FirstFix>--ttf--</FirstFix><About><Major>--major--</Major><Minor>--minor--</Minor>"
    "<Internal></Internal><Build></Build><CodeFlashSize></CodeFlashSize><NandFlashSize></NandFlashSize>"
    "<ProgramRAMSize></ProgramRAMSize><HDDSize></HDDSize><SDCardSize></SDCardSize><CFcardSize></CFcardSize>"
    "<PowerStatus></PowerStatus></About></Item></Products></ZephraneGPS>";

// The product is named by PNDtoken alone; the document has neither a serial number nor a version.
const char *const kGetWebContent =
    "<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken>--usertoken--</Usertoken><IP>--ip--</IP>"
    "<Datetime></Datetime></User><Products><Item><PNDtoken>--pndtoken--</PNDtoken><Nickname></Nickname>"
    "<FirstFix>--ttf--</FirstFix></Item></Products></ZephraneGPS>";

const char *const kContentAvailable =
    "<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><IP>--ip--</IP><Content>--contenttype--</Content>"
    "<Datetime></Datetime><Usertoken>--usertoken--</Usertoken></User><Products><Item><SN>--sn--</SN>"
    "<Software><Item><Major>--major--</Major><Minor>--minor--</Minor></Item></Software></Item></Products>"
    "</ZephraneGPS>";

// FirstFix takes the ttf text just as the caller gave it, apart from escaping; its form is not
// checked here.
const char *const kGetPOI =
    "<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken>--usertoken--</Usertoken><IP>--ip--</IP>"
    "<Datetime></Datetime></User><Products><Item><SN>--sn--</SN><Nickname></Nickname>"
    "<FirstFix>--ttf--</FirstFix></Item></Products></ZephraneGPS>";

// Makes a new QString at each call. Latin-1 maps each byte to one character, which is exact for
// these plain ASCII literals.
QString text(const char *literal)
{
    return QString::fromLatin1(literal);
}

} // namespace

// Replaces --name-- wherever `values` has that exact name, and copies everything else unchanged. A
// name missing from `values` is no error: the placeholder itself would go out in the request. So
// an operation must list every placeholder of its template, with an empty text where the element
// is to stay empty.
QString zepWebInterface::fillPlaceholders(const QString &text, const QHash<QString, QString> &values)
{
    // One left-to-right pass: what a value brings in is never read again, so
    // a user name holding "--password--" stays as it was given.
    QString out;
    // A starting size only; the text grows past it when values are longer than their placeholders.
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = text.indexOf(QStringLiteral("--"), i);
        if (start < 0)
            break;
        // The search starts behind the opening pair, so the two pairs cannot share a dash: "---"
        // has no closing pair, and "----" gives an empty name.
        const qsizetype end = text.indexOf(QStringLiteral("--"), start + 2);
        if (end < 0)
            break;
        const QString name = text.mid(start + 2, end - start - 2);
        const auto it = values.constFind(name);
        if (it == values.constEnd()) {
            // Not a placeholder: keep the first dash and look again after it.
            out += text.mid(i, start + 1 - i);
            // Moving on by one dash instead of two finds a name that follows a stray dash. In
            // "a---sn--" the first try starts at 1 and reads "-sn", which is unknown; "a-" is
            // copied and i becomes 2. The next try starts at 2, reads "sn" and fills it, giving
            // "a-" and the value.
            i = start + 1;
            continue;
        }
        // The plain text since the last stop, without the opening dashes; it is empty when two
        // placeholders touch.
        out += text.mid(i, start - i);
        out += it.value();
        i = end + 2;
    }
    // The rest after the last placeholder. Both breaks rely on this: for "ab--" no closing pair is
    // found, i is still 0 and the whole text is copied here.
    out += text.mid(i);
    return out;
}

// Meant for element text. Quotes stay as they are, so the result does not fit into an attribute
// value; the one attribute that is filled, the namespace, takes fixed texts.
QString zepWebInterface::escapeXml(QString text)
{
    // The ampersand must come first. Done last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

QPair<QString, QString> zepWebInterface::splitVersion(const QString &version, bool trimmed)
{
    // Keeping empty parts ensures at least one entry even for an empty version, which then becomes
    // an empty major part and "00". With the append below, at(0) and at(1) always exist.
    QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() == 1)
        parts.append(QStringLiteral("00"));
    QPair<QString, QString> result(parts.at(0), parts.at(1));
    if (trimmed) {
        result.first = result.first.trimmed();
        result.second = result.second.trimmed();
    }
    return result;
}

// The common path of the SOAP operations: fill the document, wrap it in the envelope, send it with
// executeService. Callers pass raw values, since escaping is done here; a value escaped beforehand
// would arrive with its entities visible. On false the reason is in getLastErrorCode.
bool zepWebInterface::sendOperation(const QString &name, const QString &traceArgs, const QString &path,
                                    const QString &element, bool zephraneNamespace,
                                    const QString &documentTemplate, const QHash<QString, QString> &fill,
                                    ReplyMap &values, QString &reply)
{
    // Values are escaped before they go into the template, so a "<" in a user name cannot open a
    // tag. Keys stay raw because they must match the placeholder names.
    QHash<QString, QString> escaped;
    for (auto it = fill.constBegin(); it != fill.constEnd(); ++it)
        escaped.insert(it.key(), escapeXml(it.value()));
    const QString document = fillPlaceholders(documentTemplate, escaped);

    // The document is escaped a second time as a whole, to travel as text. "A&B" becomes "A&amp;B"
    // in the document and "A&amp;amp;B" in the envelope; the reader undoes one level for inXML and
    // one for the inner document. As the envelope is also filled in one pass, a caller's
    // "--authkey--" inside the document is not replaced by the service key.
    const QHash<QString, QString> envelopeFill{
        {QStringLiteral("element"), element},
        {QStringLiteral("namespace"), zephraneNamespace ? QStringLiteral("Zephrane") : text(kToolkitNamespace)},
        {QStringLiteral("authkey"), escapeXml(serviceKey())},
        {QStringLiteral("inXML"), escapeXml(document)},
    };
    const QString envelope = fillPlaceholders(text(kEnvelope), envelopeFill);

    traceEnter(name, traceArgs);
    // serviceUrl reads the host anew for each call, so a changed webaddr.ini or setting takes
    // effect without a restart. `values` is cleared only once a reply is read; a call that fails
    // earlier leaves the caller's old entries in it.
    const bool ok = executeService(serviceUrl(path), envelope, values, reply);
    traceReturn(ok ? QStringLiteral("true") : QStringLiteral("false"));
    return ok;
}

bool zepWebInterface::CheckSoftwareUpdates(QString sn, QString modelName, QString version, ReplyMap &values,
                                           QString &reply)
{
    const auto v = splitVersion(version, false);
    // getLocalIP runs while the map is built, before sendOperation. Its host lookup blocks this
    // thread outside the service lock, and its trace lines precede the operation's own. Without a
    // local address the IP element is sent empty.
    const QHash<QString, QString> fill{
        {QStringLiteral("CGID"), QStringLiteral("1022398")}, {QStringLiteral("ip"), getLocalIP()},
        {QStringLiteral("usertoken"), QString()},           {QStringLiteral("sn"), sn},
        {QStringLiteral("modelname"), modelName},          {QStringLiteral("major"), v.first},
        {QStringLiteral("minor"), v.second},
    };
    // The element name becomes a tag in the SOAP body, and XML names are case-sensitive, so its
    // unusual capitals are part of the request; the same holds for the other operations.
    return sendOperation(QStringLiteral("CheckSoftwareUpdates"),
                         QStringLiteral("%1,%2,%3").arg(sn, modelName, version), QStringLiteral("/OpenUpdates.asmx"),
                         QStringLiteral("OpenupDATes"), true, text(kCheckSoftwareUpdates), fill, values, reply);
}

bool zepWebInterface::AuthenticateUser(QString userName, QString password, ReplyMap &values, QString &reply)
{
    const QHash<QString, QString> fill{
        {QStringLiteral("username"), userName},
        {QStringLiteral("password"), password},
    };
    // The trace arguments hold the user name alone; the password goes only into the fill map.
    return sendOperation(QStringLiteral("AuthenticateUser"), userName, QStringLiteral("/authenticate.asmx"),
                         QStringLiteral("auTHENticate"), true, text(kAuthenticateUser), fill, values, reply);
}

bool zepWebInterface::CheckZWUpdate(QString version, ReplyMap &values, QString &reply)
{
    const auto v = splitVersion(version, false);
    const QHash<QString, QString> fill{
        {QStringLiteral("ip"), getLocalIP()},
        {QStringLiteral("usertoken"), QString()},
        {QStringLiteral("major"), v.first},
        {QStringLiteral("minor"), v.second},
    };
    return sendOperation(QStringLiteral("CheckZWUpdate"), version, QStringLiteral("/cgupdates.asmx"),
                         QStringLiteral("cgUPDates"), true, text(kCheckZWUpdate), fill, values, reply);
}

// ttf comes before version here, while installedMap takes version before ttf. All are QString, so
// the compiler does not notice a swap.
bool zepWebInterface::CheckContentPurchase(QString userToken, QString sn, QString ttf, QString version,
                                           ReplyMap &values, QString &reply)
{
    const auto v = splitVersion(version, false);
    const QHash<QString, QString> fill{
        {QStringLiteral("cgid"), QStringLiteral("1")}, {QStringLiteral("ip"), getLocalIP()},
        {QStringLiteral("usertoken"), userToken},     {QStringLiteral("major"), v.first},
        {QStringLiteral("minor"), v.second},          {QStringLiteral("sn"), sn},
        {QStringLiteral("ttf"), ttf},
    };
    return sendOperation(QStringLiteral("CheckContentPurchase"),
                         QStringLiteral("%1, %2, %3, %4").arg(text(kMasked), sn, ttf, version),
                         QStringLiteral("/opencontent.asmx"), QStringLiteral("OpenContent"), true, text(kOpenContent),
                         fill, values, reply);
}

bool zepWebInterface::SendAdData(QString sn, QString ttf, QString adData, ReplyMap &values, QString &reply)
{
    const QHash<QString, QString> fill{
        {QStringLiteral("ip"), getLocalIP()},
        {QStringLiteral("sn"), sn},
        {QStringLiteral("ttf"), ttf},
        {QStringLiteral("addata"), adData},
    };
    // The false selects the toolkit namespace in the envelope. adData is traced in full, so a
    // large text also makes a large trace line.
    return sendOperation(QStringLiteral("SendAdData"), QStringLiteral("%1, %2, %3").arg(sn, ttf, adData),
                         QStringLiteral("/advertisement.asmx"), QStringLiteral("Advertisement"), false,
                         text(kSendAdData), fill, values, reply);
}

bool zepWebInterface::RegisterUnit(QString userToken, QString sn, QString ttf, QString version, ReplyMap &values,
                                   QString &reply)
{
    const auto v = splitVersion(version, false);
    const QHash<QString, QString> fill{
        {QStringLiteral("ip"), getLocalIP()},      {QStringLiteral("major"), v.first},
        {QStringLiteral("minor"), v.second},       {QStringLiteral("sn"), sn},
        {QStringLiteral("ttf"), ttf},              {QStringLiteral("usertoken"), userToken},
        {QStringLiteral("aaacode"), text(kRegistrationCode)},
    };
    return sendOperation(QStringLiteral("RegisterUnit"),
                         QStringLiteral("%1, %2, %3, %4").arg(text(kMasked), sn, ttf, version),
                         QStringLiteral("/registerunit.asmx"), QStringLiteral("reGISterUnit"), true,
                         text(kRegisterUnit), fill, values, reply);
}

bool zepWebInterface::GetWebContent(QString userToken, QString pndToken, QString ttf, ReplyMap &values,
                                    QString &reply)
{
    const QHash<QString, QString> fill{
        {QStringLiteral("ip"), getLocalIP()},
        {QStringLiteral("usertoken"), userToken},
        {QStringLiteral("pndtoken"), pndToken},
        {QStringLiteral("ttf"), ttf},
    };
    // Both tokens are masked in these arguments, which leaves ttf as the one readable value.
    return sendOperation(QStringLiteral("GetWebContent"),
                         QStringLiteral("%1, %2, %3").arg(text(kMasked), text(kMasked), ttf),
                         QStringLiteral("/content.asmx"), QStringLiteral("coNTEnt"), true, text(kGetWebContent), fill,
                         values, reply);
}

bool zepWebInterface::installedMap(QString userToken, QString sn, QString version, QString ttf, ReplyMap &values,
                                   QString &reply)
{
    const auto v = splitVersion(version, false);
    // The empty cgid must be listed: without the key, "--cgid--" itself would be sent.
    // CheckContentPurchase fills the same template with "1".
    const QHash<QString, QString> fill{
        {QStringLiteral("cgid"), QString()},       {QStringLiteral("major"), v.first},
        {QStringLiteral("minor"), v.second},       {QStringLiteral("sn"), sn},
        {QStringLiteral("ip"), getLocalIP()},      {QStringLiteral("usertoken"), userToken},
        {QStringLiteral("ttf"), ttf},
    };
    return sendOperation(QStringLiteral("installedMap"), QStringLiteral("%1, %2, %3").arg(text(kMasked), sn, version),
                         QStringLiteral("/installedMap.asmx"), QStringLiteral("installedMap"), true,
                         text(kOpenContent), fill, values, reply);
}

// The one operation that trims the version parts: " 3 . 1 " is sent as 3 and 1, where the others
// would send the spaces along.
bool zepWebInterface::contentAvailable(QString userToken, QString contentType, QString sn, QString version,
                                       QString ttf, ReplyMap &values, QString &reply)
{
    Q_UNUSED(ttf) // the request has no first-fix element
    const auto v = splitVersion(version, true);
    const QHash<QString, QString> fill{
        {QStringLiteral("major"), v.first},        {QStringLiteral("minor"), v.second},
        {QStringLiteral("sn"), sn},                {QStringLiteral("ip"), getLocalIP()},
        {QStringLiteral("usertoken"), userToken},  {QStringLiteral("contenttype"), contentType},
    };
    return sendOperation(QStringLiteral("contentAvailable"),
                         QStringLiteral("%1, %2, %3").arg(text(kMasked), sn, version),
                         QStringLiteral("/ContentAvailable.asmx"), QStringLiteral("ContentAvailable"), false,
                         text(kContentAvailable), fill, values, reply);
}

bool zepWebInterface::getPOI(QString userToken, QString sn, QString ttf, ReplyMap &values, QString &reply)
{
    const QHash<QString, QString> fill{
        {QStringLiteral("sn"), sn},
        {QStringLiteral("ip"), getLocalIP()},
        {QStringLiteral("usertoken"), userToken},
        {QStringLiteral("ttf"), ttf},
    };
    return sendOperation(QStringLiteral("getPOI"), QStringLiteral("%1, %2, %3").arg(text(kMasked), sn, ttf),
                         QStringLiteral("/GetPOI.asmx"), QStringLiteral("GetPOI"), true, text(kGetPOI), fill, values,
                         reply);
}

// True here does not mean that a reply was received: `values` and `reply` hold what the caller put
// in, and getLastErrorCode keeps its earlier value.
bool zepWebInterface::postPOI(QString userToken, QString a, QString b, QString poiData, ReplyMap &values,
                              QString &reply)
{
    Q_UNUSED(userToken)
    Q_UNUSED(a)
    Q_UNUSED(b)
    Q_UNUSED(poiData)
    Q_UNUSED(values)
    Q_UNUSED(reply)
    return true;
}
