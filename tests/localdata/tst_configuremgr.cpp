// The settings manager: INI files under the program folder, read and written
// by ZWConfigureMgr and by another INI writer (Python's configparser), the
// profile list, profile names and the style sheet.
#include "localdatatest.h"
#include "zwtest.h"

#include "ZWConfigureMgr.h"

#include <QStandardPaths>

using namespace localdatatest;

namespace {
// Makes the parent folders first, because opening a file for writing creates the file but not its
// folder. Truncate drops any longer text already there. A failed QVERIFY returns from this helper
// only: the failure is recorded, but the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that can't be opened gives an empty array, just as an empty file does, so a caller can't
// tell the two apart.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty when python3 is not on the search path; otherIniWriter() skips itself on that.
QString pythonExe()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Runs a Python script; returns its output.
QByteArray python(const QString &script, const QStringList &args)
{
    // The arguments go as a list and no shell parses them, so the script's quotes and line breaks
    // reach Python unchanged. After -c the first entry of args is sys.argv[1].
    QProcess p;
    p.start(pythonExe(), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(60000);
    // The error text is returned in place of the output, so the caller's QCOMPARE fails and shows
    // Python's own message.
    if (p.exitCode() != 0)
        return "<error> " + p.readAllStandardError();
    return p.readAllStandardOutput();
}
} // namespace

// init() empties the program folder before each test function and data row, while the one manager
// from getInstance() lives through them all. The tests therefore rely on the manager taking its
// values from the files and not from what an earlier test set. cfg is borrowed and not deleted
// here.
class TestConfigureMgr : public QObject
{
    Q_OBJECT

    ZWConfigureMgr *cfg = nullptr;

private slots:
    void initTestCase()
    {
        // An empty name would make QDir stand for the current directory, and init() would then
        // clear that one. A failure in initTestCase() keeps the test functions from running.
        QVERIFY(!programDir().isEmpty());
        cfg = ZWConfigureMgr::getInstance();
        QCOMPARE(ZWConfigureMgr::programDir(), programDir());
        QCOMPARE(ZWConfigureMgr::profilesFilePath(), programDir() + QStringLiteral("/profiles/conf.conf"));
        QCOMPARE(ZWConfigureMgr::appSettingsPath(), programDir() + QStringLiteral("/data/zw2.conf"));
    }
    void init() { cleanProgramDir(); }
    void cleanupTestCase() { cleanProgramDir(); }

    void freshInstallReadsEmpty()
    {
        // A missing key gives an empty string and no error. QCOMPARE treats null and empty QString
        // as equal, so this doesn't tell which of the two comes back.
        for (const char *key : {"Language", "UpdateOption", "UpdateTime", "RunStartUp", "AutoBackup"})
            QCOMPARE(cfg->getValue(QLatin1String(key), 0), QString());
        QCOMPARE(cfg->getValue(QStringLiteral("activeLogin"), 2), QString());
        // Reading alone must not create the settings file.
        QVERIFY(!QFile::exists(ZWConfigureMgr::appSettingsPath()));
    }

    // The number is the scope: a key set in scope 0 is not visible in scope 2. Scope 7 stands for
    // an unknown one, where a write is dropped without a crash and a read finds nothing.
    void scopes()
    {
        cfg->setValue(QStringLiteral("Language"), QStringLiteral("fr-CA"), 0);
        cfg->setValue(QStringLiteral("activeLogin"), QStringLiteral("alice"), 2);
        cfg->setValue(QStringLiteral("lost"), QStringLiteral("x"), 7);
        QCOMPARE(cfg->getValue(QStringLiteral("Language"), 0), QStringLiteral("fr-CA"));
        QCOMPARE(cfg->getValue(QStringLiteral("activeLogin"), 2), QStringLiteral("alice"));
        QCOMPARE(cfg->getValue(QStringLiteral("Language"), 2), QString());
        QCOMPARE(cfg->getValue(QStringLiteral("lost"), 7), QString());
        // Looks at files directly in the program folder, so the settings files in data and
        // profiles don't count; a stray .conf made for scope 7 would.
        QCOMPARE(QDir(programDir()).entryList(QDir::Files).filter(QStringLiteral(".conf")), QStringList());
    }

