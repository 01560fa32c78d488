// zepWebInterface: the client of the maker's SOAP web services and of the
// geocoder.
//
// The facade makes one object per web call: SetProxyServer, one operation,
// getLastErrorCode when it returned false, delete. Each operation fills the
// caller's reply map (lower-case leaf names to texts) and reply text.
//
// SOAP calls go through executeService, which holds one process-wide,
// non-recursive lock for the whole call, so SOAP calls of the process never
// overlap. The geocoder requests take no lock. The object itself is used by
// the thread that made it; only releaseServiceLock and abort are meant for
// any thread.
//
// Hosts: "webaddr.ini" and "geoaddr.ini" in the program folder override the
// built-in addresses. webaddr.ini holds "host[:port]" (http) or a URL with
// a scheme ("https://host:port"); geoaddr.ini holds a URL, of which the
// scheme, host and port are used. The built-in addresses and the service key
// are settings of group "WebService" in <program folder>/data/zw2.conf
// ("ServiceHost", "GeocoderAddress", "ServiceKey"); the key's value comes
// with the edition's settings only. A file of these that is there but
// fails the trust rule (zwTrust: another user's, one others may write, a
// link or a FIFO) names no address at all: the requests it would direct
// fail without reaching any host, built-in ones included.
//
// Replies: see zepHttp for the size limit and the single sending; a reply
// or result document that zepXmlGuard refuses (a document type, too many
// attributes on an element) is refused unread (ErrNoResult), and a document is laid out for the trace only when the
// trace is read (zepBase::traceListened).
//
// No password, service key, user token or device token reaches the trace.
#pragma once

#include "zepBase.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

class zepHttp;

class zepWebInterface : public zepBase
{
    Q_OBJECT
public:
    using ReplyMap = QHash<QString, QString>;

    // Last error codes. The first four are the HTTP object's or a reply
    // without a usable result; ErrServiceBusy answers a SOAP call that its
    // own thread starts while it already runs one (it would wait for itself).
    enum : int {
        ErrTimeout = 0x1000,
        ErrHttpStatus = 0x1001,
        ErrNoResult = 0x1002,
        ErrTransfer = 0x1003,
        ErrServiceBusy = 0x1004
    };

    explicit zepWebInterface(QObject *parent = nullptr);
    ~zepWebInterface() override;

    int getLastErrorCode();

    // Takes the web-service lock only when it is free and gives it back at
    // once: a call that holds it keeps it and is never cut short. Returns at
    // once.
    static void releaseServiceLock();

    // Cuts short this object's own running call (SOAP or geocoder), from
    // any thread: its transfer ends (or, not sent yet, it ends unsent), the
    // call returns false with ErrTransfer (0x1003) and, for SOAP, frees the
    // lock itself. With no call running nothing changes; nothing else is
    // touched.
    void abort() override;

    // The answer of a SOAP reply body: the result element's document into
    // `document`, flattened into `values`. 0, or ErrNoResult when there is
    // no result, no element in it, or the reply or its document declares a
    // document type (refused unread: `refused` set, `document` empty); `why`
    // tells which. No object state, no trace, no network: the reading
    // executeService does, for tests and fuzzing.
    static int readSoapReply(const QString &body, ReplyMap &values, QString &document, QString *why = nullptr,
                             bool *refused = nullptr);

    bool readFileData(QString path, QString &data);
    QString getWebIP();
    QString getWebGeoLocationIP();
    QString getLocalIP();
    void SetProxyServer(QString host, int port, QString user, QString password);

    // One SOAP call under the web-service lock (see the class comment).
    bool executeService(QUrl url, QString request, ReplyMap &values, QString &reply);

    // SOAP operations.
    bool CheckSoftwareUpdates(QString sn, QString modelName, QString version, ReplyMap &values, QString &reply);
    bool AuthenticateUser(QString userName, QString password, ReplyMap &values, QString &reply);
    bool CheckZWUpdate(QString version, ReplyMap &values, QString &reply);
    bool CheckContentPurchase(QString userToken, QString sn, QString ttf, QString version, ReplyMap &values,
                              QString &reply);
    bool SendAdData(QString sn, QString ttf, QString adData, ReplyMap &values, QString &reply);
    bool RegisterUnit(QString userToken, QString sn, QString ttf, QString version, ReplyMap &values,
                      QString &reply);
    bool GetWebContent(QString userToken, QString pndToken, QString ttf, ReplyMap &values, QString &reply);
    bool installedMap(QString userToken, QString sn, QString version, QString ttf, ReplyMap &values,
                      QString &reply);
    bool contentAvailable(QString userToken, QString contentType, QString sn, QString version, QString ttf,
                          ReplyMap &values, QString &reply);
    bool getPOI(QString userToken, QString sn, QString ttf, ReplyMap &values, QString &reply);
    // Sends nothing and changes nothing.
    bool postPOI(QString userToken, QString a, QString b, QString poiData, ReplyMap &values, QString &reply);

    // Geocoder requests (no lock).
    bool getGeoLocation(QString address, ReplyMap &values, QString &reply);
    bool getReverseGeoLocation(double latitude, double longitude, ReplyMap &values, QString &reply);
    // Test seam: how long a geocoder request waits for its reply, in ms
    // (300000 unless set); taken by requests started afterwards, any thread.
    static void setGeocoderTimeout(int ms);

    // Request building, public for the tests and the fuzzer.
    // The service key setting ("ServiceKey"; its value is delivered with
    // the edition's data/zw2.conf; empty when unset).
    static QString serviceKey();
    // "--name--" placeholders of `text` filled from `values` in one pass:
    // a filled value is never searched for further placeholders.
    static QString fillPlaceholders(const QString &text, const QHash<QString, QString> &values);
    // & < > as entities.
    static QString escapeXml(QString text);
    // Major and minor part of a version text ("3" gives 3 and 00).
    static QPair<QString, QString> splitVersion(const QString &version, bool trimmed);

    // The URL of an operation's path on the service host text: "host[:port]"
    // means http, a text with "://" gives its scheme and authority.
    static QUrl serviceUrlFor(const QString &host, const QString &path);
    // `path` on the geocoder: scheme, host and port of getWebGeoLocationIP
    // (http when it names no scheme; no host when it is no URL).
    QUrl geocoderUrl(const QString &path);

    struct GeoAddress {
        QString number;
        QString street;
        QString city;
        QString state;
    };
    // The address line split into the forward request's items; `sku` is
    // the edition name.
    static GeoAddress splitAddress(const QString &address, const QString &sku);

private:
    bool sendOperation(const QString &name, const QString &traceArgs, const QString &path,
                       const QString &element, bool zephraneNamespace, const QString &documentTemplate,
                       const QHash<QString, QString> &fill, ReplyMap &values, QString &reply);
    QUrl serviceUrl(const QString &path);
    bool geocoderRequest(const QString &name, const QUrl &url, ReplyMap &values, QString &reply);
    // A call begins (abort() reaches it from now on); its HTTP object,
    // where abort() finds it; whether an abort came since the call began
    // (it then ends unsent); the end of the call.
    void beginCall();
    void startTransfer(zepHttp &http);
    bool transferAborted();
    void endTransfer();

    int m_errorCode = 0;
    bool m_ProxyActive = false;
    QString m_ProxyHost;
    int m_ProxyPort = -1;
    QString m_ProxyUser;
    QString m_ProxyPassword;
    // Guards the fields below it, which abort() reads from any thread.
    QMutex m_callLock;
    bool m_inCall = false;
    zepHttp *m_running = nullptr;
    bool m_abortRequested = false;
};
