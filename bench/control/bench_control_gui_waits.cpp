// The longest gap between the ticks of a 10 ms timer on the GUI thread while
// the GUI thread runs what the user's actions make it run, against the same
// loop with nothing to do. Goal: no gap over 100 ms.
//
//   bench_control_gui_waits        prints each gap and its ratio to idle
//
// The three actions, everything on 127.0.0.1:
// - automatic sign-in offline: the reachability probe it asks first
//   (isConnectedToNetwork, 1000 ms per host), both probe hosts at a port
//   whose accept queue is full, so a connection neither opens nor fails;
// - a Sync start while an update check runs: the update thread in a web
//   check whose server holds the request for 1.5 s, stopped as Sync stops
//   it (exitUpdateThread), then Sync's own probe;
// - a validation with the geocoder unreachable: the network probe answered,
//   the geocoder's address holding its request (its probe waits 3000 ms),
//   called here on the GUI thread itself (the program's validation runs
//   them on its worker), so the figure bounds both.
#include "AddressGeoCodeInfoXML.h"
#include "BenchGaps.h"
#include "ZWCtrlMgr.h"
#include "ZWUserProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::longestGap;

// A port on 127.0.0.1 where a connection neither opens nor fails: the
// listener never accepts and its queue is full.
class FullQueue
{
public:
    FullQueue()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length);
        ::listen(m_listener, 0);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(filler, F_SETFL, O_NONBLOCK);
            ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
            m_fillers.push_back(filler);
        }
    }
    ~FullQueue()
    {
        for (int filler : m_fillers)
            ::close(filler);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

// A server on its own thread that takes every connection and closes it
// after holdMs without an answer.
class HoldingServer : public QThread
{
public:
    explicit HoldingServer(int holdMs) : m_holdMs(holdMs)
    {
        start();
        while (m_port.loadAcquire() == 0)
            QThread::msleep(5);
    }
    ~HoldingServer() override
    {
        quit();
        wait();
    }
    quint16 port() const { return quint16(m_port.loadAcquire()); }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
                QTimer::singleShot(m_holdMs, socket, [socket] {
                    socket->abort();
                    socket->deleteLater();
                });
            }
        });
        m_port.storeRelease(server.serverPort());
        exec();
    }

private:
    int m_holdMs;
    QAtomicInt m_port;
};

void pointWeb(const QString &programDir, const QString &service, const QString &geocoder, const QString &probe)
{
    QFile web(programDir + QStringLiteral("/webaddr.ini"));
    web.open(QIODevice::WriteOnly);
    web.write(service.toUtf8() + "\n");
    web.close();
    QFile geo(programDir + QStringLiteral("/geoaddr.ini"));
    geo.open(QIODevice::WriteOnly);
    geo.write("http://" + geocoder.toUtf8() + "/\n");
    geo.close();
    QSettings settings(programDir + QStringLiteral("/data/zw2.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("WebService/NetworkProbeHost"), probe);
    settings.setValue(QStringLiteral("WebService/NetworkProbeHost2"), probe);
}

void report(const char *what, qint64 gap, qint64 idle, qint64 took)
{
    std::printf("%-46s %5lld ms  (%.1fx idle; the action took %lld ms)%s\n", what, static_cast<long long>(gap),
                idle > 0 ? double(gap) / double(idle) : 0.0, static_cast<long long>(took),
                gap > 100 ? "  OVER 100 ms" : "");
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir program;
    qputenv("ZW_PROGRAM_DIR", program.path().toUtf8());
    qputenv("ZW_DEVICE_ROOTS", QByteArray());
    QCoreApplication app(argc, argv);
    QDir().mkpath(program.path() + QStringLiteral("/data"));

    FullQueue nowhere;
    HoldingServer holding(1500);
    QTcpServer answering; // the network probe's host when it must answer
    answering.listen(QHostAddress::LocalHost);
    const auto at = [](quint16 port) { return QStringLiteral("127.0.0.1:%1").arg(port); };

    ZWCtrlMgr::Options options;
    options.watcherMode = zwDeviceWatcher::Mode::Manual;
    ZWCtrlMgr mgr(options);
    const qint64 idle = longestGap({}, [] { return true; }, 2000);
    std::printf("%-46s %5lld ms\n", "idle loop", static_cast<long long>(idle));

    // Automatic sign-in, offline.
    {
        pointWeb(program.path(), at(nowhere.port()), at(nowhere.port()), at(nowhere.port()));
        bool done = false;
        QElapsedTimer took;
        const qint64 gap = longestGap([&] {
            took.start();
            mgr.isConnectedToNetwork(1000);
            done = true;
        }, [&] { return done; });
        report("automatic sign-in offline (probes)", gap, idle, took.elapsed());
    }

    // Sync while the update thread is in a check.
    {
        pointWeb(program.path(), at(holding.port()), at(holding.port()), at(nowhere.port()));
        ZWUserProfile profile;
        profile.sUser = QStringLiteral("bench");
        profile.bLogIn = true;
        profile.sToken = QStringLiteral("UT");
        ZWUserProfile::DEVINFO unit;
        unit.sSn = QStringLiteral("0784BENCH001");
        unit.sModel = QStringLiteral("Roadster R500");
        unit.sSwVersion = QStringLiteral("5.10");
        unit.sMapVersion = QStringLiteral("2013.20");
        unit.bConnected = true;
        profile.vDevices = {unit};
        mgr.vProfiles.append(&profile);
        mgr.pActProfile = &profile;
        mgr.SetDevList({unit});
        // A thread whose timer starts a check at once.
        mgr.setUpdateDelays(0, 100, 0);
        mgr.restratUpdateThread();
        // The check is under way once its request reached the server.
        longestGap({}, [] { return true; }, 500);
        bool done = false;
        QElapsedTimer took;
        const qint64 gap = longestGap([&] {
            took.start();
            mgr.exitUpdateThread();
            mgr.isConnectedToNetwork(1000);
            done = true;
        }, [&] { return done; });
        report("Sync start during an update check", gap, idle, took.elapsed());
        mgr.pActProfile = nullptr;
        mgr.vProfiles.removeAll(&profile);
        mgr.SetDevList({});
    }

    // Validation with the geocoder unreachable.
    {
        pointWeb(program.path(), at(holding.port()), at(holding.port()), at(answering.serverPort()));
        bool done = false;
        QElapsedTimer took;
        const qint64 gap = longestGap([&] {
            took.start();
            AddressGeoCodeInfo found;
            bool busy = false, service = true, internet = true;
            mgr.GetAddressGeoCode(QStringLiteral("Corner Cafe"), QStringLiteral("9 Elm St,Tustin,CA"), &found, &busy,
                                  &service, &internet);
            done = true;
        }, [&] { return done; });
        report("validation, geocoder unreachable (probes)", gap, idle, took.elapsed());
    }
    return 0;
}
