// The facade's web-service operations against the stand-in server: what
// each operation sends and reads, its result rule, the refusals of missing
// inputs, the client's codes, the exception path, geocoding, the release of
// the web-service lock from another thread, and no secret in the trace file.
#include "webfacadefixture.h"
#include "zwtest.h"

#include "zepHttp.h"
#include "zepLib2.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using Reply = WebStandIn::Reply;
using Map = QHash<QString, QString>;

namespace {

// The caller's out-parameters, with values that show whether they were
// written.
struct Outs {
    // An argument the operation leaves alone still reads callerA or callerB, one it clears reads
    // empty, and one it fills holds the value from the reply. Empty start values would make the
    // first two look alike.
    QString a = QStringLiteral("callerA");
    QString b = QStringLiteral("callerB");
};

using Call = std::function<bool(zepLib2 &, Outs &)>;

// Every value is different and occurs nowhere else in the test data, so a match in the trace file
// can only come from the credential itself. The tokens sent and the tokens received differ too,
// which shows whether a token came from the caller or from the reply.
const QString kPassword = QStringLiteral("Pw-Secret-9183");
const QString kUserToken = QStringLiteral("UT-Secret-5521");
const QString kPndToken = QStringLiteral("PT-Secret-7730");
const QString kReplyUserToken = QStringLiteral("UT-Reply-4410");
const QString kReplyPndToken = QStringLiteral("PT-Reply-6602");
const QString kPreviousDocument = QStringLiteral("<ZephraneGPS><Previous>1</Previous></ZephraneGPS>");
// The client writes this line to the trace when it is destroyed; verifyClientOnce counts it.
const QString kDestroyed = QStringLiteral("--- ~zepWebInterface ---");

QString gps(const QString &inner)
{
    return QStringLiteral("<ZephraneGPS>%1</ZephraneGPS>").arg(inner);
}

// Counts the children the facade gains and loses.
class ChildCounter : public QObject
{
public:
    int added = 0;
    int removed = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The events are counted and the child is not looked at, since Qt sends ChildAdded while
        // the child's constructor may still be running.
        if (event->type() == QEvent::ChildAdded)
            ++added;
        else if (event->type() == QEvent::ChildRemoved)
            ++removed;
        // False passes the event on, so the facade behaves as it would without the counter.
        return false;
    }
};

} // namespace

// Both types serve as columns of the data tables, and QTest can store and fetch only types known
// to the meta-type system. The declarations have to stand at global scope and before the first
// addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(WebStandIn::Reply)

class TestZepLib2Web : public QObject
{
    Q_OBJECT
    webfacade::ProgramDirGuard m_programDir;
    // One folder serves the whole class. The trace file zepPND.log lies in it, and
    // traceFileHoldsNoSecret, the last test, reads what the tests before it have written.
    QTemporaryDir m_dir;
    WebStandIn m_web;

    // Runs `call` on a facade whose reply members hold stale values, with
    // its trace and its children counted.
    struct Run {
        // The defaults are chosen to fail: -1 is neither success nor one of the expected error
        // codes, and childrenLeft is true until run() has looked.
        bool result = false;
        int code = -1;
        Outs outs;
        Map values;
        QString document;
        QString trace;
        int added = 0;
        int removed = 0;
        bool childrenLeft = true;
    };
    Run run(const Call &call)
    {
        Run r;
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Test"));
        // A call that fails must empty this map and one that succeeds must replace it. The stale
        // entry shows up in the comparison if an operation does neither.
        lib.m_ReplyValues = Map{{QStringLiteral("stale"), QStringLiteral("x")}};
        // Here the rule differs from the map's: a call that ends before any request leaves the
        // previous document in place. The tests compare with this text to see it.
        lib.m_ReplyDocument = kPreviousDocument;
        ChildCounter counter;
        // Installed after the facade is built, so children it creates in its constructor do not
        // count, and removed right after the call.
        lib.installEventFilter(&counter);
        QSignalSpy spy(&lib, &zepLib2::logUpdate);
        r.result = call(lib, r.outs);
        lib.removeEventFilter(&counter);
        // Everything is copied out of the facade before it is destroyed at the end of this
        // function, so the tests can compare at leisure.
        r.code = lib.getLastErrorCode();
        r.values = lib.m_ReplyValues;
        r.document = lib.m_ReplyDocument;
        r.trace = webfacade::trace(spy);
        r.added = counter.added;
        r.removed = counter.removed;
        // Must be asked while the facade still lives. Its destructor deletes every remaining
        // child, so a client left behind by the call would go unnoticed afterwards.
        r.childrenLeft = !lib.findChildren<zepWebInterface *>().isEmpty();
        return r;
    }

    // The client was a child of the facade, destroyed once, and gone.
    static void verifyClientOnce(const Run &r)
    {
        // One added and one removed child could still be some other object, so the destructor's
        // trace line and the search for a remaining client complete the proof. A failed check
        // returns from this helper only; the calling test continues but is recorded as failed.
        QCOMPARE(r.added, 1);
        QCOMPARE(r.removed, 1);
        QCOMPARE(r.trace.count(kDestroyed), 1);
        QVERIFY(!r.childrenLeft);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(webfacade::useProgramDir(m_dir));
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
    }
    void init()
    {
        QVERIFY(webfacade::useProgramDir(m_dir));
        QVERIFY(webfacade::pointAt(m_dir, m_web));
        QVERIFY(m_web.reset());
    }
    void cleanup()
    {
        // The hook is static and so outlives the facade of the test that set it. QTest calls
        // cleanup() even after a failed test, so a hook that throws cannot reach the tests that
        // follow.
        zepLib2::setWebFaultHook(nullptr);
    }

