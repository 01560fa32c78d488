// zepInstallFileGroup: one "CFileGroup" record of an install archive, the
// unit in which a package is applied to a device.
//
// A group names the devices it is meant for (product ids, version ranges;
// the install wizard decides whether it runs), a file or folder of the
// package that it copies onto the device (a Restore, resolved as install
// actions resolve paths) and the actions to run before and after that
// copy. execute() runs pre-actions, the copy and post-actions in order and
// stops at the first that fails, with that action's copy error as
// getErrorText(). Work done before a failure stays on the device.
//
// The group owns its actions and version records. Its actions' copy
// progress leaves through copyProgress and their trace through the group's
// own log signals. Used on one thread; no lock.
#pragma once

#include "zepBase.h"

#include <QList>
#include <QStringList>

#include <functional>

class zepInstallAction;
class zepInstallVersion;
class zepMFCArchive;
class zepSpaceCheck;

class zepInstallFileGroup : public zepBase
{
    Q_OBJECT
public:
    zepInstallFileGroup();
    ~zepInstallFileGroup() override;

    // Reads one record with its version and action records. The elements a
    // record version lacks are not read (version 1 adds a flag and a text,
    // version 2 the version check and its records). Counted lists stop
    // where the archive ran short (zepMFCArchive::failed()).
    void ReadData(zepMFCArchive &archive);

    // Roots and device values for the next getCopySize() or execute().
    void setContext(QString packageFolder, QString unitDrive, QString sdDrive, QString softwareVersion,
                    QString power);
    // Bytes the group's Backup and Restore actions and its own copy move.
    qint64 getCopySize();
    // Tells `space` what execute() will write and remove, in its order
    // (zepInstallAction::planSpace of every action and the group's copy).
    void planSpace(zepSpaceCheck &space);
    bool execute();
    // Resolves `path` as the group's destination is reported: placeholders
    // replaced, else joined to `prefix`; doubled backslashes collapsed.
    QString Normalize(QString prefix, QString path);

    QStringList getLogLines() const { return m_LogLines; }
    QString getErrorText() const { return m_ErrorText; }
    // The system's error number of the failed write on the device behind
    // getErrorText(); 0 when none.
    int getErrorNumber() const { return m_ErrorNumber; }

    qint32 recordVersion() const { return m_RecordVersion; }
    QString groupName() const { return m_GroupName; }
    bool checkProductId() const { return m_CheckProductId; }
    QString productIds() const { return m_ProductIds; }
    QString source() const { return m_Source; }
    QString destination() const { return m_Destination; }
    bool checkVersion() const { return m_CheckVersion; }
    bool furtherFlag() const { return m_FurtherFlag; }
    QString furtherText() const { return m_FurtherText; }
    const QList<zepInstallVersion *> &versions() const { return m_Versions; }
    const QList<zepInstallAction *> &preActions() const { return m_PreActions; }
    const QList<zepInstallAction *> &postActions() const { return m_PostActions; }

signals:
    void copyProgress(qint64 size, qint64 current, qint64 totalsize);

public slots:
    void onProgressUpdate(qint64 size, qint64 current, qint64 totalsize);

private:
    // Runs one action with the group's roots; false (errorText set) stops.
    bool runAction(zepInstallAction *action);
    // Every action in run order, the group's copy between the pre- and
    // post-actions, each given the group's roots first.
    void eachAction(const std::function<void(zepInstallAction &)> &visit);
    static void readActions(zepMFCArchive &archive, QList<zepInstallAction *> &list);

    QString m_ErrorText;
    int m_ErrorNumber = 0;
    qint32 m_RecordVersion = 0;
    QString m_GroupName;
    bool m_CheckProductId = false;
    QString m_ProductIds;
    QList<zepInstallAction *> m_PreActions;
    QString m_Source;
    QString m_Destination;
    QList<zepInstallAction *> m_PostActions;
    bool m_FurtherFlag = false;
    bool m_CheckVersion = false;
    QString m_FurtherText;
    QList<zepInstallVersion *> m_Versions;
    QString m_SDDrive;
    QString m_PackageFolder;
    QString m_UnitDrive;
    QString m_SoftwareVersion;
    QString m_Power;
    qint64 m_CopySize = 0;
    QStringList m_LogLines;
};