    // A value set without a group lands under [General], one set with a group under that section.
    // The raw bytes are checked, since reading back through the manager alone would not show the
    // layout on disk.
    void groupsAndGeneral()
    {
        cfg->setValue(QStringLiteral("RunStartUp"), QStringLiteral("true"), 0);
        cfg->setValue(QStringLiteral("en-US"), QStringLiteral("1"), 0, QStringLiteral("Language"));
        const QByteArray text = readBytes(ZWConfigureMgr::appSettingsPath());
        QVERIFY2(text.contains("[General]\nRunStartUp=true\n"), text.constData());
        QVERIFY2(text.contains("[Language]\nen-US=1\n"), text.constData());
        QCOMPARE(cfg->getValue(QStringLiteral("en-US"), 0, QStringLiteral("Language")), QStringLiteral("1"));
        // A key asked for in an unknown group is not looked up in the other groups.
        QCOMPARE(cfg->getValue(QStringLiteral("en-US"), 0, QStringLiteral("NoSuchGroup")), QString());
        // Every call opens the file anew: a change made behind the manager's
        // back is seen at once.
        writeBytes(ZWConfigureMgr::appSettingsPath(), "[General]\nRunStartUp=false\n");
        QCOMPARE(cfg->getValue(QStringLiteral("RunStartUp"), 0), QStringLiteral("false"));
    }

    // A file written by Python's configparser reads correctly, and what we
    // write reads back in Python.
    void otherIniWriter()
    {
        if (pythonExe().isEmpty())
            QSKIP("python3 is not installed");
        const QString path = ZWConfigureMgr::appSettingsPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Setting optionxform to str keeps the case of the keys, which configparser would
        // otherwise turn to lower case. It also writes blanks around the equals sign, so the reads
        // below check that these are trimmed.
        const QByteArray wrote = python(QStringLiteral(R"(
import configparser, sys
c = configparser.RawConfigParser()
c.optionxform = str
c['General'] = {'Language': 'es-MX', 'UpdateTime': '2012-03-07 09:05:02', 'AutoValidate': 'true'}
c['Language'] = {'es-MX': '2'}
with open(sys.argv[1], 'w') as f:
    c.write(f)
)"),
                                        {path});
        // The script prints nothing, so any output here is the error text from python().
        QCOMPARE(wrote, QByteArray());
        QCOMPARE(cfg->getValue(QStringLiteral("Language"), 0), QStringLiteral("es-MX"));
        QCOMPARE(cfg->getValue(QStringLiteral("UpdateTime"), 0), QStringLiteral("2012-03-07 09:05:02"));
        QCOMPARE(cfg->getValue(QStringLiteral("AutoValidate"), 0), QStringLiteral("true"));
        QCOMPARE(cfg->getValue(QStringLiteral("es-MX"), 0, QStringLiteral("Language")), QStringLiteral("2"));

        // One key is replaced, one is new in General and one is new in Language. General/Language
        // and Language/es-MX are left alone and must survive the rewrite, which the script below
        // checks by reading all five.
        cfg->setValue(QStringLiteral("UpdateTime"), QStringLiteral("2026-12-16 21:05:00"), 0);
        cfg->setValue(QStringLiteral("units"), QStringLiteral("un-kilo"), 0);
        cfg->setValue(QStringLiteral("fr-CA"), QStringLiteral("3"), 0, QStringLiteral("Language"));
        const QByteArray read = python(QStringLiteral(R"(
import configparser, sys
c = configparser.RawConfigParser()
c.optionxform = str
c.read(sys.argv[1])
for s, k in (('General', 'UpdateTime'), ('General', 'units'), ('General', 'Language'),
             ('Language', 'fr-CA'), ('Language', 'es-MX')):
    print(s + '/' + k + '=' + c[s][k])
)"),
                                       {path});
        QCOMPARE(read, QByteArray("General/UpdateTime=2026-12-16 21:05:00\nGeneral/units=un-kilo\n"
                                  "General/Language=es-MX\nLanguage/fr-CA=3\nLanguage/es-MX=2\n"));
    }

    void profileList()
    {
        // No profiles folder exists yet, and that counts as an empty list.
        QCOMPARE(cfg->GetProfileList(), QStringList());
        // bob is made before alice, yet alice is expected first, so the list is in name order. The
        // conf.conf file written beside the two folders must not show up as a profile.
        QDir().mkpath(ZWConfigureMgr::profilesDirPath() + QStringLiteral("/bob"));
        QDir().mkpath(ZWConfigureMgr::profilesDirPath() + QStringLiteral("/alice"));
        writeBytes(ZWConfigureMgr::profilesFilePath(), "[General]\nactiveLogin=bob\n");
        QCOMPARE(cfg->GetProfileList(), (QStringList{QStringLiteral("alice"), QStringLiteral("bob")}));
    }

