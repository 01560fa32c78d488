// Set-up of the synchronisation runs: a demo unit whose address book (the
// device database or an .abx file) is filled through a fresh facade, the
// user's local address book written with a sqlite3 script and read back
// with the sqlite3 shell, the signed-in user with the unit as active device,
// and the stand-in geocoder with the program folder pointing at it.
#pragma once

#include "SyncFlow.h"
#include "WebStandIn.h"
#include "zepAddressRecord.h"
#include "zepLib2.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWDemoAddressBook.h"
#include "ZWDemoDevice.h"
#include "ZWDemoUnitFiles.h"
#include "zwsqliteshell.h"
#include "zwprofilelender.h"
#include "zwctrlmgraccess.h"
#include "zwfolderswap.h"
#include "zepUtility.h"
#include "ZWSyncStatus.h"
#include "zwtest.h"
#include "zwtestfiles.h"
#include "ZWUserProfile.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>

namespace synctest {

enum BookKind { DatabaseBook = 1, AbxBook = 2 };

// Stamps of the database kind's entries; an .abx insert stamps them itself.
constexpr quint64 kBaseStamp = 132000000000000000ULL;

// A device stamp on the scale of the library clock (UTC less eight hours),
// worked out here with the C library: the device database stamps with the
// local wall-clock time, an .abx book with the library clock itself.
inline quint64 onLibraryScale(quint64 raw, BookKind kind)
{
    constexpr quint64 epoch = 116444736000000000ULL;
    if (kind != DatabaseBook || raw < epoch)
        return raw;
    const time_t wall = time_t((raw - epoch) / 10000000ULL);
    std::tm fields{};
    gmtime_r(&wall, &fields);
    fields.tm_isdst = -1;
    const time_t real = mktime(&fields);
    return quint64(real) * 10000000ULL + epoch - 288000000000ULL + (raw - epoch) % 10000000ULL;
}

// The library clock now, in whole seconds.
inline quint64 libraryNow()
{
    return quint64(QDateTime::currentSecsSinceEpoch()) * 10000000ULL + 116444736000000000ULL - 288000000000ULL;
}

// Device entries of the tables: "name;address1;city;state;phone;lat;lon".
inline const char *const kAlpha = "Alpha;1 Main St;Irvine;CA;555-0001;33.1;-117.1";
inline const char *const kBeta = "Beta;2 Oak Ave;Tustin;CA;555-0002;33.2;-117.2";
inline const char *const kGamma = "Gamma;3 Elm Rd;Orange;CA;555-0003;33.3;-117.3";

inline const QString kUser = QStringLiteral("alice");
inline const QString kConnection = QStringLiteral("alice_AB");
// The unit's serial as the active device; "@" stands for it in the tables.
inline QString serial()
{
    return QString::fromLatin1(ZWDemoDevice::kUnitSerial);
}
inline QString expandSerial(QString text)
{
    return text.replace(QLatin1Char('@'), serial());
}

// What is left of copies of a unit's book in the work folder of the private
// temporary folder (<temp>/Stashwell/pnd), past the units' identities the
// device object keeps there (zw2_<unit>.bin).
inline QStringList bookCopiesLeft()
{
    QStringList out = zwtest::tree(zepUtility::privateTempFolderPath() + QStringLiteral("/pnd"));
    out.removeIf([](const QString &name) {
        return name.startsWith(QLatin1String("zw2_")) && name.endsWith(QLatin1String(".bin"));
    });
    return out;
}

// The program's manager, its device watcher driven by hand.
inline ZWCtrlMgr *mgr()
{
    return ZWCtrlMgrTestAccess::handWatched();
}
inline QString programDir()
{
    return mgr()->appDir();
}
inline QString localBook()
{
    return programDir() + QStringLiteral("/data/") + kConnection + QStringLiteral(".db");
}

// Output of the sqlite3 shell for input on db ("<error> ..." on failure).
inline QByteArray sqlite3(const QString &db, const QByteArray &input)
{
    return zwSqlite3(db, input);
}

inline QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The identity of an entry, built independently of the program: md5 of
// "name.lat.lon" with two decimals.
inline QString identity(const QString &name, double lat, double lon)
{
    const QString text =
        QStringLiteral("%1.%2.%3").arg(name).arg(QString::number(lat, 'f', 2)).arg(QString::number(lon, 'f', 2));
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// One device entry of a table: "name;address1;city;state;phone;lat;lon".
inline zepAddressRecord entryOf(const QString &spec)
{
    const QStringList f = spec.split(QLatin1Char(';'));
    zepAddressRecord r;
    r.name = f.value(0);
    r.address1 = f.value(1);
    r.city = f.value(2);
    r.state = f.value(3);
    r.zip = QStringLiteral("92618");
    r.phone = f.value(4);
    r.latitude = f.value(5).toDouble();
    r.longitude = f.value(6).toDouble();
    r.addressType = 1;
    return r;
}

inline QString describe(const zepAddressRecord &r)
{
    return QStringList{r.name, r.address1, r.city, r.state, r.phone, QString::number(r.latitude, 'f', 3),
                       QString::number(r.longitude, 'f', 3)}
        .join(QLatin1Char(';'));
}

// A demo unit in a folder of its own, with an empty address book of kind.
class Unit
{
public:
    // With `entries`, the book holds the demo generator's first entries.
    bool make(const QString &root, BookKind kind, int entries = 0)
    {
        m_root = root;
        if (!ZWDemoDevice::writeUnit(root))
            return false;
        // The device scan looks at the listed folders only.
        QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), programDir() + QStringLiteral("/libplugscout.so"));
        qputenv("ZW_DEVICE_ROOTS", QFile::encodeName(root));
        if (kind == DatabaseBook)
            return QDir().mkpath(root + QStringLiteral("/uds"))
                   && ZWDemoAddressBook::writeUnitBook(QFile::encodeName(root).toStdString(), entries) == 0;
        return ZWDemoUnitFiles::writeAbxBook(root, entries);
    }
    QString root() const { return m_root; }

