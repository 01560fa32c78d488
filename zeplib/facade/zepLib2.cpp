// The facade object itself: members and their wiring, the banners and the
// library trace file, the trace operations, and the slots that turn the
// events of the library objects into the facade's signals.
#include "zepLib2.h"

#include "zepBase.h"
#include "zepCmdProcessor.h"
#include "zepPnd.h"
#include "zepUtility.h"
#include "zwFolderHandle.h"
#include "zwOwnFile.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QTextCodec>

namespace {

const QString kStars73 = QStringLiteral("*************************************************************************");

// The part of a library error record that the facade passes on; the defaults stand wherever
// readErrorRecord leaves a value alone.
struct ErrorRecord
{
    qint32 code = 0;
    QString text;
};

ErrorRecord decodeErrorRecord(const QByteArray &bytes)
{
    ErrorRecord record;
    zepBase::readErrorRecord(bytes, record.code, record.text);
    return record;
}

// Neither a platform nor Qt 6 has a Windows version code here.
QString windowsVersionText()
{
    // Gives "0", so both banners show "0x0".
    return QString::number(0, 16);
}

} // namespace

zepLib2::zepLib2(QObject *parent, const QString &name)
    : QObject(parent)
{
    setObjectName(name);
    m_Tracer = new zepBase(this);
    m_Tracer->setObjectName(QStringLiteral("zepLib2"));
    m_Pnd = new zepPnd(this);
    // Without a parent, unlike m_Tracer and m_Pnd: a child would be deleted together with the
    // facade, even in the middle of a run. The destructor hands both threads to release() instead.
    m_DownloadThread = new zepCmdProcessor();
    m_InstallThread = new zepCmdProcessor();

    // Nothing builds a trace that nobody reads.
    m_Tracer->setTraceGate([this]() { return traceWanted(); });
    m_Pnd->setTraceGate([this]() { return traceWanted(); });
    // Both objects live in the facade's thread, so a signal they emit there runs its slot at once,
    // before the emitting call returns. The links are kept for the destructor to cut.
    m_OwnLinks << connect(m_Tracer, &zepBase::log, this, &zepLib2::onLog)
               << connect(m_Tracer, &zepBase::sysmessage, this, &zepLib2::onSysMsg)
               << connect(m_Pnd, &zepBase::log, this, &zepLib2::onLog)
               << connect(m_Pnd, &zepBase::sysmessage, this, &zepLib2::onSysMsg);
    wireThread(Run::Download);
    wireThread(Run::Install);

    // The banner goes straight to writeLogFile and so raises no logUpdate; nobody can have
    // connected to an object still being built. libraryId() below needs the tracer, which is why
    // the members are made first.
    writeLogFile(QStringLiteral("****************************zepLib2 Initialized***************************"));
    writeLogFile(QStringLiteral("********   zepLib2 Version %1  ").arg(QLatin1String(kVersion)));
    writeLogFile(QStringLiteral("********     Current Date: %1 ").arg(QDate::currentDate().toString(Qt::ISODate)));
    writeLogFile(QStringLiteral("********     Current Directory: %1 ").arg(QDir::currentPath()));
    writeLogFile(QStringLiteral("********     zepLibID: %1  ").arg(libraryId()));
    writeLogFile(QStringLiteral("********     Windows ver: 0x%1  ").arg(windowsVersionText()));
    writeLogFile(QStringLiteral("********     ZephraneSKU: %1").arg(zepUtility::getSKU()));
    writeLogFile(QStringLiteral("********     AppDir : %1").arg(zepUtility::getAppDir()));
    writeLogFile(QStringLiteral("********     AppName: %1").arg(zepUtility::getAppName()));
    writeLogFile(QStringLiteral("********     AppVer : %1").arg(zepUtility::getAppVersion()));
    writeLogFile(kStars73);
}

