// The command processor thread: life cycle, start and abort, the tracer
// relays, macro expansion and the routines the script commands call
// (download, install, product and version tests).
//
// Relies on zepHttp::abort being safe from any thread: abortCmdProcess only
// reaches the HTTP object under m_HttpLock, while the download routine holds
// the same lock to publish and withdraw it.
#include "zepCmdProcessor.h"

#include "zepBase.h"
#include "zepDevicePath.h"
#include "zepFailure.h"
#include "zepHttp.h"
#include "zepInstallWizard.h"
#include "zepPnd.h"
#include "zepUtility.h"

#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QMutexLocker>

zepCmdProcessor::zepCmdProcessor()
    : QThread(nullptr)
{
    m_Tracer = new zepBase(nullptr);
    m_Tracer->setObjectName(QStringLiteral("zepCmdProcessor"));
    m_TracerLinks << connect(m_Tracer, &zepBase::log, this, &zepCmdProcessor::LogChanged)
                  << connect(m_Tracer, &zepBase::sysmessage, this, &zepCmdProcessor::sysmessage)
                  << connect(m_Tracer, &zepBase::error, this, &zepCmdProcessor::ErrorMsg);
}

zepCmdProcessor::~zepCmdProcessor()
{
    for (const QMetaObject::Connection &link : m_TracerLinks)
        disconnect(link);
    m_Abort = true;
    {
        QMutexLocker lock(&m_HttpLock);
        if (m_Amazon2)
            m_Amazon2->abort();
    }
    quit();
    // A run that outlasts the short wait (a copy, a sleep) is still never
    // freed under its own feet: the device copy and tracer it uses stay.
    if (!wait(1000))
        wait();
    delete m_Pnd;
    delete m_Tracer;
}

void zepCmdProcessor::release()
{
    if (!isRunning()) {
        delete this;
        return;
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater, Qt::QueuedConnection);
    m_Abort = true;
    QMutexLocker lock(&m_HttpLock);
    if (m_Amazon2)
        m_Amazon2->abort();
    // The thread may have ended before the connection was made.
    if (isFinished())
        deleteLater();
}

bool zepCmdProcessor::refuseWhileRunning(const QString &operation)
{
    if (!isRunning())
        return false;
    reportError(QStringLiteral("%1 refused: the command thread is running").arg(operation), false, 0);
    return true;
}

void zepCmdProcessor::setPnd(zepPnd *device)
{
    if (refuseWhileRunning(QStringLiteral("setPnd")))
        return;
    delete m_Pnd;
    m_Pnd = nullptr;
    if (!device)
        return;
    m_Pnd = new zepPnd(nullptr);
    m_Pnd->readObject(device->getObject());
}

void zepCmdProcessor::setPndParams(QString p1, QString p2, QString p3, QString p4, QString p5, QString p6)
{
    if (refuseWhileRunning(QStringLiteral("setPndParams")))
        return;
    const QString values[6] = {p1, p2, p3, p4, p5, p6};
    for (int i = 0; i < 6; ++i)
        m_Params[i] = values[i];
}

void zepCmdProcessor::startThread(const QString &script, bool downloadOnly, bool traceStart)
{
    if (refuseWhileRunning(downloadOnly ? QStringLiteral("startDownload") : QStringLiteral("startInstall")))
        return;
    if (!m_Pnd) {
        // Macros and tests read the device copy: no run without it.
        reportError(QStringLiteral("m_Pnd has NOT been initialized!"), false, 0);
        return;
    }
    m_DownloadOnly = downloadOnly;
    m_Script = script;
    m_Abort = false;
    if (traceStart)
        setLog(QStringLiteral("Preparing to update PND %1 with version %2")
                   .arg(m_Pnd->getSerialNumber(), m_Pnd->getSoftwareVersion()));
    start(QThread::InheritPriority);
}

void zepCmdProcessor::startInstall(QString script)
{
    startThread(script, false, true);
}

void zepCmdProcessor::startDownload(QString script)
{
    startThread(script, true, false);
}

void zepCmdProcessor::run()
{
    try {
        ProcessContent(QString(m_Script));
    } catch (...) {
        // The interpreter reports its own failures; nothing else to say.
    }
}

void zepCmdProcessor::abortCmdProcess()
{
    traceEnter(QStringLiteral("abortCmdProcess"), QString());
    m_Abort = true;
    QEventLoop loop;
    // Connected before the download is looked at, so an end that comes in
    // between still reaches the loop (queued to this thread).
    const QMetaObject::Connection ended = connect(this, &zepCmdProcessor::downloadEnded, &loop, &QEventLoop::quit,
                                                  Qt::QueuedConnection);
    bool mustWait = false;
    {
        QMutexLocker lock(&m_HttpLock);
        if (m_Amazon2) {
            setLog(QStringLiteral("Amazon2 Object is active..."));
            setLog(QStringLiteral("Aborting m_Amazon2......"));
            m_Amazon2->abort();
            // The run's own thread cannot wait for itself.
            mustWait = QThread::currentThread() != this;
        }
    }
    if (mustWait) {
        loop.exec();
        setLog(QStringLiteral("Complete!"));
    }
    disconnect(ended);
    traceReturn(QString());
}

