// The install wizard: main archive, device checks, group selection, the run
// of the groups and its progress estimate.
#include "zepInstallWizard.h"

#include "zepDevicePath.h"
#include "zepFailure.h"
#include "zepInstallFileGroup.h"
#include "zepInstallVersion.h"
#include "zepMD5.h"
#include "zepPnd.h"
#include "zepSpaceCheck.h"
#include "zepUtility.h"
#include "zwKeepAwake.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace {

// Milliseconds; the three limits are compared with "greater than", so exactly 30000 ms does not
// yet cause a nudge.
constexpr qint64 kNudgeEveryMs = 30000;
constexpr qint64 kQuietStartMs = 6000;
constexpr qint64 kReportEveryMs = 2000;

// Default clock in milliseconds. The timer is static inside the lambda, so every clock made here
// reads the same timer, which starts at the first reading; times taken by the wizard and by its
// zepMouseMove are comparable.
zepInstallClock steadyClock()
{
    return [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.elapsed();
    };
}

// The TimeRemaining signal carries ints; an estimate of 3000000000 is passed on as 2147483647
// instead of turning negative.
int clampToInt(quint64 value)
{
    return value > quint64(INT_MAX) ? INT_MAX : int(value);
}

} // namespace

// m_Started is set by calling m_Clock, so m_Clock must stay declared before it in the class:
// members are initialised in declaration order. An empty clock is replaced by the steady one.
zepMouseMove::zepMouseMove(QObject *parent, zepInstallClock clock)
    : QObject(parent)
    , m_Clock(clock ? std::move(clock) : steadyClock())
    , m_Started(m_Clock())
{
}

zepMouseMove::~zepMouseMove() = default;

// Called for each reported chunk but acts at most once in 30 seconds. The direction flips each
// time, so two successive nudges cancel out. Since only progress() calls it, no nudge comes while
// nothing is being copied.
void zepMouseMove::nudge()
{
    const qint64 now = m_Clock();
    if (now - m_Started <= kNudgeEveryMs)
        return;
    m_Started = now;
    m_Direction = !m_Direction;
    if (m_Direction)
        zwKeepAwakeNudge(1, 1);
    else
        zwKeepAwakeNudge(-1, -1);
}

zepInstallWizard::zepInstallWizard(zepInstallClock clock)
    : zepBase(nullptr)
    , m_Clock(clock ? std::move(clock) : steadyClock())
{
    setObjectName(QStringLiteral("zepInstallWizard"));
    init();
    // Gets the wizard's own clock, so a clock handed to the constructor drives the nudges as well
    // as the estimates.
    m_Mouse = new zepMouseMove(this, m_Clock);
    traceEnter(QStringLiteral("zepInstallWizard-Object"), QString());
    m_ReportTimer = now();
}

zepInstallWizard::~zepInstallWizard()
{
    // The wizard is also its QObject parent; deleting it here takes it off the list of children,
    // so it is not deleted a second time.
    delete m_Mouse;
    clearRecords();
    delete m_Pnd;
    traceReturn(QStringLiteral("--- ~zepInstallWizard ---"));
}

// Frees the records of the last archive and empties each list, since this runs again on the next
// init(), on a refused archive and in the destructor; pointers left in a list would be deleted
// twice. The two header checks return to "no demand".
void zepInstallWizard::clearRecords()
{
    qDeleteAll(m_ProductIds);
    m_ProductIds.clear();
    qDeleteAll(m_SoftwareVersions);
    m_SoftwareVersions.clear();
    for (QList<zepInstallVersion *> &list : m_OtherVersions) {
        qDeleteAll(list);
        list.clear();
    }
    qDeleteAll(m_FileGroups);
    m_FileGroups.clear();
    m_CheckSoftware = false;
    m_PowerMode = 0;
}

// Forgets the archive but keeps m_Pnd, so the device may be set before or after the archive is
// read.
void zepInstallWizard::init()
{
    traceEnter(QStringLiteral("init"), QString());
    clearRecords();
    m_TotalCopySize = 0;
    m_CopiedBytes = 0;
    m_PackageFolder.clear();
    m_Power.clear();
    writeLog(QStringLiteral("----------- Resetting ALL Variables ------------"));
    traceReturn(QString());
}

