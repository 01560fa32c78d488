// Set-up shared by the address-book tests of the control manager: a
// manager with an active profile whose registered devices the test names,
// the user's address book opened under "tester_AB", rows written with
// sqlite3 scripts and read back with the sqlite3 shell.
#pragma once

#include "ctrltest.h"
#include "zepUtility.h"

namespace abtest {

using ctrltest::Rig;
using ctrltest::sqlite3;

const QString kConnection = QStringLiteral("tester_AB");

// One addressbooks row in table order: id, poitype, name, sync, address1,
// address2, city, state, country, zipCode, phone, poicategory, type, lon,
// lat, timestamp, needDelete, needValidate, SN, uid. Texts are quoted here.
struct Row
{
    int id = 1;
    QString name = QStringLiteral("Home");
    QString sn = QStringLiteral("1");
    int category = 0;
    int sync = 1;
    qint64 timestamp = 100;
    QString address1 = QStringLiteral("12 Main St");
    QString address2 = QStringLiteral("Apt 4");
    int needValidate = 1;

    QByteArray sql() const
    {
        const auto q = [](const QString &t) { return "'" + t.toUtf8().replace('\'', "''") + "'"; };
        return "insert into addressbooks values(" + QByteArray::number(id) + ", 9217, " + q(name) + ", "
               + QByteArray::number(sync) + ", " + q(address1) + ", " + q(address2) + ", 'Irvine', 'CA', "
               + "'United States', '92618', '555-0100', " + QByteArray::number(category) + ", 1, -117.8, 33.6, "
               + QByteArray::number(timestamp) + ", 0, " + QByteArray::number(needValidate) + ", " + q(sn)
               + ", 'uid-" + QByteArray::number(id) + "');\n";
    }
};

struct ABRig
{
    Rig rig;
    std::unique_ptr<ZWCtrlMgr> mgr;
    ZWUserProfile *profile = nullptr;

    // A manager with no unit attached and the address book of "tester".
    ABRig()
    {
        mgr = Rig::manager();
        // The work folder of .abx changes, as a connection that saved the
        // unit's profile leaves it.
        QDir().mkpath(zepUtility::privateTempFolder() + QStringLiteral("/pnd"));
        profile = new ZWUserProfile;
        profile->sUser = QStringLiteral("tester");
        mgr->vProfiles.append(profile);
        mgr->pActProfile = profile;
        const QSqlError error = ZWDBProxy::initAddresDBEX(kConnection);
        if (error.isValid())
            qWarning("address book: %s", qPrintable(error.text()));
    }

    QString db() const { return rig.path(QStringLiteral("data/tester_AB.db")); }

    void setDevices(const QStringList &serials, const QString &active = QString())
    {
        profile->vDevices.clear();
        for (const QString &sn : serials) {
            ZWUserProfile::DEVINFO dev;
            dev.sSn = sn;
            profile->vDevices.append(dev);
        }
        profile->sActSn = active;
    }

    QByteArray run(const QByteArray &sql) const { return sqlite3(db(), sql); }
    bool add(const QList<Row> &rows) const
    {
        QByteArray sql;
        for (const Row &r : rows)
            sql += r.sql();
        return !run(sql).startsWith("<error>");
    }
};

} // namespace abtest
