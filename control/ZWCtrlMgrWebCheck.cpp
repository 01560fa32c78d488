// The control manager's web update checks: a newer version of this program,
// device software, map and content purchases, and the named alert content.
//
// Each check runs on its caller's thread (the update thread or the GUI
// thread) with a facade instance made and deleted there, reads the profile
// only as a copy, and hands what it found to the GUI thread
// (applyToDevice, applySelfUpdate). Log lines carry serials and versions,
// never a token or a reply document.
#include "ZWCtrlMgr.h"

#include "CheckContentPurchaseUpdatesXML.h"
#include "CheckSWUpdatesXML.h"
#include "CheckZWUpdatesXML.h"
#include "ContentAvailableXML.h"
#include "WriteLog.h"
#include "ZWCheckLib.h"
#include "zepLib2.h"

namespace {

const char *const kDefaultUser = "default";

QString joined(const QString &major, const QString &minor)
{
    return QStringLiteral("%1.%2").arg(major, minor);
}

// Whether major.minor is later than `version` ("2.5"): numbers compared,
// major first; a part that is not a number counts as 0.
bool isNewer(const QString &major, const QString &minor, const QString &version)
{
    const QStringList current = version.split(QLatin1Char('.'));
    const int have[2] = {current.value(0).trimmed().toInt(), current.value(1).trimmed().toInt()};
    const int offered[2] = {major.trimmed().toInt(), minor.trimmed().toInt()};
    if (offered[0] != have[0])
        return offered[0] > have[0];
    return offered[1] > have[1];
}

bool holdsDevice(const std::optional<ZWUserProfile> &profile, const QString &sn)
{
    if (!profile)
        return false;
    for (const ZWUserProfile::DEVINFO &entry : profile->vDevices)
        if (entry.sSn == sn)
            return true;
    return false;
}

QByteArray latin1(const QString &text)
{
    return text.toLatin1();
}

// What one web call on a check's own facade instance gave: whether it
// succeeded, the library's last error code (kNoFacade without an instance)
// and the reply document. The instance is gone when this returns.
struct WebCall
{
    bool ok = false;
    int error = ZWCheckLib::kNoFacade;
    QString document;
};

template<typename Call> WebCall callWeb(ZWCtrlMgr *manager, Call call)
{
    WebCall result;
    ZWCheckLib lib(manager);
    if (lib) {
        result.ok = call(*lib.operator->());
        // A dialog may have deleted the published instance meanwhile.
        if (lib) {
            result.error = lib->getLastErrorCode();
            result.document = lib->m_ReplyDocument;
        }
    }
    lib.release();
    return result;
}

} // namespace

int ZWCtrlMgr::CheckZWUpdate(const QString &user, const QString &version, QString &out)
{
    Q_UNUSED(user) // the program's own update is the same for everybody
    WriteLog(1, "[ZWCtrlMgr][CheckZWUpdate] [Entry]");
    SELFUPDATEINFO found;
    const QString product = sSKU == QLatin1String("Brazil") ? QStringLiteral("9903000000001")
                                                             : QStringLiteral("9901000000003");
    const WebCall call = callWeb(this, [&](zepLib2 &lib) {
        QString scratch;
        return lib.wsCheckSoftwareUpdates(product, QStringLiteral("ZW+Brazil+PC"), version, out, scratch);
    });
    const int error = call.ok ? 0 : call.error;
    CheckZWUpdatesXML reader;
    if (call.ok && reader.Open(call.document)) {
        for (const ZWUpdateInfo &item : std::as_const(reader.InfoList)) {
            // Only what is later than the running program is an update.
            if (!isNewer(item.MajorVer, item.MinorVer, version))
                continue;
            found.bHaveUpdate = true;
            found.sDes = item.UDesc;
            found.nSize = int(item.Filesize);
            found.sKey = item.Downloadkey;
            found.sNewVersion = joined(item.MajorVer, item.MinorVer);
            break;
        }
    }

    applySelfUpdate(found, found.bHaveUpdate);
    if (found.bHaveUpdate) {
        WriteLog(1, "[ZWCtrlMgr][CheckZWUpdate] Have ZW_UPDATE");
        return 1;
    }
    WriteLog(1, "[ZWCtrlMgr][CheckZWUpdate] Err:%d", error);
    return error != 0 ? 128 : 0;
}