// The wizard works on its own copy, filled from the device's object data, and the caller keeps
// ownership of `device`. A null device is refused and leaves the one set earlier in place.
bool zepInstallWizard::setPnd(zepPnd *device)
{
    if (!device)
        return false;
    traceEnter(QStringLiteral("setPnd"),
               QStringLiteral("%1 - %2").arg(device->getPndModel(), device->getSerialNumber()));
    delete m_Pnd;
    m_Pnd = new zepPnd;
    // The copy is a new object each time, so its log has to be connected again here.
    connect(m_Pnd, &zepBase::log, this, &zepBase::onLog);
    m_Pnd->readObject(device->getObject());
    traceReturn(QStringLiteral("true"));
    return true;
}

// Appends to `list` without clearing it; readMainAcrchive() relies on init() having emptied the
// lists. As with the groups' actions, the count is not trusted beyond the point where the archive
// fails.
void zepInstallWizard::readVersions(QList<zepInstallVersion *> &list)
{
    const quint16 count = m_Archive.readWord();
    for (quint16 i = 0; i < count && !m_Archive.failed(); ++i) {
        auto *version = new zepInstallVersion;
        version->ReadData(m_Archive);
        list.append(version);
    }
}

// Drops what was read so far, so that a half-read package cannot be installed: with no product ids
// left, execute() stops at its product check with code 1249.
bool zepInstallWizard::refuseArchive(const QString &text)
{
    clearRecords();
    reportError(text, false, 0);
    return false;
}

// Loads the main archive, replacing the previous one even when this fails, since init() comes
// first. The reads below follow the archive's layout element by element; leaving one out or
// changing its type would misplace everything behind it.
bool zepInstallWizard::readMainAcrchive(QString path)
{
    writeLog(QStringLiteral("readMainAcrchive(%1)").arg(path));
    init();
    path = zepUtility::normalizePath(path);
    if (!QFileInfo::exists(path)) {
        reportError(QStringLiteral(">%1 does NOT exist").arg(path), false, 0);
        return false;
    }
    // The folder of the main archive is the package folder, the root handed to each group for the
    // files it copies.
    m_PackageFolder = QFileInfo(path).absolutePath();
    try {
        zepMFCArchive &a = m_Archive;
        a.open(path);
        // Header values the installer does not use are read and dropped.
        a.readInt();
        // Seven elements: three pairs of a text and a flag, then a fourth text without a flag.
        for (int i = 0; i < 4; ++i) {
            a.readString();
            if (i < 3)
                a.readBool();
        }
        m_CheckSoftware = a.readBool();
        a.readBool();
        // Judged by powerSuits(): 1 asks for more than 66, 2 for exactly 100, other values for
        // nothing.
        m_PowerMode = a.readInt();
        a.readBool();
        a.readInt();
        a.readInt();
        a.readBool();
        a.readBool();
        a.readString();
        a.readString();
        a.readString();
        a.readBool();
        a.readString();
        a.readBool();
        a.readBool();
        // The checks in execute() do not use the m_OtherVersions lists, but their records must be
        // read to reach the lists behind them.
        readVersions(m_OtherVersions[0]);
        a.readBool();
        a.readBool();
        readVersions(m_OtherVersions[1]);
        a.readBool();
        readVersions(m_ProductIds);
        readVersions(m_SoftwareVersions);
        readVersions(m_OtherVersions[2]);
        // The list before the file groups holds records of a class the
        // installer does not know, so their length is unknown: an empty
        // list is passed over, any other refuses the archive.
        const quint16 unknown = a.readWord();
        // When the archive has already failed the count means nothing, so that case is left to the
        // damage report below.
        if (unknown != 0 && !a.failed())
            return refuseArchive(QStringLiteral(">%1 holds %2 records of an unknown kind before its file groups; "
                                                "the archive cannot be read")
                                     .arg(path)
                                     .arg(unknown));
        const quint16 groups = a.readWord();
        // A group that ran short is appended as well; the failed() test after the loop then
        // discards all of them.
        for (quint16 i = 0; i < groups && !a.failed(); ++i) {
            auto *group = new zepInstallFileGroup;
            group->ReadData(a);
            m_FileGroups.append(group);
        }
        if (a.failed())
            return refuseArchive(QStringLiteral(">%1 is damaged: it ends before its last element").arg(path));
    } catch (...) {
        // Reached when opening or reading throws; the records are cleared so that no partial
        // package remains.
        clearRecords();
        reportError(QStringLiteral(">%1 does NOT exist").arg(path), false, 0);
        return false;
    }
    return true;
}