    // Adds entries through a fresh facade; a database entry keeps stamp.
    bool add(const QStringList &specs, quint64 stamp) const
    {
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Fixture"));
        if (!lib.pndConnect(m_root))
            return false;
        for (const QString &spec : specs) {
            zepAddressRecord r = entryOf(spec);
            r.timestamp = stamp++;
            if (!lib.insertAddressBook(&r))
                return false;
        }
        return true;
    }

    // The book as a fresh facade instance reads it; ok false when it cannot.
    QList<zepAddressRecord> read(bool *ok) const
    {
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Check"));
        QList<zepAddressRecord *> list;
        *ok = lib.pndConnect(m_root) && lib.readAddressBook(list);
        QList<zepAddressRecord> out;
        for (zepAddressRecord *r : list)
            out << *r;
        qDeleteAll(list);
        return out;
    }
    QStringList described(bool *ok) const
    {
        QStringList out;
        for (const zepAddressRecord &r : read(ok))
            out << describe(r);
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    QString m_root;
};

// The signed-in user "alice", the unit's serial her active device and the
// given serials her registered devices, for the life of the object.
class ActiveUser
{
public:
    // Makes the device of serial sn ("@" for the unit's) the active one.
    void activate(const QString &sn)
    {
        QMutexLocker lock(&ZWCtrlMgrTestAccess::lock(mgr()));
        m_profile.sActSn = expandSerial(sn);
    }