int ZWCtrlMgr::CheckDevSoftwareUpdate(const QString &user, const ZWUserProfile::DEVINFO &dev, QString &out)
{
    WriteLog(1, "[ZWCtrlMgr][CheckDevSoftwareUpdate] [Entry]");
    const std::optional<ZWUserProfile> profile = CopyUserProfile(user);
    const WebCall call = callWeb(this, [&](zepLib2 &lib) {
        QString scratch;
        return lib.wsCheckSoftwareUpdates(dev.sSn, dev.sModel, dev.sSwVersion, out, scratch);
    });
    const int error = call.ok ? 0 : call.error;

    bool have = false;
    if (holdsDevice(profile, dev.sSn)) {
        SWUPDATECHECKINFO block;
        CheckSWUpdatesXML reader;
        if (call.ok && reader.Open(call.document) && !reader.InfoList.isEmpty()) {
            const SWUpdateInfo &item = reader.InfoList.first();
            block.nSize = int(item.Filesize);
            block.sKey = item.Downloadkey;
            block.sNewVersion = joined(item.MajorVer, item.MinorVer);
            block.bFree = item.Free;
            have = true;
        }
        applyToDevice(user, dev.sSn, [block](ZWUserProfile::DEVINFO &entry) {
            entry.sSwDes = block.sDes;
            entry.nSwSize = block.nSize;
            entry.sSwKey = block.sKey;
            entry.sSwNewVersion = block.sNewVersion;
            entry.bSwFree = block.bFree;
        });
    }
    if (have) {
        WriteLog(1, "[ZWCtrlMgr][CheckDevSoftwareUpdate] [End] Have software");
        return 2;
    }
    WriteLog(1, "[ZWCtrlMgr][CheckDevSoftwareUpdate] [End] Err:%d", error);
    return error != 0 ? 128 : 0;
}

int ZWCtrlMgr::CheckContentPurhase(const QString &user, const ZWUserProfile::DEVINFO &dev, QString &out)
{
    WriteLog(1, "[ZWCtrlMgr][CheckContentPurhase]");
    if (user == QLatin1String(kDefaultUser))
        return 0;
    const std::optional<ZWUserProfile> profile = CopyUserProfile(user);
    WriteLog(1, "[ZWCtrlMgr][CheckContentPurhase]sn=%s mapversion=%s", latin1(dev.sSn).constData(),
             latin1(dev.sMapVersion).constData());
    QString version = dev.sMapVersion;
    if (version.isEmpty()) {
        version = QStringLiteral("1.00");
        WriteLog(1, "[ZWCtrlMgr][CheckContentPurhase]map version is empty, sending %s", latin1(version).constData());
    }

    const WebCall call = callWeb(this, [&](zepLib2 &lib) {
        QString scratch;
        return lib.wsCheckContentPurchase(profile ? profile->sToken : QString(), dev.sSn, version, out, scratch);
    });

    bool have = false;
    if (holdsDevice(profile, dev.sSn)) {
        UPDATECHECKINFO block;
        // Only this call's success counts: a reply without a download key
        // offers nothing, even when it lists an item.
        CheckContentPurchaseUpdatesXML reader;
        if (call.ok && reader.Open(call.document) && !reader.InfoList.isEmpty()) {
            const ContentPurchaseUpdateInfo &item = reader.InfoList.first();
            block.sDes = item.UDesc;
            block.sRedirect = item.Redirect;
            block.nSize = int(item.Filesize);
            block.sKey = item.Downloadkey;
            block.sNewVersion = joined(item.MajorVer, item.MinorVer);
            block.bFree = item.Free;
            block.sText = item.Alert;
            have = true;
        }
        applyToDevice(user, dev.sSn, [block](ZWUserProfile::DEVINFO &entry) {
            entry.sMapDes = block.sDes;
            entry.sMapRedirect = block.sRedirect;
            entry.nMapSize = block.nSize;
            entry.sMapKey = block.sKey;
            entry.sMapNewVersion = block.sNewVersion;
            entry.bMapFree = block.bFree;
            entry.sMapAlert = block.sText;
        });
    }
    if (have)
        return 4;
    return call.error != 0 ? 128 : 0;
}