// The product id is the number in the first five characters of the serial number: "1234567890"
// gives 12345. Leading zeros are lost, so "0123456789" gives 1234. Text that is no number gives 0.
int zepInstallWizard::productIdOf(const QString &serial)
{
    bool ok = false;
    const int id = serial.left(5).toInt(&ok);
    return ok ? id : 0;
}

// One matching id is enough, and it may stand anywhere in the device's id: 123 and 234 both suit
// "12345". An empty list suits no device.
bool zepInstallWizard::productIdSuits(const QList<zepInstallVersion *> &ids, const QString &productIdText)
{
    return std::any_of(ids.begin(), ids.end(), [&](const zepInstallVersion *id) {
        return productIdText.contains(QString::number(id->lowNumerator()));
    });
}

// One suiting record is enough. An empty list suits nothing, so an archive that demands the check
// but lists no versions is refused.
bool zepInstallWizard::softwareSuits(const QList<zepInstallVersion *> &versions, double version)
{
    return std::any_of(versions.begin(), versions.end(),
                       [version](const zepInstallVersion *v) { return v->isCompatible(version); });
}

// Text that is not a number counts as 0 and fails modes 1 and 2. In mode 1, 66 is refused and 67
// accepted.
bool zepInstallWizard::powerSuits(int mode, const QString &power)
{
    const int value = power.toInt();
    if (mode == 1)
        return value > 66;
    if (mode == 2)
        return value == 100;
    return true;
}

// Decides whether a group runs on this device. The sizing, the space check and the run must all
// ask here, or the estimate would cover other groups than those installed. `trace` is set only for
// the run, so the reasons are logged once.
bool zepInstallWizard::groupSelected(zepInstallFileGroup *group, const QString &productIdText, double version,
                                     bool trace)
{
    if (group->checkProductId()) {
        // Each entry is compared as the beginning of the device's id: "123,456" suits 12345
        // through 123. Entries are not trimmed, so a blank after the comma prevents a match.
        const QStringList parts = group->productIds().split(QLatin1Char(','));
        const bool match = std::any_of(parts.begin(), parts.end(),
                                       [&](const QString &part) { return productIdText.startsWith(part); });
        if (!match) {
            if (trace)
                writeLog(QStringLiteral("  Group has different PID than PND: %1...").arg(group->productIds()));
            return false;
        }
        if (trace)
            writeLog(QStringLiteral("  Group has correct PID for PND: %1...SUCCESS!").arg(group->productIds()));
    }
    bool selected = true;
    if (group->checkVersion()) {
        // Unlike softwareSuits(), all records must accept the version; a group without records
        // passes. The loop goes on after a mismatch so that each one is logged.
        for (const zepInstallVersion *v : group->versions()) {
            if (!v->isCompatible(version)) {
                selected = false;
                if (trace)
                    writeLog(QStringLiteral("  PND version is NOT compatible with Version: "));
            }
        }
    }
    return selected;
}

// Reads the device once so that all steps of a run use the same values. Needs m_Pnd to be set. It
// also refreshes m_Power, which powerSuits() and the groups' context use afterwards.
zepInstallWizard::DeviceValues zepInstallWizard::deviceValues()
{
    DeviceValues values;
    values.productIdText = QString::number(productIdOf(m_Pnd->getSerialNumber()));
    values.softwareText = m_Pnd->getSoftwareVersion();
    // Text that is no number gives 0. "2.15" gives the same double as 215 / 100, so an exact
    // version record can match it.
    values.software = values.softwareText.toDouble();
    m_Power = m_Pnd->getPower();
    values.unitDrive = m_Pnd->getUnitDrive();
    values.sdDrive = m_Pnd->getSDDrive();
    return values;
}