    explicit ActiveUser(const QStringList &registered)
    {
        m_profile.sUser = kUser;
        m_profile.bLogIn = true;
        m_profile.sActSn = serial();
        for (const QString &sn : registered) {
            ZWUserProfile::DEVINFO dev;
            dev.sSn = expandSerial(sn);
            dev.sName = QStringLiteral("Unit ") + sn;
            m_profile.vDevices.append(dev);
        }
        m_lent.emplace(&m_profile, true);
    }
    ActiveUser(const ActiveUser &) = delete;
    ActiveUser &operator=(const ActiveUser &) = delete;

private:
    ZWUserProfile m_profile;
    std::optional<ZWProfileLender> m_lent;
};

// A new local address book data/alice_AB.db holding the statements, opened
// under the user's connection.
inline bool makeLocalBook(const QByteArray &rows, QByteArray *error)
{
    ZWDBProxy::removeDatabase(kConnection);
    QFile::remove(localBook());
    QDir().mkpath(programDir() + QStringLiteral("/data"));
    const QByteArray sql = addressDBStatements().join(QStringLiteral(";\n")).toUtf8() + ";\n" + rows;
    const QByteArray out = sqlite3(localBook(), sql);
    if (out.startsWith("<error>")) {
        *error = out + "\n" + sql;
        return false;
    }
    ZWDBProxy::initAddresDBEX(kConnection);
    if (!QSqlDatabase::contains(kConnection)) {
        *error = "the local book did not open";
        return false;
    }
    return true;
}

// The geocoder's replies.
inline QByteArray matchReply(double lat, double lon)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><ArrayOfAddress><Address><House>12</House>"
                          "<Street>Main St</Street><City>Irvine</City><ZIP>92618</ZIP><Country>US</Country>"
                          "<Latitude>%1</Latitude><Longitude>%2</Longitude></Address></ArrayOfAddress>")
        .arg(lat, 0, 'f', 3)
        .arg(lon, 0, 'f', 3)
        .toUtf8();
}

// The stand-in geocoder and the program folder's settings pointing at it.
// Modes: "match" (33.686, -117.826), "nomatch" (a reply without Address),
// "noservice" (the service address answers 500), "nointernet" (the probe
// hosts refuse).
class Geocoder
{
public:
    bool start()
    {
        if (!m_web.start()) {
            m_error = m_web.errorString();
            return false;
        }
        return zwWriteFile(programDir() + QStringLiteral("/geoaddr.ini"),
                           m_web.url(QStringLiteral("/")).toString().toUtf8());
    }
    QString errorString() const { return m_error; }
    WebStandIn &web() { return m_web; }

    bool use(const QString &mode)
    {
        const QString probe = mode == QLatin1String("nointernet")
                                  ? QStringLiteral("127.0.0.1:%1").arg(WebStandIn::closedPort())
                                  : m_web.hostPort();
        QSettings settings(mgr()->appSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("WebService/NetworkProbeHost"), probe);
        settings.setValue(QStringLiteral("WebService/NetworkProbeHost2"), probe);
        settings.sync();
        using Reply = WebStandIn::Reply;
        const QByteArray find = mode == QLatin1String("nomatch")
                                    ? QByteArray("<?xml version=\"1.0\"?><ArrayOfAddress/>")
                                    : matchReply(33.686, -117.826);
        return m_web.reset()
               && m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx"),
                                 Reply::text("<ok/>", mode == QLatin1String("noservice") ? 500 : 200))
               && m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2"), Reply::text(find))
               && m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode"),
                                 Reply::text("<?xml version=\"1.0\"?><ArrayOfAddress><Address><House>9</House>"
                                             "<Street>Reverse Rd</Street><City>Tustin</City><ZIP>92780</ZIP>"
                                             "<State>CA</State><Latitude>33.7</Latitude>"
                                             "<Longitude>-117.8</Longitude></Address></ArrayOfAddress>"));
    }

    // The geocoding requests (not the probes) made since the last use().
    int findRequests()
    {
        int n = 0;
        for (const WebStandIn::Request &r : m_web.requests(200))
            n += r.path().endsWith("/FindAddress2") ? 1 : 0;
        return n;
    }

private:
    WebStandIn m_web;
    QString m_error;
};