int ZWCtrlMgr::CheckSpecifiedContentUpdate(const QString &user, const ZWUserProfile::DEVINFO &dev, QString &out)
{
    Q_UNUSED(out)
    WriteLog(1, "[ZWCtrlMgr][CheckSpecifiedContentUpdate] [Entry]");
    if (user == QLatin1String(kDefaultUser))
        return 0;
    const std::optional<ZWUserProfile> profile = CopyUserProfile(user);
    if (!profile)
        return 0;
    QString version = dev.sPhantomVersion;
    if (version.isEmpty()) {
        version = QStringLiteral("1.0");
        WriteLog(1, "[ZWCtrlMgr][CheckSpecifiedContentUpdate]no PhantomAlerts so we hardcode to %s",
                 latin1(version).constData());
    }

    const WebCall call = callWeb(this, [&](zepLib2 &lib) {
        return lib.wsContentAvailable(profile->sToken, QStringLiteral("tndb_phantomalerts_premium"), dev.sSn, version);
    });
    if (!call.ok) {
        WriteLog(1, "[ZWCtrlMgr][CheckSpecifiedContentUpdate] failed to call wsContentAvailable");
        return 0; // this check never reports a failure
    }

    UPDATECHECKINFO block; // reset unless an offer to buy fills it
    int result = 0;
    CheckSpecifiedContentUpdatesXML reply;
    if (!reply.Open(call.document)) {
        WriteLog(1, "[ZWCtrlMgr][CheckSpecifiedContentUpdate]pecifiedContent: couldn't get normal formated XML");
    } else if (!reply.Download.isEmpty()) {
        WriteLog(1, "[ZWCtrlMgr][CheckSpecifiedContentUpdate]free mode-need show on addon list");
        bool failed = false;
        UpdateUnlocks_SpecifiedContent(user, dev, reply, failed);
        if (failed)
            WriteLog(1, "[ZWCtrlMgr][CheckSpecifiedContentUpdate]pecifiedContent: failed to save device.db");
        result = 32;
    } else if (!reply.Free && reply.Reason == QLatin1String("Buy")) {
        WriteLog(1, "[ZWCtrlMgr][CheckSpecifiedContentUpdate]buy mode-need show on updates list");
        WriteLog(1, "[ZWCtrlMgr][CheckSpecifiedContentUpdate]redirect=%s", latin1(reply.Redirect).constData());
        block.sDes = reply.Fullname;
        block.sRedirect = reply.Redirect;
        block.nSize = int(reply.Filesize);
        block.sKey = reply.Download;
        block.sNewVersion = reply.Version;
        block.bFree = reply.Free;
        block.sText = reply.Message;
        result = 32;
    }
    if (holdsDevice(profile, dev.sSn)) {
        applyToDevice(user, dev.sSn, [block](ZWUserProfile::DEVINFO &entry) {
            entry.sPhantomDes = block.sDes;
            entry.sPhantomRedirect = block.sRedirect;
            entry.nPhantomSize = block.nSize;
            entry.sPhantomKey = block.sKey;
            entry.sPhantomNewVersion = block.sNewVersion;
            entry.bPhantomFree = block.bFree;
            entry.sPhantomMessage = block.sText;
        });
    }
    return result;
}
