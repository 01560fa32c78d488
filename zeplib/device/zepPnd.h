// zepPnd: one attached device as the library sees it, a car unit or a phone
// running the navigation app.
//
// It holds the device's drives (mount points) and sizes, its identity texts,
// map folders and map records, and whether it is connected. It reads the
// unit's identity files (SYS/USBTRANS/Unit_ID.dat, APP/Unit.xml), its
// navigation settings (APP/wince_vehiclenav.ini) and map files, or the phone
// app's profile, and answers the identity through its getters. Device paths
// are resolved case-insensitively (zepDevicePath) and map folders taken from
// device files must lie on the device's drives. Every file is read only up
// to its kind's bound (zepDeviceFile) and every XML file checked by
// zepXmlGuard first: a file refused there is treated as one that cannot be
// read, with the reader's own error (Unit_ID.dat, Unit.xml and the phone
// profile: "Damaged identity file"; the restore point: "Error Opening %1:
// Error:%2"; the navigation settings: no folders). A document type that
// declares nothing is read as if it were absent. XML files are read in the
// encoding their mark or declaration names (zepXmlEncoding), one with
// neither that is no UTF-8 as windows-1252 (zepDeviceFile), and never in
// text mode.
//
// A device object is used by one thread at a time; another thread gets its
// own copy through getObject/readObject (a QDataStream pinned to Qt 4.8).
#pragma once

#include "zepBase.h"
#include "zepMapInfo.h"
#include "zepUsbDeviceLibrary.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QStringList>

class zwFolderHandle;

class QXmlStreamWriter;

class zepPnd : public zepBase
{
    Q_OBJECT
public:
    explicit zepPnd(QObject *parent = nullptr);
    ~zepPnd() override;

    // Every field back to its empty value, not connected.
    void reset();
    void pndDisconnect();
    // Whether <unit drive>/SYS/USBTRANS/Unit_ID.dat exists.
    bool unitIDExist();
    // Support test of a car unit: product id of at least 780 and no
    // "farwend" in model name and number.
    bool validzephrane();

    // The whole object as a byte array for a copy on another thread, and
    // the reading of such an array into a newly made object. readObject
    // stops cleanly at a damaged or short array.
    QByteArray getObject();
    void readObject(QByteArray data);

    // Resets, then keeps the three values (updates without a unit).
    void setUnitInfo(QString serialNumber, QString softwareVersion, QString mapVersion);
    QString findSD();
    QString shellOutput(QString command);
    QString shellOutput(QString program, QString argument);

    // Identity files of a car unit.
    bool readUnitIDDat();
    bool readUnitXml();
    bool isWinCE(QString drive);

    // Map folders of a car unit from its navigation settings (device form).
    QStringList readMapPaths();
    QString getMapVersion();
    QString getPhantomVersion();
    QString getMapNameVersion(QString name);
    QString getMapVendorID();
    QString getMapNameVendorID(QString name);

    // Phone running the navigation app.
    bool isVantrix(QString drive);
    bool readVantrixInfo();

    // Device discovery through libplugscout.so (scans hold at most
    // ScanTableSize records; further devices are not read).
    static constexpr int ScanTableSize = 10;
    // Unit drives of the attached supported units, in the library's order.
    QStringList findUnits();
    // False when the card volume holds the system files (the volumes were
    // reported the wrong way round) or both paths are empty.
    bool isValidPndDrive(QString unitPath, QString cardPath);
    // Total and free bytes of the volume holding `drive`; false (both 0)
    // when it cannot be asked.
    bool getDriveSize(QString drive, double &totalBytes, double &freeBytes);
    // Alternative volume order by instance texts; nothing calls it.
    bool orderVolumesByInstance(zepUsbDevice &device);

    // Connects to the attached device on `drive` ("drive" or
    // "drive|usb instance"); answers whether it is connected.
    bool pndConnect(QString drive);

