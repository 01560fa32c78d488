// Shellnudge: which tool runs on which folder, once per run, as one argument
// each, with recording stand-ins on PATH; and once with the real tools.
#include "zwtest.h"
#include "zwtestfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs the program that zwtest::path("ZW_SHELLNUDGE") names as a child process and checks from
// outside which desktop tools it starts. initTestCase writes recording shell scripts into a bin
// folder; notifies then sets XDG_DATA_HOME, PATH and ZW_RECORD in the child's environment for each
// data row and compares the record file with the text it expects. failingToolIsReported puts a
// script that exits with 3 on PATH, while realTools uses the installed tools and looks at the
// cache files they leave.
bool writeFile(const QString &path, const QByteArray &text, bool executable = false)
{
    if (!zwWriteFile(path, text))
        return false;
    // setPermissions replaces the whole set, so read and write are named again beside execute.
    // Without the execute bit a search of PATH would pass the script over.
    return !executable
        || QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QByteArray readAll(const QString &path)
{
    return zwReadFile(path);
}

struct Run
{
    // Stays -1 when the child did not start, ran past the time limit or crashed, so a comparison
    // with 0 fails in each of these cases.
    int code = -1;
    QByteArray errors;
};

Run nudge(const QProcessEnvironment &env, const QStringList &args = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(zwtest::path("ZW_SHELLNUDGE"), args);
    Run run;
    // A crashed child also counts as finished, so the exit status is checked before the exit code
    // is taken.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.code = process.exitCode();
    run.errors = process.readAllStandardError();
    return run;
}

} // namespace

class TestShellnudge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_bin;

private slots:
    void initTestCase()
    {
        // Stand-ins: each run appends its name and every argument on a line.
        m_bin = m_dir.filePath(QStringLiteral("bin"));
        const QByteArray script = "#!/bin/sh\n{ printf '%s\\n' \"$(basename \"$0\")\" \"$#\"; printf '[%s]\\n' \"$@\"; } "
                                  ">> \"$ZW_RECORD\"\n";
        QVERIFY(writeFile(m_bin + QStringLiteral("/update-desktop-database"), script, true));
        QVERIFY(writeFile(m_bin + QStringLiteral("/update-mime-database"), script, true));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("empty/.keep")), ""));
    }

    void notifies_data()
    {
        QTest::addColumn<bool>("applications");
        QTest::addColumn<bool>("mime");
        QTest::addColumn<bool>("tools");
        QTest::addColumn<QStringList>("ran");
        // Each entry is a tool and its folder, split at the blank in notifies. The order counts,
        // because the record is compared as one text: the desktop tool has to run first.
        const QStringList both{"update-desktop-database applications", "update-mime-database mime"};
        QTest::newRow("both") << true << true << true << both;
        QTest::newRow("applications only") << true << false << true
                                           << QStringList{"update-desktop-database applications"};
        QTest::newRow("mime only") << false << true << true << QStringList{"update-mime-database mime"};
        QTest::newRow("no folders") << false << false << true << QStringList();
        // Both folders exist here, yet the outcome must be the same as with no folders: no record
        // and the "nothing to notify" message.
        QTest::newRow("no tools") << true << true << false << QStringList();
    }
    void notifies()
    {
        QFETCH(bool, applications);
        QFETCH(bool, mime);
        QFETCH(bool, tools);
        QFETCH(QStringList, ran);

        // A fresh folder for each data row, so no record is carried over from the row before.
        QTemporaryDir home;
        // A data folder with blanks and shell characters reaches each tool
        // as one argument.
        const QString data = home.filePath(QStringLiteral("data $(touch x); dir"));
        QDir().mkpath(data);
        if (applications)
            QDir().mkpath(data + QStringLiteral("/applications"));
        if (mime)
            QDir().mkpath(data + QStringLiteral("/mime"));
        const QString record = home.filePath(QStringLiteral("record.txt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("ZW_RECORD"), record);
        // Without the tools, PATH holds nothing but an empty folder.
        env.insert(QStringLiteral("PATH"), tools ? m_bin + QStringLiteral(":/usr/bin:/bin")
                                                 : m_dir.filePath(QStringLiteral("empty")));

        QByteArray expected;
        for (const QString &entry : ran) {
            const QString tool = entry.section(QLatin1Char(' '), 0, 0);
            const QString folder = entry.section(QLatin1Char(' '), 1);
            expected += (tool + QStringLiteral("\n1\n[") + data + QLatin1Char('/') + folder + QStringLiteral("]\n")).toUtf8();
        }
        for (int round = 1; round <= 2; ++round) {
            const Run run = nudge(env, {QStringLiteral("--ignored"), QStringLiteral("x")});
            QCOMPARE(run.code, 0);
            // Checked both ways: the message must appear when no tool is due and must be absent
            // when one is.
            QCOMPARE(run.errors.contains("nothing to notify"), ran.isEmpty());
            QCOMPARE(QString::fromUtf8(readAll(record)), QString::fromUtf8(expected.repeated(round)));
        }
        // A shell that expanded the folder name would run "touch x". The child shares the test's
        // working directory, so the file is looked for there as well as in the data folder.
        QVERIFY(!QFile::exists(data + QStringLiteral("/x")));
        QVERIFY(!QFile::exists(QStringLiteral("x")));
    }

    void failingToolIsReported()
    {
        QTemporaryDir home;
        QDir().mkpath(home.filePath(QStringLiteral("data/applications")));
        const QString bin = home.filePath(QStringLiteral("bin"));
        QVERIFY(writeFile(bin + QStringLiteral("/update-desktop-database"), "#!/bin/sh\nexit 3\n", true));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // PATH holds this folder alone, so a real tool cannot be picked up instead. The script
        // names /bin/sh by its full path and needs nothing else.
        env.insert(QStringLiteral("PATH"), bin);
        const Run run = nudge(env);
        // The tool's exit code 3 must not become the program's own; the failure shows only in the
        // error output.
        QCOMPARE(run.code, 0);
        QVERIFY2(run.errors.contains("failed: update-desktop-database"), run.errors.constData());
    }

    void realTools()
    {
        // Searches the test's own PATH, which the child below inherits unchanged.
        if (QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
            QSKIP("desktop-file-utils or shared-mime-info is not installed");
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("share"));
        QVERIFY(writeFile(data + QStringLiteral("/applications/zwtest.desktop"),
                          "[Desktop Entry]\nType=Application\nName=ZW test\nExec=/bin/true %f\n"
                          "MimeType=application/x-zwtest;\n"));
        QVERIFY(writeFile(data + QStringLiteral("/mime/packages/zwtest.xml"),
                          "<?xml version=\"1.0\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"application/x-zwtest\">\n"
                          "    <comment>ZW test file</comment>\n"
                          "    <glob pattern=\"*.zwtest\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        const Run run = nudge(env);
        QCOMPARE(run.code, 0);
        QVERIFY(readAll(data + QStringLiteral("/applications/mimeinfo.cache")).contains("application/x-zwtest=zwtest.desktop;"));
        QVERIFY(QFile::exists(data + QStringLiteral("/mime/mime.cache")));
        // A line in globs2 starts with a weight, as in 50:application/x-zwtest:*.zwtest; the text
        // searched for begins after it.
        QVERIFY(readAll(data + QStringLiteral("/mime/globs2")).contains("application/x-zwtest:*.zwtest"));
    }
};

ZW_TEST(TestShellnudge)
#include "tst_shellnudge.moc"