    void profileValues()
    {
        QDir().mkpath(ZWConfigureMgr::profilesDirPath() + QStringLiteral("/alice"));
        cfg->setProfileValue(QStringLiteral("alice"), QStringLiteral("AutoLogIn"), QStringLiteral("true"));
        QCOMPARE(cfg->getProfileValue(QStringLiteral("alice"), QStringLiteral("AutoLogIn")), QStringLiteral("true"));
        QVERIFY(readBytes(ZWConfigureMgr::profilesDirPath() + QStringLiteral("/alice/conf.conf"))
                    .contains("AutoLogIn=true"));
        // bob has no folder, and reading his value gives an empty string.
        QCOMPARE(cfg->getProfileValue(QStringLiteral("bob"), QStringLiteral("AutoLogIn")), QString());
    }

    // A profile name is one folder name inside profiles/; anything else is
    // refused and no file is made anywhere.
    void unsafeProfileNames_data()
    {
        // Joined without a check, each name would lead to a file tested below: two dots give
        // conf.conf in the program folder, ../../escaped gives a folder beside the program folder,
        // and alice/sub gives a folder within another profile.
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("climbs out") << QStringLiteral("../../escaped");
        QTest::newRow("slash") << QStringLiteral("alice/sub");
        QTest::newRow("backslash") << QStringLiteral("alice\\sub");
        // Both an empty name and a single dot would resolve to profiles itself, and so to the
        // shared profiles/conf.conf.
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << QStringLiteral(".");
    }
    void unsafeProfileNames()
    {
        QFETCH(QString, name);
        // alice exists, so alice/sub has a real parent folder and must be refused for its name,
        // not for a missing folder.
        QDir().mkpath(ZWConfigureMgr::profilesDirPath() + QStringLiteral("/alice"));
        cfg->setProfileValue(name, QStringLiteral("FirstUsed"), QStringLiteral("true"));
        QCOMPARE(cfg->getProfileValue(name, QStringLiteral("FirstUsed")), QString());
        QVERIFY(!QFile::exists(programDir() + QStringLiteral("/conf.conf")));
        QVERIFY(!QFile::exists(ZWConfigureMgr::profilesFilePath()));
        QVERIFY(!QFile::exists(ZWConfigureMgr::profilesDirPath() + QStringLiteral("/alice/sub/conf.conf")));
        QVERIFY(!QFile::exists(QDir::cleanPath(programDir() + QStringLiteral("/../escaped/conf.conf"))));
    }

    void styleSheet_data()
    {
        QTest::addColumn<QByteArray>("css");
        QTest::addColumn<QString>("expected");
        const QString skins = programDir() + QStringLiteral("/skins/");
        // The null array tells styleSheet() to write no file at all.
        QTest::newRow("missing") << QByteArray() << QString();
        QTest::newRow("both cases rewritten")
            << QByteArray("QPushButton { image: url(./btn.png); }\nQLabel { image: URL(./Images/a.png); }\n")
            << QStringLiteral("QPushButton { image: url(%1btn.png); }\nQLabel { image: url(%1Images/a.png); }\n")
                   .arg(skins);
        // A path that starts with a colon is a Qt resource, not a file in skins, so it stays as
        // written.
        QTest::newRow("other urls kept") << QByteArray("a { image: url(:/res/x.png); }")
                                         << QStringLiteral("a { image: url(:/res/x.png); }");
        // The length is given because the constructor would otherwise stop at the zero byte: 17
        // bytes of style, the zero, then 16 bytes that must be dropped.
        QTest::newRow("cut at zero byte") << QByteArray("a { color: red; }\0garbage url(./x)", 34)
                                          << QStringLiteral("a { color: red; }");
        // The two bytes C3 A9 must become one character; read as Latin-1 they would give two.
        QTest::newRow("utf-8") << QByteArray("/* caf\xC3\xA9 */") << QStringLiteral("/* caf\u00e9 */");
    }
    void styleSheet()
    {
        QFETCH(QByteArray, css);
        QFETCH(QString, expected);
        // isNull() and not isEmpty(), so that a row could still ask for an empty file.
        if (!css.isNull())
            writeBytes(programDir() + QStringLiteral("/skins/stylesheet.css"), css);
        QCOMPARE(cfg->GetStyleSheet(), expected);
    }
};

ZW_TEST(TestConfigureMgr)
#include "tst_configuremgr.moc"
