// File groups of install archives: reading, sizing and running them.
#include "zepInstallFileGroup.h"

#include "zepInstallAction.h"
#include "zepInstallVersion.h"
#include "zepMFCArchive.h"

#include <memory>

zepInstallFileGroup::zepInstallFileGroup()
    : zepBase(nullptr)
{
    // Created without a parent, so whoever creates a group deletes it; the wizard does so in
    // clearRecords().
    setObjectName(QStringLiteral("zepInstallFileGroup"));
    traceEnter(QStringLiteral("zepInstallFileGroup-Object"), QString());
}

// The lists hold raw pointers made by readActions() and ReadData() and are freed here, so pointers
// obtained from preActions(), postActions() or versions() end with the group.
zepInstallFileGroup::~zepInstallFileGroup()
{
    qDeleteAll(m_PreActions);
    qDeleteAll(m_PostActions);
    qDeleteAll(m_Versions);
    m_LogLines.clear();
    traceReturn(QStringLiteral("--- ~zepInstallFileGroup ---"));
}

// Reads a 16-bit count and then that many action records. A record during which the archive runs
// short is still appended, so the last action may be partly filled; the caller has to look at
// archive.failed() before using the list.
void zepInstallFileGroup::readActions(zepMFCArchive &archive, QList<zepInstallAction *> &list)
{
    const quint16 count = archive.readWord();
    // failed() is asked before each record, so a damaged count of up to 65535 does not allocate
    // that many empty actions.
    for (quint16 i = 0; i < count && !archive.failed(); ++i) {
        auto *action = new zepInstallAction;
        action->ReadData(archive);
        list.append(action);
    }
}

void zepInstallFileGroup::ReadData(zepMFCArchive &archive)
{
    // A wrong class tag is reported but does not stop the read; the fields are taken in the same
    // order.
    if (!archive.readRecordHeader(QStringLiteral("CFileGroup")))
        reportError(QStringLiteral("FileGroup.ReadData Error: PID is not correct!"), false, 0);
    // Read only to move the archive on to the record version; the value is dropped.
    archive.readString();
    m_RecordVersion = archive.readInt();
    m_GroupName = archive.readString();
    m_CheckProductId = archive.readBool();
    m_ProductIds = archive.readString();
    m_Source = archive.readString();
    m_Destination = archive.readString();
    // The record version decides what follows: with 1 the flag and text are read and the action
    // lists come next, with 2 the version check and its records lie in between. Reading an element
    // the record lacks would shift everything after it.
    if (m_RecordVersion > 0) {
        m_FurtherFlag = archive.readBool();
        m_FurtherText = archive.readString();
    }
    if (m_RecordVersion > 1) {
        m_CheckVersion = archive.readBool();
        const quint16 count = archive.readWord();
        for (quint16 i = 0; i < count && !archive.failed(); ++i) {
            auto *version = new zepInstallVersion;
            version->ReadData(archive);
            m_Versions.append(version);
        }
    }
    readActions(archive, m_PreActions);
    readActions(archive, m_PostActions);
}

void zepInstallFileGroup::setContext(QString packageFolder, QString unitDrive, QString sdDrive,
                                     QString softwareVersion, QString power)
{
    m_PackageFolder = packageFolder;
    m_UnitDrive = unitDrive;
    m_SDDrive = sdDrive;
    m_SoftwareVersion = softwareVersion;
    m_Power = power;
}

// "\HDD" is looked for first, so a path holding both placeholders has only that one replaced.
// Without a drive root the error is reported and the path keeps its placeholder; nothing is
// refused here.
QString zepInstallFileGroup::Normalize(QString prefix, QString path)
{
    QString result;
    if (path.contains(QStringLiteral("\\HDD"))) {
        if (m_UnitDrive.isEmpty())
            reportError(QStringLiteral("Normalize Error: Unit Drive not found"), false, 0);
        else
            path.replace(QStringLiteral("\\HDD"), m_UnitDrive);
        result = path;
    } else if (path.contains(QStringLiteral("\\SDMMC Card"))) {
        if (m_SDDrive.isEmpty())
            reportError(QStringLiteral("Normalize Error: SD Drive not found"), false, 0);
        else
            path.replace(QStringLiteral("\\SDMMC Card"), m_SDDrive);
        result = path;
    } else {
        result = prefix.isEmpty() ? path : prefix + QLatin1Char('/') + path;
    }
    // Two passes reduce a run of up to four backslashes to one: four become two, then one. A run
    // of five becomes three and then two.
    for (int pass = 0; pass < 2; ++pass)
        result.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return result;
}