// The context is set before each visit because a group resolves its paths with the roots given
// last. Group decisions are not logged here.
void zepInstallWizard::eachSelectedGroup(const DeviceValues &device,
                                         const std::function<void(zepInstallFileGroup &)> &visit)
{
    for (zepInstallFileGroup *group : std::as_const(m_FileGroups)) {
        if (!groupSelected(group, device.productIdText, device.software, false))
            continue;
        group->setContext(m_PackageFolder, device.unitDrive, device.sdDrive, device.softwareText, m_Power);
        visit(*group);
    }
}

// Sizes the selected groups without changing anything; 0 without a device. The total is what
// progress and the remaining time are measured against.
quint64 zepInstallWizard::getTotalCopySize()
{
    m_TotalCopySize = 0;
    if (!m_Pnd)
        return 0;
    eachSelectedGroup(deviceValues(), [this](zepInstallFileGroup &group) {
        // A negative size counts as 0; converted to unsigned it would become an enormous total.
        m_TotalCopySize += quint64(std::max<qint64>(0, group.getCopySize()));
    });
    writeLog(QStringLiteral("Total Copy size is: %1 Bytes").arg(m_TotalCopySize));
    return m_TotalCopySize;
}

// Plans the selected groups in run order in one zepSpaceCheck, so space needed by several groups
// is judged together.
bool zepInstallWizard::spaceFits(const DeviceValues &device)
{
    zepSpaceCheck space;
    eachSelectedGroup(device, [&space](zepInstallFileGroup &group) { group.planSpace(space); });
    QString message;
    QString lacking;
    if (space.fits(&message, &lacking))
        return true;
    // `lacking` tells where the space is missing; the error code differs between the device's
    // drives and the computer, to which a Backup writes.
    const bool onDevice =
        zepDevicePath::isInside(device.unitDrive, lacking) || zepDevicePath::isInside(device.sdDrive, lacking);
    const zepFailure::Where where = onDevice ? zepFailure::OnDevice : zepFailure::OnComputer;
    reportError(QStringLiteral("ERROR: %1").arg(message), false, zepFailure::codeOf(ENOSPC, where, 0));
    return false;
}