// The run's status as a short text: the flags that left their start values.
inline QString statusText(const ZWSyncStatus &s, bool stopped)
{
    QStringList out;
    if (s.m_serverBusy)
        out << QStringLiteral("busy");
    if (!s.m_geoServiceAvailable)
        out << QStringLiteral("geo-off");
    if (!s.m_internetAvailable)
        out << QStringLiteral("net-off");
    if (s.m_pndDisconnected)
        out << QStringLiteral("disconnected");
    if (stopped)
        out << QStringLiteral("stopped");
    if (!s.m_syncFailedNames.isEmpty())
        out << QStringLiteral("failed:") + s.m_syncFailedNames.join(QLatin1Char(','));
    return out.join(QLatin1Char(' '));
}

// Processing signals as "total/current" texts.
inline QString progressText(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << QStringLiteral("%1/%2").arg(args.at(0).toInt()).arg(args.at(1).toInt());
    return out.join(QLatin1Char(' '));
}

// One scenario's setting: the unit, what it read back, the local book.
struct Scene
{
    QTemporaryDir dir;
    BookKind kind = DatabaseBook;
    Unit unit;
    QHash<QString, zepAddressRecord> device; // by name, as read back
    QByteArray error;

    bool makeUnit(BookKind bookKind, const QStringList &entries)
    {
        kind = bookKind;
        if (!unit.make(dir.filePath(QStringLiteral("UNIT")), kind) || !unit.add(entries, kBaseStamp)) {
            error = "the demo unit could not be made";
            return false;
        }
        bool ok = false;
        for (const zepAddressRecord &r : unit.read(&ok))
            device.insert(r.name, r);
        if (!ok || device.size() != entries.size()) {
            error = "the demo unit does not read back what was written";
            return false;
        }
        return true;
    }

    // "=" takes the field of the device entry of the row's name, "=X" that
    // of entry X; a trailing "_" adds a blank.
    QString field(const QString &spec, const QString &name, QString zepAddressRecord::*member) const
    {
        if (!spec.startsWith(QLatin1Char('=')))
            return spec;
        QString source = spec.mid(1);
        const bool blank = source.endsWith(QLatin1Char('_'));
        if (blank)
            source.chop(1);
        QString value = device.value(source.isEmpty() ? name : source).*member;
        return blank ? value + QLatin1Char(' ') : value;
    }

    // "dev", "dev+1", "dev-1" against the entry of the row's name, "max" for
    // 2^64 - 1 (kept signed by SQLite), or a number.
    QString stamp(const QString &spec, const QString &name) const
    {
        const quint64 dev = onLibraryScale(device.value(name).timestamp, kind);
        if (spec == QLatin1String("dev"))
            return QString::number(qint64(dev));
        if (spec == QLatin1String("dev+1"))
            return QString::number(qint64(dev + 1));
        if (spec == QLatin1String("dev-1"))
            return QString::number(qint64(dev - 1));
        if (spec == QLatin1String("max"))
            return QStringLiteral("-1");
        return spec;
    }

