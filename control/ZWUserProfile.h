// The records the whole program passes around: a known user with the devices
// registered to it, the per-device record with its update blocks, and the
// record of an available update of this program.
//
// All are plain value types. DEVINFO travels through queued signals and slots,
// so it is registered as a meta-type (registerControlTypes, ZWCtrlMgr.h).
#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// An available map or named-content update, as a check assembles it before
// assigning it to a device's record.
struct UPDATECHECKINFO
{
    QString sDes;
    QString sRedirect;
    int nSize = 0;
    QString sKey;
    QString sNewVersion;
    bool bFree = false;
    QString sText;
};

// An available device software update.
struct SWUPDATECHECKINFO
{
    QString sDes;
    int nSize = 0;
    QString sKey;
    QString sNewVersion;
    bool bFree = false;
};

// An available update of this program.
struct SELFUPDATEINFO
{
    bool bHaveUpdate = false;
    QString sDes;
    int nSize = 0;
    QString sKey;
    QString sNewVersion;
};

// One known user: one folder under <program folder>/profiles, named after
// the user. The control manager creates and owns every profile for the
// whole run; others hold plain pointers.
class ZWUserProfile
{
public:
    // One device: a registered device of a profile, or an entry of the list
    // of connected devices. The serial sSn is the key everyone finds it by.
    struct DEVINFO
    {
        QString sDrv;            // mount path the unit was found on; empty when not connected at load
        QString sSn;             // serial number
        QString sSwVersion;      // installed software version
        QString sMapVersion;     // installed map version
        QString sPhantomVersion; // installed alert-database version
        QString sName;           // user-given name; the model for a connected-list entry
        QString sModel;          // model name
        QString sPndToken;       // token of the registration; empty in the connected list
        int nPid = 0;            // product id
        bool bConnected = false; // connected now

        // Software-update block.
        QString sSwDes;
        int nSwSize = 0;
        QString sSwKey;
        QString sSwNewVersion;
        bool bSwFree = false;

        // Content block (map or content update).
        QString sMapDes;
        QString sMapRedirect;
        int nMapSize = 0;
        QString sMapKey;
        QString sMapNewVersion;
        bool bMapFree = false;
        QString sMapAlert;

        // Named-content block (the alert database).
        QString sPhantomDes;
        QString sPhantomRedirect;
        int nPhantomSize = 0;
        QString sPhantomKey;
        QString sPhantomNewVersion;
        bool bPhantomFree = false;
        QString sPhantomMessage;
    };

    QString sUser;     // the profile folder's name
    QString sActSn;    // serial of the active device
    QString sToken;    // user token of the last successful login
    QString sPassword; // password as last stored or entered
    bool bAutoLogIn = false;
    bool bLogIn = false;
    bool bFirstUsed = false;
    QVector<DEVINFO> vDevices; // registered devices, in serial-table order
};

Q_DECLARE_METATYPE(ZWUserProfile::DEVINFO)
Q_DECLARE_METATYPE(QVector<ZWUserProfile::DEVINFO>)