// Everything that can refuse the package is checked before the first group runs: device, product
// id, software version, power, then space. Work of finished groups is not undone, so a new check
// belongs before the loop.
bool zepInstallWizard::execute()
{
    writeLog(QStringLiteral("execute()"));
    // The actions append to this file, so it is removed first to hold the entries of this run
    // alone.
    QFile::remove(zepUtility::getAppDir() + QStringLiteral("/zepInstallAction.log"));
    const QString notReady = QStringLiteral("m_Pnd has NOT been initialized!");
    if (!m_Pnd) {
        reportError(notReady, false, 1248);
        return false;
    }
    DeviceValues device;
    try {
        m_Pnd->pndConnect(m_Pnd->getUnitDrive());
        m_Pnd->getSerialNumber();
        device = deviceValues();
    } catch (...) {
        reportError(notReady, false, 1248);
        return false;
    }
    // A unit gone since the run began has no product id to check: that is
    // what went wrong, not an unsuitable package.
    if (!m_Pnd->isConnected()) {
        reportError(notConnectedText(), false, zepFailure::kNotConnected);
        return false;
    }

    if (!productIdSuits(m_ProductIds, device.productIdText)) {
        reportError(QStringLiteral("ERROR: PND Product ID is NOT compatable with this update!!"), false, 1249);
        return false;
    }
    // The software list counts only when the archive's header asks for the check.
    if (m_CheckSoftware && !softwareSuits(m_SoftwareVersions, device.software)) {
        reportError(QStringLiteral("ERROR: PND software is NOT compatible with this update!!"), false, 1250);
        return false;
    }
    if (!powerSuits(m_PowerMode, m_Power)) {
        reportError(QStringLiteral("ERROR: Pnd voltage too low for programming!!!"), false, 1251);
        return false;
    }

    if (!spaceFits(device))
        return false;
    m_CopiedBytes = 0;
    m_TotalCopySize = getTotalCopySize();
    // Started after the sizing, so the time spent on it does not lower the copy rate.
    m_StartTimer = now();
    // The second argument is the stage: 1 at the start, 2 with each estimate, 3 when the install
    // has succeeded.
    emit TimeRemaining(QStringLiteral("zepInstallWizard"), 1, 0, 0);

    bool result = true;
    // Does not use eachSelectedGroup(), because the run must stop at the first failure and logs
    // each decision.
    for (zepInstallFileGroup *group : std::as_const(m_FileGroups)) {
        writeLog(QStringLiteral("Looking at Processing Group: %1...").arg(group->groupName()));
        if (!groupSelected(group, device.productIdText, device.software, true)) {
            writeLog(QStringLiteral(" NOT Processing Group: %1...").arg(group->groupName()));
            continue;
        }
        writeLog(QStringLiteral(" Processing Group: %1...").arg(group->groupName()));
        // A direct connection counts each chunk inside the copy itself, so m_CopiedBytes is
        // current when a failure is reported right after.
        const QMetaObject::Connection progress = connect(group, &zepInstallFileGroup::copyProgress, this,
                                                         &zepInstallWizard::onProgressUpdate, Qt::DirectConnection);
        const QMetaObject::Connection trace =
            connect(group, &zepBase::LogChanged, this, &zepBase::onLog, Qt::DirectConnection);
        group->setContext(m_PackageFolder, device.unitDrive, device.sdDrive, device.softwareText, m_Power);
        result = group->execute();
        // Without this a second run over the same groups would count each chunk twice.
        disconnect(progress);
        disconnect(trace);
        if (!result) {
            reportGroupFailure(*group);
            break;
        }
    }
    // Copies are not synced one by one: the device's volumes are, once,
    // before the install counts as done and the unit may be unplugged.
    if (result) {
        // A failed sync turns the whole install into a failure, since data may not have reached
        // the device. A drive the unit lacks is skipped.
        for (const QString &drive : {device.unitDrive, device.sdDrive}) {
            QString reason;
            if (drive.isEmpty() || !QFileInfo(drive).isDir())
                continue;
            int error = 0;
            if (!zepUtility::syncVolume(drive, &reason, &error)) {
                reportError(QStringLiteral("Write Error: %1: %2").arg(drive, reason), false,
                            m_Pnd->isConnected() ? zepFailure::codeOf(error, zepFailure::OnDevice, 1261)
                                                 : quint32(zepFailure::kNotConnected));
                result = false;
                break;
            }
        }
    }
    // Sent on success only; after a failure the listener has the error report and the return
    // value.
    if (result)
        emit TimeRemaining(QStringLiteral("zepInstallWizard"), 3, 0, 100);
    writeLog(QStringLiteral("Total Copy size is: %1 Bytes").arg(m_TotalCopySize));
    return result;
}

QString zepInstallWizard::notConnectedText()
{
    return QStringLiteral("ERROR: Pnd Device is not connected to USB Port!");
}

// Chooses the code for a failed group: the system's error number where one is known, else 1261 for
// a write error and 1262 for other failures. A unit that is gone overrides both.
void zepInstallWizard::reportGroupFailure(zepInstallFileGroup &group)
{
    QString text = group.getErrorText();
    // Depends on the words zepInstallAction::FileCopy puts into its error text; changing them
    // there changes the code reported here.
    const quint32 general = text.contains(QLatin1String("Write Error")) ? 1261 : 1262;
    quint32 code = zepFailure::codeOf(group.getErrorNumber(), zepFailure::OnDevice, general);
    // A unit pulled out mid-copy fails its writes with whatever error the
    // volume gave last; that it is gone is the cause.
    if (!m_Pnd->isConnected()) {
        code = zepFailure::kNotConnected;
        text = QStringLiteral("%1 (%2)").arg(notConnectedText(), text);
    } else if (code == zepFailure::kDeviceFull && m_TotalCopySize > m_CopiedBytes) {
        // Adds how much was still to be copied: with 500 bytes planned and 380 done, 120. The
        // condition above also keeps the unsigned subtraction from wrapping.
        text = QStringLiteral("%1; %2").arg(
            text, zepFailure::shortageText(QStringLiteral("the unit"), qint64(m_TotalCopySize - m_CopiedBytes), -1));
    }
    reportError(text, false, code);
}