    // Restore-point document (plain, or enveloped when `encode`; in
    // Windows-1252, every other character as a character reference, so
    // every name reads back as it was) and its reader; computer-side
    // profiles in <private temp>/pnd, written and
    // read in that folder held once (refused when it is not the user's
    // alone, whatever is swapped in at its name meanwhile).
    QString createRestorePoint(bool encode);
    bool readRestorePoint(QString path);
    bool saveProfile();
    bool readProfile();
    bool readProfile(QString id);
    bool getContentsXml(QString &contents);
    // <private temp>/pnd/zw2_<id>.bin with `id` reduced to safe characters.
    static QString profilePath(QString id);
    static QString profileId(QString id);

    // Getters; some tidy the stored value they read.
    QString getUnitDrive();
    QString getSDDrive();
    QString getSoftwareVersion();
    QString getOSVersion();
    QString getPndKey();
    QString getPower();
    QString getSerialNumber();
    bool isConnected();
    QString getPndModel();
    int getProductID();
    // 1 object-store database, 2 .abx file, 0 none (path then empty).
    int determineAddressBookName(QString &path);
    // The same choice for the unit drive `unitDrive`, without traces: the
    // kind, and in `file` the database or .abx file, in `layout` the layout
    // file of a database (each resolved without regard to letter case;
    // empty where the kind has none). An empty drive has none (0), nor has
    // a unit whose address book is, or lies under, a link leading off it.
    static int addressBookFiles(const QString &unitDrive, QString *file, QString *layout);
    bool validMACPnd();

    // --- Device-info document, mileage and ad statistics (zepPndDeviceInfo.cpp) ---
    // The seven mileage figures of the unit from its SavedRoute rows (a
    // database book) or from LogBook.abx beside its .abx book. True when
    // they were read and the total distance is above zero; otherwise false
    // with all seven zero.
    bool readMileage(double &totalDistance, double &avgSpeed, double &topSpeed, double &longestTripDistance,
                     double &longestTripTime, double &avgTripDistance, double &avgTripTime);
    // The "Ads" document of <unit drive>/USR/AdPerformanceData.bin; empty
    // when the file is missing or cannot be used.
    QString getAdsData();
    // The device-info document (root "PndContent": identity, mileage,
    // memory of unit and card, detailed-map regions, address count), UTF-8
    // without declaration or line breaks. False, `xml` unchanged, when the
    // device is not connected ("PND is not connected!", code 0). Figures
    // that cannot be read give "N/A", a book that cannot be read 0.
    bool readDeviceXml(QString &xml);
    // A mileage figure as the document writes it: C's %g (six significant
    // digits, exponent form from 1e+06 up and below 0.0001).
    static QString mileageText(double value);

    // Backup of the unit's settings, databases, user data and identity .dat
    // files into the zip archive `path` (replaced only once complete); false
    // with 1056 when the unit is gone (before or during the backup), with
    // zepFailure::kComputerFull when the archive found no room.
    bool saveBackup(QString path);
    // Writes such an archive back onto a unit of the same product id (first
    // four serial characters), except the identity file and the navigation
    // and favourites settings. Each file is replaced only once its entry was
    // read whole and its CRC matched; links on the unit are skipped. An
    // archive with one entry that cannot go onto the unit (a name leading
    // out of it, a link entry, a file where another entry needs a folder)
    // is refused before anything is written (zepFailure::kUnsafeEntry).
    // False with the reason on any failure, coded with its cause
    // (zepFailure): the unit gone (1056), refusing writes or full, or the
    // archive damaged.
    bool restoreBackup(QString path);

    // Helpers over command output (macOS tools; nothing calls them).
    // Lines without CR, split at LF, each trimmed; empty lines kept.
    static QStringList splitLines(QString text);
    // Parts between "--", each trimmed; empty parts kept.
    static QStringList splitDoubleDash(QString text);
    // The second field of the last line whose first field holds `key`
    // (case ignored); empty when none does.
    QString qrepValue(QString output, QString key, QChar separator);
    // Count 0: the lines holding `pattern` (case-sensitive). Otherwise, with
    // n = count + 1, for each line i holding it (case ignored) one window:
    // mode 1 the n lines before i, mode 2 line i and count after it, mode 3
    // 2n lines from n before i; other modes give none.
    QStringList grep(QString output, QString pattern, int count, int mode);
    // "diskutil info -plist <volume>" (under /Volumes unless the text names
    // it) read into `properties` (keys lower-cased); true when the bus
    // protocol is "USB". False when diskutil cannot be started.
    bool plist(QString volume, QMap<QString, QString> &properties);

