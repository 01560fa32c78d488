// The demo unit, package and keys of the end-to-end update tests.
#include "ZwUpdateDemo.h"

#include "ZWDemoDevice.h"
#include "installpackage.h"
#include "zepBase.h"
#include "zepCmdProcessor.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"
#include "zwtestfiles.h"
#include "zwtestpaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

namespace {

// Sets up a disposable update scenario and computes the results expected from it. The constructor
// redirects the environment and writes the unit; start() then zips a package and serves it on
// three routes, and the key methods wrap a script that points at one of them, so start() has to
// succeed before a key is asked for. One file table and one byte generator feed both the package
// and the expected unit tree, which keeps the two in step. ZwUpdateEvents collects a processor's
// signals for comparison with the fixed event lists.
bool put(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

QByteArray readAll(const QString &path)
{
    return zwReadFile(path);
}

QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray mapDescription(const char *name)
{
    return QByteArray("IMG_NAME=") + name + "\r\nVERSION=2014.10\r\nVENDOR_ID=NQ\r\nREGION_ID=1\r\n"
           + "MAP_TYPE=TNDB_DETAILED_MAP\r\nIMG_REGIONS=US CA\r\nPOI_COUNT=120\r\n";
}

// Incompressible bytes, the same on every run, so the zip is larger than
// the stall point of the stalling route.
QByteArray noise(int size)
{
    QRandomGenerator generator(0x5eed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// Files of the package folder, relative to it, and where the run puts them
// on the unit.
struct PackageFile
{
    const char *package;
    const char *unit;
};
// The right-hand paths follow from two other places: the MAPS entries from the group's destination
// in makePackage(), the EXTRAS entries from the copywprogress line of script(). Change them
// together.
const PackageFile kPackageFiles[] = {
    {"MAPS/DemoLakes.imi", "MAP/DemoLakes.imi"},
    {"MAPS/Lakes/Shores.mgi", "MAP/Lakes/Shores.mgi"},
    {"EXTRAS/Voices/Lakes.set", "USR/DemoExtras/Voices/Lakes.set"},
    {"EXTRAS/Tour.bin", "USR/DemoExtras/Tour.bin"},
};

// Called once to write the package and again to compute the expected digests, so the same name
// must give the same bytes each time. A name without a case of its own, here EXTRAS/Tour.bin,
// falls through to the noise.
QByteArray packageFileBytes(const QString &name)
{
    if (name == QLatin1String("MAPS/DemoLakes.imi"))
        return ZWDemoDevice::mapFile(mapDescription("Demo Lakes"), false);
    if (name == QLatin1String("MAPS/Lakes/Shores.mgi"))
        return ZWDemoDevice::mapFile(mapDescription("Demo Lake Shores"), false);
    if (name == QLatin1String("EXTRAS/Voices/Lakes.set"))
        return "[VOICE]\r\nName=Lakes\r\n";
    // 200 KiB that hardly compress keep the zip well above the 64 KiB after which the stalling
    // route stops sending.
    return noise(200 * 1024);
}

void saveEnv(const char *name, QByteArray &saved, bool &had)
{
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one; restoreEnv needs to tell them apart.
    had = qEnvironmentVariableIsSet(name);
    saved = qgetenv(name);
}

void restoreEnv(const char *name, const QByteArray &saved, bool had)
{
    if (had)
        qputenv(name, saved);
    else
        qunsetenv(name);
}

} // namespace

ZwUpdateDemo::ZwUpdateDemo(const QString &unitFolder)
{
    // The old values have to be read before the qputenv calls below replace them.
    saveEnv("TMPDIR", m_SavedTmp, m_HadTmp);
    saveEnv("ZW_DEVICE_ROOTS", m_SavedRoots, m_HadRoots);
    saveEnv("ZW_PROGRAM_DIR", m_SavedProgram, m_HadProgram);

    m_Program = m_Root.filePath(QStringLiteral("program"));
    m_Tmp = m_Root.filePath(QStringLiteral("tmp"));
    // A folder passed in may lie outside m_Root; it is then not removed with the temporary folder.
    m_Unit = unitFolder.isEmpty() ? m_Root.filePath(QStringLiteral("UNIT")) : QDir::cleanPath(unitFolder);
    m_Card = m_Unit + QStringLiteral("/SDMMC");
    m_Staging = m_Root.filePath(QStringLiteral("package/DemoMaps"));
    m_Zip = m_Root.filePath(QStringLiteral("package/DemoMaps.zip"));
    // The unit folder needs no entry of its own, since creating the card folder inside it creates
    // it as well.
    for (const QString &folder : {m_Program, m_Tmp, m_Card, m_Staging})
        QDir().mkpath(folder);

    qputenv("ZW_PROGRAM_DIR", m_Program.toUtf8());
    qputenv("TMPDIR", m_Tmp.toUtf8());
    qputenv("ZW_DEVICE_ROOTS", (m_Unit + QLatin1Char('|') + m_Card).toUtf8());
    put(m_Program + QStringLiteral("/msg.ini"), "[DEBUG]\r\n");
    zepBase::reloadTraceSwitch();
    QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), m_Program + QStringLiteral("/libplugscout.so"));
    // A constructor cannot return a failure, so it is left in m_Error, which start() looks at
    // before doing anything else.
    if (!m_Root.isValid())
        m_Error = QStringLiteral("no temporary folder");
    else if (!ZWDemoDevice::writeUnit(m_Unit, &m_Error))
        m_Error = QStringLiteral("demo unit: %1").arg(m_Error);
    // Taken after the unit is written and before a run touches it; both expected trees start from
    // this copy.
    m_TreeBefore = unitTree();
}

ZwUpdateDemo::~ZwUpdateDemo()
{
    // Members are destroyed after this body, so the environment no longer names the temporary
    // folder by the time m_Root removes it.
    m_Web.stop();
    restoreEnv("TMPDIR", m_SavedTmp, m_HadTmp);
    restoreEnv("ZW_DEVICE_ROOTS", m_SavedRoots, m_HadRoots);
    restoreEnv("ZW_PROGRAM_DIR", m_SavedProgram, m_HadProgram);
}

bool ZwUpdateDemo::makePackage()
{
    pkgtest::Group group;
    group.name = "DemoMaps";
    // The group covers only the MAPS folder; the EXTRAS files reach the unit through the script's
    // own copy command.
    group.source = "MAPS";
    group.destination = "\\HDD\\MAP";
    pkgtest::Package package;
    package.groups = {group};
    if (!put(m_Staging + QStringLiteral("/Install.bin"), package.bytes()))
        return false;
    for (const PackageFile &file : kPackageFiles) {
        const QString name = QString::fromLatin1(file.package);
        if (!put(m_Staging + QLatin1Char('/') + name, packageFileBytes(name)))
            return false;
    }
    QProcess zip;
    // Zipping "." from inside the staging folder keeps entry names relative to it, so Install.bin
    // sits at the top of the archive and unpacks to the DemoMaps\Install.bin that the script
    // installs.
    zip.setWorkingDirectory(m_Staging);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-X"), m_Zip,
                                      QStringLiteral(".")});
    // waitForFinished returns false both when zip could not be started and when it runs past 30
    // seconds; the exit checks then cover a crash and an error code.
    if (!zip.waitForFinished(30000) || zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0) {
        m_Error = QStringLiteral("zip failed: %1 %2").arg(zip.errorString(), QString::fromLocal8Bit(zip.readAllStandardError()));
        return false;
    }
    return true;
}

