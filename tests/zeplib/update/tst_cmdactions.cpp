// The action commands of update scripts on the demo unit: every row of the
// failure table with its code, which commands clear the flag and which end
// the run, the download-only mode, "winmessage" codes, "sleep", the file
// and folder commands and the map list, and the confinement of every path
// to the unit, the card and the private temporary folder.
#include "zwtest.h"

#include "cmdfixture.h"
#include "zepInstallAction.h"
#include "zepDeviceFile.h"
#include "zepMapLoad.h"

#include <QElapsedTimer>

#include <sys/resource.h>
#include <csignal>

using cmdtest::DemoRig;

namespace {

// Turns the placeholders of a script or an expected text into this rig's paths: %U the unit, %S
// the card, %T the held temporary folder, %R the fixture's root and %P the folder above that root.
// The replacements run one after another on the same text. Tokens such as <unit> and <wintemp>
// pass through untouched, because expanding them is part of what the tests check.
QString fill(QString text, const DemoRig &rig)
{
    return text.replace(QStringLiteral("%U"), rig.unitRoot)
        .replace(QStringLiteral("%S"), rig.cardRoot)
        .replace(QStringLiteral("%T"), rig.heldTempFolder())
        .replace(QStringLiteral("%R"), rig.fx.root.path())
        .replace(QStringLiteral("%P"), QFileInfo(rig.fx.root.path()).path());
}

// Fills each entry through the overload above. The list is taken by value, so the caller's texts
// keep their placeholders.
QStringList fill(QStringList texts, const DemoRig &rig)
{
    for (QString &t : texts)
        t = fill(t, rig);
    return texts;
}

// What one script run left behind: the trace lines without prefix and operation name, the library
// messages as "code:text", and the processor's run flag as read after the run.
struct Run
{
    QStringList lines;
    QStringList messages;
    bool flag = false;
};

// Runs one script to its end and gathers what it reported. Placeholders are filled first, then the
// script is put in its envelope, since both start methods are handed the enveloped text here.
Run run(DemoRig &rig, bool download, const QString &script)
{
    zepCmdProcessor proc;
    proc.setPnd(&rig.pnd);
    // Both spies must be connected before the start, or the first lines of the run would be lost.
    QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
    QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
    const QString key = cmdtest::envelope(fill(script, rig));
    if (download)
        proc.startDownload(key);
    else
        proc.startInstall(key);
    // The processor works in its own thread. Waiting for it comes first and draining second,
    // because signals it queued for this thread reach the spies only once they are delivered here.
    proc.wait(30000);
    cmdtest::drain();
    return {cmdtest::lines(log), cmdtest::messages(msg), proc.runFlag()};
}

// The closing message. The tables expect it last in each row, also where a command ended the run
// early, so a missing one shows a run that did not finish properly.
const QString kDone = QStringLiteral("767:Install Thread Complete!");
// Tail of the refusal text, with the refused path and a space in front of it. The http command
// words its refusal differently, as it accepts the temporary folder alone.
const QString kOutside = QStringLiteral("is outside the unit, the card and the temporary folder");

} // namespace

// Apart from the permission test, each test builds its own DemoRig, runs a short script and judges
// it by trace, messages and files. Harmless commands serve as probes: a "status" that is traced
// shows that the flag was still set, and a "format" after "#end" shows that the run was still
// going. A cleared flag skips commands up to "#end", while an ended run traces neither.
class TestCmdActions : public QObject
{
    Q_OBJECT

private slots:
    // The texts keep their placeholders here, as no rig exists yet when the table is built;
    // commands() fills them for each row. "traced" must occur in order with other lines allowed
    // between, "untraced" must not occur at all, and "codes" is the complete list of messages.
    void commands_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("traced");   // in this order
        QTest::addColumn<QStringList>("untraced");
        QTest::addColumn<QStringList>("codes");