    void soapOperations_data()
    {
        // Each row holds one call, the path and document of the reply, and what must come of it:
        // the result, both out-parameters after the call, pieces the request body must or must not
        // contain, and trace lines that must appear in order or not at all.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("outA");
        QTest::addColumn<QString>("outB");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("unsent");
        QTest::addColumn<QStringList>("traced");
        QTest::addColumn<QStringList>("untraced");

        const QString caller = QStringLiteral("callerA");
        const QString callerB = QStringLiteral("callerB");
        const QString found = QStringLiteral("-----DownloadKey Found---------");
        const QString noKey = QStringLiteral("No Downloadkey returned in WebService");

        // A sign-in succeeds when the status is 1 or when this reply brings a token that is not
        // empty. The rows below take the combinations one at a time.
        const Call login = [](zepLib2 &l, Outs &o) { return l.wsLoginAuthorize("alice", kPassword, o.a, o.b); };
        const QStringList loginSent{"<Username>alice</Username>", "<Password>" + kPassword + "</Password>"};
        const QStringList loginTrace{"**** wsLoginAuthorize(alice)"};
        QTest::newRow("login: status 1 and a token")
            << login << "/authenticate.asmx"
            << gps("<User><Status>1</Status><Usertoken>" + kReplyUserToken + "</Usertoken><Message>Welcome</Message></User>")
            << true << kReplyUserToken << "Welcome" << loginSent << QStringList() << (QStringList(loginTrace) << "wsLoginAuthorize-Return=true")
            << QStringList();
        // The status alone is enough. As the reply has no Usertoken element, the out-parameter is
        // not written and keeps callerA.
        QTest::newRow("login: status 1 without a token keeps the caller's")
            << login << "/authenticate.asmx" << gps("<User><Status>1</Status></User>") << true << caller << callerB
            << loginSent << QStringList() << (QStringList(loginTrace) << "wsLoginAuthorize-Return=true") << QStringList();
        // The token argument comes in as callerA, which is not empty. Judging by that argument
        // instead of by the reply would turn this refused sign-in into a success.
        QTest::newRow("login: the caller's token is no sign-in")
            << login << "/authenticate.asmx" << gps("<User><Status>0</Status><Message>Bad password</Message></User>")
            << false << caller << "Bad password" << loginSent << QStringList()
            << (QStringList(loginTrace) << "wsLoginAuthorize-Return=false") << QStringList();
        // Status 2 is not 1, but the token in the reply makes the call succeed.
        QTest::newRow("login: a token of this reply without status 1")
            << login << "/authenticate.asmx"
            << gps("<User><Status>2</Status><Usertoken>" + kReplyUserToken + "</Usertoken></User>") << true
            << kReplyUserToken << callerB << loginSent << QStringList() << (QStringList(loginTrace) << "wsLoginAuthorize-Return=true")
            << QStringList();
        QTest::newRow("login: errmsg wins over message")
            << login << "/authenticate.asmx"
            << gps("<User><Status>0</Status><Message>m</Message><ErrMsg>Locked out</ErrMsg></User>") << false << caller
            << "Locked out" << loginSent << QStringList() << loginTrace << QStringList();
        // An element that is present but empty differs from a missing one: it overwrites the
        // caller's token with an empty string. It does not count as a token, so the result is
        // false.
        QTest::newRow("login: an empty token of this reply")
            << login << "/authenticate.asmx" << gps("<User><Status>0</Status><Usertoken></Usertoken></User>") << false
            << QString() << callerB << loginSent << QStringList() << loginTrace << QStringList();

        const Call software = [](zepLib2 &l, Outs &o) {
            return l.wsCheckSoftwareUpdates("SN-1", "Model-X", "4.2", o.a, o.b);
        };
        // The version is cut at the dot: "4.2" is sent as Major 4 and Minor 2.
        const QStringList softwareSent{"<SN>SN-1</SN>", "<ModelNumber>Model-X</ModelNumber>", "<Major>4</Major>",
                                       "<Minor>2</Minor>"};
        QTest::newRow("software: a key")
            << software << "/OpenUpdates.asmx" << gps("<Products><Item><DownloadKey>KEY-1</DownloadKey></Item></Products>")
            << true << QString() << "KEY-1" << softwareSent << QStringList()
            << QStringList{"**** wsCheckSoftwareUpdates(SN-1,Model-X,4.2)", found, "wsCheckSoftwareUpdates-Return=true"}
            << QStringList{noKey};
        // Both out-parameters come back empty and not as callerA, so this operation clears them
        // even when the reply has nothing for them. The "No Downloadkey returned" line belongs to
        // the purchase check and must not appear here.
        QTest::newRow("software: no key")
            << software << "/OpenUpdates.asmx" << gps("<Status>0</Status>") << false << QString() << QString()
            << softwareSent << QStringList() << QStringList{"wsCheckSoftwareUpdates-Return=false"}
            << QStringList{found, noKey};

        const Call program = [](zepLib2 &l, Outs &o) { return l.wsCheckZWUpdates("2.5", o.a, o.b); };
        QTest::newRow("program: a key in download")
            << program << "/cgupdates.asmx" << gps("<Download>ZW-KEY</Download>") << true << QString() << "ZW-KEY"
            << QStringList{"<Major>2</Major>", "<Minor>5</Minor>"} << QStringList()
            << QStringList{"**** wsCheckZWUpdates(2.5)", found} << QStringList();
        // This operation reads the Download element alone. A DownloadKey, which is what the
        // software check reads, gives it no key and the result false.
        QTest::newRow("program: downloadkey is not its key")
            << program << "/cgupdates.asmx" << gps("<DownloadKey>K</DownloadKey>") << false << QString() << QString()
            << QStringList() << QStringList() << QStringList{"wsCheckZWUpdates-Return=false"}
            << QStringList{found, noKey};

        const Call purchase = [](zepLib2 &l, Outs &o) {
            return l.wsCheckContentPurchase(kUserToken, "SN-1", "FF-1", "3.10", o.a, o.b);
        };
        // The parts of the version are handled as text: "3.10" gives Minor 10. Read as a number it
        // would become 3.1 and name another version.
        const QStringList purchaseSent{"<Usertoken>" + kUserToken + "</Usertoken>", "<SN>SN-1</SN>",
                                       "<FirstFix>FF-1</FirstFix>", "<Major>3</Major>", "<Minor>10</Minor>"};
        const QStringList purchaseTrace{"**** wsCheckContentPurchase(SN-1, FF-1, 3.10)", found};
        QTest::newRow("purchase: downloadkey")
            << purchase << "/opencontent.asmx" << gps("<DownloadKey>PK-1</DownloadKey>") << true << QString() << "PK-1"
            << purchaseSent << QStringList() << purchaseTrace << QStringList{noKey};
        // DownloadKey decides whether there is something to fetch, and Download, when present,
        // supplies the key that is returned: PK-1 makes the result true and DL-2 is handed out.
        QTest::newRow("purchase: download replaces the key")
            << purchase << "/opencontent.asmx" << gps("<DownloadKey>PK-1</DownloadKey><Download>DL-2</Download>") << true
            << QString() << "DL-2" << purchaseSent << QStringList() << purchaseTrace << QStringList();
        // The empty Download element still replaces PK-1, so the caller gets true together with an
        // empty key. Callers cannot take a true result as proof of a key.
        QTest::newRow("purchase: an empty download still counts")
            << purchase << "/opencontent.asmx" << gps("<DownloadKey>PK-1</DownloadKey><Download></Download>") << true
            << QString() << QString() << purchaseSent << QStringList()
            << (QStringList(purchaseTrace) << "wsCheckContentPurchase-Return=true") << QStringList();
        // Without DownloadKey the Download element is not looked at: DL-2 is not handed out and
        // the result is false.
        QTest::newRow("purchase: download without downloadkey")
            << purchase << "/opencontent.asmx" << gps("<Download>DL-2</Download>") << false << QString() << QString()
            << purchaseSent << QStringList() << QStringList{noKey, "wsCheckContentPurchase-Return=false"}
            << QStringList{found};
        QTest::newRow("purchase: empty downloadkey")
            << purchase << "/opencontent.asmx" << gps("<DownloadKey></DownloadKey>") << false << QString() << QString()
            << purchaseSent << QStringList() << QStringList{noKey} << QStringList{found};
        // The shorter overload sends an empty FirstFix element instead of leaving it out, and its
        // trace shows the gap as ", ,".
        QTest::newRow("purchase: without first fix")
            << Call([](zepLib2 &l, Outs &o) { return l.wsCheckContentPurchase(kUserToken, "SN-1", "3.10", o.a, o.b); })
            << "/opencontent.asmx" << gps("<DownloadKey>PK-1</DownloadKey>") << true << QString() << "PK-1"
            << QStringList{"<SN>SN-1</SN>", "<FirstFix></FirstFix>", "<Major>3</Major>"} << QStringList()
            << QStringList{"**** wsCheckContentPurchase(SN-1, , 3.10)"} << QStringList();

        // A status of 0 does not make this call fail. A reply that yields fields is enough for
        // true, and the same holds for the content check further down.
        QTest::newRow("ads")
            << Call([](zepLib2 &l, Outs &) { return l.wsSendAdsData("SN-1", "FF-1", "AD-DATA"); })
            << "/advertisement.asmx" << gps("<Status>0</Status>") << true << caller << callerB
            << QStringList{"<SN>SN-1</SN>", "<FirstFix>FF-1</FirstFix>", "<Ads>AD-DATA</Ads>"} << QStringList()
            << QStringList{"**** wsSendAdsData(SN-1, FF-1, AD-DATA)", "wsSendAdsData-Return=true"} << QStringList();

        const Call registration = [](zepLib2 &l, Outs &o) {
            return l.wsRegisterUnit(kUserToken, "SN-1", "FF-1", "5.3", o.a, o.b);
        };
        const QStringList registrationSent{"<Usertoken>" + kUserToken + "</Usertoken>", "<SN>SN-1</SN>",
                                           "<FirstFix>FF-1</FirstFix>", "<Major>5</Major>", "<Minor>3</Minor>"};
        // The result says that the service answered, not that the unit was registered: FAILED
        // still gives true. The token and the message of such a reply are handed out as well.
        QTest::newRow("register: true whatever the status")
            << registration << "/registerunit.asmx"
            << gps("<Status>FAILED</Status><PNDtoken>" + kReplyPndToken + "</PNDtoken><Message>Not yours</Message>")
            << true << kReplyPndToken << "Not yours" << registrationSent << QStringList()
            << QStringList{"**** wsRegisterUnit(SN-1, FF-1, 5.3)", "wsRegisterUnit-Return=true"} << QStringList();
        // With neither token nor message in the reply both arguments keep the caller's values,
        // unlike in the update checks, which clear them first.
        QTest::newRow("register: no token keeps the caller's")
            << registration << "/registerunit.asmx" << gps("<Status>REGISTERED</Status>") << true << caller << callerB
            << registrationSent << QStringList() << QStringList() << QStringList();
        QTest::newRow("register: without first fix")
            << Call([](zepLib2 &l, Outs &o) { return l.wsRegisterUnit(kUserToken, "SN-1", "5.3", o.a, o.b); })
            << "/registerunit.asmx" << gps("<Status>SUCCESS</Status><PNDtoken>" + kReplyPndToken + "</PNDtoken>")
            << true << kReplyPndToken << callerB << QStringList{"<SN>SN-1</SN>", "<FirstFix></FirstFix>", "<Major>5</Major>"}
            << QStringList() << QStringList{"**** wsRegisterUnit(SN-1, , 5.3)"} << QStringList();

        // The last argument is not written even though the call succeeds. The content is found in
        // the facade's reply values and reply document, which soapOperations compares for every
        // row. The traced arguments name the first fix and leave out both tokens.
        QTest::newRow("web content")
            << Call([](zepLib2 &l, Outs &o) { return l.wsGetWebContent(kUserToken, kPndToken, "FF-1", o.a); })
            << "/content.asmx" << gps("<Item><Name>n</Name></Item>") << true << caller << callerB
            << QStringList{"<Usertoken>" + kUserToken + "</Usertoken>", "<PNDtoken>" + kPndToken + "</PNDtoken>",
                           "<FirstFix>FF-1</FirstFix>"}
            << QStringList() << QStringList{"**** wsGetWebContent(FF-1)", "wsGetWebContent-Return=true"} << QStringList();
        QTest::newRow("web content without first fix")
            << Call([](zepLib2 &l, Outs &o) { return l.wsGetWebContent(kUserToken, kPndToken, o.a); })
            << "/content.asmx" << gps("<Item><Name>n</Name></Item>") << true << caller << callerB
            << QStringList{"<PNDtoken>" + kPndToken + "</PNDtoken>", "<FirstFix></FirstFix>"} << QStringList()
            << QStringList{"**** wsGetWebContent()"} << QStringList();

        QTest::newRow("installed maps")
            << Call([](zepLib2 &l, Outs &) { return l.wsInstalledMaps(kUserToken, "SN-1", "6.1", "FF-1"); })
            << "/installedMap.asmx" << gps("<Status>1</Status>") << true << caller << callerB
            << QStringList{"<SN>SN-1</SN>", "<FirstFix>FF-1</FirstFix>", "<Major>6</Major>", "<Minor>1</Minor>"}
            << QStringList() << QStringList{"**** wsInstalledMaps(SN-1, 6.1, FF-1)", "wsInstalledMaps-Return=true"}
            << QStringList();

        const QString alerts = QStringLiteral("tndb_phantomalerts_premium");
        // The first fix is accepted and traced but not sent: the request may contain neither its
        // value nor a FirstFix element.
        QTest::newRow("content available")
            << Call([alerts](zepLib2 &l, Outs &o) { return l.wsContentAvailable(kUserToken, alerts, "SN-1", "7.2", "FF-1", o.a); })
            << "/ContentAvailable.asmx" << gps("<Status>0</Status>") << true << caller << callerB
            << QStringList{"<Content>" + alerts + "</Content>", "<SN>SN-1</SN>", "<Major>7</Major>"}
            << QStringList{"FF-1", "FirstFix"}
            << QStringList{"**** wsContentAvailable(" + alerts + ", SN-1, 7.2, FF-1)", "wsContentAvailable-Return=true"}
            << QStringList();
        QTest::newRow("content available without first fix")
            << Call([alerts](zepLib2 &l, Outs &) { return l.wsContentAvailable(kUserToken, alerts, "SN-1", "7.2"); })
            << "/ContentAvailable.asmx" << gps("<Status>0</Status>") << true << caller << callerB
            << QStringList{"<Content>" + alerts + "</Content>"} << QStringList{"FirstFix"}
            << QStringList{"**** wsContentAvailable(" + alerts + ", SN-1, 7.2, )"} << QStringList();

        QTest::newRow("get POI")
            << Call([](zepLib2 &l, Outs &) { return l.wsGetPOI(kUserToken, "SN-1", "FF-1"); })
            << "/GetPOI.asmx" << gps("<Poi><Name>p</Name></Poi>") << true << caller << callerB
            << QStringList{"<Usertoken>" + kUserToken + "</Usertoken>", "<SN>SN-1</SN>", "<FirstFix>FF-1</FirstFix>"}
            << QStringList() << QStringList{"**** wsGetPOI(SN-1, FF-1)", "wsGetPOI-Return=true"} << QStringList();
    }
    void soapOperations()
    {
        QFETCH(Call, call);
        QFETCH(QString, path);
        QFETCH(QString, document);
        QFETCH(bool, result);
        QFETCH(QString, outA);
        QFETCH(QString, outB);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, unsent);
        QFETCH(QStringList, traced);
        QFETCH(QStringList, untraced);