bool ZwUpdateDemo::start()
{
    if (!m_Error.isEmpty())
        return false;
    if (!makePackage()) {
        // A zip failure has already left its own text; a file that could not be written has not,
        // so it gets this general one.
        if (m_Error.isEmpty())
            m_Error = QStringLiteral("cannot write the package");
        return false;
    }
    if (!m_Web.start()) {
        m_Error = m_Web.errorString();
        return false;
    }
    WebStandIn::Reply broken = WebStandIn::Reply::fileStore(m_Zip, QStringLiteral("none"));
    // The tag is a well-formed MD5 but of other bytes, so comparing the downloaded zip with it
    // fails although the transfer itself is complete.
    broken.headers << WebStandIn::Header("ETag", "\"" + QCryptographicHash::hash("another file", QCryptographicHash::Md5).toHex() + "\"");
    WebStandIn::Reply stalling = WebStandIn::Reply::fileStore(m_Zip);
    stalling.stallAfter = 64 * 1024;
    if (!m_Web.setRoute(QStringLiteral("/files/DemoMaps.zip"), WebStandIn::Reply::fileStore(m_Zip))
        || !m_Web.setRoute(QStringLiteral("/files/Broken.zip"), broken)
        || !m_Web.setRoute(QStringLiteral("/files/Stalling.zip"), stalling)) {
        m_Error = QStringLiteral("stand-in server: routes not set: %1").arg(m_Web.errorString());
        return false;
    }
    return true;
}