    const QList<zepMapInfo> &mapRecords() const { return m_MapRecords; }
    QStringList mapFolders() const { return m_MapFolders; }
    QMap<QString, QString> unitIDKeys() const { return m_UnitIDKeys; }
    QString unitIDText() const { return m_UnitIDText; }
    QString vantrixDeviceId() const { return m_VantrixDeviceId; }
    bool isVantrixDevice() const { return m_IsVantrix; }
    bool connectedState() const { return m_IsConnected; }

    static QString vantrixProfilePath(const QString &drive);

private:
    // Backup and restore need the unit: otherwise reported (1056), the
    // caller's trace closed, and false.
    bool connectedForBackup();
    // Said after the failure text of a backup or restore whose unit went.
    static QString notConnectedNote();
    // A damaged or unreadable identity file: reported with its path and
    // written to the program log, which is on without msg.ini traces too.
    void reportDamagedIdentity(const QString &path, const QString &reason);
    QList<zepUsbDevice> scanDevices(zepUsbDeviceLibrary &library, const QString &loadFailure, bool announceLoad);
    void identifyUnit();
    void traceCardPresence(const QString &cardPath);
    static QString sizeText(double bytes);
    void writeDocument(QXmlStreamWriter &xml, bool restorePoint);
    void readDocument(const QString &text);
    // A restore-point document's bytes, or an envelope's, checked and
    // decoded; false with the reason.
    static bool decodeRestorePoint(QByteArrayView bytes, QString &text, QString &reason);
    // readRestorePoint of `path`, or of its file name in the folder `held`.
    bool readRestorePointFile(QString path, const zwFolderHandle *held);
    // <private temp>/pnd held in `folder` (made first when `create`).
    static bool holdProfileFolder(zwFolderHandle &folder, bool create);
    void traceCopy();
    void copyKeysToFields(bool withDeviceId);
    QString identityLogText() const;
    // The map scan shared by car units and phones; returns the map lines.
    // A phone scans the folders already in m_MapFolders and logs the files
    // it cannot read.
    QString scanMapFolders(bool phone);
    QString devicePathOf(const QString &absolutePath) const;
    // The first map record that is the detailed map (type holds
    // "detailed_map"), the alert content (folder holds "p_pa") or that holds
    // `name` in its image name; case ignored.
    enum class MapRecordKind { Detailed, Alerts, Named };
    zepMapInfo *firstRecord(MapRecordKind kind, const QString &name = QString());
    static QString versionFormat(QString &field);
    static QString mapVersionFormat(const QString &text);
    static int productIdOf(const QString &serial);
    static void parseUnitIDText(QString text, QMap<QString, QString> &keys);

    bool m_IsConnected = false;
    QString m_UnitDrive;
    double m_UnitTotalSize = 0;
    double m_UnitFreeSpace = 0;
    QString m_SDDrive;
    double m_SDTotalSize = 0;
    double m_SDFreeSpace = 0;
    QString m_AppVersion;
    QString m_PowerStatus;
    QString m_ModelName;
    QString m_ModelNumber;
    QString m_UsbInstance;
    QString m_SerialNumber;
    QString m_OSVersion;
    QString m_MapVersion;
    QString m_BaseMapVendorID;
    QString m_UnitIDText;
    QString m_VantrixDeviceId;
    QList<zepMapInfo> m_MapRecords;
    QStringList m_MapFolders;
    QMap<QString, QString> m_UnitIDKeys;
    bool m_IsVantrix = false;
};
