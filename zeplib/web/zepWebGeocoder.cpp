// zepWebInterface: the geocoder's forward and reverse requests. They take no
// lock, so they may run beside a SOAP call and beside each other.
#include "zepWebInterface.h"

#include "zepHttp.h"
#include "zepTraceFalse.h"
#include "zepUtility.h"
#include "zepXmlGuard.h"

#include <QScopeGuard>
#include <QStringList>

#include <atomic>

namespace {

// Milliseconds, so the start value is five minutes. The value is shared by the whole process, and
// it is atomic because a thread may set it while requests on others read it.
std::atomic<int> g_requestTimeout{300000};
const char *const kRule = "*******************************************";

// Items percent-encoded beyond what QUrl does: & = + # % and every non-ASCII
// byte, so that a server decoding the query as a form gets the values back.
QString queryText(const QList<QPair<QString, QString>> &items)
{
    // An empty value keeps its name, as in "ZIP=", and a value "A&B" goes out as "A%26B", so it
    // can't split the query.
    QStringList parts;
    for (const auto &item : items)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second));
    return parts.join(QLatin1Char('&'));
}

// Takes a sign, but refuses a word with other characters, such as "12A" or "12-14", and a number
// too large for 64 bits.
bool isDecimalInteger(const QString &word)
{
    bool ok = false;
    word.toLongLong(&ok, 10);
    // toLongLong allows blanks around the digits; a word has none.
    return ok && !word.isEmpty() && !word.at(0).isSpace() && !word.back().isSpace();
}

} // namespace

// Splits by the number of commas: "12 Main St, Springfield, IL" gives number 12, street "Main St",
// the city and the state. With one part or more than four, all fields stay empty.
zepWebInterface::GeoAddress zepWebInterface::splitAddress(const QString &address, const QString &sku)
{
    // Empty parts must count, or a missing street would move the city into its place.
    const QStringList parts = address.split(QLatin1Char(','), Qt::KeepEmptyParts);
    QString line;
    QString apart;
    GeoAddress result;
    switch (parts.size()) {
    case 2:
        line = parts.at(0).trimmed();
        result.city = parts.at(1).trimmed();
        break;
    case 3:
        line = parts.at(0).trimmed();
        result.city = parts.at(1).trimmed();
        result.state = parts.at(2).trimmed();
        break;
    case 4:
        line = parts.at(0).trimmed();
        apart = parts.at(1).trimmed();
        result.city = parts.at(2).trimmed();
        result.state = parts.at(3).trimmed();
        break;
    default:
        return result;
    }
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString firstWord = blank < 0 ? line : line.left(blank);
    if (isDecimalInteger(firstWord)) {
        result.number = firstWord;
        result.street = blank < 0 ? line : line.mid(blank + 1);
        return result;
    }
    result.street = line;
    // Only here is the second of four parts used: "Rua A, 12, Recife, PE" gives number 12 when the
    // SKU contains "brazil". Otherwise that part is dropped.
    if (sku.contains(QStringLiteral("brazil"), Qt::CaseInsensitive) && !apart.isEmpty())
        result.number = apart;
    return result;
}

void zepWebInterface::setGeocoderTimeout(int ms)
{
    g_requestTimeout = ms;
}

// A path or query in the configured address is not carried over; the given path replaces it.
QUrl zepWebInterface::geocoderUrl(const QString &path)
{
    // Scheme, host and port of the geocoder address; a text without a scheme
    // gives no host, and the request then fails.
    const QUrl base(getWebGeoLocationIP());
    QUrl url;
    url.setScheme(base.scheme().isEmpty() ? QStringLiteral("http") : base.scheme());
    url.setHost(base.host());
    // port() gives -1 when the address names none, and the scheme's default port then applies.
    if (base.port() >= 0)
        url.setPort(base.port());
    url.setPath(path);
    return url;
}