void zepCmdProcessor::traceEnter(QString name, QString args)
{
    QMutexLocker lock(&m_TraceLock);
    m_Tracer->traceEnter(name, args);
}

void zepCmdProcessor::traceReturn(QString value)
{
    QMutexLocker lock(&m_TraceLock);
    m_Tracer->traceReturn(value);
}

void zepCmdProcessor::setLog(QString entry)
{
    QMutexLocker lock(&m_TraceLock);
    m_Tracer->writeLog(entry);
}

void zepCmdProcessor::reportError(QString text, bool raise, int code)
{
    QMutexLocker lock(&m_TraceLock);
    m_Tracer->reportError(text, raise, quint32(code));
}

void zepCmdProcessor::onSysMsg(quint32 cmd, QString desc)
{
    emit sysmessage(cmd, desc);
}

void zepCmdProcessor::OnTimeRemain(QString classname, int reg, int seconds, int percent)
{
    if (reg == 1)
        setLog(QStringLiteral("%1 Download BEGINS").arg(classname));
    else if (reg == 2)
        setLog(QStringLiteral("%1 ---Download: %2 seconds, %3 pct").arg(classname).arg(seconds).arg(percent));
    else if (reg == 3)
        setLog(QStringLiteral("%1 Download COMPLETED!!!").arg(classname));
    emit TimeRemaining(classname, reg, seconds, percent);
}

void zepCmdProcessor::ErrorHandler(QByteArray error)
{
    QDataStream in(error);
    in.setVersion(QDataStream::Qt_4_8);
    qint32 code = 0;
    QString text;
    in >> code;
    if (in.status() != QDataStream::Ok)
        code = 0;
    else
        in >> text;
    if (in.status() != QDataStream::Ok)
        text.clear();
    // The second text and the list are read by nobody.
    emit sysmessage(quint32(code), text);
}

// --- macros -----------------------------------------------------------------

namespace {

// Backslash-slash pairs become one slash, then every backslash a slash.
QString slashes(QString text)
{
    text.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

// A drive root as the scripts expect it: the mount path and one "/".
QString rootWithSlash(QString root)
{
    root = slashes(root);
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
}

QString withoutSlash(QString root)
{
    root = slashes(root);
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

} // namespace

// Lower-cases inside angle brackets, applies the slash rules to the text and
// works out the macro values (with their traces). Values are inserted later,
// by insertMacros, into fields that are already split.
QString zepCmdProcessor::prepareMacros(QString text, Macros &macros)
{
    bool inside = false;
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == '<')
            inside = true;
        else if (u == '>')
            inside = false;
        else if (inside && u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + ('a' - 'A')));
    }
    // "<unit_drive>" is the whole unit path, so the ":" of "E:" goes.
    text.replace(QStringLiteral("<unit_drive>:"), QStringLiteral("<unit_drive>"));
    text = slashes(text);

    macros = Macros();
    // The folder held, by the path through its descriptor: what a script
    // downloads, unpacks or removes there stays in the folder checked.
    const QString temp = zepUtility::privateTempFolder();
    if (!temp.isEmpty()) {
        macros.wintemp = withoutSlash(temp);
        setLog(QStringLiteral("<wintemp> = %1 (%2)").arg(macros.wintemp, zepUtility::shownPath(macros.wintemp)));
    } else {
        setLog(QStringLiteral("  ------ No private temporary folder -------"));
    }

    QString unit, sd;
    if (m_Pnd && m_Pnd->isConnected()) {
        unit = m_Pnd->getUnitDrive();
        sd = m_Pnd->getSDDrive();
    } else {
        setLog(QStringLiteral("---NO PND Connected ------"));
        unit = m_Params[1];
        sd = m_Params[2];
    }
    if (!unit.trimmed().isEmpty()) {
        macros.unitDrive = withoutSlash(unit);
        macros.unit = rootWithSlash(unit);
        setLog(QStringLiteral("<unit_drive> = %1").arg(macros.unitDrive));
        setLog(QStringLiteral("<unit> = %1").arg(macros.unit));
    } else {
        // An empty root would make "<unit>x" the absolute "/x".
        setLog(QStringLiteral("  ------ No Unit Drive to setup -------"));
    }
    if (!sd.trimmed().isEmpty()) {
        macros.sd = rootWithSlash(sd);
        setLog(QStringLiteral("<sddrive> = %1").arg(macros.sd));
    } else {
        setLog(QStringLiteral("  ------ No SD Drive to setup -------"));
    }
    return text;
}

