// zepWebInterface against the stand-in server: hosts from the program
// folder, the SOAP call and its codes, the process-wide lock across threads,
// every operation's envelope judged by xmllint, the geocoder requests, and
// what the trace must never show.
#include "httptestsupport.h"
#include "zwcpuclock.h"
#include "zwtest.h"
#include "zwencodings.h"

#include "WebStandIn.h"
#include "zepWebInterface.h"
#include "zwforeign.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
// Memory a test frees is kept from reuse only briefly, so that the peak
// resident size the memory tests read follows what is live rather than
// everything allocated (the options of the environment still come first).
extern "C" const char *__asan_default_options()
{
    // AddressSanitizer asks this hook for its default options at start-up. The smallest bound in
    // hostileReplies_data() is 16 MiB, so a quarantine of 8 MB stays below it, while a larger one
    // could count freed blocks as growth and fail those rows.
    return "quarantine_size_mb=8";
}
#endif

using Reply = WebStandIn::Reply;
using Map = QHash<QString, QString>;
using Operation = std::function<bool(zepWebInterface &, Map &, QString &)>;
// QTest::addColumn and QFETCH carry column values through QMetaType, which has to know a
// std::function and a Reply before they can be columns. The macro specialises a Qt template and
// therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(WebStandIn::Reply)

namespace {

// The result document passes through escapeXml, so it travels as the text of the result element
// and not as child elements. Both values go into one arg() call, which fills the places in a
// single pass: a %1 inside the document would not be taken for a place to fill.
QByteArray soapReply(const QString &operation, const QString &document)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><%1Response "
                          "xmlns=\"Zephrane\"><%1Result>%2</%1Result></%1Response></soap:Body></soap:Envelope>")
        .arg(operation, zepWebInterface::escapeXml(document))
        .toUtf8();
}

// Built during static initialisation, before main(), so soapReply() and what it calls must not
// need an application object. The result element is xResult whatever operation a test calls, so
// the client has to find it without comparing its name with the operation's.
const QByteArray kOkReply = soapReply(QStringLiteral("x"), QStringLiteral("<ZephraneGPS><Status>1</Status></ZephraneGPS>"));

// Form-style decoding of a query, as the services do it.
QList<QPair<QString, QString>> formItems(const QByteArray &target)
{
    QList<QPair<QString, QString>> items;
    const qsizetype q = target.indexOf('?');
    // A target without a query gives an empty list, so a test that expects parameters fails on the
    // count or the names.
    if (q < 0)
        return items;
    // The split at the ampersands comes before any decoding, so an escaped one (%26) stays inside
    // its value: Street=A%26B comes out as the one pair Street and A&B.
    for (QByteArray pair : target.mid(q + 1).split('&')) {
        // The plus signs become blanks before the percent decoding. The other way round, a %2B
        // would first turn into a plus and then wrongly into a blank.
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)))});
    }
    return items;
}

// Runs xmllint with `args` on `file`: true when it passed, its output in `out`.
// The output goes to a file of its own, read once xmllint has ended: read
// from the pipe, a whole answer was now and then lost under load (an XPath
// concat() answer is never empty, yet "" came back with exit code 0).
bool xmllint(const QStringList &args, const QString &file, QByteArray *output = nullptr)
{
    // Numbers the answer files of this process, which together with the process id keeps two calls
    // from sharing one: process 4711 writes xmllint-4711-1.out, then xmllint-4711-2.out. The
    // counter is not atomic, so calls belong on one thread.
    static int calls = 0;
    const QString answer = QFileInfo(file).absolutePath()
                           + QStringLiteral("/xmllint-%1-%2.out").arg(QCoreApplication::applicationPid()).arg(++calls);
    // Removes the answer file on whichever return is taken, the failures included, so none piles
    // up beside the checked file.
    auto drop = qScopeGuard([&answer] { QFile::remove(answer); });
    QProcess p;
    p.setStandardOutputFile(answer, QIODevice::Truncate);
    p.start(QStringLiteral("xmllint"), QStringList(args) << file);
    // A program that cannot be started, a run of more than 30 seconds, a crash and a non-zero exit
    // code are one failure to the caller. The exit code means something only after a normal exit,
    // hence the order of the tests.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    QFile result(answer);
    if (!result.open(QIODevice::ReadOnly))
        return false;
    QByteArray out = result.readAll();
    // Some versions end an XPath result with a line end; no expected value does.
    if (args.contains(QStringLiteral("--xpath")) && out.endsWith('\n'))
        out.chop(1);
    // The caller's array is written on success alone; after a failure it still holds what it held
    // before, so the result has to be looked at first.
    if (output)
        *output = out;
    return true;
}

} // namespace

