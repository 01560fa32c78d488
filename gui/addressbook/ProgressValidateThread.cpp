// The validation worker: one row after the other through the geocoder,
// each result stored at once in statements of their own.
#include "ProgressValidateThread.h"

#include "AddressGeoCodeInfoXML.h"
#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"

namespace {
const char *const kTag = "[ProgressValidateThread][getVaildateItems]";
}

// The control manager is fetched here, on the constructing thread, so the worker only uses the
// stored pointer.
ProgressValidateThread::ProgressValidateThread(const QString &connectionName, std::shared_ptr<Flags> flags)
    : m_connectionName(connectionName), m_ctrl(ZWCtrlMgr::getInstance()), m_flags(std::move(flags))
{
    WriteLog(1, "[ProgressValidateThread][ProgressValidateThread]");
}

ProgressValidateThread::~ProgressValidateThread()
{
    WriteLog(1, "[ProgressValidateThread][~ProgressValidateThread]");
}

void ProgressValidateThread::run()
{
    msleep(50);
    // The names are stored before finishWork() reports the end, so they are complete once the page
    // has been told and has waited for the thread.
    m_failedNames = getVaildateItems();
    finishWork();
}

QList<QString> ProgressValidateThread::getVaildateItems()
{
    Flags &flags = *m_flags;
    QList<QString> failed;
    // This thread's own clone of the page's connection.
    ZWDBProxy rows(m_connectionName);
    rows.Select2filter(QStringLiteral("addressbooks"), QStringLiteral("needValidate"), 1, QStringLiteral("SN"),
                       QStringLiteral("1"));
    // Every row is fetched (and kept by the query) before the first write,
    // so the run's own updates cannot move them.
    int total = 0;
    // The rows are walked once just to count them, as Qt's SQLite driver reports no result size;
    // first() below then goes back to the start.
    while (rows.m_query.next())
        ++total;
    WriteLog(1, "%stotal = %d", kTag, total);

    int counter = 1;
    // With no rows first() is false, so the loop is skipped and the list stays empty.
    for (bool row = rows.m_query.first(); row; row = rows.m_query.next()) {
        msleep(50);
        // Tested after the pause, so a cancel pressed during it still prevents this row's request.
        if (flags.m_validateCancelled)
            break;
        const QString name = rows.value(QStringLiteral("name")).toString();
        const QVariant id = rows.value(QStringLiteral("id"));
        const QString address = m_ctrl->getAddressText(&rows);
        WriteLog(1, "%sname = %s address = %s", kTag, name.toUtf8().constData(), address.toUtf8().constData());

        AddressGeoCodeInfo found;
        // The call takes pointers to plain bools, which atomics cannot supply, so the flags travel
        // through local copies.
        bool busy = flags.m_serverBusy;
        bool service = flags.m_geoServiceAvailable;
        bool internet = flags.m_internetAvailable;
        const bool ok = m_ctrl->GetAddressGeoCode(name, address, &found, &busy, &service, &internet);
        // Written back before the result is judged, so the page finds the reason in the flags when
        // the run stops below.
        flags.m_serverBusy = busy;
        flags.m_geoServiceAvailable = service;
        flags.m_internetAvailable = internet;

        // Found: the four updates go by id and so touch this row alone.
        if (ok) {
            ZWDBProxy update(m_connectionName);
            update.m_strTable = QStringLiteral("addressbooks");
            const QString key = QStringLiteral("id");
            update.Update(QStringLiteral("needValidate"), QStringLiteral("0"), key, id);
            update.Update(QStringLiteral("lat"), found.Latitude, key, id);
            update.Update(QStringLiteral("lon"), found.Longitude, key, id);
            update.Update(QStringLiteral("uid"), found.uid, key, id);
        } else if (busy || !service || !internet) {
            // Nothing is wrong with the address: this row and the rest stay.
            WriteLog(1, "%sstopped: busy = %d service = %d internet = %d", kTag, int(busy), int(service),
                     int(internet));
            // Leaves before the progress report, so the row is not counted: with five rows and a
            // stop at the third, the last report is at most (5, 2).
            break;
        } else {
            // Not found: "-1" takes the rows out of the selection above, so a later run does not
            // ask for them again.
            ZWDBProxy update(m_connectionName);
            update.m_strTable = QStringLiteral("addressbooks");
            update.Update2filter(QStringLiteral("needValidate"), QStringLiteral("-1"), QStringLiteral("address1"),
                                 rows.value(QStringLiteral("address1")), QStringLiteral("name"), name);
            // Names are not made unique: a second selected row with the same name and address
            // still gets its turn, and can add the name again.
            failed.append(name);
        }
        if (flags.m_progressDialogShown)
            emit Processing(total, counter++);
        // A cancel during the request ends the run here, after this row's result is stored and
        // without another pause.
        if (flags.m_validateCancelled)
            break;
    }
    // After an early stop this holds just the names that failed up to then.
    return failed;
}