QString ZwUpdateDemo::packageUrl() const
{
    return m_Web.url(QStringLiteral("/files/DemoMaps.zip")).toString();
}

QString ZwUpdateDemo::script(const QString &packageUrl)
{
    // The restore point block stands before the http line, which is why even a run with a failed
    // download is expected to leave SYS/RestorePoint.txt. All four values go in through one arg
    // call, which replaces the markers in a single pass, so a percent sequence such as %20 in the
    // address is not mistaken for a marker.
    return QStringLiteral("downloadname=DemoMaps\n"
                          "serialnumber=%1\n"
                          "version=2013.20\n"
                          "#ifcheckmapdrivesize|<unit>|-1000\n"
                          "winmessage|0x4e0|0|Not enough space on the unit\n"
                          "abortthread\n"
                          "#endif\n"
                          "#ifnrestorepoint\n"
                          "createrestorepoint\n"
                          "#endif\n"
                          "http|%2|<wintemp>\\DemoMaps.zip\n"
                          "unzip|<wintemp>\\DemoMaps.zip|<wintemp>\\DemoMaps\n"
                          "install|<wintemp>\\DemoMaps\\Install.bin\n"
                          "copywprogress|<wintemp>\\DemoMaps\\EXTRAS|<unit>USR\\DemoExtras\n"
                          "insertmapname|%3|%4\n"
                          "rmdir|<wintemp>\\DemoMaps\n"
                          "winmessage|0x2e4|0|Demo maps installed\n")
        .arg(QLatin1String(ZWDemoDevice::kUnitSerial), packageUrl, QLatin1String(kMapName), QLatin1String(kMapType));
}

QString ZwUpdateDemo::key() const
{
    return zepKeyContainer().encode(script(packageUrl()));
}

QString ZwUpdateDemo::brokenKey() const
{
    return zepKeyContainer().encode(script(m_Web.url(QStringLiteral("/files/Broken.zip")).toString()));
}

QString ZwUpdateDemo::stallingKey() const
{
    return zepKeyContainer().encode(script(m_Web.url(QStringLiteral("/files/Stalling.zip")).toString()));
}

QMap<QString, QString> ZwUpdateDemo::tree(const QString &folder)
{
    QMap<QString, QString> out;
    // Hidden and system files are listed too, so leftovers of that kind show up as differences.
    // Folders are not entered, so an empty one left behind goes unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the folder, so trees taken at different places can be compared.
        out.insert(base.relativeFilePath(path), md5(readAll(path)));
    }
    return out;
}

QMap<QString, QString> ZwUpdateDemo::unitTree() const
{
    return tree(m_Unit);
}

QMap<QString, QString> ZwUpdateDemo::unitTreeWithRestorePoint() const
{
    QMap<QString, QString> out = m_TreeBefore;
    out.insert(QStringLiteral("SYS/RestorePoint.txt"), QStringLiteral("*"));
    return out;
}

QMap<QString, QString> ZwUpdateDemo::unitTreeAfterInstall() const
{
    QMap<QString, QString> out = m_TreeBefore;
    // insert replaces the value of a key that is already there, so a file the run overwrites
    // appears once, with its new digest.
    for (const PackageFile &file : kPackageFiles)
        out.insert(QString::fromLatin1(file.unit), md5(packageFileBytes(QString::fromLatin1(file.package))));
    out.insert(QStringLiteral("MAP/MapLoad.xml"), md5(mapLoadAfterInstall()));
    out.insert(QStringLiteral("SYS/RestorePoint.txt"), QStringLiteral("*"));
    return out;
}