zepLib2::~zepLib2()
{
    writeLogFile(QStringLiteral("****************************zepLib2 deleting**************************"));
    writeLogFile(QStringLiteral("********   zepLib Version %1  ").arg(QLatin1String(kVersion)));
    writeLogFile(QStringLiteral("********     Current Date: %1 ").arg(QDate::currentDate().toString(Qt::ISODate)));
    writeLogFile(QStringLiteral("********     Current Directory: %1 ").arg(QDir::currentPath()));
    writeLogFile(QStringLiteral("********     zepLibID: %1  ").arg(libraryId()));
    writeLogFile(QStringLiteral("********     Windows ver: 0x%1  ").arg(windowsVersionText()));
    writeLogFile(QStringLiteral("********     ZephraneSKU: %1").arg(zepUtility::getSKU()));
    writeLogFile(kStars73);

    // A batch left open: what it queued is written as the library goes.
    if (m_BatchBook)
        commitAddressBookBatch();
    // Cut only after the commit, so that what it traces still reaches logUpdate and the trace
    // file. m_Pnd is a child that lives until the QObject base is destroyed, after this class's
    // part is gone, so its signals must not lead here any longer.
    for (const QMetaObject::Connection &link : std::as_const(m_OwnLinks))
        disconnect(link);
    m_OwnLinks.clear();
    unwireThread(Run::Download);
    unwireThread(Run::Install);

    // Unwired first, so a run that still goes on reports to nobody; release()
    // frees an idle thread now and a running one once its run has ended.
    if (m_DownloadThread)
        m_DownloadThread->release();
    m_DownloadThread = nullptr;
    if (m_InstallThread)
        m_InstallThread->release();
    m_InstallThread = nullptr;
    // The tracer is a child as well; deleting it here takes it off the parent's list, so it is not
    // deleted twice.
    delete m_Tracer;
    m_Tracer = nullptr;
}

// The message slots differ per run because each also emits its own thread's signal, while trace
// and progress share one slot. Signals emitted on the command thread are queued to the facade's
// thread. Each thread has its own list of links, so one can be unwired without touching the other
// or m_OwnLinks.
void zepLib2::wireThread(Run run)
{
    zepCmdProcessor *thread = run == Run::Download ? m_DownloadThread : m_InstallThread;
    QList<QMetaObject::Connection> &links = run == Run::Download ? m_DownloadLinks : m_InstallLinks;
    if (run == Run::Download) {
        links << connect(thread, &zepCmdProcessor::ErrorMsg, this, &zepLib2::onDownloadError)
              << connect(thread, &zepCmdProcessor::sysmessage, this, &zepLib2::onDownloadSysMsg);
    } else {
        links << connect(thread, &zepCmdProcessor::ErrorMsg, this, &zepLib2::onInstallError)
              << connect(thread, &zepCmdProcessor::sysmessage, this, &zepLib2::onInstallSysMsg);
    }
    links << connect(thread, &zepCmdProcessor::LogChanged, this, &zepLib2::onLog)
          << connect(thread, &zepCmdProcessor::TimeRemaining, this, &zepLib2::OnTimeRemain);
}

void zepLib2::unwireThread(Run run)
{
    QList<QMetaObject::Connection> &links = run == Run::Download ? m_DownloadLinks : m_InstallLinks;
    for (const QMetaObject::Connection &link : std::as_const(links))
        disconnect(link);
    // An empty list lets wireThread fill it again for another thread without keeping dead links.
    links.clear();
}