    // Local rows "id;SN;name;address1;city;state;phone;sync;needValidate;
    // stamp;lat;lon;uid" (uid "dev" the entry's, "own" the row's identity)
    // and deletion records "name;pnd;deleted".
    bool makeLocal(const QStringList &rows, const QStringList &deletions)
    {
        QByteArray sql;
        for (const QString &row : rows) {
            const QStringList f = row.split(QLatin1Char(';'));
            const QString name = f.value(2);
            QString uid = f.value(12);
            if (uid == QLatin1String("dev"))
                uid = device.value(name).uid;
            else if (uid == QLatin1String("own"))
                uid = identity(name, f.value(10).toDouble(), f.value(11).toDouble());
            sql += QStringLiteral("insert into addressbooks(id, poitype, name, sync, address1, address2, city, "
                                  "state, country, zipCode, phone, poicategory, type, lon, lat, timestamp, "
                                  "needDelete, needValidate, SN, uid) values(%1, 0, %2, %3, %4, '', %5, %6, "
                                  "'United States', '92618', %7, 0, 1, %8, %9, %10, 0, %11, %12, %13);\n")
                       .arg(f.value(0), sqlText(name), f.value(7),
                            sqlText(field(f.value(3), name, &zepAddressRecord::address1)),
                            sqlText(field(f.value(4), name, &zepAddressRecord::city)),
                            sqlText(field(f.value(5), name, &zepAddressRecord::state)), sqlText(f.value(6)),
                            f.value(11), f.value(10))
                       .arg(stamp(f.value(9), name), f.value(8), sqlText(expandSerial(f.value(1))), sqlText(uid))
                       .toUtf8();
        }
        for (const QString &row : deletions) {
            const QStringList f = row.split(QLatin1Char(';'));
            sql += QStringLiteral("insert into deletemust(id, name, pnd, deleted, uid) values(9, %1, %2, %3, %4);\n")
                       .arg(sqlText(f.value(0)), sqlText(expandSerial(f.value(1))), f.value(2),
                            sqlText(device.value(f.value(0)).uid))
                       .toUtf8();
        }
        return makeLocalBook(sql, &error);
    }

    QStringList localRows() const
    {
        const QString out = QString::fromUtf8(sqlite3(localBook(), "select id, SN, name, phone, sync, needValidate, "
                                                                   "lat, lon from addressbooks order by id, SN;"));
        if (out.isEmpty())
            return {};
        // Sorted with the serial shown as "@": master, this unit, others.
        QStringList rows = QString(out).replace(serial(), QStringLiteral("@")).split('\n');
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    QStringList deletionRows() const
    {
        QHash<QString, QString> names;
        for (const zepAddressRecord &r : device)
            names.insert(r.uid, r.name);
        const QString out =
            QString::fromUtf8(sqlite3(localBook(), "select uid, pnd, deleted from deletemust order by pnd;"));
        QStringList rows;
        for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
            QStringList f = line.split(QLatin1Char('|'));
            f[0] = names.value(f.value(0), f.value(0));
            rows << f.join(QLatin1Char('|')).replace(serial(), QStringLiteral("@"));
        }
        return rows;
    }

    // Whether the local row id|SN holds the stamp of the device entry of
    // its name as the unit has it now.
    QString stampMismatch(const QString &key, const QList<zepAddressRecord> &now) const
    {
        const QStringList k = key.split(QLatin1Char('|'));
        const QByteArray row = sqlite3(localBook(), QStringLiteral("select name || '|' || timestamp from "
                                                                   "addressbooks where id = %1 and SN = %2;")
                                                        .arg(k.value(0), sqlText(expandSerial(k.value(1))))
                                                        .toUtf8());
        const QList<QByteArray> f = row.split('|');
        for (const zepAddressRecord &r : now) {
            if (r.name == QString::fromUtf8(f.value(0)))
                return f.value(1) == QByteArray::number(qint64(onLibraryScale(r.timestamp, kind)))
                           ? QString()
                           : QStringLiteral("%1 holds %2, the unit %3")
                                 .arg(key, QString::fromUtf8(f.value(1)))
                                 .arg(qint64(onLibraryScale(r.timestamp, kind)));
        }
        return key + QStringLiteral(": no entry of that name on the unit");
    }
};

// Runs one synchronisation over a page stand-in.
struct Run
{
    ZWSyncStatus status;
    QWidget page;
    std::unique_ptr<SyncFlow> flow;
    std::unique_ptr<QSignalSpy> progress;
    bool result = false;

    Run() : flow(std::make_unique<SyncFlow>(&page, &status, kConnection))
    {
        progress = std::make_unique<QSignalSpy>(flow.get(), &SyncFlow::Processing);
    }
    bool go()
    {
        result = flow->SyncProgress();
        return result;
    }
    // The run started (its first read went through) and then stopped: it
    // answers false.
    bool stops() { return !go() && flow->started(); }
};

} // namespace synctest