QString ZwUpdateDemo::treeDifference(const QMap<QString, QString> &actual, const QMap<QString, QString> &expected)
{
    QStringList out;
    // The first pass finds missing and changed files, the second finds files nobody expected. With
    // a=1 and b=* expected and b=9 and c=2 present, the result is "missing a" and "extra c"; the
    // star accepts any content, but the file must exist.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            out << QStringLiteral("missing %1").arg(it.key());
        else if (it.value() != QLatin1String("*") && actual.value(it.key()) != it.value())
            out << QStringLiteral("differs %1").arg(it.key());
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!expected.contains(it.key()))
            out << QStringLiteral("extra %1").arg(it.key());
    }
    return out.join(QLatin1Char('\n'));
}

QByteArray ZwUpdateDemo::mapLoadAfterInstall()
{
    // Compared through its MD5, so every space and line break counts, including the uneven
    // indentation around the list and the blank line after it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mapload>\n"
           "    <version>2</version>\n"
           "    <mapfilelist>\n"
           "            <mapfile name=\"NorthAmerica\" type=\"TNDB_DETAILED_MAP\"/>\n"
           "            <mapfile name=\"NamedPlaces\" type=\"TNDB_DETAILED_MAP\"/>\n"
           "            <mapfile name=\"Alerts\" type=\"POI_MAP\"/>\n"
           "            <mapfile name=\"DemoLakes\" type=\"TNDB_DETAILED_MAP\"/>\n"
           "        </mapfilelist>\n"
           "\n"
           "</mapload>\n";
}