QString zepLib2::exceptionText()
{
    try {
        // Throws the exception being handled once more, only to sort it by type; with none being
        // handled, this would end the program.
        throw;
    } catch (const QString &text) {
        return text;
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

int zepLib2::libraryId() const
{
    // 0 is also what is answered once the tracer is gone, so it does not by itself tell a missing
    // tracer from an instance whose id is 0.
    return m_Tracer ? m_Tracer->instanceId() : 0;
}

// ------------------------------------------------------------------ traces

void zepLib2::traceEnter(QString name, QString args)
{
    m_Tracer->traceEnter(name, args);
}

void zepLib2::traceReturn(QString value)
{
    m_Tracer->traceReturn(value);
}

void zepLib2::writeLog(QString text)
{
    m_Tracer->writeLog(text);
}

void zepLib2::reportError(QString text)
{
    m_Tracer->reportError(text, false, 0);
}

void zepLib2::writeLogFile(QString text)
{
    if (!zepBase::traceEnabled())
        return;
    const QString dir = zepUtility::getAppDir();
    // The user's alone, as the program log: never through a link, never
    // another user's file.
    zwOwnFileFault fault = zwOwnFileFault::None;
    const int fd = zwOpenOwnFile(QFile::encodeName(dir + QStringLiteral("/zepPND.log")).constData(), true, fault);
    if (fd < 0)
        return;
    QFile file;
    // Line ends are written as given (CR LF), so no text-mode translation.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        // AutoCloseHandle gives the descriptor to the QFile only when open() succeeds; after a
        // failure it is still ours to close.
        zwFolderHandle::closeFile(fd);
        return;
    }
    // Looked up once per process. Where Qt has no such codec the entry is written as Latin-1,
    // which differs in characters such as the euro sign: byte 0x80 in Windows-1252, absent from
    // Latin-1.
    static QTextCodec *const codec = QTextCodec::codecForName("Windows-1252");
    const QString entry = text + QStringLiteral("\r\n");
    file.write(codec ? codec->fromUnicode(entry) : entry.toLatin1());
    file.close();
}

bool zepLib2::traceWanted() const
{
    static const QMetaMethod update = QMetaMethod::fromSignal(&zepLib2::logUpdate);
    return isSignalConnected(update) || zepBase::traceEnabled();
}

// ------------------------------------------------------------------- slots

void zepLib2::onLog(QString strLog)
{
    // Inserted text is not searched again, so ">>" becomes two marks with four blanks after each,
    // 10 characters in all. Listeners and the trace file get the same changed text.
    strLog.replace(QLatin1Char('>'), QStringLiteral(">    "));
    emit logUpdate(strLog);
    writeLogFile(strLog);
}

void zepLib2::onSysMsg(quint32 cmd, QString desc)
{
    emit LibraryMessages(desc, cmd);
    // The code is traced in hexadecimal, so 704 appears as "2c0"; onError traces its codes in
    // decimal.
    writeLog(QStringLiteral("Library message (%1) - %2").arg(QString::number(cmd, 16), desc));
}

namespace {
const quint32 kRunEnded = 767;
}

bool zepLib2::fromAbortedRun(const QString &message)
{
    // sender() is null when a slot is called directly rather than by a signal, and such a call
    // counts as not aborted. The abort flag is read when the message is handled, not when it was
    // sent, so messages still queued at the time of the abort are held back too.
    const auto *thread = qobject_cast<const zepCmdProcessor *>(sender());
    if (!thread || !thread->abortRequested())
        return false;
    writeLog(QStringLiteral("Library message of an aborted run, not passed on - %1").arg(message));
    return true;
}

void zepLib2::onDownloadSysMsg(quint32 cmd, QString desc)
{
    // Noted first: a listener may start the next run from LibraryMessages.
    if (cmd == kRunEnded && sender() == m_DownloadThread)
        m_DownloadEnded = true;
    // Tested after the end is noted, so an aborted run also counts as ended although its listeners
    // hear nothing.
    if (fromAbortedRun(desc))
        return;
    onSysMsg(cmd, desc);
    emit DownloadLibraryMessages(desc, cmd);
}

void zepLib2::onInstallSysMsg(quint32 cmd, QString desc)
{
    // The end is noted before the abort test and before any signal, as in onDownloadSysMsg; a
    // message from a thread other than the current one leaves the flag alone.
    if (cmd == kRunEnded && sender() == m_InstallThread)
        m_InstallEnded = true;
    if (fromAbortedRun(desc))
        return;
    onSysMsg(cmd, desc);
    emit InstallLibraryMessages(desc, cmd);
}

void zepLib2::onError(QByteArray error)
{
    const ErrorRecord record = decodeErrorRecord(error);
    // The signals carry an unsigned code, so a negative one wraps: -1 arrives as 4294967295.
    const quint32 code = quint32(record.code);
    emit LibraryMessages(record.text, code);
    writeLog(QStringLiteral("Library message (%1) - %2").arg(QString::number(code), record.text));
}

void zepLib2::onDownloadError(QByteArray error)
{
    if (fromAbortedRun(decodeErrorRecord(error).text))
        return;
    // onError tells the general listeners and writes the trace before the download listeners hear
    // of it. An error does not set m_DownloadEnded; only the system message 767 does.
    onError(error);
    const ErrorRecord record = decodeErrorRecord(error);
    emit DownloadLibraryMessages(record.text, quint32(record.code));
}

void zepLib2::onInstallError(QByteArray error)
{
    if (fromAbortedRun(decodeErrorRecord(error).text))
        return;
    onError(error);
    const ErrorRecord record = decodeErrorRecord(error);
    emit InstallLibraryMessages(record.text, quint32(record.code));
}

void zepLib2::OnTimeRemain(QString classname, int reg, int seconds, int percent)
{
    if (fromAbortedRun(QStringLiteral("%1.%2").arg(classname, QString::number(reg))))
        return;
    // All four values go into one arg() call, so a "%2" inside the class name is not taken for a
    // place marker.
    writeLog(QStringLiteral("%1.%2.%3.%4")
                 .arg(classname, QString::number(reg), QString::number(seconds), QString::number(percent)));

    // One row per reporting class. For "zepUnzip" with reg 2, 40 seconds and 25 percent, the
    // messages are 721 with "25" and 723 with "40", followed by UnzipTimeRemaining(2, 40, 25).
    // These messages go through onSysMsg, so they raise LibraryMessages but not the thread's own
    // message signal.
    struct Row
    {
        const char *name;
        quint32 base; // stage 1 code; +1 percent, +2 complete, +3 seconds
        const char *startText;
        const char *completeText;
        void (zepLib2::*signal)(int, int, int);
    };
    static const Row rows[] = {
        {"zepAmazon", 704, "Start Download", "Download Complete", &zepLib2::DownloadTimeRemaining},
        {"zepUnzip", 720, "Start Unzip", "Unzip Complete", &zepLib2::UnzipTimeRemaining},
        {"zepInstallWizard", 736, "Start Install", "Install Complete", &zepLib2::InstallTimeRemaining},
        {"zepCopy", 736, "Start Install", "Install Complete", &zepLib2::InstallTimeRemaining},
    };
    for (const Row &row : rows) {
        if (classname != QLatin1String(row.name))
            continue;
        switch (reg) {
        case 1:
            onSysMsg(row.base, QString::fromLatin1(row.startText));
            break;
        case 2:
            onSysMsg(row.base + 1, QString::number(percent));
            onSysMsg(row.base + 3, QString::number(seconds));
            break;
        case 3:
            onSysMsg(row.base + 2, QString::fromLatin1(row.completeText));
            break;
        // Another stage number sends no library message, but the progress signal below still goes
        // out.
        default:
            break;
        }
        emit(this->*row.signal)(reg, seconds, percent);
        // Leaves before TimeRemaining, which is thus emitted only for class names without a row.
        return;
    }
    emit TimeRemaining(reg, seconds, percent);
}

// ------------------------------------------------------- other operations

int zepLib2::getLastErrorCode()
{
    traceEnter(QStringLiteral("getLastErrorCode"), QString());
    // The cast makes the hexadecimal text unsigned: 4098 is traced as "0x1002", and a negative
    // code would show its 32-bit pattern instead of a minus sign.
    traceReturn(QStringLiteral("0x%1").arg(QString::number(uint(m_LastErrorCode), 16)));
    return m_LastErrorCode;
}

void zepLib2::closeEvent()
{
    traceEnter(QStringLiteral("closeEvent"), QString());
    const struct
    {
        zepCmdProcessor *thread;
        const char *running;
        const char *down;
    } threads[] = {
        {m_DownloadThread, "Download Thread is running....shutting down", "Download Thread shut down!"},
        {m_InstallThread, "Install Thread is running....shutting down", "Install Thread shut down!"},
    };
    // The threads are taken one after the other, so with both running the waits add up to as much
    // as 6000 ms. An idle thread is skipped without a trace line.
    for (const auto &t : threads) {
        if (!t.thread || !t.thread->isRunning())
            continue;
        writeLog(QString::fromLatin1(t.running));
        t.thread->abortCmdProcess();
        // Bounded like the aborts: the caller's thread never hangs on a
        // script that is slow to look at its abort flag.
        t.thread->wait(3000);
        writeLog(QString::fromLatin1(t.down));
    }
    qDebug("Closing zepLibrary");
    traceReturn(QString());
}

void zepLib2::setInternetProxy(QString host, int port, QString user, QString password)
{
    Q_UNUSED(password);
    // Only host, port and user have a place in the traced arguments; the m_Proxy members are not
    // touched.
    traceEnter(QStringLiteral("setInternetProxy"),
               QStringLiteral("%1, %2, %3").arg(host, QString::number(port), user));
    reportError(QStringLiteral("setInternetProxy() - NOT implemented in this Library."));
    traceReturn(QString());
}
