// Web side of the control manager tests: one stand-in server per test
// class, webaddr.ini in the program folder pointing at it, the replies of
// the services the manager calls, and what the manager sent.
#pragma once

#include "ctrltest.h"
#include "WebStandIn.h"
#include "webfacadefixture.h"

#include <QRegularExpression>

namespace ctrlweb {

// Paths of the services the manager uses.
inline const QString kLogin = QStringLiteral("/authenticate.asmx");
inline const QString kRegister = QStringLiteral("/registerunit.asmx");
inline const QString kSoftware = QStringLiteral("/OpenUpdates.asmx"); // device software and this program
inline const QString kPurchase = QStringLiteral("/opencontent.asmx");
inline const QString kWebContent = QStringLiteral("/content.asmx");
inline const QString kContentAvailable = QStringLiteral("/ContentAvailable.asmx");

using Reply = WebStandIn::Reply;

inline Reply soap(const QString &document, int delayMs = 0)
{
    Reply reply = Reply::text(webfacade::soapReply(QStringLiteral("op"), document));
    reply.delayMs = delayMs;
    return reply;
}

inline QString gps(const QString &inner)
{
    return QStringLiteral("<ZephraneGPS><User><Status>1</Status></User>%1</ZephraneGPS>").arg(inner);
}

inline QString loginDoc(const QString &token, const QString &status, const QString &message = QStringLiteral("hi"))
{
    return QStringLiteral("<ZephraneGPS><User><Usertoken>%1</Usertoken><Status>%2</Status><Message>%3</Message>"
                          "</User></ZephraneGPS>")
        .arg(token, status, message);
}

// An update reply (program, software or purchase) with one item; an empty
// key leaves the Downloadkey element out.
inline QString updateDoc(const QString &major, const QString &minor, const QString &key,
                         const QString &desc = QStringLiteral("Desc"), const QString &free = QStringLiteral("True"))
{
    const QString keyElement = key.isEmpty() ? QString() : QStringLiteral("<Downloadkey>%1</Downloadkey>").arg(key);
    return gps(QStringLiteral("<Products><Item><Softwares><Item><Updates><Item><UDesc>%1</UDesc>"
                              "<Filesize>4096</Filesize>%2<Redirect>http://shop/r</Redirect><MajorVer>%3</MajorVer>"
                              "<MinorVer>%4</MinorVer><Free>%5</Free><Alert> Alert text </Alert></Item></Updates>"
                              "</Item></Softwares></Item></Products>")
                   .arg(desc, keyElement, major, minor, free));
}

inline QString noUpdateDoc()
{
    return gps(QStringLiteral("<Products><Item><Softwares><Item><Updates/></Item></Softwares></Item></Products>"));
}

inline QString webContentDoc(const QStringList &names)
{
    QString items;
    for (const QString &name : names)
        items += QStringLiteral("<Item><Downloadkey>key-%1</Downloadkey><ProductDesc>%1</ProductDesc></Item>").arg(name);
    return gps(QStringLiteral("<Products><Item><Contents>%1</Contents></Item></Products>").arg(items));
}

inline QString contentAvailableDoc(const QString &download, const QString &free, const QString &reason,
                                   const QString &version = QStringLiteral("3.2"))
{
    return QStringLiteral("<Reply><Usertoken>u</Usertoken><SN>s</SN><Fullname>Alert pack</Fullname>"
                          "<Filesize>77</Filesize><Download>%1</Download><Redirect>http://shop/alerts</Redirect>"
                          "<Version>%4</Version><Reason>%3</Reason><Status>1</Status><Message>Offer</Message>"
                          "<Datetime>now</Datetime><Free>%2</Free></Reply>")
        .arg(download, free, reason, version);
}

// The text of the first <tag> of a request's inner document.
// The demo walks' web once online: no update for the check the program
// makes, and a geocoder that places any address at one place in Tustin.
inline bool serveDemoWalk(WebStandIn &web)
{
    return web.setRoute(kSoftware, soap(noUpdateDoc()))
           && web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx"), Reply::text("<ok/>"))
           && web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2"),
                           Reply::text("<?xml version=\"1.0\" encoding=\"utf-8\"?><ArrayOfAddress><Address><House>9</House>"
                                       "<Street>Elm St</Street><City>Tustin</City><ZIP>92780</ZIP><Country>US</Country>"
                                       "<Latitude>33.745</Latitude><Longitude>-117.826</Longitude></Address></ArrayOfAddress>"));
}

inline QString field(const WebStandIn::Request &request, const QString &tag)
{
    const QString body = webfacade::plainBody(request.body);
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(tag));
    const QRegularExpressionMatch m = re.match(body);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

inline QList<WebStandIn::Request> requestsTo(WebStandIn &web, const QString &path)
{
    QList<WebStandIn::Request> out;
    for (const WebStandIn::Request &r : web.requests(200))
        if (QString::fromLatin1(r.path()) == path)
            out << r;
    return out;
}

// Points the program folder's webaddr.ini at the server (after the Rig
// emptied the folder).
inline void pointAt(const WebStandIn &web)
{
    QVERIFY(ctrltest::writeFile(ctrltest::programDir() + QStringLiteral("/webaddr.ini"), web.hostPort().toUtf8() + "\n"));
}

} // namespace ctrlweb