QString zepCmdProcessor::insertMacros(QString text, const Macros &macros)
{
    if (!macros.wintemp.isEmpty())
        text.replace(QStringLiteral("<wintemp>"), macros.wintemp);
    if (!macros.unit.isEmpty()) {
        text.replace(QStringLiteral("<unit_drive>"), macros.unitDrive);
        text.replace(QStringLiteral("<unit>"), macros.unit);
    }
    if (!macros.sd.isEmpty())
        text.replace(QStringLiteral("<sddrive>"), macros.sd);
    return text;
}

QString zepCmdProcessor::expandMacros(QString text)
{
    Macros macros;
    return insertMacros(prepareMacros(text, macros), macros);
}

// --- routines of the commands -------------------------------------------------

bool zepCmdProcessor::downloadFile(QString url, QString localPath, QString &errorText, int &errorCode)
{
    zepHttp *http = new zepHttp(nullptr);
    const QMetaObject::Connection logLink = connect(http, &zepBase::log, this, &zepCmdProcessor::setLog);
    const QMetaObject::Connection timeLink = connect(http, &zepHttp::TimeRemaining, this, &zepCmdProcessor::OnTimeRemain);
    {
        QMutexLocker lock(&m_HttpLock);
        m_Amazon2 = http;
    }
    // An abort that came while no download ran must still stop this one.
    if (m_Abort.load())
        http->abort();
    bool ok = false;
    bool thrown = false;
    QString text;
    int code = 0;
    try {
        ok = http->getAmazonFile(url, localPath);
        if (!ok) {
            text = http->lastError();
            code = int(zepFailure::codeOf(http->writeErrno(), zepFailure::OnComputer, quint32(http->getErrorCode())));
        }
    } catch (...) {
        thrown = true;
    }
    disconnect(logLink);
    disconnect(timeLink);
    {
        QMutexLocker lock(&m_HttpLock);
        m_Amazon2 = nullptr;
    }
    delete http;
    emit downloadEnded();
    if (thrown)
        return false;
    errorText = ok ? QString() : text;
    errorCode = ok ? 0 : code;
    return ok;
}

bool zepCmdProcessor::installPackage(QString archivePath)
{
    zepInstallWizard *wizard = new zepInstallWizard();
    m_Wizard = wizard;
    connect(wizard, &zepBase::log, this, &zepCmdProcessor::setLog);
    connect(wizard, &zepInstallWizard::TimeRemaining, this, &zepCmdProcessor::OnTimeRemain);
    connect(wizard, &zepBase::sysmessage, this, &zepCmdProcessor::onSysMsg);
    bool ok = false;
    try {
        if (!m_Pnd || !wizard->setPnd(m_Pnd)) {
            reportError(QStringLiteral("  cmd_INSTALL Error: PND is not connected to computer"), false, 1056);
        } else if (!wizard->readMainAcrchive(archivePath)) {
            // The package cannot be read: damaged, not a unit gone.
            reportError(QStringLiteral("  cmd_INSTALL Error: readMainAcrchive(%1)").arg(archivePath), false,
                        zepFailure::kDamaged);
        } else {
            ok = wizard->execute();
        }
    } catch (...) {
        ok = false;
    }
    delete wizard;
    return ok;
}

bool zepCmdProcessor::isProductInList(QString list)
{
    const QString head = m_Pnd ? m_Pnd->getSerialNumber().left(5) : QString();
    const QStringList items = list.split(QLatin1Char(','));
    for (const QString &item : items) {
        if (head.contains(item.trimmed(), Qt::CaseSensitive))
            return true;
    }
    return false;
}

bool zepCmdProcessor::isVersionInRange(double value, QString range)
{
    const QStringList parts = range.split(QLatin1Char('-'));
    // QString::toDouble reads the C locale whatever the user's is.
    if (parts.size() == 1)
        return value == parts.at(0).trimmed().toDouble();
    if (parts.size() == 2)
        return parts.at(0).trimmed().toDouble() <= value && value <= parts.at(1).trimmed().toDouble();
    return false;
}

int zepCmdProcessor::osType()
{
    return 1;
}

void zepCmdProcessor::ejectDevice(QString path)
{
    Q_UNUSED(path);
}

// Device paths on FAT are case-blind: paths on the unit or the card resolve
// by name whatever their letter case; other paths are taken as written.
QString zepCmdProcessor::devicePath(const QString &path)
{
    if (!m_Pnd)
        return path;
    const QString unit = m_Pnd->getUnitDrive();
    const QString sd = m_Pnd->getSDDrive();
    if (zepDevicePath::isInside(unit, path) || zepDevicePath::isInside(sd, path))
        return zepDevicePath::resolve(path);
    return path;
}