        const QString mode = QStringLiteral("  ##### In Download MODE!! #########");
        // The command word counts as a field, so "http|a" has two. The skipped "status" shows the
        // cleared flag, and the traced "format" after "#end" shows that the run went on.
        QTest::newRow("http with two fields: 1216, flag cleared, run goes on")
            << false << QStringLiteral("http|a\nstatus\n#end\nformat")
            << QStringList{QStringLiteral("---[format]---")} << QStringList{QStringLiteral("---[status]---")}
            << QStringList{QStringLiteral("1216:  cmd_HTTP Error: incorrect number of parameters"), kDone};
        // The unit is a permitted place for other commands, yet not as an http target. "format"
        // stays untraced although "#end" stands before it, which tells an ended run from a cleared
        // flag.
        QTest::newRow("http onto the unit: refused, run ends")
            << false << QStringLiteral("http|http://127.0.0.1:9/a.zip|<unit>a.zip\n#end\nformat")
            << QStringList() << QStringList{QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("1216:  cmd_HTTP Error: %U/a.zip is outside the temporary folder"), kDone};
        // The target lies in the temporary folder, so the address alone can be the reason for the
        // refusal.
        QTest::newRow("http of a local file: refused, run ends")
            << false << QStringLiteral("http|file:///etc/hostname|<wintemp>/h\n#end\nformat")
            << QStringList() << QStringList{QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("1216:  cmd_HTTP Error: file:///etc/hostname is no http or https address"), kDone};
        // The wording of a failed connection is left open: "1216:*" accepts any text after the
        // code. The row runs in download-only mode, which shows that http is carried out there
        // too.
        QTest::newRow("http that cannot connect: 1216, run ends")
            << true << QStringLiteral("http|http://127.0.0.1:9/a.zip|<wintemp>/a.zip\n#end\nformat")
            << QStringList() << QStringList{QStringLiteral("---[format]---")} << QStringList{QStringLiteral("1216:*"), kDone};
        // None of these wrong counts clears the flag or sends a message, hence the traced "status"
        // and the closing message alone. The trace joins the fields of a command with " | ", as
        // the "buffsize" line shows.
        QTest::newRow("sleep and delay with wrong counts only log")
            << false << QStringLiteral("sleep\ndelay|1|2\nbuffsize\nbuffsize|4096\neject\neject|<unit>\nstatus")
            << QStringList{QStringLiteral("  cmd_SLEEP Error: incorrect number of parameters"),
                           QStringLiteral("  cmd_DELAY Error: incorrect number of parameters"),
                           QStringLiteral("  cmd_BUFFSIZE Error: incorrect number of parameters"),
                           QStringLiteral("---[buffsize | 4096]---"),
                           QStringLiteral("  cmd_EJECT Error: incorrect number of parameters"), QStringLiteral("---[status]---")}
            << QStringList() << QStringList{kDone};
        // Codes may be decimal or hexadecimal with either case of the prefix: 0X2E4 is 2*256 + 228
        // = 740. The text is used only with exactly four fields; with three or five "WinMessage"
        // takes its place. A code of 0, or one that is no number, goes to the trace and not out as
        // a message. The last call, with two fields, sends nothing but clears the flag, so
        // "status" is skipped.
        QTest::newRow("winmessage, install run")
            << false
            << QStringLiteral("winmessage|0X2E4|x|Maps done\nwinmessage|740|x\nwinmessage|12|x|a|b\nwinmessage|0|x|silent\n"
                              "winmessage|abc|x|no number\nwinmessage|0x|x|empty hex\nwinmessage|1\nstatus\n#end\nformat")
            << QStringList{QStringLiteral("ERROR:(0) - silent"), QStringLiteral("ERROR:(0) - no number"),
                           QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("---[status]---")}
            << QStringList{QStringLiteral("740:Maps done"), QStringLiteral("740:WinMessage"), QStringLiteral("12:WinMessage"), kDone};
        // In this mode code 740 with a text of its own is reported as 706 "Download Complete!".
        // The same code without a text, and another code with one, go out as in an install run.
        QTest::newRow("winmessage, download-only run")
            << true << QStringLiteral("winmessage|0x2e4|x|Maps done\nwinmessage|0x2e4|x\nwinmessage|1228|x|Other")
            << QStringList() << QStringList()
            << QStringList{QStringLiteral("706:Download Complete!"), QStringLiteral("740:WinMessage"), QStringLiteral("1228:Other"), kDone};
        // Compare the next row: a wrong field count only clears the flag, whereas an archive that
        // cannot be read ends the run, and the two have different codes.
        QTest::newRow("install with no archive: 1248, flag cleared, run goes on")
            << false << QStringLiteral("install\nstatus\n#end\nformat")
            << QStringList{QStringLiteral("---[format]---")} << QStringList{QStringLiteral("---[status]---")}
            << QStringList{QStringLiteral("1248:  cmd_INSTALL Error: incorrect number of parameters"), kDone};
        QTest::newRow("install of a missing archive ends the run")
            << false << QStringLiteral("install|<unit>missing.bin\n#end\nformat")
            << QStringList() << QStringList{QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("1267:  cmd_INSTALL Error: readMainAcrchive(%U/missing.bin)"), kDone};
        // Each of the four failures is followed by "#end", so the next one gets its turn. The last
        // names a missing archive as well as a forbidden target and is refused for the target, so
        // the paths are checked before the archive is opened.
        QTest::newRow("unzip: wrong count, missing archive, off the device; the run goes on")
            << false
            << QStringLiteral("unzip|a\nstatus\n#end\nunzip|<wintemp>/none.zip|<wintemp>/out\nformat\n#end\n"
                              "unzip|/etc/x.zip|<wintemp>/out\n#end\nunzip|<wintemp>/none.zip|/srv/out\n#end\ndialogbox")
            << QStringList{QStringLiteral("---[dialogbox]---")}
            << QStringList{QStringLiteral("---[status]---"), QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("1232:  cmd_UNZIP Error: incorrect number of parameters"),
                           QStringLiteral("1232:  cmd_UNZIP Error: could not open %T/none.zip"),
                           QStringLiteral("1232:  cmd_UNZIP Error: /etc/x.zip ") + kOutside,
                           QStringLiteral("1232:  cmd_UNZIP Error: /srv/out ") + kOutside, kDone};
        // The paths are resolved before they are judged. The unit is the folder UNIT in the
        // fixture's root, so "<unit>.." is the root (%R) and "<unit>../.." the folder above it
        // (%P). The two commands trace in different forms, rmdir with "ERROR:(0) - " in front, and
        // neither clears the flag.
        QTest::newRow("delete and rmdir off the device only trace")
            << false << QStringLiteral("delete\ndelete|<unit>../..\nrmdir\nrmdir|/\nrmdir|<unit>..\nstatus")
            << QStringList{QStringLiteral("  cmd_DELETE Error: incorrect number of parameters"),
                           QStringLiteral("  cmd_DELETE Error: %P ") + kOutside,
                           QStringLiteral("ERROR:(0) -   cmd_RMDIR Error: incorrect number of parameters"),
                           QStringLiteral("ERROR:(0) -   cmd_RMDIR Error: / ") + kOutside,
                           QStringLiteral("ERROR:(0) -   cmd_RMDIR Error: %R ") + kOutside, QStringLiteral("---[status]---")}
            << QStringList() << QStringList{kDone};
        // Both copy commands report under the name cmd_COPY. The same line is listed twice because
        // the ordered search moves past each match, so two separate occurrences are needed.
        QTest::newRow("copy with four fields: trace entry, flag cleared")
            << false << QStringLiteral("copy|a|b|c\nstatus\n#end\ncopywprogress|a\nformat\n#end\ndialogbox")
            << QStringList{QStringLiteral("ERROR:(0) -   cmd_COPY Error: incorrect number of parameters"),
                           QStringLiteral("ERROR:(0) -   cmd_COPY Error: incorrect number of parameters"),
                           QStringLiteral("---[dialogbox]---")}
            << QStringList{QStringLiteral("---[status]---"), QStringLiteral("---[format]---")} << QStringList{kDone};
        // The first copy has a forbidden source, the second a forbidden target. Each traces the
        // reason and then its "Failed!" line, and no message is sent.
        QTest::newRow("copy off the device fails, flag kept")
            << false << QStringLiteral("copy|/etc/hostname|<unit>h\ncopy|<unit>APP/Unit.xml|/srv/u.xml\nstatus")
            << QStringList{QStringLiteral("/etc/hostname ") + kOutside,
                           QStringLiteral("   Copying /etc/hostname to %U/h - Failed!"),
                           QStringLiteral("/srv/u.xml ") + kOutside,
                           QStringLiteral("   Copying %U/APP/Unit.xml to /srv/u.xml - Failed!"), QStringLiteral("---[status]---")}
            << QStringList() << QStringList{kDone};
        // A wrong count clears the flag until "#end", unlike a list that cannot be read or
        // written, which ends the run under the same code 1089.
        QTest::newRow("map list: wrong counts go on")
            << false
            << QStringLiteral("insertmapname|a\nstatus\n#end\ndeletemapname|a|b\nformat\n#end\ndeletemaptype\ndialogbox\n#end\nhttpex")
            << QStringList{QStringLiteral("---[httpex]---")}
            << QStringList{QStringLiteral("---[status]---"), QStringLiteral("---[format]---"), QStringLiteral("---[dialogbox]---")}
            << QStringList{QStringLiteral("1089:  cmd_INSERTMAPNAME Error: incorrect number of parameters"),
                           QStringLiteral("1089:  cmd_DELETEMAPNAME Error: incorrect number of parameters"),
                           QStringLiteral("1089:  cmd_DELETEMAPTYPE Error: incorrect number of parameters"), kDone};
        // Twelve commands and twelve mode lines: one missing line fails the ordered search. The
        // arguments would delete real files and map entries of the unit, so the file checks at the
        // end of commands() also prove that nothing was carried out.
        QTest::newRow("install-only actions in a download-only run only log")
            << true
            << QStringLiteral("install|<unit>x.bin\nunzip|a|b\ndelete|<unit>APP\nrmdir|<unit>APP\neject|<unit>\n"
                              "insertmapname|a|b\ndeletemapname|NorthAmerica\ndeletemaptype|POI_MAP\ncopy|a|b\n"
                              "copywprogress|a|b\ncreaterestorepoint\ndeleterestorepoint\nstatus")
            << QStringList{mode, mode, mode, mode, mode, mode, mode, mode, mode, mode, mode, mode, QStringLiteral("---[status]---")}
            << QStringList() << QStringList{kDone};
    }

    void commands()
    {
        QFETCH(bool, download);
        QFETCH(QString, script);
        QFETCH(QStringList, traced);
        QFETCH(QStringList, untraced);
        QFETCH(QStringList, codes);
        DemoRig rig;
        QVERIFY(rig.pnd.isConnected());
        // Taken before the run, for comparison afterwards. The list is compared byte by byte, the
        // APP folder by the number of files directly in it.
        const QByteArray mapLoad = insttest::Fixture::read(rig.unitRoot + QStringLiteral("/MAP/MapLoad.xml"));
        const int appFiles = int(QDir(rig.unitRoot + QStringLiteral("/APP")).entryList(QDir::Files).size());

        const Run r = run(rig, download, script);
        QString missing;
        QVERIFY2(cmdtest::inOrder(r.lines, fill(traced, rig), &missing), qPrintable(missing + "\n" + r.lines.join('\n')));
        // Compares whole lines, so an entry must be spelled exactly as traced; a fragment would
        // never match and the check would prove nothing.
        for (const QString &line : fill(untraced, rig))
            QVERIFY2(!r.lines.contains(line), qPrintable(line));
        QStringList got = r.messages;
        const QStringList wanted = fill(codes, rig);
        // Settles the wildcard entries: for "1216:*" a message starting with "1216:" is replaced
        // by the wanted text, so that the comparison below succeeds. The lists keep their lengths,
        // so a missing or extra message still fails.
        for (int i = 0; i < got.size() && i < wanted.size(); ++i) {
            if (wanted.at(i).endsWith(QLatin1String(":*")) && got.at(i).startsWith(wanted.at(i).chopped(1)))
                got[i] = wanted.at(i);
        }
        QCOMPARE(got, wanted);
        // None of these touches the unit's files.
        QCOMPARE(insttest::Fixture::read(rig.unitRoot + QStringLiteral("/MAP/MapLoad.xml")), mapLoad);
        QCOMPARE(int(QDir(rig.unitRoot + QStringLiteral("/APP")).entryList(QDir::Files).size()), appFiles);
    }

    // The upper bounds get 3000 ms of slack in the test. For "-5" that makes 3900 ms, still under
    // five seconds, so a wait that dropped the minus sign would be caught.
    void sleepWaitsWholeSeconds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("atLeastMs");
        QTest::addColumn<int>("belowMs");
        QTest::newRow("no number") << QStringLiteral("sleep|soon") << 0 << 900;
        QTest::newRow("negative") << QStringLiteral("delay|-5") << 0 << 900;
        QTest::newRow("one second") << QStringLiteral("sleep|1") << 1000 << 10000;
    }

    void sleepWaitsWholeSeconds()
    {
        QFETCH(QString, line);
        QFETCH(int, atLeastMs);
        QFETCH(int, belowMs);
        DemoRig rig;
        // Started after the rig is built, so that only the run itself is timed.
        QElapsedTimer timer;
        timer.start();
        const Run r = run(rig, false, line + QStringLiteral("\nstatus"));
        const qint64 ms = timer.elapsed();
        QVERIFY2(ms >= atLeastMs && ms < belowMs + 3000, qPrintable(QString::number(ms)));
        QVERIFY(r.lines.contains(QStringLiteral("---[status]---")));
        // An argument that is no number or negative means no wait, not a failure, so the flag
        // stays set.
        QVERIFY(r.flag);
    }

    void deleteLeavesTheFolders()
    {
        DemoRig rig;
        const QString folder = rig.unitRoot + QStringLiteral("/USR/Old");
        QVERIFY(insttest::Fixture::write(folder + QStringLiteral("/a.txt"), "a"));
        QVERIFY(insttest::Fixture::write(folder + QStringLiteral("/Deep/b.dat"), "b"));
        QVERIFY(insttest::Fixture::write(rig.unitRoot + QStringLiteral("/USR/keep.txt"), "k"));
        // Read-only files, here and in APP below, must go like the others.
        QVERIFY(QFile::setPermissions(folder + QStringLiteral("/Deep/b.dat"), QFileDevice::ReadOwner));
        QVERIFY(insttest::Fixture::write(rig.unitRoot + QStringLiteral("/APP/old.set"), "o"));
        QVERIFY(QFile::setPermissions(rig.unitRoot + QStringLiteral("/APP/old.set"), QFileDevice::ReadOwner | QFileDevice::ReadOther));

        // Letter case as the scripts write it, not as the unit has it.
        const Run r = run(rig, false, QStringLiteral("delete|<unit>usr/OLD\ndelete|<unit>app/OLD.SET\ndelete|<unit>USR/none\nstatus"));
        // The trace shows the unit's own spelling: "usr/OLD" in the script was matched to USR/Old
        // on the case-sensitive file system before anything was deleted.
        QVERIFY(r.lines.contains(fill(QStringLiteral("    Deleting %U/USR/Old/a.txt..."), rig)));
        QVERIFY(r.lines.contains(fill(QStringLiteral("    Deleting %U/USR/Old/Deep/b.dat..."), rig)));
        QVERIFY(r.lines.contains(fill(QStringLiteral("    Deleting %U/APP/old.set..."), rig)));
        // The third delete names a folder that does not exist. This neither stops the run nor
        // sends a message.
        QVERIFY(r.lines.contains(QStringLiteral("---[status]---")));
        QCOMPARE(r.messages, QStringList{kDone});
        QVERIFY(QFileInfo(folder + QStringLiteral("/Deep")).isDir());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/a.txt")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Deep/b.dat")));
        QVERIFY(!QFileInfo::exists(rig.unitRoot + QStringLiteral("/APP/old.set")));
        QVERIFY(QFileInfo::exists(rig.unitRoot + QStringLiteral("/USR/keep.txt")));
    }

    // A file the delete could not remove is never left world-writable.
    void deleteMakesFilesOwnerWritableOnly()
    {
        // Needs no unit, so no rig is built. The process number in the name keeps test programs
        // running side by side apart.
        const QString dir = QDir::tempPath() + QStringLiteral("/i33-perm-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(dir);
        const QString file = dir + QStringLiteral("/f.txt");
        QVERIFY(insttest::Fixture::write(file, "x"));
        // From readable by all (0444) only the owner's write bit may be added, giving 0644.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        zepInstallAction::makeOwnerWritable(file);
        const QFileDevice::Permissions p = QFile::permissions(file);
        QVERIFY(p & QFileDevice::WriteOwner);
        QVERIFY(!(p & QFileDevice::WriteOther));
        QVERIFY(!(p & QFileDevice::WriteGroup));
        QDir(dir).removeRecursively();
    }

    void rmdirRemovesTheTree()
    {
        DemoRig rig;
        QVERIFY(insttest::Fixture::write(rig.tempFolder() + QStringLiteral("/Pkg/a/b.txt"), "b"));
        QVERIFY(insttest::Fixture::write(rig.unitRoot + QStringLiteral("/USR/Gone/c.txt"), "c"));
        // "STASHWELL" names the private folder in any letter case.
        const QString upper = rig.fx.path(QStringLiteral("tmp/STASHWELL/Pkg"));
        // The first path is absolute and in the wrong letter case, the second goes through <unit>.
        // No folder tmp/STASHWELL was made, so the removal can succeed only if the name is mapped
        // to the private folder.
        const Run r = run(rig, false, QStringLiteral("rmdir|%1\nrmdir|<unit>usr/gone\nstatus").arg(upper));
        QVERIFY(!QFileInfo::exists(rig.tempFolder() + QStringLiteral("/Pkg")));
        QVERIFY(!QFileInfo::exists(rig.unitRoot + QStringLiteral("/USR/Gone")));
        // Only the package below it was named; the private folder itself has to stay.
        QVERIFY(QFileInfo(rig.tempFolder()).isDir());
        QVERIFY(r.lines.contains(QStringLiteral("---[status]---")));
        QVERIFY(r.flag);
        QCOMPARE(r.messages, QStringList{kDone});
    }

    // Rows give the names left in the list, in file order. A fresh unit lists NorthAmerica,
    // NamedPlaces and Alerts.
    void mapList_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("goesOn");
        // The blanks around the name are trimmed, and the new entry goes to the end.
        QTest::newRow("insert") << QStringLiteral("insertmapname| Demo Lakes |TNDB_DETAILED_MAP")
                                << QStringList{"NorthAmerica", "NamedPlaces", "Alerts", "Demo Lakes"} << QStringList{kDone} << true;
        // Part of a name in any letter case counts as listed: "north" is found in NorthAmerica, so
        // nothing is added.
        QTest::newRow("insert of a listed name writes nothing") << QStringLiteral("insertmapname|north|x")
                                << QStringList{"NorthAmerica", "NamedPlaces", "Alerts"} << QStringList{kDone} << true;
        QTest::newRow("delete by name, case ignored") << QStringLiteral("deletemapname|NAMED")
                                << QStringList{"NorthAmerica", "Alerts"} << QStringList{kDone} << true;
        // Types are matched by part and without regard to case too, so one command can remove
        // several entries, here NorthAmerica and NamedPlaces.
        QTest::newRow("delete by type") << QStringLiteral("deletemaptype|detailed")
                                << QStringList{"Alerts"} << QStringList{kDone} << true;
        // No name changed on the way: one XML cannot carry ends the run, named.
        QTest::newRow("insert of a name holding a control character")
            << QStringLiteral("insertmapname|Demo\u0001Lakes|TNDB_DETAILED_MAP")
            << QStringList{"NorthAmerica", "NamedPlaces", "Alerts"}
            << QStringList{QStringLiteral("1089:  cmd_INSERTMAPNAME Error: Could not write %U/MAP/MapLoad.xml: the entry "
                                          "\"Demo\\u0001Lakes\" of type \"TNDB_DETAILED_MAP\" holds a character the list "
                                          "cannot hold"),
                           kDone}
            << false;
    }

    void mapList()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, names);
        QFETCH(QStringList, codes);
        QFETCH(bool, goesOn);
        DemoRig rig;
        const Run r = run(rig, false, script + QStringLiteral("\nstatus"));
        for (QString &code : codes)
            code = fill(code, rig);
        QCOMPARE(r.messages, codes);
        QCOMPARE(r.lines.contains(QStringLiteral("---[status]---")), goesOn);
        // Read back from the unit's file by a separate list object, so the result is what was
        // stored and not what the processor held in memory.
        zepMapLoad list;
        QString error;
        QVERIFY(list.readMapList(rig.unitRoot + QStringLiteral("/MAP/MapLoad.xml"), error));
        QStringList got;
        for (const auto &item : list.items())
            got << item->name();
        QCOMPARE(got, names);
    }

    // The report says why the list was not read (%U the unit's root).
    void mapListUnreadableEndsTheRun_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "Error opening file: %U/MAP/MapLoad.xml";
        QTest::newRow("not XML") << QByteArray("<mapload><mapfilelist>") << "Premature end of document.";
        const qint64 size = zepDeviceFile::kMapListLimit + 1;
        // The fixed text has 23 + 10 = 33 characters, so the blanks bring the file to exactly one
        // byte over the limit. It remains well-formed XML, which leaves the size as the only
        // reason to refuse it.
        QTest::newRow("too large") << "<mapload><mapfilelist/>" + QByteArray(size - 33, ' ') + "</mapload>"
                                   << QStringLiteral("Error reading %U/MAP/MapLoad.xml: the file is %1 bytes, more than its "
                                                     "limit of %2 bytes")
                                          .arg(size)
                                          .arg(zepDeviceFile::kMapListLimit);
    }

    void mapListUnreadableEndsTheRun()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        DemoRig rig;
        const QString file = rig.unitRoot + QStringLiteral("/MAP/MapLoad.xml");
        // The rig has already written a good list, so it must go first; the row for a missing file
        // then writes nothing in its place.
        QFile::remove(file);
        if (!content.isEmpty())
            QVERIFY(insttest::Fixture::write(file, content));
        const Run r = run(rig, false, QStringLiteral("deletemaptype|POI_MAP\nstatus"));
        QCOMPARE(r.messages,
                 (QStringList{fill(QStringLiteral("1089:  cmd_DELETEMAPTYPE Error: Could not Parse %U/MAP/MapLoad.xml: ") + reason,
                                   rig),
                              kDone}));
        QVERIFY(!r.lines.contains(QStringLiteral("---[status]---")));
        // A list that could not be read is left as it was, and a missing one is not created: the
        // reader returns "<missing>" for a file that does not exist.
        QCOMPARE(insttest::Fixture::read(file), content.isEmpty() ? QByteArray("<missing>") : content);
    }

    // A list that cannot be written (files here may not grow past 256
    // bytes meanwhile) is reported with 1089 and ends the run; the old list
    // stays.
    void mapListNotWrittenEndsTheRun()
    {
        DemoRig rig;
        const QString file = rig.unitRoot + QStringLiteral("/MAP/MapLoad.xml");
        const QByteArray before = insttest::Fixture::read(file);
        // The longer list cannot fit either once the old one is over 256 bytes; with a smaller one
        // the write might succeed and the test would prove nothing.
        QVERIFY(before.size() > 256);
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // A write past the limit raises SIGXFSZ, which by default kills the process. Ignored, it
        // lets the write fail with EFBIG, which the library can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit low = saved;
        // Only the soft limit is lowered. The hard one stays, so the process may raise its limit
        // again afterwards. The limit covers the whole process and so the processor's thread as
        // well.
        low.rlim_cur = 256;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &low), 0);
        const Run r = run(rig, false, QStringLiteral("insertmapname|Demo Lakes|TNDB_DETAILED_MAP\nstatus"));
        // Put back before the first check, because a failing check leaves the function at once and
        // the other tests would then run under the limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        // With the reason the file gave.
        const QString written = fill(QStringLiteral("1089:  cmd_INSERTMAPNAME Error: Could not write %U/MAP/MapLoad.xml: "), rig);
        QCOMPARE(r.messages.size(), 2);
        // The reason is the system's wording and is left open; the message only has to be longer
        // than its fixed beginning.
        QVERIFY2(r.messages.at(0).startsWith(written) && r.messages.at(0).size() > written.size(),
                 qPrintable(r.messages.at(0)));
        QCOMPARE(r.messages.at(1), kDone);
        QVERIFY(!r.lines.contains(QStringLiteral("---[status]---")));
        // Byte for byte the old list, so the failed write neither truncated nor replaced it.
        QCOMPARE(insttest::Fixture::read(file), before);
    }
};

ZW_TEST(TestCmdActions)
#include "tst_cmdactions.moc"
