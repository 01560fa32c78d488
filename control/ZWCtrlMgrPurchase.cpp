// The control manager's purchased-content list: the purchased web content of
// a device and the free named content, as rows of table Unlocks in
// device.db, one row per content name, device serial and user.
//
// Runs on the thread of the check that calls it; ZWDBProxy then works on
// that thread's own connection to device.db, so the update thread writes
// there while the GUI thread writes through its own.
#include "ZWCtrlMgr.h"

#include "CheckWebContentUpdatesXML.h"
#include "ContentAvailableXML.h"
#include "WriteLog.h"
#include "ZWCheckLib.h"
#include "ZWDBProxy.h"
#include "zepLib2.h"

namespace {

const QString kUnlocks = QStringLiteral("Unlocks");

// The three columns that identify a row. The match lists below give their values in this same
// order: content name, device serial, user. Changing the order here means changing it there too.
QStringList matchColumns()
{
    return {QStringLiteral("name"), QStringLiteral("sn"), QStringLiteral("account")};
}

QByteArray latin1(const QString &text)
{
    return text.toLatin1();
}

} // namespace

// Fetches the purchased content of one unit and stores it in Unlocks. Returns 16 when at least one
// item is now listed, 128 when the service call failed with a nonzero code, and 0 otherwise. The
// user "default", an unknown user, and a reply that is empty or can not be parsed all end in 0.
int ZWCtrlMgr::CheckWebContetnt(const QString &user, const ZWUserProfile::DEVINFO &dev)
{
    WriteLog(1, "[ZWCtrlMgr][CheckWebContetnt]");
    if (user == QLatin1String("default"))
        return 0;
    const std::optional<ZWUserProfile> profile = CopyUserProfile(user);
    if (!profile)
        return 0;
    WriteLog(1, "[ZWCtrlMgr][CheckWebContetnt]sn=%s", latin1(dev.sSn).constData());

    ZWCheckLib lib(this);
    // Kept as the error when lib holds no facade. A call that was made replaces it, with 0 on
    // success or with the facade's own code on failure.
    int error = ZWCheckLib::kNoFacade;
    bool stored = false;
    QString text;
    if (lib && lib->wsGetWebContent(profile->sToken, dev.sPndToken, text)) {
        error = 0;
        // Copied out before the release, because the reply belongs to the facade. Parsing and
        // database work then run without holding it.
        const QString document = lib->m_ReplyDocument;
        lib.release();
        CheckWebContentUpdatesXML reader;
        if (!reader.Open(document)) {
            WriteLog(1, "[ZWCtrlMgr][CheckWebContetnt]purchase content: couldn't get normal formated XML");
        } else if (!reader.InfoList.isEmpty()) {
            bool failed = false;
            stored = UpdateUnlocks(user, dev, reader.InfoList, failed);
            if (failed)
                WriteLog(1, "[ZWCtrlMgr][CheckWebContetnt]purchase content: failed to save device.db");
        }
    } else {
        WriteLog(1, "[ZWCtrlMgr][CheckWebContetnt] failed to call wsGetWebContent");
        if (lib)
            error = lib->getLastErrorCode();
    }
    lib.release();

    // Tested first, so stored content decides the result. 128 is left for a failed call, where
    // stored is still false.
    if (stored)
        return 16;
    return error != 0 ? 128 : 0;
}