        // The same operation name "op" wraps every reply, so the result has to be found without
        // knowing the name of the operation that was called.
        QVERIFY(m_web.setRoute(path, Reply::text(webfacade::soapReply(QStringLiteral("op"), document))));
        const Run r = run(call);
        QCOMPARE(r.result, result);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.outs.a, outA);
        QCOMPARE(r.outs.b, outB);
        QCOMPARE(r.document, document);
        Map expected;
        // The expected map comes from the parser itself, so this checks that the facade stores
        // exactly the fields of the reply, with the stale entry gone. Whether the parser reads a
        // document correctly is not tested here.
        zepHttp::parseXmlToMap(document, expected);
        QCOMPARE(r.values, expected);

        const auto requests = m_web.requests();
        // Exactly one request: neither a repeated one nor a second call to another path may hide
        // behind the right result.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).method, QByteArray("POST"));
        QCOMPARE(QString::fromLatin1(requests.at(0).path()), path);
        const QString body = webfacade::plainBody(requests.at(0).body);
        for (const QString &field : sent)
            QVERIFY2(body.contains(field), qPrintable(field));
        for (const QString &field : unsent)
            QVERIFY2(!body.contains(field), qPrintable(field));

        QString missing;
        QVERIFY2(webfacade::inOrder(r.trace, traced, &missing), qPrintable(missing));
        for (const QString &line : untraced)
            QVERIFY2(!r.trace.contains(line), qPrintable(line));
        // The client's own trace joined the facade's through onLog.
        QVERIFY(r.trace.contains(QStringLiteral(">    SetProxyServer-Proxy Server IP = NULL")));
        verifyClientOnce(r);
    }

    void refusals_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("clearsOuts");

        // Spaces and a tab. Input of white space alone counts as missing, just like an empty
        // string.
        const QString blank = QStringLiteral(" \t ");
        const QString serial = QStringLiteral("No Pnd serial number Provided...can not execute webservice");
        const QString token = QStringLiteral("No usertoken Provided...can not execute webservice");
        QTest::newRow("software: blank serial")
            << Call([blank](zepLib2 &l, Outs &o) { return l.wsCheckSoftwareUpdates(blank, "M", "1.0", o.a, o.b); })
            << "No Pnd Serial number Provided...can not execute webservice" << true;
        QTest::newRow("program: empty version")
            << Call([](zepLib2 &l, Outs &o) { return l.wsCheckZWUpdates(QString(), o.a, o.b); })
            << "No version number Provided...can not execute webservice" << true;
        // Several inputs are missing at once in this and the next row, and the text that appears
        // shows which test comes first. Here token, serial number and version are all missing and
        // the serial number is the one reported.
        QTest::newRow("purchase: serial tested first")
            << Call([blank](zepLib2 &l, Outs &o) { return l.wsCheckContentPurchase(QString(), blank, "F", QString(), o.a, o.b); })
            << serial << true;
        // With a serial number given, the token is reported although the version is missing too.
        // Together with the row after it this fixes the order serial number, token, map version.
        QTest::newRow("purchase: then the user token")
            << Call([blank](zepLib2 &l, Outs &o) { return l.wsCheckContentPurchase(blank, "SN", "F", QString(), o.a, o.b); })
            << token << true;
        QTest::newRow("purchase: then the map version")
            << Call([blank](zepLib2 &l, Outs &o) { return l.wsCheckContentPurchase(kUserToken, "SN", "F", blank, o.a, o.b); })
            << "No mapversion Provided...can not execute webservice" << true;
        // In this overload the third argument is the version, so the empty string here is the
        // missing version and not a missing first fix.
        QTest::newRow("purchase without first fix: map version")
            << Call([](zepLib2 &l, Outs &o) { return l.wsCheckContentPurchase(kUserToken, "SN", QString(), o.a, o.b); })
            << "No mapversion Provided...can not execute webservice" << true;
        QTest::newRow("ads: serial")
            << Call([](zepLib2 &l, Outs &) { return l.wsSendAdsData(QString(), "F", "A"); }) << serial << false;
        // The order is the same as for the purchase check, but a refusal leaves the caller's
        // arguments as they were, hence false in the last column.
        QTest::newRow("register: serial tested first")
            << Call([](zepLib2 &l, Outs &o) { return l.wsRegisterUnit(QString(), " ", "F", QString(), o.a, o.b); })
            << serial << false;
        QTest::newRow("register: then the user token")
            << Call([](zepLib2 &l, Outs &o) { return l.wsRegisterUnit(" ", "SN", "F", QString(), o.a, o.b); })
            << token << false;
        QTest::newRow("register: then the version")
            << Call([](zepLib2 &l, Outs &o) { return l.wsRegisterUnit(kUserToken, "SN", "F", "\n", o.a, o.b); })
            << "No pndversion Provided...can not execute webservice" << false;
        QTest::newRow("register without first fix: version")
            << Call([](zepLib2 &l, Outs &o) { return l.wsRegisterUnit(kUserToken, "SN", QString(), o.a, o.b); })
            << "No pndversion Provided...can not execute webservice" << false;
        // Both tokens are missing and only the user token is reported, so a caller learns of the
        // second gap after filling the first.
        QTest::newRow("web content: user token first")
            << Call([](zepLib2 &l, Outs &o) { return l.wsGetWebContent(QString(), QString(), "F", o.a); })
            << token << false;
        QTest::newRow("web content: then the device token")
            << Call([](zepLib2 &l, Outs &o) { return l.wsGetWebContent(kUserToken, "  ", o.a); })
            << "No pndtoken Provided...can not execute webservice" << false;
        QTest::newRow("installed maps: user token")
            << Call([](zepLib2 &l, Outs &) { return l.wsInstalledMaps(" ", "SN", "1", "F"); }) << token << false;
        QTest::newRow("content available: user token first")
            << Call([](zepLib2 &l, Outs &o) { return l.wsContentAvailable(QString(), QString(), "SN", "1", "F", o.a); })
            << token << false;
        QTest::newRow("content available: then the content type")
            << Call([](zepLib2 &l, Outs &) { return l.wsContentAvailable(kUserToken, " ", "SN", "1"); })
            << "No Content type Provided...can not execute webservice" << false;
        QTest::newRow("get POI: user token")
            << Call([](zepLib2 &l, Outs &) { return l.wsGetPOI(QString(), "SN", "F"); }) << token << false;
        QTest::newRow("post POI: user token")
            << Call([](zepLib2 &l, Outs &) { return l.wsPostPOI("\t", "a", "b", "c"); }) << token << false;
    }
    void refusals()
    {
        QFETCH(Call, call);
        QFETCH(QString, refusal);
        QFETCH(bool, clearsOuts);

        // A route for every path, so a request that slipped through would
        // be answered and recorded.
        for (const char *path : {"/OpenUpdates.asmx", "/cgupdates.asmx", "/opencontent.asmx", "/advertisement.asmx",
                                 "/registerunit.asmx", "/content.asmx", "/installedMap.asmx", "/ContentAvailable.asmx",
                                 "/GetPOI.asmx"})
            QVERIFY(m_web.setRoute(QString::fromLatin1(path),
                                   Reply::text(webfacade::soapReply(QStringLiteral("op"), gps("<DownloadKey>K</DownloadKey>")))));
        const Run r = run(call);
        QVERIFY(!r.result);
        // A code of its own for missing input, so a caller can tell it from a request that was
        // made and failed.
        QCOMPARE(r.code, 0x1004);
        // The reply values are emptied even though nothing was sent, while the reply document
        // keeps the previous text. Values and document may therefore belong to different calls
        // after a refusal.
        QVERIFY(r.values.isEmpty());
        QCOMPARE(r.document, kPreviousDocument);
        QCOMPARE(r.outs.a, clearsOuts ? QString() : QStringLiteral("callerA"));
        QCOMPARE(r.outs.b, clearsOuts ? QString() : QStringLiteral("callerB"));
        QString missing;
        QVERIFY2(webfacade::inOrder(r.trace, {QStringLiteral("-ERROR:(0) - ") + refusal, QStringLiteral("-Return=false")},
                                    &missing),
                 qPrintable(missing));
        // Testing stops at the first missing input, so rows with several gaps still produce a
        // single error entry.
        QCOMPARE(r.trace.count(QStringLiteral("ERROR:(")), 1);
        // No proxy hand-over, no request.
        QVERIFY(!r.trace.contains(QStringLiteral("Checking Proxy Settings")));
        QCOMPARE(m_web.requests(200).size(), 0);
        // The client is created before the inputs are tested, so even a refused call must create
        // and destroy exactly one.
        verifyClientOnce(r);
    }

    void requestFailures_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("code");

        // The reply would be a good one if it arrived whole. It breaks off after 10 bytes, so the
        // failure comes from the transfer and not from the content.
        Reply dropped = Reply::text(webfacade::soapReply(QStringLiteral("op"), gps("<PNDtoken>x</PNDtoken>")));
        dropped.dropAfter = 10;
        // The body is a complete reply with a field in it; status 500 alone must make the call
        // fail.
        const Reply status = Reply::text(webfacade::soapReply(QStringLiteral("op"), gps("<PNDtoken>x</PNDtoken>")), 500);
        // Two ways of having nothing to read: this envelope has no result element, while the next
        // one has a result whose text holds no fields. Both end with 0x1002.
        const Reply noResult = Reply::text("<soap:Envelope><soap:Body><fault>no</fault></soap:Body></soap:Envelope>");
        const Reply noFields = Reply::text(webfacade::soapReply(QStringLiteral("op"), QStringLiteral("plain words")));
        Reply hungUp;
        hungUp.hangUp = true;
        // The declaration defines an entity that the token then uses, and the document is well
        // formed. It is refused for the declaration itself, so the x it would expand to is never
        // taken as a token.
        const Reply documentType = Reply::text(webfacade::soapReply(
            QStringLiteral("op"), QStringLiteral("<!DOCTYPE z [<!ENTITY t 'x'>]>") + gps("<PNDtoken>&t;</PNDtoken>")));
        // The two operations stand for the two ways of treating out-parameters: the purchase check
        // clears them before it does anything else, the registration writes them only from a
        // reply.
        for (bool check : {false, true}) {
            const char *name = check ? "purchase" : "register";
            QTest::newRow(qPrintable(QStringLiteral("%1: status 500").arg(name))) << check << status << 0x1001;
            QTest::newRow(qPrintable(QStringLiteral("%1: dropped").arg(name))) << check << dropped << 0x1003;
            QTest::newRow(qPrintable(QStringLiteral("%1: no result").arg(name))) << check << noResult << 0x1002;
            QTest::newRow(qPrintable(QStringLiteral("%1: no fields").arg(name))) << check << noFields << 0x1002;
            // Sent once only, though the server closed without answering.
            QTest::newRow(qPrintable(QStringLiteral("%1: closed unanswered").arg(name))) << check << hungUp << 0x1003;
            QTest::newRow(qPrintable(QStringLiteral("%1: document type").arg(name))) << check << documentType << 0x1002;
        }
    }
    void requestFailures()
    {
        QFETCH(bool, check);
        QFETCH(Reply, reply);
        QFETCH(int, code);
        QVERIFY(m_web.setRoute(check ? QStringLiteral("/opencontent.asmx") : QStringLiteral("/registerunit.asmx"), reply));
        const Run r = run([check](zepLib2 &l, Outs &o) {
            return check ? l.wsCheckContentPurchase(kUserToken, "SN", "F", "1.0", o.a, o.b)
                         : l.wsRegisterUnit(kUserToken, "SN", "F", "1.0", o.a, o.b);
        });
        QVERIFY(!r.result);
        QCOMPARE(r.code, code);
        // A failed request leaves no values from an earlier reply behind, so a caller who ignores
        // the result cannot take old fields for new ones.
        QVERIFY(r.values.isEmpty());
        QCOMPARE(r.outs.a, check ? QString() : QStringLiteral("callerA"));
        QCOMPARE(r.outs.b, check ? QString() : QStringLiteral("callerB"));
        QVERIFY(r.trace.contains(check ? QStringLiteral("wsCheckContentPurchase-Return=false")
                                       : QStringLiteral("wsRegisterUnit-Return=false")));
        // One request in every row. Repeating it after a broken connection could carry out the
        // operation twice, since the server may have acted on the first one.
        QCOMPARE(m_web.requests().size(), 1);
        verifyClientOnce(r);
    }

    // A sign-in whose reply is refused for its content, or never comes, is
    // a failure: no token, the request sent once.
    void signInFailures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("code");
        Reply hungUp;
        hungUp.hangUp = true;
        QTest::newRow("closed unanswered") << hungUp << 0x1003;
        // Status and token would make this a successful sign-in if they were read. Only the
        // document type placed in front of them leads to the refusal.
        const QString user = QStringLiteral("<User><Status>1</Status><Usertoken>%1</Usertoken></User>").arg(kReplyUserToken);
        QTest::newRow("document type in the result")
            << Reply::text(webfacade::soapReply(QStringLiteral("op"), QStringLiteral("<!DOCTYPE ZephraneGPS>") + gps(user)))
            << 0x1002;
    }
    void signInFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(int, code);
        QVERIFY(m_web.setRoute(QStringLiteral("/authenticate.asmx"), reply));
        const Run r = run([](zepLib2 &l, Outs &o) { return l.wsLoginAuthorize(QStringLiteral("alice"), kPassword, o.a, o.b); });
        QVERIFY(!r.result);
        QCOMPARE(r.code, code);
        QVERIFY(r.values.isEmpty());
        QCOMPARE(r.outs.a, QStringLiteral("callerA"));
        // The refused reply must not stay in the facade's document either, or its token could
        // still be picked up there.
        QVERIFY(!r.document.contains(kReplyUserToken));
        QCOMPARE(m_web.requests().size(), 1);
        verifyClientOnce(r);
    }

    void postPOISendsNothing()
    {
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"),
                               Reply::text(webfacade::soapReply(QStringLiteral("op"), gps("<a>1</a>")))));
        // The token is not blank, so the call gets past the input test; a blank one ends with
        // 0x1004, as the last row of refusals shows. It still fails, with 0x1002, and without
        // contacting the server.
        const Run r = run([](zepLib2 &l, Outs &) { return l.wsPostPOI(kUserToken, "P-A", "P-B", "P-DATA"); });
        QVERIFY(!r.result);
        QCOMPARE(r.code, 0x1002);
        QVERIFY(r.values.isEmpty());
        QCOMPARE(r.document, kPreviousDocument);
        QString missing;
        QVERIFY2(webfacade::inOrder(r.trace, {"**** wsPostPOI(P-A, P-B)", "wsPostPOI-Return=false"}, &missing),
                 qPrintable(missing));
        // The first two arguments appear in the trace, the data does not.
        QVERIFY(!r.trace.contains(QStringLiteral("P-DATA")));
        QCOMPARE(m_web.requests(200).size(), 0);
        verifyClientOnce(r);
    }

    void exceptions_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("textThrown");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");

        const Call poi = [](zepLib2 &l, Outs &) { return l.wsGetPOI(kUserToken, "SN", "F"); };
        // The two POI rows differ only in what is thrown. A QString is copied into the trace
        // unchanged, with its dash and bar, and anything else is reported as "unknown".
        QTest::newRow("get POI, a text") << poi << "wsGetPOI" << true << "wsGetPOI().Exception : broken-7|0"
                                         << "wsGetPOI-Return=false";
        QTest::newRow("get POI, no text") << poi << "wsGetPOI" << false << "wsGetPOI().Exception : unknown"
                                          << "wsGetPOI-Return=false";
        QTest::newRow("program check")
            << Call([](zepLib2 &l, Outs &o) { return l.wsCheckZWUpdates("1.0", o.a, o.b); }) << "wsCheckZWUpdates" << true
            << "wsCheckZWUpdates().Exception : broken-7|0" << "wsCheckZWUpdates-Return=false";
        QTest::newRow("register")
            << Call([](zepLib2 &l, Outs &o) { return l.wsRegisterUnit(kUserToken, "SN", "1.0", o.a, o.b); })
            << "wsRegisterUnit" << false << "wsRegisterUnit().Exception : unknown" << "wsRegisterUnit-Return=false";
        // Geocoding writes no failure text and traces its result as a number.
        QTest::newRow("geocoding")
            << Call([](zepLib2 &l, Outs &o) { return l.wsGetAddressGeoCode("1 Main St, Town, ST", o.a); })
            << "wsGetAddressGeoCode" << true << QString() << "wsGetAddressGeoCode-Return=0";
    }
    void exceptions()
    {
        QFETCH(Call, call);
        QFETCH(QString, operation);
        QFETCH(bool, textThrown);
        QFETCH(QString, line);
        QFETCH(QString, result);
        // The hook is called with the name of the operation and throws for the one under test.
        // Both values are captured by copy, because the hook stays set until cleanup() and so
        // outlives the locals of this function.
        zepLib2::setWebFaultHook([operation, textThrown](const QString &name) {
            if (name != operation)
                return;
            if (textThrown)
                throw QStringLiteral("broken-7|0");
            throw 42;
        });
        const Run r = run(call);
        QVERIFY(!r.result);
        // An exception gets the same code as a broken transfer, so the trace is what tells the two
        // apart.
        QCOMPARE(r.code, 0x1003);
        QVERIFY(r.values.isEmpty());
        QCOMPARE(r.document, kPreviousDocument);
        // Geocoding is the row without a line: it returns false and sets the code, but the word
        // Exception must not turn up in its trace at all.
        if (line.isEmpty()) {
            QVERIFY(!r.trace.contains(QStringLiteral("Exception")));
        } else {
            // A plain trace line, not an error entry.
            QVERIFY2(r.trace.contains(QStringLiteral(">    %1-%2").arg(operation, line)), qPrintable(r.trace));
            QVERIFY(!r.trace.contains(QStringLiteral("ERROR:(")));
        }
        QVERIFY(r.trace.contains(result));
        // The hook is reached before anything is sent, so an exception there leaves the server
        // untouched.
        QCOMPARE(m_web.requests(200).size(), 0);
        // The client has to be destroyed on the exception path too; a version that deleted it only
        // after a normal return would leave it as a child of the facade.
        verifyClientOnce(r);
    }

    void geocoding_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("document");

        // Geocoding replies are plain XML without a SOAP envelope, and the whole body becomes the
        // reply document.
        const QByteArray fields("<GeocodeResult><Lat>48.8567</Lat><Lon>2.35222</Lon></GeocodeResult>");
        for (bool reverse : {false, true}) {
            const char *name = reverse ? "reverse" : "forward";
            QTest::newRow(qPrintable(QStringLiteral("%1: fields").arg(name)))
                << reverse << Reply::text(fields) << true << 0 << QString::fromUtf8(fields);
            // The text arrived, so it replaces the document even though the call fails for lack of
            // fields.
            QTest::newRow(qPrintable(QStringLiteral("%1: no field").arg(name)))
                << reverse << Reply::text("no fields here") << false << 0x1002 << QStringLiteral("no fields here");
            // After a bad status the document is empty: neither the body of the 404 reply nor the
            // previous document remains. This differs from a refusal or an exception, where the
            // previous document stays.
            QTest::newRow(qPrintable(QStringLiteral("%1: status 404").arg(name)))
                << reverse << Reply::text(fields, 404) << false << 0x1001 << QString();
        }
    }
    void geocoding()
    {
        QFETCH(bool, reverse);
        QFETCH(Reply, reply);
        QFETCH(bool, result);
        QFETCH(int, code);
        QFETCH(QString, document);
        const QString path = reverse ? QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode")
                                     : QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2");
        QVERIFY(m_web.setRoute(path, reply));
        const Run r = run([reverse](zepLib2 &l, Outs &o) {
            return reverse ? l.wsGetReverseGeoCode(48.856712, 2.3522219, o.a)
                           : l.wsGetAddressGeoCode("12 Rue Royale, Paris, FR", o.a);
        });
        QCOMPARE(r.result, result);
        QCOMPARE(r.code, code);
        QCOMPARE(r.document, document);
        QCOMPARE(r.outs.a, QStringLiteral("callerA"));
        // Filled for successful rows only. For the others the empty map demands that the stale
        // entry is gone and that no field of a failed reply was stored.
        Map expected;
        if (result)
            zepHttp::parseXmlToMap(document, expected);
        QCOMPARE(r.values, expected);
        const QString name = reverse ? QStringLiteral("wsGetReverseGeoCode") : QStringLiteral("wsGetAddressGeoCode");
        // The trace shows coordinates with six significant digits: 48.856712 becomes 48.8567 and
        // 2.3522219 becomes 2.35222. It cannot be used to recover the exact input.
        const QString args = reverse ? QStringLiteral("48.8567,2.35222") : QStringLiteral("12 Rue Royale, Paris, FR");
        QString missing;
        // These operations trace their result as 1 or 0, where the SOAP operations write true or
        // false.
        QVERIFY2(webfacade::inOrder(r.trace,
                                    {QStringLiteral("**** %1(%2)").arg(name, args),
                                     QStringLiteral("%1-Return=%2").arg(name, result ? "1" : "0")},
                                    &missing),
                 qPrintable(missing));
        const auto requests = m_web.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).method, QByteArray("GET"));
        QCOMPARE(QString::fromLatin1(requests.at(0).path()), path);
        verifyClientOnce(r);
    }

    // A geocoding request runs while another thread's SOAP request holds
    // the web-service lock (its answer held back long enough for the
    // geocoder to ask inside it on a loaded machine); releasing the lock
    // leaves that request alone.
    void geocodingTakesNoLock()
    {
        Reply slow = Reply::text(webfacade::soapReply(QStringLiteral("op"), gps("<a>1</a>")));
        slow.delayMs = 5000;
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"), slow));
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"), Reply::text("<r><a>1</a></r>")));
        std::atomic<bool> soapOk{false};
        // The worker builds its facade inside the thread function, so the facade and the client it
        // creates belong to the thread that uses them.
        std::unique_ptr<QThread> soap(QThread::create([&soapOk]() {
            zepLib2 lib(nullptr, QStringLiteral("zepLib2-Worker"));
            soapOk = lib.wsGetPOI(kUserToken, QStringLiteral("SN"), QStringLiteral("F"));
        }));
        soap->start();
        QVERIFY(waitForRequests(1));

        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Test"));
        QString out;
        QVERIFY(lib.wsGetReverseGeoCode(1.5, 2.5, out));
        const auto sent = m_web.requests(0);
        QCOMPARE(sent.size(), 2);
        // The second request lists those still unanswered when it came in. Finding the SOAP
        // request among them proves that the two overlapped, without relying on measured times.
        QVERIFY(sent.at(1).unanswered.contains(sent.at(0).id));
        // This facade runs no SOAP request of its own, so its release has nothing to end. The
        // worker's success below confirms that its request was left alone.
        QVERIFY(lib.releaseWebServiceLock());
        QVERIFY(soap->wait(15000));
        QVERIFY(soapOk.load());
    }

    void releaseWithNothingRunning()
    {
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"),
                               Reply::text(webfacade::soapReply(QStringLiteral("op"), gps("<a>1</a>")))));
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Test"));
        QSignalSpy spy(&lib, &zepLib2::logUpdate);
        // Releasing without a running call reports success and creates no client just to abort it.
        QVERIFY(lib.releaseWebServiceLock());
        QVERIFY(lib.findChildren<zepWebInterface *>().isEmpty());
        // It traces nothing and leaves no abort behind for the next request.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(lib.getLastErrorCode(), 0);
        QVERIFY(lib.wsGetPOI(kUserToken, QStringLiteral("SN"), QStringLiteral("F")));
        QCOMPARE(lib.getLastErrorCode(), 0);
    }

    // Another facade's release leaves a running request alone; the release
    // of the facade that runs it, from another thread, ends it at once.
    void releaseEndsOnlyTheFacadesOwnCall()
    {
        Reply stalled = Reply::text(webfacade::soapReply(QStringLiteral("op"), gps("<a>1</a>")));
        // Far longer than every wait below that matters: the worker cannot get its answer within
        // the 500 ms check, nor within the 15 s in which it has to end after the release. An end
        // in that time can only come from the abort.
        stalled.delayMs = 25000;
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"), stalled));
        QVERIFY(m_web.setRoute(QStringLiteral("/cgupdates.asmx"),
                               Reply::text(webfacade::soapReply(QStringLiteral("op"), gps("<Download>ZW-KEY</Download>")))));
        std::atomic<bool> ok{true};
        std::atomic<int> code{-1};
        // The worker publishes the address of its facade here so that this thread can call the
        // release on it. It is set back to null before the facade is destroyed at the end of the
        // thread function.
        std::atomic<zepLib2 *> running{nullptr};
        std::unique_ptr<QThread> worker(QThread::create([&]() {
            zepLib2 lib(nullptr, QStringLiteral("zepLib2-CheckUpdate"));
            running = &lib;
            ok = lib.wsGetPOI(kUserToken, QStringLiteral("SN"), QStringLiteral("F"));
            code = lib.getLastErrorCode();
            running = nullptr;
        }));
        worker->start();
        QVERIFY(waitForRequests(1));

        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Object#1"));
        QVERIFY(lib.releaseWebServiceLock());
        // Still running after half a second, so the release by the other facade did not end the
        // request.
        QVERIFY(!worker->wait(500));
        QElapsedTimer release;
        release.start();
        // The worker's facade lives until its call has returned.
        QVERIFY(running.load()->releaseWebServiceLock());
        // It does not wait for the aborted request.
        QVERIFY2(release.elapsed() < stalled.delayMs / 2, qPrintable(QString::number(release.elapsed())));
        QVERIFY(worker->wait(15000));
        QVERIFY(!ok.load());
        // To the worker an aborted request looks like a failed transfer: the call returns false
        // with this code.
        QCOMPARE(code.load(), int(zepWebInterface::ErrTransfer));

        // The next request gets the lock.
        QString name = QStringLiteral("x");
        QString key;
        // An abort that left the lock taken would keep this call from getting through. It runs on
        // the facade whose earlier release had nothing to end, so that release must not have
        // marked its next request as aborted.
        QVERIFY(lib.wsCheckZWUpdates(QStringLiteral("1.0"), name, key));
        QCOMPARE(key, QStringLiteral("ZW-KEY"));
        // The worker's aborted request and the one just made. The aborted one was not sent again.
        QCOMPARE(m_web.requests(0).size(), 2);
    }

    // Last: the trace file of every test above holds none of the secrets.
    void traceFileHoldsNoSecret()
    {
        // One more sign-in and registration whose replies carry tokens.
        QVERIFY(m_web.setRoute(QStringLiteral("/authenticate.asmx"),
                               Reply::text(webfacade::soapReply(
                                   QStringLiteral("op"),
                                   gps("<User><Status>1</Status><Usertoken>" + kReplyUserToken + "</Usertoken></User>")))));
        // QTest runs the slots in the order of their declaration, so a new test has to go above
        // this one or its traces are not searched.
        QVERIFY(m_web.setRoute(QStringLiteral("/registerunit.asmx"),
                               Reply::text(webfacade::soapReply(QStringLiteral("op"),
                                                                gps("<PNDtoken>" + kReplyPndToken + "</PNDtoken>")))));
        {
            zepLib2 lib(nullptr, QStringLiteral("zepLib2-Test"));
            QString token;
            QString message;
            QVERIFY(lib.wsLoginAuthorize(QStringLiteral("alice"), kPassword, token, message));
            QCOMPARE(token, kReplyUserToken);
            QString pndToken;
            // Registers with the token just received, so the reply's token now also travels in a
            // request and has one more chance to end up in the trace.
            QVERIFY(lib.wsRegisterUnit(token, QStringLiteral("SN"), QStringLiteral("1.0"), pndToken, message));
            QCOMPARE(pndToken, kReplyPndToken);
        }
        // Read only after the block above has destroyed its facade, so the traces of its end are
        // looked at too.
        const QString file = m_dir.filePath(QStringLiteral("zepPND.log"));
        // An empty or misplaced trace file would hold no token either and pass without meaning.
        // Its size and the name of an operation just called show that it is the file being
        // written.
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(webfacade::readFile(file).contains("wsRegisterUnit"));
        bool ok = false;
        const QString found = webfacade::grepSecrets(
            file, {kPassword, kUserToken, kPndToken, kReplyUserToken, kReplyPndToken}, &ok);
        // The flag is tested before the result is trusted: a search that could not be carried out
        // might also come back with nothing found.
        QVERIFY(ok);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

private:
    // True once the stand-in holds `count` requests (answered or not).
    bool waitForRequests(int count)
    {
        // Counts requests as they arrive, without waiting for answers, so the callers can act
        // while a reply is still held back. It returns false after 20 s, which fails the calling
        // test.
        return QTest::qWaitFor([&] { return m_web.requests(0).size() >= count; }, 20000);
    }
};

// The class is defined in a .cpp and uses Q_OBJECT, so the generated moc code has to be included
// below it. Without that include the meta-object is missing and the program does not link.
ZW_TEST(TestZepLib2Web)
#include "tst_zepLib2Web.moc"