// Runs one action with its signals joined to the group for just this call; connections left behind
// would deliver progress twice if the action ran again.
bool zepInstallFileGroup::runAction(zepInstallAction *action)
{
    action->setObjectName(QStringLiteral("zepInstallAction"));
    const QMetaObject::Connection progress =
        connect(action, &zepInstallAction::copyProgress, this, &zepInstallFileGroup::onProgressUpdate);
    const QMetaObject::Connection trace = connect(action, &zepBase::log, this, &zepBase::onLog);
    action->setRoots(m_PackageFolder, m_UnitDrive, m_SDDrive);
    const bool ok = action->execute();
    // Taken before the result is looked at, so the entries of a failed action reach the group's
    // log too.
    m_LogLines += action->getLogLines();
    disconnect(progress);
    disconnect(trace);
    if (ok)
        return true;
    m_ErrorText = action->getLastCopyError();
    m_ErrorNumber = action->getLastCopyErrno();
    reportError(m_ErrorText, false, 0);
    return false;
}

bool zepInstallFileGroup::execute()
{
    traceEnter(QStringLiteral("execute"), QString());
    m_CopySize = 0;
    // Only for its report of a placeholder without a drive root.
    Normalize(m_UnitDrive, m_Destination);

    bool ok = true;
    for (zepInstallAction *action : std::as_const(m_PreActions)) {
        // The assignment is intended: a failure ends the loop and leaves ok false, which also
        // skips the copy and the post-actions.
        if (!(ok = runAction(action)))
            break;
    }
    if (ok) {
        // The group's own copy is a temporary Restore action; runAction() has taken its log lines
        // and error before it is destroyed.
        auto copy = std::make_unique<zepInstallAction>(zepInstallAction::Restore, m_Source, m_Destination);
        ok = runAction(copy.get());
    }
    if (ok) {
        for (zepInstallAction *action : std::as_const(m_PostActions)) {
            if (!(ok = runAction(action)))
                break;
        }
    }
    traceReturn(ok ? QStringLiteral("true") : QStringLiteral("false"));
    return ok;
}

// Walks the actions without running them, in the order execute() uses. The copy is a local object,
// so `visit` must not keep a reference to it.
void zepInstallFileGroup::eachAction(const std::function<void(zepInstallAction &)> &visit)
{
    for (zepInstallAction *action : std::as_const(m_PreActions)) {
        action->setRoots(m_PackageFolder, m_UnitDrive, m_SDDrive);
        visit(*action);
    }
    zepInstallAction copy(zepInstallAction::Restore, m_Source, m_Destination);
    copy.setRoots(m_PackageFolder, m_UnitDrive, m_SDDrive);
    visit(copy);
    for (zepInstallAction *action : std::as_const(m_PostActions)) {
        action->setRoots(m_PackageFolder, m_UnitDrive, m_SDDrive);
        visit(*action);
    }
}

qint64 zepInstallFileGroup::getCopySize()
{
    m_CopySize = 0;
    Normalize(m_UnitDrive, m_Destination);
    // Sizes are taken from what exists now, before any pre-action of this run has changed a file.
    eachAction([this](zepInstallAction &action) { m_CopySize += action.getCopySize(); });
    return m_CopySize;
}

void zepInstallFileGroup::planSpace(zepSpaceCheck &space)
{
    // Run order matters to the plan: what a pre-action deletes is told before the copy that
    // follows it.
    eachAction([&space](zepInstallAction &action) { action.planSpace(space); });
}

void zepInstallFileGroup::onProgressUpdate(qint64 size, qint64 current, qint64 totalsize)
{
    emit copyProgress(size, current, totalsize);
}