// Makes sure that each item has a row for this unit and user. Running it again with the same list
// adds nothing, as rows already there are only counted. The result and failed are independent: if
// the first insert fails and the second item is already listed, both are true.
bool ZWCtrlMgr::UpdateUnlocks(const QString &user, const ZWUserProfile::DEVINFO &dev,
                              const QList<WebContentUpdateInfo> &items, bool &failed)
{
    WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]");
    failed = false;
    ZWDBProxy db(QStringLiteral("device"));
    WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]InfoCount=%d", int(items.size()));
    bool any = false;
    for (const WebContentUpdateInfo &item : items) {
        const QList<QVariant> match{item.ProductDesc, dev.sSn, user};
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]name %s", item.ProductDesc.toUtf8().constData());
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]sn %s", latin1(dev.sSn).constData());
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]account %s", user.toUtf8().constData());
        const int count = db.CountRecord(kUnlocks, matchColumns(), match);
        if (count == 0) {
            // Asked anew for each insert, so it takes in the row added just before: with 41 as the
            // highest id, two new items get 42 and 43.
            const int id = db.getMaxID(kUnlocks) + 1;
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]id %d", id);
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]sync %d", 1);
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]category %d", 1);
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]Insert");
            // Columns and values are paired by position: the three match columns, then id, sync
            // and category. The values are appended to a copy, which leaves match as it was.
            if (db.InsertRecord(kUnlocks, matchColumns() << QStringLiteral("id") << QStringLiteral("sync")
                                                         << QStringLiteral("category"),
                                QList<QVariant>(match) << id << 1 << 1)) {
                any = true;
            } else {
                WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]failed to insert a record to Unlocks table");
                failed = true;
            }
        } else if (count > 0) {
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]Update Unlocks table");
            any = true; // already listed: the row keeps its identity
        }
        else
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks]count failed: %s",
                     db.m_query.lastError().text().toUtf8().constData());
    }
    return any;
}

// Stores the reply for one named content item. True means that a new row was inserted. An update
// of an existing row returns false even when it succeeds, so a caller must look at failed to tell
// an update from an error.
bool ZWCtrlMgr::UpdateUnlocks_SpecifiedContent(const QString &user, const ZWUserProfile::DEVINFO &dev,
                                               const CheckSpecifiedContentUpdatesXML &reply, bool &failed)
{
    WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]");
    failed = false;
    ZWDBProxy db(QStringLiteral("device"));
    const QList<QVariant> match{reply.Fullname, dev.sSn, user};
    WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]name %s", reply.Fullname.toUtf8().constData());
    WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]sn %s", latin1(dev.sSn).constData());
    WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]account %s", user.toUtf8().constData());
    const int count = db.CountRecord(kUnlocks, matchColumns(), match);
    if (count == 0) {
        const int id = db.getMaxID(kUnlocks) + 1;
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]id %d", id);
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]sync %d", 1);
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]category %d", 1);
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]detail %s", reply.Reason.toUtf8().constData());
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]Insert");
        // Unlike the purchased items, this row also carries version and detail, taken from the
        // reply. The five added columns and the five added values must stay in the same order.
        const bool ok = db.InsertRecord(kUnlocks,
                                        matchColumns() << QStringLiteral("id") << QStringLiteral("sync")
                                                       << QStringLiteral("category") << QStringLiteral("version")
                                                       << QStringLiteral("detail"),
                                        QList<QVariant>(match) << id << 1 << 1 << reply.Version << reply.Reason);
        if (!ok) {
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]failed to insert a record to Unlocks table");
            failed = true;
        }
        return ok;
    }
    if (count > 0) {
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]Update Unlocks table");
        // Columns and values grow together, so that each value stays opposite its column. Version
        // and detail are written on each update.
        QStringList columns{QStringLiteral("version")};
        QList<QVariant> values{reply.Version};
        // Only this phrase, matched with its case, sets sync back to 1. With another reason the
        // column is left out of the update, so the row keeps the sync value it has.
        if (reply.Reason.contains(QLatin1String("New content is available"))) {
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]Update Unlocks table-New content is available");
            columns << QStringLiteral("sync");
            values << 1;
        }
        columns << QStringLiteral("detail");
        values << reply.Reason;
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]detail %s", reply.Reason.toUtf8().constData());
        WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]update");
        // The match values choose the row and are not rewritten, so its name, serial, account and
        // id stay the same.
        if (!db.UpdateRecord(kUnlocks, columns, values, matchColumns(), match)) {
            WriteLog(1, "[ZWCtrlMgr][UpdateUnlocks_SpecifiedContent]failed to update a record to Unlocks table");
            failed = true;
        }
    }
    return false;
}