void zepInstallWizard::progress(quint64 size)
{
    // Counted before the time test below, so chunks that cause no report are still included in the
    // next one.
    m_CopiedBytes += size;
    m_Mouse->nudge();
    const qint64 current = now();
    // Reports come more than 2 seconds apart, and none in the first 6 seconds, when the rate is
    // still unsteady.
    if (!(current - m_ReportTimer > kReportEveryMs && current - m_StartTimer > kQuietStartMs))
        return;
    m_ReportTimer = current;
    const Estimate e = estimate(m_CopiedBytes, m_TotalCopySize, current - m_StartTimer);
    const quint64 remaining = e.remaining;
    const quint64 percent = e.percent;
    writeLog(QStringLiteral("Time Remaining:%1 seconds  Pct Complete: %2").arg(remaining).arg(percent));
    emit TimeRemaining(QStringLiteral("zepInstallWizard"), 2, clampToInt(remaining), clampToInt(percent));
}

// Whole-number arithmetic: 30000000 of 100000000 bytes after 10500 ms is 10 seconds at 3000000 per
// second, so 70000000 remaining bytes give 23 seconds and 30 percent. In the first second the rate
// is 0 and so is the remaining time.
zepInstallWizard::Estimate zepInstallWizard::estimate(quint64 copied, quint64 total, qint64 elapsedMs)
{
    Estimate e;
    const quint64 seconds = elapsedMs > 0 ? quint64(elapsedMs) / 1000 : 0;
    const quint64 rate = seconds == 0 ? 0 : copied / seconds;
    // No estimate without a rate, and none below zero when more was copied
    // than the sizing predicted.
    const quint64 left = total > copied ? total - copied : 0;
    e.remaining = rate == 0 ? 0 : left / rate;
    // Multiplying only the remainder by 100 keeps a large `copied` from overflowing. 250 of 200
    // bytes gives 100 + 25 and is capped at 100; an empty total counts as complete.
    e.percent = total == 0 ? 100 : std::min<quint64>(100, copied / total * 100 + copied % total * 100 / total);
    return e;
}

// Only the chunk's size counts; the other two values concern a single file, while progress covers
// the whole install.
void zepInstallWizard::onProgressUpdate(qint64 size, qint64 current, qint64 totalsize)
{
    progress(quint64(std::max<qint64>(0, size)));
}

void zepInstallWizard::onUpdateProgress(quint64 size, quint64 totalsize)
{
    progress(size);
}

// Compares source and destination of each copy listed in `lines`, which are tab-separated:
// operation, source, destination. The outcome is only logged, one Pass or Fail line per copy; a
// mismatch neither stops the loop nor reaches the caller.
void zepInstallWizard::verifyMD5(QStringList lines)
{
    traceEnter(QStringLiteral("verifyMD5"), QString());
    for (const QString &line : std::as_const(lines)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A copy line names both files; a shorter one has nothing to compare.
        if (fields.size() < 3 || !fields.at(0).contains(QLatin1String("copy"), Qt::CaseInsensitive))
            continue;
        zepMD5 from(nullptr);
        from.hashFile(fields.at(1));
        zepMD5 to(nullptr);
        to.hashFile(fields.at(2));
        const bool same = from.hexResult() == to.hexResult();
        writeLog(QStringLiteral("%1 - %2 | %3").arg(same ? QStringLiteral("Pass") : QStringLiteral("Fail"),
                                                     fields.at(2), fields.at(1)));
    }
    traceReturn(QStringLiteral("true"));
}

// Runs FileCopy on an action of the wizard's own, apart from any package: paths are taken as given
// and an existing destination is replaced.
bool zepInstallWizard::testCopy(QString source, QString destination)
{
    writeLog(QStringLiteral("Test Copy copyFile"));
    return m_TestAction.FileCopy(source, destination, true);
}