class TestZepWebInterface : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    WebStandIn m_web;
    // The address zepWebInterface reports for this computer, fetched once in initTestCase().
    // operations_data() sets it into the IP element of the documents it expects, so the rows hold
    // on whatever machine runs them.
    QString m_ip;

    // webaddr.ini takes a bare host and port, geoaddr.ini a whole address. The path /any/path is
    // not part of the routes the geocoder tests set, so it must not find its way into a request. A
    // QVERIFY that fails in here returns from this helper only, and its caller goes on.
    void writeHosts()
    {
        QVERIFY(httptest::writeFile(m_dir.filePath(QStringLiteral("webaddr.ini")), m_web.hostPort().toUtf8() + "\n"));
        QVERIFY(httptest::writeFile(m_dir.filePath(QStringLiteral("geoaddr.ini")),
                                    m_web.url(QStringLiteral("/any/path")).toString().toUtf8()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        httptest::useProgramDir(m_dir);
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
        zepWebInterface web;
        m_ip = web.getLocalIP();
    }
    // Runs before each test function and each data row. Several tests overwrite or delete
    // data/zw2.conf and the host files, so these are written again here and no row depends on the
    // one before.
    void init()
    {
        httptest::useProgramDir(m_dir);
        // The settings delivered with the edition, as installed.
        QVERIFY(httptest::writeFile(m_dir.filePath(QStringLiteral("data/zw2.conf")),
                                    httptest::readFile(zwtest::path("ZW_EDITIONS_DIR", "/NA/data/zw2.conf"))));
        writeHosts();
        QVERIFY(m_web.reset());
    }

    void newObjectAndProxyTrace()
    {
        zepWebInterface web;
        QSignalSpy spy(&web, &zepBase::log);
        QCOMPARE(web.getLastErrorCode(), 0);
        // An empty address with port -1 is how a caller says that there is no proxy, and the trace
        // has to say so.
        web.SetProxyServer(QString(), -1, QString(), QString());
        QVERIFY(httptest::trace(spy).contains(QStringLiteral("Proxy Server IP = NULL no Proxy setttings have been installed")));
        // Without this the line of the first call would still be in the spy, and the check below
        // that the second call does not print it would fail.
        spy.clear();
        web.SetProxyServer(QStringLiteral("proxy.lan"), 3128, QStringLiteral("puser"), QStringLiteral("Pr0xyPw!"));
        const QString t = httptest::trace(spy);
        QVERIFY(t.contains(QStringLiteral("proxy.lan,3128,puser")));
        QVERIFY(!t.contains(QStringLiteral("NULL no Proxy")));
        QVERIFY(!t.contains(QStringLiteral("Pr0xyPw!")));
    }

    void hostFiles()
    {
        zepWebInterface web;
        const QString webFile = m_dir.filePath(QStringLiteral("webaddr.ini"));
        const QString geoFile = m_dir.filePath(QStringLiteral("geoaddr.ini"));
        // Blanks around the host and a line end of carriage return and line feed, as an editor may
        // leave them, must not become part of the host.
        QVERIFY(httptest::writeFile(webFile, "  svc.example:81 \r\n"));
        QCOMPARE(web.getWebIP(), QStringLiteral("svc.example:81"));
        QFile::remove(webFile);
        const QString builtIn = web.getWebIP();
        QVERIFY(!builtIn.isEmpty());
        // The built-in host is a setting.
        QVERIFY(httptest::writeFile(m_dir.filePath(QStringLiteral("data/zw2.conf")),
                                    "[WebService]\nServiceHost=deploy.example\nGeocoderAddress=http://geo.example/x\n"));
        // The same object answered with another host a few lines above, so the settings must be
        // read again for each question and not kept from its construction.
        QCOMPARE(web.getWebIP(), QStringLiteral("deploy.example"));
        QFile::remove(geoFile);
        QCOMPARE(web.getWebGeoLocationIP(), QStringLiteral("http://geo.example/x"));
        QVERIFY(httptest::writeFile(geoFile, "geo.bare\n"));
        // QUrl takes a text without a scheme for a path, so geo.bare has no host.
        // geocoderFailures() shows what a request with such a file comes to: code 0x1003.
        QCOMPARE(QUrl(web.getWebGeoLocationIP()).host(), QString());
        QVERIFY(QFile::remove(geoFile));
    }

    // A host override file, or the settings that name the built-in hosts,
    // that another user could have put there or changed (theirs, open to
    // others, a link, a FIFO, a folder) names no address at all: no request
    // goes to their host, nor to the built-in one outside this computer. A
    // FIFO is never waited on.
    void refusedHostFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        // Three files times five kinds make 15 rows, named after both, for example geoaddr.ini
        // fifo.
        for (const char *file : {"webaddr.ini", "geoaddr.ini", "data/zw2.conf"}) {
            for (const char *kind : {"foreign", "open", "link", "fifo", "folder"})
                QTest::addRow("%s %s", file, kind) << QString::fromLatin1(file) << QString::fromLatin1(kind);
        }
    }
    void refusedHostFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(file);
        const bool settings = file.startsWith(QLatin1String("data/"));
        // The planted file names the stand-in: it must hear nothing.
        const QByteArray host = m_web.hostPort().toUtf8();
        // The planted text has to be valid for the file it goes into, or the client could turn it
        // down for its form alone: an INI section for the settings, a whole address for
        // geoaddr.ini, a host and port for webaddr.ini.
        const QByteArray planted = settings ? "[WebService]\nServiceHost=" + host + "\nGeocoderAddress=http://" + host + "/\n"
                                            : file == QLatin1String("geoaddr.ini") ? "http://" + host + "/\n" : host + "\n";
        // The host files come before the settings. Left in place they would name the hosts
        // themselves, and the planted settings file would never be put to the test.
        if (settings) {
            QFile::remove(m_dir.filePath(QStringLiteral("webaddr.ini")));
            QFile::remove(m_dir.filePath(QStringLiteral("geoaddr.ini")));
        }
        // Read before the file is removed, so that the scope guard below can put it back.
        const QByteArray saved = httptest::readFile(path);
        QTemporaryDir elsewhere;
        QFile::remove(path);
        if (kind == QLatin1String("link")) {
            QVERIFY(httptest::writeFile(elsewhere.filePath(QStringLiteral("theirs")), planted));
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("theirs")), path));
        } else if (kind == QLatin1String("fifo")) {
            // Nobody opens the writing end of this FIFO, so an ordinary blocking open for reading
            // would hang here and the test would never end.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QVERIFY(httptest::writeFile(path, planted));
            // The hex digits stand for owner, user, group and others, with 4 for reading and 2 for
            // writing. 0x6666 lets everybody read and write, 0x6600 only the owner, so the foreign
            // row differs from an acceptable file in its owner alone.
            QVERIFY(QFile::setPermissions(path, kind == QLatin1String("open") ? QFileDevice::Permissions(0x6666)
                                                                              : QFileDevice::Permissions(0x6600)));
            if (kind == QLatin1String("foreign"))
                zwtest::giveToAnother(path);
        }
        // Runs on a failed check as well as at the end. QFile::remove deals with a file, a link or
        // a FIFO but not with a folder, which is what removeRecursively is for. zwOwnerSeam is a
        // global and is set back to null so that it does not reach into later tests.
        const auto restore = qScopeGuard([&] {
            zwOwnerSeam = nullptr;
            QFile::remove(path);
            QDir(path).removeRecursively();
            if (!saved.isEmpty())
                httptest::writeFile(path, saved);
            writeHosts();
        });
        zepWebInterface web;
        // A planted webaddr.ini is checked for the service host, a planted geoaddr.ini for the
        // geocoder, and a planted settings file for both, since it names both. The two calls
        // further down are chosen by the same conditions.
        if (file != QLatin1String("geoaddr.ini"))
            QCOMPARE(web.getWebIP(), QString());
        if (file != QLatin1String("webaddr.ini"))
            QCOMPARE(web.getWebGeoLocationIP(), QString());
        // And the sign-in's request, or a geocoding, reaches no server.
        QVERIFY(m_web.reset());
        Map values;
        QString reply;
        if (file != QLatin1String("geoaddr.ini"))
            QVERIFY(!web.AuthenticateUser(QStringLiteral("alice"), QStringLiteral("secret"), values, reply));
        if (file != QLatin1String("webaddr.ini"))
            QVERIFY(!web.getGeoLocation(QStringLiteral("1 Main St, Springfield, IL"), values, reply));
        QVERIFY(m_web.requests().isEmpty());
    }

    void executeOutcomes_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entries");
        const QString doc = QStringLiteral("<ZephraneGPS><User><Status>1</Status><Usertoken>t</Usertoken></User></ZephraneGPS>");
        // Two entries come out of this document: Status and Usertoken carry text, while
        // ZephraneGPS and User just hold other elements and add none.
        QTest::newRow("result document") << Reply::text(soapReply(QStringLiteral("auTHENticate"), doc)) << true << 0
                                         << doc << 2;
        const QByteArray none("<soap:Envelope><soap:Body><fault>no</fault></soap:Body></soap:Envelope>");
        // Without a result element the caller gets code 0x1002 and the whole reply as text, so
        // that the answer can still be looked at. An empty result, in the next row, is treated the
        // same way.
        QTest::newRow("no result element") << Reply::text(none) << false << 0x1002 << QString::fromUtf8(none) << 0;
        const QByteArray empty = soapReply(QStringLiteral("a"), QString());
        QTest::newRow("empty result") << Reply::text(empty) << false << 0x1002 << QString::fromUtf8(empty) << 0;
        // Here a result was found but is not XML. The code is the same 0x1002, yet the text is the
        // result itself and no longer the envelope around it.
        QTest::newRow("result of plain words") << Reply::text(soapReply(QStringLiteral("a"), QStringLiteral("no xml")))
                                               << false << 0x1002 << QStringLiteral("no xml") << 0;
        // The result in here is well formed, but line ends and indents stand between the elements.
        // The expected outcome is that of a reply without a result: 0x1002 and the whole reply as
        // text.
        const QByteArray laidOut("<Envelope>\n  <Body>\n    <aResult>&lt;r&gt;&lt;s&gt;1&lt;/s&gt;&lt;/r&gt;</aResult>\n"
                                 "  </Body>\n</Envelope>\n");
        QTest::newRow("laid-out reply") << Reply::text(laidOut) << false << 0x1002 << QString::fromUtf8(laidOut) << 0;
        // The body is a good reply, so the status alone must decide: 0x1001 and an empty text. The
        // dropped connection below gives 0x1003 instead, which keeps an HTTP error apart from a
        // failed transfer.
        QTest::newRow("status 500") << Reply::text(kOkReply, 500) << false << 0x1001 << QString() << 0;
        Reply dropped = Reply::text(kOkReply);
        dropped.dropAfter = 10;
        QTest::newRow("dropped") << dropped << false << 0x1003 << QString() << 0;
    }
    void executeOutcomes()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, ok);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, entries);
        QVERIFY(m_web.setRoute(QStringLiteral("/authenticate.asmx"), reply));
        zepWebInterface web;
        // The map and the text start with leftovers from an imagined earlier call. The text must
        // be replaced in every row, and a map of exactly two entries after the good row shows that
        // stale has gone.
        Map map{{QStringLiteral("stale"), QStringLiteral("x")}};
        QString out = QStringLiteral("old");
        QCOMPARE(web.AuthenticateUser(QStringLiteral("u"), QStringLiteral("p"), map, out), ok);
        QCOMPARE(web.getLastErrorCode(), code);
        QCOMPARE(out, text);
        if (ok)
            QCOMPARE(map.size(), entries);
    }

    // A reply is read in the encoding its XML declares or its bytes mark
    // (made here by iconv), its accents and its wide characters kept; one
    // in an encoding no reader takes, or with bytes its encoding cannot
    // carry, is a failure (0x1003) that names why, never a reply read
    // wrong. The geocoder's replies come the same way.
    void replyEncodings_data()
    {
        QTest::addColumn<QString>("iconv");    // iconv's name of the bytes
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("declared"); // empty: no declaration
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failure");  // empty: read
        const QString latin = QStringLiteral("Zo\u00eb M\u00fcller");
        // The euro sign exists in windows-1252 but not in ISO-8859-1, so a reader that takes the
        // one encoding for the other cannot pass the row that uses this name.
        const QString euro = QStringLiteral("Gr\u00fc\u00dfe \u20ac");
        const QString japanese = QStringLiteral("\u5730\u56f3\u30be");
        const QByteArray none;
        QTest::newRow("UTF-8") << "UTF-8" << none << QString() << latin << QString();
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << none << "ISO-8859-1" << latin << QString();
        QTest::newRow("windows-1252") << "WINDOWS-1252" << none << "windows-1252" << euro << QString();
        QTest::newRow("UTF-16 with a mark") << "UTF-16LE" << QByteArray("\xFF\xFE") << "utf-16" << japanese << QString();
        // There is no mark, and the declared name UTF-16 leaves the byte order open, so the reader
        // has to work it out from the first bytes themselves.
        QTest::newRow("UTF-16BE, declared") << "UTF-16BE" << none << "UTF-16" << latin << QString();
        // The length is given because the mark contains zero bytes, at which a plain C string
        // would end. Its first two bytes equal the little-endian UTF-16 mark, so a reader has to
        // look at all four before it decides.
        QTest::newRow("UTF-32 with a mark") << "UTF-32LE" << QByteArray("\xFF\xFE\0\0", 4) << QString() << euro << QString();
        QTest::newRow("Shift_JIS") << "SHIFT_JIS" << none << "Shift_JIS" << japanese << QString();
        // ASCII text declaring UTF-7, as a writer that keeps markup direct
        // makes it.
        QTest::newRow("UTF-7") << "US-ASCII" << none << "UTF-7" << QStringLiteral("Zoe")
                               << "zepHttp.getWebSoap: the reply is not read: the document's encoding \"UTF-7\" is not read";
        for (const zwEncodingSample &sample : zwEncodingSamples())
            QTest::newRow(sample.declared) << sample.iconv << none << sample.declared << sample.text << QString();
        // In Latin-1 the e with two dots is the single byte EB, and the blank after it cannot
        // continue a UTF-8 sequence. With nothing declared the reply counts as UTF-8 and must be
        // turned down.
        QTest::newRow("Latin-1 bytes declaring nothing")
            << "ISO-8859-1" << none << QString() << latin
            << "zepHttp.getWebSoap: the reply is not read: the document holds bytes that its encoding (UTF-8) cannot carry";
    }
    void replyEncodings()
    {
        QFETCH(QString, iconv);
        QFETCH(QByteArray, mark);
        QFETCH(QString, declared);
        QFETCH(QString, name);
        QFETCH(QString, failure);
        const QString doc = QStringLiteral("<ZephraneGPS><User><Name>%1</Name><Status>1</Status></User></ZephraneGPS>").arg(name);
        const QString declaration =
            declared.isEmpty() ? QString() : QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(declared);
        QString envelope = QString::fromUtf8(soapReply(QStringLiteral("authenticate"), doc));
        // The declaration has to name the encoding of the row. When the row declares none, the
        // replacement is empty and the envelope goes out without a declaration.
        envelope.replace(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), declaration);
        const QByteArray bytes = mark + zwIconvTo(envelope, iconv);
        // A conversion that produced nothing would leave just the mark, and the client would then
        // be judged on a reply that was never made.
        QVERIFY(bytes.size() > mark.size());
        QVERIFY(m_web.setRoute(QStringLiteral("/authenticate.asmx"), Reply::text(bytes)));
        zepWebInterface web;
        QSignalSpy spy(&web, &zepBase::log);
        Map map;
        QString out;
        QCOMPARE(web.AuthenticateUser(QStringLiteral("u"), QStringLiteral("p"), map, out), failure.isEmpty());
        // A failing row ends here, after the code, the message and the empty text were compared;
        // the geocoder part below needs bytes that can be read.
        if (!failure.isEmpty()) {
            QCOMPARE(web.getLastErrorCode(), 0x1003);
            QCOMPARE(web.lastError(), failure);
            QVERIFY(out.isEmpty());
            return;
        }
        QCOMPARE(out, doc);
        // The element is Name and the key is name: the map's keys are the element names in lower
        // case.
        QCOMPARE(map.value(QStringLiteral("name")), name);

        // The geocoder's reply, a GET, in the same bytes.
        QString geo = declaration + QStringLiteral("<r><City>%1</City></r>").arg(name);
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"),
                               Reply::text(mark + zwIconvTo(geo, iconv))));
        Map place;
        QString reply;
        QVERIFY2(web.getReverseGeoLocation(1, 2, place, reply), qPrintable(web.lastError()));
        QCOMPARE(place.value(QStringLiteral("city")), name);
    }

    void nonAsciiStrippedBeforeSendAndLog()
    {
        QVERIFY(m_web.setRoute(QStringLiteral("/s"), Reply::text(kOkReply)));
        zepWebInterface web;
        QSignalSpy spy(&web, &zepBase::log);
        Map map;
        QString out;
        // The accented letter and the euro sign are dropped and not replaced by other characters,
        // so the 12 characters between the tags' ends shrink to Jos 1 with its blank kept.
        QVERIFY(web.executeService(m_web.url(QStringLiteral("/s")), QStringLiteral("<a>Jos\u00e9 \u20ac1</a>"), map, out));
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).body, QByteArray("<a>Jos 1</a>"));
        QVERIFY(httptest::trace(spy).contains(QStringLiteral("Jos 1")));
        QVERIFY(!httptest::trace(spy).contains(QStringLiteral("Jos\u00e9")));
    }

    // A row holds the call, the path it must reach, the operation's element with its namespace,
    // and the inner document the service must receive. operations() compares that document byte
    // for byte, so blanks and empty elements in it count.
    void operations_data()
    {
        QTest::addColumn<Operation>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("document");
        const QString ip = m_ip;
        const QString z = QStringLiteral("Zephrane");
        const QString toolkit = QStringLiteral("http://tempuri.org/");
        using W = zepWebInterface;
        // The version is split at its dots and sent untrimmed: the first part goes out as a 3 with
        // a blank on either side, the second as 1. The third part, 9, is not sent, and Internal
        // and Build are 0. The serial number shows the escaping of special characters.
        QTest::newRow("CheckSoftwareUpdates")
            << Operation([](W &w, Map &m, QString &r) { return w.CheckSoftwareUpdates("S<N&1>", "M 7", " 3 .1.9", m, r); })
            << "/OpenUpdates.asmx" << "OpenupDATes" << z
            << QStringLiteral("<ZephraneGPS><User><CGID>1022398</CGID><Lang>en</Lang><IP>%1</IP><Datetime></Datetime>"
                              "<Usertoken></Usertoken></User><Products><Item><SN>S&lt;N&amp;1&gt;</SN><ModelNumber>M 7</ModelNumber>"
                              "<Nickname></Nickname><Software><Item><SID>0</SID><Major> 3 </Major><Minor>1</Minor>"
                              "<Internal>0</Internal><Build>0</Build></Item></Software></Item></Products></ZephraneGPS>").arg(ip);
        // The user name looks like a placeholder for the password. It must arrive as it is, which
        // holds only if text that was already filled in is not searched for further places to
        // fill.
        QTest::newRow("AuthenticateUser, one pass")
            << Operation([](W &w, Map &m, QString &r) { return w.AuthenticateUser("--password--", "p<&>w", m, r); })
            << "/authenticate.asmx" << "auTHENticate" << z
            << QStringLiteral("<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Username>--password--</Username>"
                              "<Password>p&lt;&amp;&gt;w</Password><Status>0</Status><Datetime>9182008 10:07:05AM</Datetime>"
                              "</User></ZephraneGPS>");
        // A version without a dot gives Major 3 and the fixed text 00 as Minor.
        QTest::newRow("CheckZWUpdate")
            << Operation([](W &w, Map &m, QString &r) { return w.CheckZWUpdate("3", m, r); })
            << "/cgupdates.asmx" << "cgUPDates" << z
            << QStringLiteral("<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken></Usertoken><IP>%1</IP>"
                              "<Datetime></Datetime></User><Software><Item><Major>3</Major><Minor>00</Minor></Item>"
                              "</Software></ZephraneGPS>").arg(ip);
        // Shared by the next two rows, which differ in CGID alone: 1 for the purchase check, empty
        // for the installed map. The version 4..2 has an empty middle part, so Minor stays empty,
        // and its last part 2 appears nowhere.
        const QString openContent = QStringLiteral(
            "<ZephraneGPS><User><CGID>%2</CGID><Lang>en</Lang><IP>%1</IP><Datetime></Datetime><Usertoken>UT</Usertoken>"
            "</User><Products><Item><SN>SN9</SN><ModelNumber></ModelNumber><Nickname></Nickname><FirstFix>TTF</FirstFix>"
            "<Software><Item><SID>1</SID><Major>4</Major><Minor></Minor><Internal></Internal><Build></Build>"
            "<Installedon></Installedon></Item></Software></Item></Products></ZephraneGPS>");
        QTest::newRow("CheckContentPurchase")
            << Operation([](W &w, Map &m, QString &r) { return w.CheckContentPurchase("UT", "SN9", "TTF", "4..2", m, r); })
            << "/opencontent.asmx" << "OpenContent" << z << openContent.arg(ip, QStringLiteral("1"));
        // The version and the first fix come in the opposite order to CheckContentPurchase. Both
        // are strings, so a mix-up would compile; the differing values TTF and 4..2 bring it to
        // light.
        QTest::newRow("installedMap")
            << Operation([](W &w, Map &m, QString &r) { return w.installedMap("UT", "SN9", "4..2", "TTF", m, r); })
            << "/installedMap.asmx" << "installedMap" << z << openContent.arg(ip, QString());
        // The advertisement's XML must become text inside the Ads element: its angle brackets and
        // its ampersand are escaped, its apostrophes are not.
        QTest::newRow("SendAdData, xml as text")
            << Operation([](W &w, Map &m, QString &r) { return w.SendAdData("SN9", "TTF", "<ad id='1'>x&y</ad>", m, r); })
            << "/advertisement.asmx" << "Advertisement" << toolkit
            << QStringLiteral("<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken></Usertoken><IP>%1</IP>"
                              "<Datetime></Datetime></User><Products><Item><SN>SN9</SN><ModelNumber></ModelNumber>"
                              "<ModelName></ModelName><FirstFix>TTF</FirstFix><Ads>&lt;ad id='1'&gt;x&amp;y&lt;/ad&gt;</Ads>"
                              "</Item></Products></ZephraneGPS>").arg(ip);
        // The version 5.6 fills Major and Minor within About. The many elements without a value
        // must still be sent, as the comparison covers the whole document.
        QTest::newRow("RegisterUnit")
            << Operation([](W &w, Map &m, QString &r) { return w.RegisterUnit("UT", "SN9", "TTF", "5.6", m, r); })
            << "/registerunit.asmx" << "reGISterUnit" << z
            << QStringLiteral("<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken>UT</Usertoken><IP>%1</IP>"
                              "<AAACODE>100100</AAACODE><AAAAGREE>1</AAAAGREE><Datetime></Datetime></User><Products><Item>"
                              "<SN>SN9</SN><ModelNumber></ModelNumber><ModelName></ModelName><PurchaseDate></PurchaseDate>"
                              "<PurchasePoint></PurchasePoint><PurchaseOther></PurchaseOther><PrimaryUse></PrimaryUse>"
                              "<PurchaseUseOther></PurchaseUseOther><OwnedBrand></OwnedBrand><OwnedBefore></OwnedBefore>"
                              "<Nickname></Nickname><FirstFix>TTF</FirstFix><About><Major>5</Major><Minor>6</Minor>"
                              "<Internal></Internal><Build></Build><CodeFlashSize></CodeFlashSize><NandFlashSize></NandFlashSize>"
                              "<ProgramRAMSize></ProgramRAMSize><HDDSize></HDDSize><SDCardSize></SDCardSize><CFcardSize></CFcardSize>"
                              "<PowerStatus></PowerStatus></About></Item></Products></ZephraneGPS>").arg(ip);
        QTest::newRow("GetWebContent")
            << Operation([](W &w, Map &m, QString &r) { return w.GetWebContent("UT", "PT", "TTF", m, r); })
            << "/content.asmx" << "coNTEnt" << z
            << QStringLiteral("<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken>UT</Usertoken><IP>%1</IP>"
                              "<Datetime></Datetime></User><Products><Item><PNDtoken>PT</PNDtoken><Nickname></Nickname>"
                              "<FirstFix>TTF</FirstFix></Item></Products></ZephraneGPS>").arg(ip);
        // Unlike in CheckSoftwareUpdates, the blanks around the parts of the version are cut off,
        // giving 3 and 1. The fifth argument must leave no trace in the document, which is why its
        // value is the word ignored.
        QTest::newRow("contentAvailable, trimmed version")
            << Operation([](W &w, Map &m, QString &r) { return w.contentAvailable("UT", "maps", "SN9", " 3 . 1 ", "ignored", m, r); })
            << "/ContentAvailable.asmx" << "ContentAvailable" << toolkit
            << QStringLiteral("<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><IP>%1</IP><Content>maps</Content>"
                              "<Datetime></Datetime><Usertoken>UT</Usertoken></User><Products><Item><SN>SN9</SN><Software>"
                              "<Item><Major>3</Major><Minor>1</Minor></Item></Software></Item></Products></ZephraneGPS>").arg(ip);
        QTest::newRow("getPOI")
            << Operation([](W &w, Map &m, QString &r) { return w.getPOI("UT", "SN9", "TTF", m, r); })
            << "/GetPOI.asmx" << "GetPOI" << z
            << QStringLiteral("<ZephraneGPS><User><CGID></CGID><Lang>en</Lang><Usertoken>UT</Usertoken><IP>%1</IP>"
                              "<Datetime></Datetime></User><Products><Item><SN>SN9</SN><Nickname></Nickname>"
                              "<FirstFix>TTF</FirstFix></Item></Products></ZephraneGPS>").arg(ip);
    }
    // Sends the row's request twice, then takes the recorded body apart with xmllint, a parser
    // independent of the client: first that it is well formed, then the names and namespaces from
    // the outside in, and last the inner document, compared with cmp.
    void operations()
    {
        QFETCH(Operation, op);
        QFETCH(QString, path);
        QFETCH(QString, element);
        QFETCH(QString, ns);
        QFETCH(QString, document);
        QVERIFY(m_web.setRoute(path, Reply::text(kOkReply), QStringLiteral("POST")));
        zepWebInterface web;
        Map map;
        QString reply;
        QVERIFY(op(web, map, reply));
        QCOMPARE(map.value(QStringLiteral("status")), QStringLiteral("1"));
        QVERIFY(op(web, map, reply)); // the same request again
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).body, sent.at(1).body);
        const QByteArray body = sent.at(0).body;
        QVERIFY(body.startsWith("<?xml version='1.0' encoding='utf-8'?><soap12:Envelope"));
        // None of the rows passes a line end or a double quote in its values, so these two checks
        // speak about the envelope's own text, which uses single quotes and stands on one line.
        QVERIFY(!body.contains('\n'));
        QVERIFY(!body.contains('"'));

        const QString file = m_dir.filePath(QStringLiteral("body.xml"));
        const QString expected = m_dir.filePath(QStringLiteral("expected.xml"));
        const QString got = m_dir.filePath(QStringLiteral("got.xml"));
        QVERIFY(httptest::writeFile(file, body));
        QVERIFY(httptest::writeFile(expected, document.toUtf8()));
        QVERIFY(xmllint({QStringLiteral("--noout")}, file));
        // The expected document is parsed as well, so a slip in a row's text shows up here and not
        // as a puzzling difference from the client's output.
        QVERIFY(xmllint({QStringLiteral("--noout")}, expected));
        // A failed xmllint run gives the text (failed), which equals none of the values compared
        // below, so it can never pass for an empty but valid answer.
        auto xpath = [&](const char *expr) {
            QByteArray out;
            return xmllint({QStringLiteral("--xpath"), QString::fromLatin1(expr)}, file, &out) ? out : QByteArray("(failed)");
        };
        QCOMPARE(xpath("namespace-uri(/*)"), QByteArray("http://www.w3.org/2003/05/soap-envelope"));
        QCOMPARE(xpath("concat(name(/*), ' ', name(/*/*), ' ', name(/*/*/*))"),
                 QByteArray("soap12:Envelope soap12:Body ") + element.toUtf8());
        QCOMPARE(xpath("namespace-uri(/*/*/*)"), ns.toUtf8());
        // The operation's element must hold Authkey first and inXML second; the count of 2 rules
        // out a third element beside them.
        QCOMPARE(xpath("concat(name(/*/*/*/*[1]), ' ', name(/*/*/*/*[2]), ' ', count(/*/*/*/*))"),
                 QByteArray("Authkey inXML 2"));
        QCOMPARE(xpath("string(/*/*/*/*[1])"), QByteArray("K39150QWRT#7"));
        // Taking the string value undoes the escaping of the envelope, so the file holds the inner
        // document as the service would read it. What was escaped inside that document stays
        // escaped.
        QVERIFY(httptest::writeFile(got, xpath("string(/*/*/*/*[2])")));
        QProcess cmp;
        cmp.start(QStringLiteral("cmp"), {expected, got});
        QVERIFY(cmp.waitForFinished(10000));
        QVERIFY2(cmp.exitCode() == 0, cmp.readAllStandardOutput().constData());
    }

    // The call returns true, yet the map, the reply, the trace and the error code keep what they
    // had, and no request leaves the computer.
    void postPOISendsNothing()
    {
        zepWebInterface web;
        QSignalSpy spy(&web, &zepBase::log);
        Map map{{QStringLiteral("k"), QStringLiteral("v")}};
        QString reply = QStringLiteral("kept");
        QVERIFY(web.postPOI(QStringLiteral("UT"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("poi"), map, reply));
        QCOMPARE(map, (Map{{QStringLiteral("k"), QStringLiteral("v")}}));
        QCOMPARE(reply, QStringLiteral("kept"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(web.getLastErrorCode(), 0);
        QVERIFY(m_web.requests(200).isEmpty());
    }

    // Both editions deliver the one key; the program holds none of its own.
    void serviceKeyIsASetting()
    {
        for (const char *edition : {"NA", "Brazil"}) {
            const QSettings delivered(zwtest::path("ZW_EDITIONS_DIR", "/%1/data/zw2.conf").arg(QLatin1String(edition)),
                                      QSettings::IniFormat);
            QCOMPARE(delivered.value(QStringLiteral("WebService/ServiceKey")).toString(), QStringLiteral("K39150QWRT#7"));
        }
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("data/zw2.conf"))));
        QCOMPARE(zepWebInterface::serviceKey(), QString());
        // The key contains a # and is written here without quotes, below with them. Both forms
        // must give the whole key, and the quotes must not become part of it. The static
        // serviceKey() has to read the file again each time.
        QVERIFY(httptest::writeFile(m_dir.filePath(QStringLiteral("data/zw2.conf")),
                                    "[WebService]\nServiceKey=R12345ABCD#8\n"));
        QCOMPARE(zepWebInterface::serviceKey(), QStringLiteral("R12345ABCD#8"));
        QVERIFY(httptest::writeFile(m_dir.filePath(QStringLiteral("data/zw2.conf")),
                                    "[WebService]\nServiceKey=\"Q12345ABCD#9\"\n"));
        QCOMPARE(zepWebInterface::serviceKey(), QStringLiteral("Q12345ABCD#9"));
        QVERIFY(m_web.setRoute(QStringLiteral("/cgupdates.asmx"), Reply::text(kOkReply)));
        zepWebInterface web;
        Map map;
        QString reply;
        QVERIFY(web.CheckZWUpdate(QStringLiteral("1.0"), map, reply));
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 1);
        // Closes the chain from the settings file to the wire: the quoted key written above is
        // what the service gets, without its quotes.
        QVERIFY(sent.at(0).body.contains("<Authkey>Q12345ABCD#9</Authkey>"));
    }

    void noSecretInTheTrace()
    {
        QVERIFY(httptest::writeFile(m_dir.filePath(QStringLiteral("data/zw2.conf")),
                                    "[WebService]\nServiceKey=\"KEYSECRET#1\"\n"));
        // The replies carry tokens too, so the trace of what came back is judged as strictly as
        // that of what was sent.
        const QString doc = QStringLiteral("<ZephraneGPS><User><Status>1</Status><Usertoken>TOKOUT77</Usertoken>"
                                           "<PNDtoken>PNDOUT77</PNDtoken></User></ZephraneGPS>");
        for (const char *path : {"/OpenUpdates.asmx", "/authenticate.asmx", "/cgupdates.asmx", "/opencontent.asmx",
                                 "/advertisement.asmx", "/registerunit.asmx", "/content.asmx", "/installedMap.asmx",
                                 "/ContentAvailable.asmx", "/GetPOI.asmx"})
            QVERIFY(m_web.setRoute(QString::fromLatin1(path), Reply::text(soapReply(QStringLiteral("op"), doc))));
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2"), Reply::text("<r><a>1</a></r>")));
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"), Reply::text("<r><a>1</a></r>")));

        zepWebInterface web;
        QSignalSpy spy(&web, &zepBase::log);
        Map m;
        QString r;
        const QString user = QStringLiteral("USERTOK55");
        // No proxy is set up by this call, as its address is empty, but the password handed over
        // with it must stay out of the trace all the same.
        web.SetProxyServer(QString(), -1, QString(), QStringLiteral("PROXYPW55"));
        QVERIFY(web.AuthenticateUser(QStringLiteral("alice"), QStringLiteral("PASSWD55"), m, r));
        QVERIFY(web.CheckSoftwareUpdates(QStringLiteral("SN"), QStringLiteral("M"), QStringLiteral("1.2"), m, r));
        QVERIFY(web.CheckZWUpdate(QStringLiteral("1.2"), m, r));
        QVERIFY(web.CheckContentPurchase(user, QStringLiteral("SN"), QStringLiteral("T"), QStringLiteral("1.2"), m, r));
        QVERIFY(web.SendAdData(QStringLiteral("SN"), QStringLiteral("T"), QStringLiteral("ads"), m, r));
        QVERIFY(web.RegisterUnit(user, QStringLiteral("SN"), QStringLiteral("T"), QStringLiteral("1.2"), m, r));
        QVERIFY(web.GetWebContent(user, QStringLiteral("DEVTOK55"), QStringLiteral("T"), m, r));
        QVERIFY(web.installedMap(user, QStringLiteral("SN"), QStringLiteral("1.2"), QStringLiteral("T"), m, r));
        QVERIFY(web.contentAvailable(user, QStringLiteral("c"), QStringLiteral("SN"), QStringLiteral("1.2"), QStringLiteral("T"), m, r));
        QVERIFY(web.getPOI(user, QStringLiteral("SN"), QStringLiteral("T"), m, r));
        QVERIFY(web.getGeoLocation(QStringLiteral("1 Main St, Town, ST"), m, r));
        QVERIFY(web.getReverseGeoLocation(1.5, 2.5, m, r));

        const auto sent = m_web.requests();
        // Ten SOAP operations and two geocoder requests. A call that never reached the server
        // would make the search of the trace below prove less than it seems to.
        QCOMPARE(sent.size(), 12);
        // Shows that the password and the key really were sent. Otherwise their absence from the
        // trace could simply mean that they were never used.
        QVERIFY(sent.at(0).body.contains("PASSWD55"));
        QVERIFY(sent.at(0).body.contains("KEYSECRET#1"));
        const QString t = httptest::trace(spy);
        QVERIFY(t.contains(QStringLiteral("----Webservice Input XML----")));
        QVERIFY(t.contains(QStringLiteral("GeoLocation URL: ")));
        // The geocoder's address is traced with the parameter's name kept and its value gone, so
        // Authkey= is followed directly by the next parameter or by the end of the line.
        QVERIFY(t.contains(QStringLiteral("Authkey=&") ) || t.contains(QStringLiteral("Authkey=\r")) || t.contains(QStringLiteral("Authkey=\n")));
        for (const char *secret : {"PASSWD55", "KEYSECRET", "KEYSECRET%231", "USERTOK55", "DEVTOK55", "TOKOUT77",
                                   "PNDOUT77", "PROXYPW55"})
            QVERIFY2(!t.contains(QString::fromLatin1(secret)), secret);
    }

    void callsOnTwoThreadsNeverOverlap()
    {
        Reply slow = Reply::text(kOkReply);
        // Holding the reply back for 600 ms leaves the second thread ample time to send its
        // request, if nothing stopped it, while the first is still unanswered.
        slow.delayMs = 600;
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"), slow));
        // Both threads count here, so the counter is atomic. It is declared before the threads and
        // thus outlives them, as the lambda refers to it.
        std::atomic<int> okCount{0};
        auto call = [&okCount]() {
            zepWebInterface web;
            Map m;
            QString r;
            if (web.getPOI(QStringLiteral("UT"), QStringLiteral("SN"), QStringLiteral("T"), m, r))
                ++okCount;
        };
        std::unique_ptr<QThread> a(QThread::create(call));
        std::unique_ptr<QThread> b(QThread::create(call));
        a->start();
        b->start();
        QVERIFY(a->wait(30000));
        QVERIFY(b->wait(30000));
        QCOMPARE(okCount.load(), 2);
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 2);
        // In the order the server read them: the second came once the
        // first was answered, never while its reply was held back.
        QVERIFY(!sent.at(1).unanswered.contains(sent.at(0).id));
    }

    void geocoderRunsBesideASoapCall()
    {
        // The SOAP call's reply is held back this long: the geocoder's
        // request comes inside it however loaded the machine.
        Reply slow = Reply::text(kOkReply);
        slow.delayMs = 5000;
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"), slow));
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"), Reply::text("<r><a>1</a></r>")));
        // The worker makes its own zepWebInterface, so what the two calls could share is the
        // process-wide lock and not an object.
        std::unique_ptr<QThread> soap(QThread::create([]() {
            zepWebInterface web;
            Map m;
            QString r;
            web.getPOI(QStringLiteral("UT"), QStringLiteral("SN"), QStringLiteral("T"), m, r);
        }));
        soap->start();
        // The server holds the SOAP call when the geocoder asks.
        QVERIFY(QTest::qWaitFor([&] { return !m_web.requests(0).isEmpty(); }, 20000));
        zepWebInterface web;
        Map m;
        QString r;
        QVERIFY(web.getReverseGeoLocation(1, 2, m, r));
        // The worker must have ended before the function does, because destroying a QThread that
        // still runs brings the program down.
        QVERIFY(soap->wait(30000));
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 2);
        const auto &poi = sent.at(0);
        const auto &geo = sent.at(1);
        QCOMPARE(poi.path(), QByteArray("/GetPOI.asmx"));
        // Asked while the SOAP call still waited for its answer: the
        // geocoder does not wait for the SOAP calls' lock.
        QVERIFY(geo.unanswered.contains(poi.id));
    }

    void nestedCallOnTheSameThreadIsRefused()
    {
        // The outer call waits this long for its reply: the inner call
        // starts inside it however loaded the machine, and is refused long
        // before the reply comes.
        Reply slow = Reply::text(kOkReply);
        slow.delayMs = 5000;
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"), slow));
        QVERIFY(m_web.setRoute(QStringLiteral("/cgupdates.asmx"), Reply::text(kOkReply)));
        // The start values are those of a failure: had the timer never fired, innerOk would still
        // be true and innerMs still -1, and the checks below would not pass.
        bool innerOk = true;
        int innerCode = 0;
        qint64 innerMs = -1;
        // The timer can fire during getPOI() only because that call runs an event loop on this
        // thread while it waits. The inner call must not wait for the lock: the outer one cannot
        // go on until this function returns, so both would be stuck.
        QTimer::singleShot(200, [&]() {
            QElapsedTimer clock;
            clock.start();
            zepWebInterface inner;
            Map m;
            QString r;
            innerOk = inner.CheckZWUpdate(QStringLiteral("1"), m, r);
            innerCode = inner.getLastErrorCode();
            innerMs = clock.elapsed();
        });
        zepWebInterface web;
        Map m;
        QString r;
        QVERIFY(web.getPOI(QStringLiteral("UT"), QStringLiteral("SN"), QStringLiteral("T"), m, r));
        QVERIFY(!innerOk);
        QCOMPARE(innerCode, int(zepWebInterface::ErrServiceBusy));
        QVERIFY2(innerMs >= 0 && innerMs < slow.delayMs - 1000, qPrintable(QString::number(innerMs)));
        // The outer call's request is the only one; the refused call was turned away before it
        // sent anything.
        QCOMPARE(m_web.requests().size(), 1);
        // The lock is free again for this thread.
        QVERIFY(web.CheckZWUpdate(QStringLiteral("1"), m, r));
    }

    // Hostile replies, with no trace listening (as the program runs by
    // default): each ends as a failure with the client's codes or, deep as
    // it is, as a plain answer, and none raises the peak resident size by
    // more than a bound far below what taking it apart unguarded costs
    // (a gigabyte and more for each).
    void hostileReplies_data()
    {
        QTest::addColumn<bool>("geocoder");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("repeat");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("maxRise");
        const qint64 mib = 1024 * 1024;
        const QByteArray big(4000, 'x');
        // Each reference costs 3 bytes and stands for 4000, so 120,000 bytes of references would
        // unfold to 160 million bytes of text.
        QByteArray refs;
        for (int i = 0; i < 40000; ++i)
            refs += "&e;";
        const QByteArray bomb = "<!DOCTYPE r [<!ENTITY e \"" + big + "\">]>";
        const QByteArray envelope =
            bomb + soapReply(QStringLiteral("x"), QStringLiteral("<ZephraneGPS><Status>1</Status></ZephraneGPS>"));
        const QByteArray inEnvelope = envelope.left(envelope.indexOf("</xResult>")) + refs
                                      + envelope.mid(envelope.indexOf("</xResult>"));
        QTest::newRow("entity bomb in the envelope") << false << inEnvelope << qint64(1) << false << 0x1002 << 16 * mib;
        // The bomb sits inside the result, where it is escaped: the envelope is harmless by
        // itself, and the entities appear once the result is unescaped. The guard has to cover
        // that second document too.
        const QString innerBomb = QString::fromLatin1(bomb + "<ZephraneGPS><Status>" + refs + "</Status></ZephraneGPS>");
        QTest::newRow("entity bomb in the result") << false << soapReply(QStringLiteral("x"), innerBomb) << qint64(1)
                                                   << false << 0x1002 << 16 * mib;
        QByteArray params = "<!ENTITY % p0 \"" + big + "\">";
        // Each level names the one below ten times. From the 4000 bytes of p0, seven levels would
        // make p7 40,000,000,000 bytes if it were written out in full.
        for (int i = 1; i < 8; ++i) {
            params += "<!ENTITY % p" + QByteArray::number(i) + " \"";
            for (int j = 0; j < 10; ++j)
                params += "%p" + QByteArray::number(i - 1) + ";";
            params += "\">";
        }
        QTest::newRow("parameter entity bomb")
            << false << "<!DOCTYPE r [" + params + "]>" + soapReply(QStringLiteral("x"), QStringLiteral("<r><a>1</a></r>"))
            << qint64(1) << false << 0x1002 << 16 * mib;
        QTest::newRow("entity bomb to the geocoder") << true << bomb + "<r><a>" + refs + "</a></r>" << qint64(1) << false
                                                     << 0x1002 << 16 * mib;
        // An element nested 100,000 deep is large but valid, so the call must succeed. Code that
        // walks it by recursion would risk the stack at this depth.
        QString deep;
        for (int i = 0; i < 100000; ++i)
            deep += QStringLiteral("<a>");
        deep += QLatin1Char('1');
        for (int i = 0; i < 100000; ++i)
            deep += QStringLiteral("</a>");
        QTest::newRow("100,000 nested elements") << false << soapReply(QStringLiteral("x"), deep) << qint64(1) << true
                                                 << 0 << 96 * mib;
        // A million attributes on one element (12 MB): refused in a pass,
        // never compared with each other by the parser.
        const auto attributes = [](int count) {
            // The attributes are numbered a0, a1 and so on, so no name comes twice and the refusal
            // cannot be put down to a duplicate.
            QByteArray out;
            for (int i = 0; i < count; ++i)
                out += " a" + QByteArray::number(i) + "=''";
            return out;
        };
        const QByteArray million = attributes(1000000);
        QByteArray onTheBody = kOkReply;
        onTheBody.replace("<soap:Body>", "<soap:Body" + million + ">");
        QTest::newRow("a million attributes in the envelope") << false << onTheBody << qint64(1) << false << 0x1002
                                                              << 96 * mib;
        // The attributes are part of the escaped result here, so the check that turns down the
        // envelope's attributes has to be applied to the inner document as well.
        QTest::newRow("300,000 attributes in the result")
            << false
            << soapReply(QStringLiteral("x"), QString::fromLatin1("<ZephraneGPS" + attributes(300000)
                                                                  + "><Status>1</Status></ZephraneGPS>"))
            << qint64(1) << false << 0x1002 << 96 * mib;
        QTest::newRow("a million attributes to the geocoder")
            << true << "<r" + million + "><a>1</a></r>" << qint64(1) << false << 0x1002 << 96 * mib;
        // A block of 64 KiB repeated 1024 times makes 64 MiB. The code is 0x1003, that of a failed
        // transfer, and the bound of 16 MiB means that the reply may not be collected whole before
        // it is refused.
        QTest::newRow("64 MiB reply") << false << QByteArray(64 * 1024, ' ') << qint64(1024) << false << 0x1003
                                      << 16 * mib;
    }
    void hostileReplies()
    {
        QFETCH(bool, geocoder);
        QFETCH(QByteArray, body);
        QFETCH(qint64, repeat);
        QFETCH(bool, ok);
        QFETCH(int, code);
        QFETCH(qint64, maxRise);
        Reply reply = Reply::text(body);
        reply.repeat = repeat;
        const QString path = geocoder ? QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2")
                                      : QStringLiteral("/cgupdates.asmx");
        const auto call = [geocoder](zepWebInterface &web, Map &m, QString &r) {
            return geocoder ? web.getGeoLocation(QStringLiteral("1 Main St, Town, ST"), m, r)
                            : web.CheckZWUpdate(QStringLiteral("1"), m, r);
        };
        // A first, plain call: what any call costs the first time is not
        // counted below.
        QVERIFY(m_web.setRoute(path, Reply::text(geocoder ? QByteArray("<r><a>1</a></r>") : kOkReply)));
        {
            zepWebInterface web;
            Map m;
            QString r;
            QVERIFY(call(web, m, r));
        }
        QVERIFY(m_web.setRoute(path, reply));
        zepWebInterface web;
        Map m;
        QString r = QStringLiteral("stale");
        // Starts as the opposite of the expected answer, so a call that never assigned it would
        // fail the row.
        bool got = !ok;
        const zwtest::CpuClock work;
        const qint64 rise = httptest::peakRise([&]() { got = call(web, m, r); });
        QCOMPARE(got, ok);
        QCOMPARE(web.getLastErrorCode(), code);
        // A failure must leave the map empty and a success must put something into it; one
        // comparison covers both.
        QCOMPARE(m.isEmpty(), !ok);
        if (!ok)
            QVERIFY(r.isEmpty());
        QVERIFY2(rise < maxRise, qPrintable(QStringLiteral("%1 bytes").arg(rise)));
        // The work it took, in processor time: a loaded machine stretches
        // the wall-clock time many times over.
        QVERIFY2(work.elapsedMs() < 20000, qPrintable(QString::number(work.elapsedMs())));
        // One request for the plain call and one for the hostile one, so the client did not try
        // again after the failure.
        QCOMPARE(m_web.requests().size(), 2);
    }

    // With a trace listening, the deep document is laid out in the trace at
    // a cost that grows with the document, not with the square of its depth.
    void deepReplyInTheTrace()
    {
        QString deep;
        for (int i = 0; i < 100000; ++i)
            deep += QStringLiteral("<a>");
        deep += QLatin1Char('1');
        for (int i = 0; i < 100000; ++i)
            deep += QStringLiteral("</a>");
        QVERIFY(m_web.setRoute(QStringLiteral("/cgupdates.asmx"), Reply::text(soapReply(QStringLiteral("x"), deep))));
        zepWebInterface web;
        qint64 traced = 0;
        // A plain connection that keeps just the size. A QSignalSpy would hold on to the traced
        // blocks and could add them to the very peak that is measured here.
        connect(&web, &zepBase::log, this, [&traced](const QString &block) {
            if (block.contains(QLatin1String("----Webservice Output XML---")))
                traced = block.size();
        });
        Map m;
        QString r;
        bool ok = false;
        const qint64 rise = httptest::peakRise([&]() { ok = web.CheckZWUpdate(QStringLiteral("1"), m, r); });
        QVERIFY(ok);
        // Only the innermost element has text, so 100,000 levels give a single entry, with no
        // numbered keys for the elements around it.
        QCOMPARE(m, (Map{{QStringLiteral("a"), QStringLiteral("1")}}));
        // The document has 200,000 tags, so a shorter trace could not have shown them all.
        QVERIFY(traced > 200000);
        // Indenting by even one blank per level would take about 10,000,000,000 blanks over the
        // opening and closing tags, far beyond this bound.
        QVERIFY2(rise < 512 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes").arg(rise)));
    }

    // Releasing the lock never shortens a call that holds it: the call
    // ends with its own answer, and the lock is then free.
    void releaseLeavesTheRunningCallAlone()
    {
        zepWebInterface::releaseServiceLock(); // nothing runs: no effect
        Reply slow = Reply::text(kOkReply);
        slow.delayMs = 4000;
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"), slow));
        QVERIFY(m_web.setRoute(QStringLiteral("/cgupdates.asmx"), Reply::text(kOkReply)));
        // Both start with values that the checks below reject, so they have to be set by the
        // worker. They are atomic as they are written on one thread and read on another.
        std::atomic<bool> ok{false};
        std::atomic<int> code{-1};
        std::unique_ptr<QThread> soap(QThread::create([&]() {
            zepWebInterface web;
            Map m;
            QString r;
            ok = web.getPOI(QStringLiteral("UT"), QStringLiteral("SN"), QStringLiteral("T"), m, r);
            code = web.getLastErrorCode();
        }));
        soap->start();
        // Releasing before the request has reached the server could happen before the call took
        // the lock, and the test would then show nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!m_web.requests(0).isEmpty(), 20000);
        zepWebInterface::releaseServiceLock();
        // Release came back while the call still waits for its answer.
        QVERIFY(soap->isRunning());
        QVERIFY(soap->wait(15000));
        QVERIFY(ok.load());
        QCOMPARE(code.load(), 0);
        zepWebInterface web;
        Map m;
        QString r;
        // A SOAP call from this thread needs the lock, so its success shows that the worker's call
        // gave it back.
        QVERIFY(web.CheckZWUpdate(QStringLiteral("1"), m, r));
        QCOMPARE(m_web.requests().size(), 2);
    }

    // abort() cuts short the object's own call, from another thread; that of
    // another object is left alone.
    void abortCutsItsOwnCallOnly_data()
    {
        QTest::addColumn<bool>("geocoder");
        QTest::newRow("soap") << false;
        QTest::newRow("geocoder") << true;
    }
    void abortCutsItsOwnCallOnly()
    {
        QFETCH(bool, geocoder);
        // The geocoder answers with plain XML and a SOAP operation with an envelope. The body is a
        // good one in both rows, so a call that was not cut short would succeed and fail the test.
        Reply stalled = Reply::text(geocoder ? QByteArray("<r><a>1</a></r>") : kOkReply);
        stalled.delayMs = 20000;
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"), stalled));
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"), stalled));
        QVERIFY(m_web.setRoute(QStringLiteral("/cgupdates.asmx"), Reply::text(kOkReply)));
        zepWebInterface own;
        zepWebInterface other;
        std::atomic<bool> ok{true};
        std::atomic<int> code{-1};
        std::unique_ptr<QThread> worker(QThread::create([&]() {
            Map m;
            QString r;
            ok = geocoder ? own.getReverseGeoLocation(1, 2, m, r)
                          : own.getPOI(QStringLiteral("UT"), QStringLiteral("SN"), QStringLiteral("T"), m, r);
            code = own.getLastErrorCode();
        }));
        // The object must belong to the thread that makes its call. moveToThread works only from
        // the thread the object belongs to at the time, so it is done here, before the worker
        // starts.
        own.moveToThread(worker.get());
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(!m_web.requests(0).isEmpty(), 10000);
        other.abort();
        // wait() returns false when the 300 ms run out, which here is the wanted result: the
        // worker is still in its call although the other object was aborted.
        QVERIFY(!worker->wait(300));
        QElapsedTimer clock;
        clock.start();
        own.abort();
        QVERIFY(worker->wait(10000));
        // The server holds its reply back for 20000 ms, so an end within 10000 ms can come only
        // from the abort.
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!ok.load());
        QCOMPARE(code.load(), int(zepWebInterface::ErrTransfer));
        // The aborted call gave the lock back.
        Map m;
        QString r;
        // In the soap row this needs the lock that the aborted call had taken. It also shows that
        // an abort while idle does not spoil the object's next call.
        QVERIFY(other.CheckZWUpdate(QStringLiteral("1"), m, r));
    }

    void geocoderQuery_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("values"); // Number Street ZIP City State
        // The address is cut into number, street, city and state, with ZIP left empty. Its
        // characters mean something in a query, so each must be escaped: a bare ampersand would
        // end the street early, and the %20 typed by the user must not turn into a blank.
        QTest::newRow("form characters")
            << QStringLiteral("12 A&B=C+D #5 %20, S\u00e3o Jos\u00e9, R&D")
            << QStringList{"12", "A&B=C+D #5 %20", "", "S\u00e3o Jos\u00e9", "R&D"};
        // With nothing to recognise in the address all five values are empty, but the request is
        // still sent with the full set of names.
        QTest::newRow("nothing to split") << QStringLiteral("nowhere")
                                          << QStringList{"", "", "", "", ""};
    }
    void geocoderQuery()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, values);
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2"),
                               Reply::text("<r><Lat>1.5</Lat><Lat>2</Lat></r>")));
        zepWebInterface web;
        QSignalSpy spy(&web, &zepBase::log);
        Map m;
        QString r;
        QVERIFY(web.getGeoLocation(address, m, r));
        QCOMPARE(web.getLastErrorCode(), 0);
        QCOMPARE(r, QStringLiteral("<r><Lat>1.5</Lat><Lat>2</Lat></r>"));
        // A repeated element does not overwrite the first: Lat gives the key lat, and the second
        // Lat gives lat1.
        QCOMPARE(m, (Map{{QStringLiteral("lat"), QStringLiteral("1.5")}, {QStringLiteral("lat1"), QStringLiteral("2")}}));
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("GET"));
        const auto items = formItems(sent.at(0).target);
        QStringList names;
        QStringList got;
        for (const auto &item : items) {
            names << item.first;
            got << item.second;
        }
        QCOMPARE(names, (QStringList{"Number", "Street", "ZIP", "City", "State", "Authkey"}));
        // The accented letters of the city arrive whole, in contrast to the SOAP calls, which drop
        // what is not ASCII.
        QCOMPARE(got.mid(0, 5), values);
        QCOMPARE(got.at(5), QStringLiteral("K39150QWRT#7"));
        QVERIFY(!httptest::trace(spy).contains(QStringLiteral("K39150QWRT")));
    }

    void reverseCoordinates_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("latText");
        QTest::addColumn<QString>("lonText");
        // Six significant digits are sent, not six decimals: 40.748817 becomes 40.7488, and
        // 123.4567 in the next row becomes 123.457. Very small values take the exponent form.
        QTest::newRow("six digits") << 40.748817 << -73.985428 << "40.7488" << "-73.9854";
        QTest::newRow("small") << 0.00001 << 123.4567 << "1e-05" << "123.457";
        QTest::newRow("zero") << 0.0 << 0.0 << "0" << "0";
    }
    void reverseCoordinates()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, latText);
        QFETCH(QString, lonText);
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"), Reply::text("<r/>")));
        zepWebInterface web;
        Map m{{QStringLiteral("stale"), QStringLiteral("1")}};
        QString r;
        QVERIFY(web.getReverseGeoLocation(lat, lon, m, r));
        // The reply is one empty element, which still gives an entry: its name with an empty
        // value. The stale entry must be gone after a success.
        QCOMPARE(m, (Map{{QStringLiteral("r"), QString()}}));
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 1);
        const auto items = formItems(sent.at(0).target);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0), qMakePair(QStringLiteral("Lat"), latText));
        QCOMPARE(items.at(1), qMakePair(QStringLiteral("Lon"), lonText));
        QCOMPARE(items.at(2).first, QStringLiteral("Authkey"));
    }

    void geocoderFailures_data()
    {
        QTest::addColumn<QByteArray>("geoaddr");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("status 500") << QByteArray() << 500 << 0x1001;
        QTest::newRow("bare host") << QByteArray("127.0.0.1") << 200 << 0x1003;
    }
    void geocoderFailures()
    {
        QFETCH(QByteArray, geoaddr);
        QFETCH(int, status);
        QFETCH(int, code);
        // This replaces the address from init(), which is written again before the next row.
        if (!geoaddr.isEmpty())
            QVERIFY(httptest::writeFile(m_dir.filePath(QStringLiteral("geoaddr.ini")), geoaddr));
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"), Reply::text("<r><a>1</a></r>", status)));
        zepWebInterface web;
        QSignalSpy spy(&web, &zepBase::log);
        Map m{{QStringLiteral("kept"), QStringLiteral("1")}};
        QString r = QStringLiteral("old");
        QVERIFY(!web.getReverseGeoLocation(1, 2, m, r));
        QCOMPARE(web.getLastErrorCode(), code);
        QVERIFY(r.isEmpty());
        // A failed geocoding empties the reply text but leaves the caller's map as it was, so a
        // caller must go by the returned bool and not by the map.
        QCOMPARE(m, (Map{{QStringLiteral("kept"), QStringLiteral("1")}}));
        // The code is traced in hexadecimal, so 0x1001 must read as Error Code - 0x1001 and not as
        // its decimal value 4097.
        QVERIFY(httptest::trace(spy).contains(QStringLiteral("Error Code - 0x%1").arg(code, 0, 16)));
    }

    void throughTheProxy()
    {
        QVERIFY(m_web.setProxy(true, QStringLiteral("pu:pp")));
        QVERIFY(m_web.setRoute(QStringLiteral("/GetPOI.asmx"), Reply::text(kOkReply)));
        zepWebInterface web;
        web.SetProxyServer(QStringLiteral("127.0.0.1"), m_web.port(), QStringLiteral("pu"), QStringLiteral("pp"));
        Map m;
        QString r;
        QVERIFY(web.getPOI(QStringLiteral("UT"), QStringLiteral("SN"), QStringLiteral("T"), m, r));
        const auto sent = m_web.requests();
        bool proxied = false;
        // A request sent straight to the server names just a path, while one sent by way of a
        // proxy names the whole address. Together with the outcome this shows which way the call
        // went, as both would have succeeded.
        for (const auto &req : sent)
            proxied = proxied || (req.outcome == QLatin1String("proxied") && req.target.startsWith("http://"));
        QVERIFY(proxied);
    }
};

ZW_TEST(TestZepWebInterface)
#include "tst_zepWebInterface.moc"