bool ZwUpdateDemo::restorePointMatches(zepPnd &pnd, QString *why) const
{
    const QByteArray bytes = readAll(m_Unit + QStringLiteral("/SYS/RestorePoint.txt"));
    // Lets each check leave in one statement; why may be null, and then only the result is
    // reported.
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (bytes.isEmpty())
        return fail(QStringLiteral("no restore point"));
    // Tested apart from the decoding, which would also reject a line break, so that this case gets
    // its own message.
    if (bytes.contains('\n') || bytes.contains('\r'))
        return fail(QStringLiteral("restore point is not one line"));
    // With this option invalid Base64 gives an empty array, so the size test below catches it
    // along with an envelope that has a header but no cipher text.
    const QByteArray raw = QByteArray::fromBase64(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (raw.size() <= zepKeyContainer::HeaderSize)
        return fail(QStringLiteral("restore point is no Base64 envelope"));
    // The digest is checked before decoding, so damaged cipher text is reported as such and not as
    // a document that differs.
    const QByteArray digest = raw.mid(zepKeyContainer::DigestOffset, zepKeyContainer::DigestSize);
    if (digest != QCryptographicHash::hash(raw.mid(zepKeyContainer::HeaderSize), QCryptographicHash::Md5))
        return fail(QStringLiteral("header digest is not the MD5 of the cipher text"));
    QByteArray plain = zepKeyContainer().decode(QString::fromLatin1(bytes));
    // Drops everything from the first zero byte on; if there is none, qstrnlen returns the full
    // size and nothing is cut.
    plain.truncate(int(qstrnlen(plain.constData(), uint(plain.size()))));
    // The reference text is produced by pnd at the moment of the check, not stored from before the
    // run.
    const QString expected = pnd.createRestorePoint(false);
    if (QString::fromUtf8(plain) != expected)
        return fail(QStringLiteral("document differs:\n%1\nexpected:\n%2").arg(QString::fromUtf8(plain), expected));
    return true;
}

QStringList ZwUpdateDemo::downloadEvents()
{
    return {QStringLiteral("T:zepAmazon:1"), QStringLiteral("T:zepAmazon:3"), QStringLiteral("S:706:Download Complete!"),
            QStringLiteral("S:767:Install Thread Complete!")};
}

QStringList ZwUpdateDemo::installEvents()
{
    // The stages follow the order of the script's commands. Code 740 is the 0x2e4 of its last
    // winmessage line: 2*256 + 14*16 + 4.
    return {QStringLiteral("T:zepAmazon:1"),        QStringLiteral("T:zepAmazon:3"),
            QStringLiteral("T:zepUnzip:1"),         QStringLiteral("T:zepUnzip:3"),
            QStringLiteral("T:zepInstallWizard:1"), QStringLiteral("T:zepInstallWizard:3"),
            QStringLiteral("T:zepCopy:1"),          QStringLiteral("T:zepCopy:3"),
            QStringLiteral("S:740:Demo maps installed"), QStringLiteral("S:767:Install Thread Complete!")};
}

QStringList ZwUpdateDemo::brokenCodes()
{
    // 767 closes failed runs as well as good ones, so it does not by itself show success; the code
    // before it does.
    return {QStringLiteral("1216"), QStringLiteral("767")};
}

QStringList ZwUpdateDemo::abortedCodes()
{
    return {QStringLiteral("1220"), QStringLiteral("767")};
}

QStringList ZwUpdateDemo::downloadLibraryMessages()
{
    return {QStringLiteral("704:Start Download"), QStringLiteral("706:Download Complete"),
            QStringLiteral("706:Download Complete!"), QStringLiteral("767:Install Thread Complete!")};
}

QStringList ZwUpdateDemo::installLibraryMessages()
{
    // The pair 736 and 738 stands twice, in line with the two steps zepInstallWizard and zepCopy
    // in installEvents().
    return {QStringLiteral("704:Start Download"), QStringLiteral("706:Download Complete"),
            QStringLiteral("720:Start Unzip"),    QStringLiteral("722:Unzip Complete"),
            QStringLiteral("736:Start Install"),  QStringLiteral("738:Install Complete"),
            QStringLiteral("736:Start Install"),  QStringLiteral("738:Install Complete"),
            QStringLiteral("740:Demo maps installed"), QStringLiteral("767:Install Thread Complete!")};
}

bool ZwUpdateDemo::waitForEnd(zepCmdProcessor *proc, int ms)
{
    QDeadlineTimer deadline(ms);
    // Alternates short rounds of event handling with short waits on the thread; one long wait
    // would hold back the reports queued for this thread until it returned.
    while (!proc->isFinished() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        proc->wait(20);
    }
    // Asks once more after the loop, so a thread that ends just as the deadline expires still
    // counts as finished.
    const bool ended = proc->wait(0) || proc->isFinished();
    // Reports sent shortly before the thread ended may still be queued. Several rounds are run
    // because handling one event can post another.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return ended;
}

// The plain QObject is only the receiver of the connections. It is deleted with the recorder,
// which disconnects the lambdas that hold this.
ZwUpdateEvents::ZwUpdateEvents()
    : m_Context(new QObject)
{
}

// Call it once per processor and before the run starts: earlier signals are not recorded, and a
// second call would enter each report twice.
void ZwUpdateEvents::attach(zepCmdProcessor *proc)
{
    // The context object lives on the test's thread: reports emitted on the
    // processor's thread arrive queued, in the order they were sent.
    QObject::connect(proc, &zepCmdProcessor::sysmessage, m_Context.get(), [this](quint32 code, const QString &text) {
        m_All << QStringLiteral("S:%1:%2").arg(code).arg(text);
    });
    QObject::connect(proc, &zepCmdProcessor::TimeRemaining, m_Context.get(),
                     [this](const QString &name, int reg, int, int) { m_All << QStringLiteral("T:%1:%2").arg(name).arg(reg); });
}

QStringList ZwUpdateEvents::list(bool withProgress) const
{
    QStringList out;
    for (const QString &event : m_All) {
        // Both tests are needed: "T:zepCopy:2" is dropped, while a message whose text happens to
        // end in ":2" is kept because it starts with "S:".
        if (withProgress || !(event.startsWith(QLatin1String("T:")) && event.endsWith(QLatin1String(":2"))))
            out << event;
    }
    return out;
}

QStringList ZwUpdateEvents::messages() const
{
    QStringList out;
    for (const QString &event : m_All) {
        if (event.startsWith(QLatin1String("S:")))
            out << event.mid(2);
    }
    return out;
}

QStringList ZwUpdateEvents::codes() const
{
    QStringList out;
    // Takes what stands before the first colon, so colons within the text do no harm: "740:Demo
    // maps installed" gives "740".
    for (const QString &message : messages())
        out << message.section(QLatin1Char(':'), 0, 0);
    return out;
}