bool zepWebInterface::getGeoLocation(QString address, ReplyMap &values, QString &reply)
{
    QUrl url = geocoderUrl(QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2"));
    traceEnter(QStringLiteral("getGeoLocation"), address);
    const GeoAddress parts = splitAddress(address, zepUtility::getSKU());
    // ZIP is sent empty because splitAddress yields none. The text is already percent-encoded,
    // hence StrictMode.
    url.setQuery(queryText({{QStringLiteral("Number"), parts.number},
                            {QStringLiteral("Street"), parts.street},
                            {QStringLiteral("ZIP"), QString()},
                            {QStringLiteral("City"), parts.city},
                            {QStringLiteral("State"), parts.state},
                            {QStringLiteral("Authkey"), serviceKey()}}),
                 QUrl::StrictMode);
    writeLog(QStringLiteral("GeoLocation URL: %1").arg(zepHttp::traceUrl(url)));
    return geocoderRequest(QStringLiteral("getGeoLocation"), url, values, reply);
}

bool zepWebInterface::getReverseGeoLocation(double latitude, double longitude, ReplyMap &values, QString &reply)
{
    QUrl url = geocoderUrl(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"));
    traceEnter(QStringLiteral("getReverseGeoLocation"),
               QStringLiteral("%1, %2").arg(QString::number(latitude, 'g', 6), QString::number(longitude, 'g', 6)));
    // QString::number ignores the locale, so the decimal sign is a point everywhere.
    url.setQuery(queryText({{QStringLiteral("Lat"), QString::number(latitude, 'g', 6)},
                            {QStringLiteral("Lon"), QString::number(longitude, 'g', 6)},
                            {QStringLiteral("Authkey"), serviceKey()}}),
                 QUrl::StrictMode);
    writeLog(QStringLiteral("GeoLocation URL: %1").arg(zepHttp::traceUrl(url)));
    return geocoderRequest(QStringLiteral("getReverseGeoLocation"), url, values, reply);
}

// Shared end of both requests: the caller has called traceEnter, and each path out of here traces
// the result. On failure reply is empty; values is cleared only once parseXmlToMap has run, so an
// aborted or failed transfer leaves the caller's old entries.
bool zepWebInterface::geocoderRequest(const QString &name, const QUrl &url, ReplyMap &values, QString &reply)
{
    const bool reverse = name == QLatin1String("getReverseGeoLocation");
    zepHttp http;
    connect(&http, &zepBase::log, this, &zepBase::onLog);
    beginCall();
    // Runs endTransfer on every return. The guard is declared after http and so destroyed before
    // it: the object given to startTransfer is still alive then.
    const auto release = qScopeGuard([this]() { endTransfer(); });
    startTransfer(http);
    if (m_ProxyActive)
        http.setProxy(m_ProxyHost, m_ProxyPort, m_ProxyUser, m_ProxyPassword);
    QString failure;
    // Asked after startTransfer and before sending, so a call already aborted sends no request.
    if (transferAborted()) {
        m_errorCode = ErrTransfer;
        failure = QStringLiteral("Web service call aborted");
    } else if (!http.getWebSoap(url, QString(), true, reply, g_requestTimeout)) {
        m_errorCode = http.getErrorCode();
        failure = http.lastError();
    } else if (!zepHttp::parseXmlToMap(reply, values)) {
        // Refused for its content: a failure, never an empty success.
        m_errorCode = ErrNoResult;
        // parseXmlToMap returns false only when the guard refuses the text, so checking the same
        // reply again gives the reason.
        failure = QStringLiteral("the reply is refused unread: %1").arg(zepXmlGuard::describe(zepXmlGuard::check(reply)));
    } else {
        if (reverse)
            writeLog(QStringLiteral("******** getReverseGeoLocation Answer:*****"));
        // A reply can be long, so its log text is built only when someone listens.
        if (traceListened())
            writeLog(QStringLiteral("%1 Return: %2").arg(name, reply));
        writeLog(QString::fromLatin1(kRule));
        m_errorCode = 0;
        traceReturn(QStringLiteral("true"));
        return true;
    }
    // After a refusal reply still holds the received text; the caller must not get it along with
    // false.
    reply.clear();
    writeLog(QStringLiteral("******** Error: ***************************"));
    writeLog(QStringLiteral("%1 Error: %2").arg(name, failure));
    writeLog(QString::fromLatin1(kRule));
    if (reverse)
        writeLog(QStringLiteral("Error Code - 0x%1").arg(QString::number(m_errorCode, 16)));
    return traceFalse(*this);
}
