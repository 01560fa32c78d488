// The update-script interpreter and the download list on a demo unit:
// scripts enveloped as download keys, judged by the trace lines and the
// library messages they give; the macro expansion and the value tests.
#include "zwtest.h"

#include "cmdfixture.h"

#include <memory>

using cmdtest::DemoRig;

namespace {

// The unit and card roots and the temporary folder (held) in expected texts.
QString fillPaths(QString text, const DemoRig &rig)
{
    return text.replace(QStringLiteral("%U"), rig.unitRoot)
        .replace(QStringLiteral("%S"), rig.cardRoot)
        .replace(QStringLiteral("%T"), rig.heldTempFolder());
}

QStringList fillPaths(QStringList texts, const DemoRig &rig)
{
    for (QString &t : texts)
        t = fillPaths(t, rig);
    return texts;
}

} // namespace

class TestCmdInterpreter : public QObject
{
    Q_OBJECT

private slots:
    void processContent_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("unitFiles");
        QTest::addColumn<QStringList>("traced");   // in this order
        QTest::addColumn<QStringList>("untraced");
        QTest::addColumn<QStringList>("codes");

        const QString done = QStringLiteral("767:Install Thread Complete!");
        QTest::newRow("capitals, fields as written")
            << false << QStringLiteral("  #IFEXIST | <UNIT>SYS  \nStatus|A|b") << QStringList()
            << QStringList{QStringLiteral("---[#IFEXIST | %U/SYS]---"), QStringLiteral("%U/SYS does exist!"),
                           QStringLiteral("---[Status | A | b]---")}
            << QStringList() << QStringList{done};
        QTest::newRow("device paths are case-blind")
            << false << QStringLiteral("#ifexist|<unit>sys/usbtrans/UNIT_ID.DAT\nstatus") << QStringList()
            << QStringList{QStringLiteral("%U/sys/usbtrans/UNIT_ID.DAT does exist!"), QStringLiteral("---[status]---")}
            << QStringList() << QStringList{done};
        QTest::newRow("failed exist, then nexist sets again")
            << false << QStringLiteral("#ifexist|<unit>SYS/missing.txt\nstatus\n#ifnexist|<unit>SYS/missing.txt\nhttpex")
            << QStringList()
            << QStringList{QStringLiteral("%U/SYS/missing.txt does NOT exist!"),
                           QStringLiteral("%U/SYS/missing.txt does NOT exist!"), QStringLiteral("---[httpex]---")}
            << QStringList{QStringLiteral("---[status]---")} << QStringList{done};
        QTest::newRow("exist without a path keeps the flag")
            << false << QStringLiteral("#ifexist\n#ifnexist|a|b\nstatus") << QStringList()
            << QStringList{QStringLiteral("#ifexist Error: incorrect number of parameters"),
                           QStringLiteral("#ifnexist Error: incorrect number of parameters"), QStringLiteral("---[status]---")}
            << QStringList() << QStringList{done};
        QTest::newRow("failed product id skips to its end, inner blocks too")
            << false
            << QStringLiteral("#ifproductid|9999\n#ifexist|<unit>SYS\nabortthread\n#ifproductid|0783\nstatus\n"
                              "#endproductid\nhttpex\n#endproductid\ndialogbox")
            << QStringList()
            << QStringList{QStringLiteral("783 is NOT part of 9999!"), QStringLiteral("---[#endproductid]---"),
                           QStringLiteral("---[httpex]---"), QStringLiteral("---[#endproductid]---"),
                           QStringLiteral("---[dialogbox]---")}
            << QStringList{QStringLiteral("---[#ifexist | %U/SYS]---"), QStringLiteral("   Cmd-abortthread succeeded!"),
                           QStringLiteral("---[status]---")}
            << QStringList{done};
        QTest::newRow("product id: substring, empty item, too long")
            << false << QStringLiteral("#ifproductid|83A\nstatus\n#ifproductid|9999,\nformat\n#ifproductid|0783A1\nhttpex\n#endproductid")
            << QStringList()
            << QStringList{QStringLiteral("783 is a part of 83A!"), QStringLiteral("---[status]---"),
                           QStringLiteral("783 is a part of 9999,!"), QStringLiteral("---[format]---"),
                           QStringLiteral("783 is NOT part of 0783A1!"), QStringLiteral("---[#endproductid]---")}
            << QStringList{QStringLiteral("---[httpex]---")} << QStringList{done};
        QTest::newRow("not product id, in the list")
            << false << QStringLiteral("#ifnproductid|0783\nstatus\n#endproductid\nhttpex\n#ifnproductid|9999\nformat")
            << QStringList()
            << QStringList{QStringLiteral("783 is a part of 0783!"), QStringLiteral("---[httpex]---"),
                           QStringLiteral("783 is NOT part of 9999!"), QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("---[status]---")} << QStringList{done};
        QTest::newRow("pc with blanks while the flag is clear")
            << false << QStringLiteral("#ifexist|/nonexistent/x\nstatus\n   #ifpc   \nhttpex\n#endoscheck\nformat")
            << QStringList()
            << QStringList{QStringLiteral("---[#ifpc]---"), QStringLiteral("ZW is running on a PC"),
                           QStringLiteral("---[httpex]---"), QStringLiteral("---[#endoscheck]---"),
                           QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("---[status]---")} << QStringList{done};
        QTest::newRow("mac: skip to the os end, then held")
            << false << QStringLiteral("#ifmac\nhttpex\n#iflinux\n#endoscheck\nstatus\n#linuxnote\nformat\n#end\ndialogbox")
            << QStringList()
            << QStringList{QStringLiteral("ZW is NOT running on a MAC"), QStringLiteral("---[#endoscheck]---"),
                           QStringLiteral("---[#linuxnote]---"), QStringLiteral("---[#end]---"),
                           QStringLiteral("---[dialogbox]---")}
            << QStringList{QStringLiteral("---[httpex]---"), QStringLiteral("ZW is NOT running on Linux"),
                           QStringLiteral("---[status]---"), QStringLiteral("---[format]---")}
            << QStringList{done};
        QTest::newRow("value tests and their log texts")
            << false
            << QStringLiteral("#ifosversion|6-7\nstatus\n#ifmapversion|2013.20\nhttpex\n#ifappversion|1-2\nformat\n"
                              "#ifnappversion| 1 - 2 \ngetscript\n#ifmapvendorid|0\nsavecommand\n"
                              "#ifmapnameversion|North America|2013-2014\ndialogbox\n"
                              "#ifmapnameversion|Nowhere|0-9999\nabortsavecmd\n#ifosversion|1-2-3\nstatus|x")
            << QStringList()
            << QStringList{QStringLiteral("6.00 is between 6-7"), QStringLiteral("---[status]---"),
                           QStringLiteral("2013.20 is between 2013.20"), QStringLiteral("---[httpex]---"),
                           QStringLiteral("  5.10 is NOT between 1-2"), QStringLiteral("  5.10 is NOT between 1 - 2"),
                           QStringLiteral("---[getscript]---"), QStringLiteral("  NQ is between 0"),
                           QStringLiteral("---[savecommand]---"), QStringLiteral("North America ver 2013.20 is between 2013-2014"),
                           QStringLiteral("---[dialogbox]---"), QStringLiteral("Nowhere ver -1.00 is NOT between 0-9999"),
                           QStringLiteral("6.00 is NOT between 1-2-3")}
            << QStringList{QStringLiteral("---[format]---"), QStringLiteral("---[abortsavecmd]---"),
                           QStringLiteral("---[status | x]---")}
            << QStringList{done};
        QTest::newRow("tests without their parameter fail")
            << false << QStringLiteral("#ifosversion\nstatus\n#end\n#ifmapnameversion|NorthAmerica\nformat\n#end\n#ifproductid\nhttpex\n#endproductid\ndialogbox")
            << QStringList()
            << QStringList{QStringLiteral("#ifosversion Error: incorrect number of parameters"),
                           QStringLiteral("#ifmapnameversion Error: incorrect number of parameters"),
                           QStringLiteral("#ifproductid Error: incorrect number of parameters"),
                           QStringLiteral("---[dialogbox]---")}
            << QStringList{QStringLiteral("---[status]---"), QStringLiteral("---[format]---"), QStringLiteral("---[httpex]---")}
            << QStringList{done};
        QTest::newRow("key=value lines do nothing")
            << false << QStringLiteral("serial=0783\n#unknowntest|x\nstatus") << QStringList()
            << QStringList{QStringLiteral("---[serial=0783]---"), QStringLiteral("---[#unknowntest | x]---"),
                           QStringLiteral("---[status]---")}
            << QStringList() << QStringList{done};
        QTest::newRow("restore point missing: install runs on")
            << false << QStringLiteral("#ifnrestorepoint\nstatus") << QStringList()
            << QStringList{QStringLiteral("  Restore Point was NOT found on PND"), QStringLiteral("---[status]---")}
            << QStringList() << QStringList{done};
        QTest::newRow("restore point found, any letter case")
            << false << QStringLiteral("#ifnrestorepoint\nstatus\n#endif\nformat")
            << QStringList{QStringLiteral("SYS/restorepoint.TXT")}
            << QStringList{QStringLiteral("  Restore Point was found on PND"), QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("---[status]---")} << QStringList{done};
        QTest::newRow("restore point test in download mode")
            << true << QStringLiteral("#ifnrestorepoint\nstatus\n#end\nhttpex") << QStringList()
            << QStringList{QStringLiteral("  ##### In Download MODE!! #########"), QStringLiteral("---[httpex]---")}
            << QStringList{QStringLiteral("---[status]---")} << QStringList{done};
        QTest::newRow("size test in download mode clears the flag")
            << true << QStringLiteral("#ifcopysizeover|<unit>a|<unit>b\nstatus\n#endif\nformat") << QStringList()
            << QStringList{QStringLiteral("  ##### In Download MODE!! #########"), QStringLiteral("---[format]---")}
            << QStringList{QStringLiteral("---[status]---")} << QStringList{done};
        QTest::newRow("install action in download mode only logs")
            << true << QStringLiteral("install|<unit>x.bin\nstatus") << QStringList()
            << QStringList{QStringLiteral("---[install | %U/x.bin]---"), QStringLiteral("  ##### In Download MODE!! #########"),
                           QStringLiteral("---[status]---")}
            << QStringList() << QStringList{done};
        QTest::newRow("install off the device fails and ends the run")
            << false << QStringLiteral("install|/etc/x.bin\nstatus") << QStringList()
            << QStringList{QStringLiteral("ERROR:(4e0) -   cmd_INSTALL Error: /etc/x.bin is outside the unit, the card and the temporary folder"),
                           QStringLiteral("Return=true")}
            << QStringList{QStringLiteral("---[status]---")}
            << QStringList{QStringLiteral("1248:  cmd_INSTALL Error: /etc/x.bin is outside the unit, the card and the temporary folder"), done};
        QTest::newRow("abortthread ends the run")
            << true << QStringLiteral("status\nabortthread\nhttpex") << QStringList()
            << QStringList{QStringLiteral("---[abortthread]---"), QStringLiteral("   Cmd-abortthread succeeded!")}
            << QStringList{QStringLiteral("---[httpex]---")} << QStringList{done};
        QTest::newRow("text outside ASCII is kept")
            << false << QStringLiteral("status|Caf\u00e9 <\u00c9T\u00c9>") << QStringList()
            << QStringList{QStringLiteral("---[status | Caf\u00e9 <\u00c9t\u00c9>]---")} << QStringList() << QStringList{done};
        QTest::newRow("envelope digest fails")
            << false << QStringLiteral("!raw:bm90IGFuIGVudmVsb3BlIGF0IGFsbCBidXQgbG9uZyBlbm91Z2ggdG8gYmUgcmVhZCBhcyBvbmUgYnkgdGhlIGNvbnRhaW5lcg==")
            << QStringList()
            << QStringList{QStringLiteral("Return=false")}
            << QStringList{QStringLiteral("Normalized Commands List:")}
            << QStringList{QStringLiteral("1248:zepCmdProcessor EXCEPTION : UNKNOWN!"), QStringLiteral("767:Install Error: UNKNOWN!")};
    }

    void processContent()
    {
        QFETCH(bool, download);
        QFETCH(QString, script);
        QFETCH(QStringList, unitFiles);
        QFETCH(QStringList, traced);
        QFETCH(QStringList, untraced);
        QFETCH(QStringList, codes);
        DemoRig rig;
        QVERIFY(rig.pnd.isConnected());
        for (const QString &file : unitFiles)
            QVERIFY(insttest::Fixture::write(rig.unitRoot + QLatin1Char('/') + file, "x"));

        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        const QString key = script.startsWith(QLatin1String("!raw:")) ? script.mid(5) : cmdtest::envelope(script);
        if (download)
            proc.startDownload(key);
        else
            proc.startInstall(key);
        QVERIFY(proc.wait(20000));
        cmdtest::drain();

        const QStringList all = cmdtest::lines(log);
        QString missing;
        QVERIFY2(cmdtest::inOrder(all, fillPaths(traced, rig), &missing), qPrintable(missing + "\n" + all.join('\n')));
        for (const QString &line : fillPaths(untraced, rig))
            QVERIFY2(!all.contains(line), qPrintable(line));
        QCOMPARE(cmdtest::messages(msg), codes);
    }

    void blankScriptDispatchesNothing()
    {
        DemoRig rig;
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        proc.startDownload(cmdtest::envelope(QStringLiteral("\n  \r\n\t\n")));
        QVERIFY(proc.wait(20000));
        cmdtest::drain();
        const QStringList all = cmdtest::lines(log);
        QVERIFY(all.filter(QStringLiteral("---[")).isEmpty());
        QVERIFY(all.contains(QStringLiteral("CmdArraysize = 0")));
        QVERIFY(all.contains(QStringLiteral("Return=true")));
        QCOMPARE(cmdtest::messages(msg), QStringList{QStringLiteral("767:Install Thread Complete!")});
        QVERIFY(all.contains(QStringLiteral("************** Starting ProcessContent ***********")));
        QCOMPARE(proc.commands().size(), 4);
    }

    void restorePointTestWithoutDevice()
    {
        DemoRig rig;
        zepPnd away;
        away.setUnitInfo(QStringLiteral("0783A1B2C3D4"), QStringLiteral("5.10"), QStringLiteral("2013.20"));
        zepCmdProcessor proc;
        proc.setPnd(&away);
        proc.setPndParams(QString(), rig.unitRoot, QString(), QString(), QString(), QString());
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        proc.startInstall(cmdtest::envelope(QStringLiteral("#ifnrestorepoint\nstatus")));
        QVERIFY(proc.wait(20000));
        cmdtest::drain();
        QCOMPARE(cmdtest::messages(msg),
                 (QStringList{QStringLiteral("1056:Pnd is NOT connected!"), QStringLiteral("767:Install Thread Complete!")}));
        QVERIFY(!cmdtest::lines(log).contains(QStringLiteral("---[status]---")));
    }

    void commandCountOfTheEarlierParse()
    {
        DemoRig rig;
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        const QString key = cmdtest::envelope(QStringLiteral("http|a|b\nstatus\n\nformat"));
        QCOMPARE(proc.GetHttpLinks(key), QStringList{QStringLiteral("a | b")});
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        proc.startDownload(key);
        QVERIFY(proc.wait(20000));
        cmdtest::drain();
        QVERIFY(cmdtest::lines(log).contains(QStringLiteral("CmdArraysize = 4")));
    }

    // --- macros -----------------------------------------------------------------

    void expandMacrosConnected_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("unit") << QStringLiteral("<UNIT>APP\\Map") << QStringLiteral("%U/APP/Map");
        QTest::newRow("unit drive drops its colon") << QStringLiteral("<Unit_Drive>:\\SYS") << QStringLiteral("%U/SYS");
        QTest::newRow("unit drive alone") << QStringLiteral("<Unit_Drive>") << QStringLiteral("%U");
        QTest::newRow("card") << QStringLiteral("<SDDRIVE>MAP") << QStringLiteral("%S/MAP");
        QTest::newRow("slashes") << QStringLiteral("a\\/b\\c") << QStringLiteral("a/b/c");
        QTest::newRow("temporary folder") << QStringLiteral("<WinTemp>\\x") << QStringLiteral("%T/x");
        QTest::newRow("open bracket across lines")
            << QStringLiteral("A<Bc\nDE|F\n") << QStringLiteral("A<bc\nde|f\n");
        QTest::newRow("closed bracket ends it") << QStringLiteral("<AB>CD") << QStringLiteral("<ab>CD");
        QTest::newRow("outside ASCII kept") << QStringLiteral("Caf\u00e9<\u00c9X>\u4e2d") << QStringLiteral("Caf\u00e9<\u00c9x>\u4e2d");
        QTest::newRow("unknown macro stays") << QStringLiteral("<Other>") << QStringLiteral("<other>");
    }

    void expandMacrosConnected()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        DemoRig rig;
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QCOMPARE(proc.expandMacros(text), fillPaths(expanded, rig));
        QString missing;
        const QStringList all = cmdtest::lines(log);
        QVERIFY2(cmdtest::inOrder(all,
                                  fillPaths(QStringList{QStringLiteral("<wintemp> = %T (%1)").arg(rig.tempFolder()),
                                                        QStringLiteral("<unit_drive> = %U"), QStringLiteral("<unit> = %U/"),
                                                        QStringLiteral("<sddrive> = %S/")},
                                            rig),
                                  &missing),
                 qPrintable(missing));
        QVERIFY(!all.contains(QStringLiteral("---NO PND Connected ------")));
        QVERIFY(QFileInfo(rig.tempFolder()).isDir());
        QCOMPARE(QFile::permissions(rig.tempFolder()) & 0x0077, QFileDevice::Permissions());
    }

    void expandMacrosFromParameters_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("sd");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QStringList>("traced");
        QTest::newRow("unit only")
            << QStringLiteral("/media/g/UNIT/") << QString() << QStringLiteral("/media/g/UNIT/x /media/g/UNIT <sddrive>y")
            << QStringList{QStringLiteral("---NO PND Connected ------"), QStringLiteral("<unit_drive> = /media/g/UNIT"),
                           QStringLiteral("<unit> = /media/g/UNIT/"), QStringLiteral("  ------ No SD Drive to setup -------")};
        QTest::newRow("both empty")
            << QString() << QString() << QStringLiteral("<unit>x <unit_drive> <sddrive>y")
            << QStringList{QStringLiteral("---NO PND Connected ------"), QStringLiteral("  ------ No Unit Drive to setup -------"),
                           QStringLiteral("  ------ No SD Drive to setup -------")};
        QTest::newRow("card only, backslashes")
            << QString() << QStringLiteral("\\media\\card") << QStringLiteral("<unit>x <unit_drive> /media/card/y")
            << QStringList{QStringLiteral("  ------ No Unit Drive to setup -------"), QStringLiteral("<sddrive> = /media/card/")};
    }

    void expandMacrosFromParameters()
    {
        QFETCH(QString, unit);
        QFETCH(QString, sd);
        QFETCH(QString, expanded);
        QFETCH(QStringList, traced);
        DemoRig rig;
        zepPnd away;
        zepCmdProcessor proc;
        proc.setPnd(&away);
        proc.setPndParams(QStringLiteral("p1"), unit, sd, QStringLiteral("5.10"), QStringLiteral("100"), QStringLiteral("s"));
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QCOMPARE(proc.expandMacros(QStringLiteral("<UNIT>x <unit_drive>: <SDDrive>y")), expanded);
        QString missing;
        QVERIFY2(cmdtest::inOrder(cmdtest::lines(log), traced, &missing), qPrintable(missing));
    }

    // A root holding "|" or a line break adds no field and no line.
    void macroValuesStayInTheirField()
    {
        DemoRig rig;
        zepPnd away;
        zepCmdProcessor proc;
        proc.setPnd(&away);
        const QString odd = rig.fx.path(QStringLiteral("a|b\nhttp|evil|c"));
        proc.setPndParams(QString(), odd, QString(), QString(), QString(), QString());
        const QStringList links = proc.GetHttpLinks(
            cmdtest::envelope(QStringLiteral("http|http://h/f.zip|<unit>f.zip\n#ifnexist|<unit>\nhttp|http://h/g.zip|<wintemp>\\g.zip")));
        QCOMPARE(links, (QStringList{QStringLiteral("http://h/f.zip | %1/f.zip").arg(odd),
                                     QStringLiteral("http://h/g.zip | %1/g.zip").arg(rig.heldTempFolder())}));
        QCOMPARE(proc.commands().size(), 3);
    }

    // --- download list --------------------------------------------------------------

    void getHttpLinks_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("traced");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("second inside a missing block")
            << QStringLiteral("http|http://h/a.zip|<unit>a.zip\n#ifexist|<unit>SYS/missing.txt\nhttp|http://h/b.zip|<unit>b.zip\n#endif")
            << QStringList{QStringLiteral("http://h/a.zip | %U/a.zip")}
            << QStringList{QStringLiteral("GetHttpLinks http|http://h/a.zip|%U/a.zip"),
                           QStringLiteral("%U/SYS/missing.txt does NOT exist!"), QStringLiteral("GetHttpLinks #endif"),
                           QStringLiteral("http://h/a.zip | %U/a.zip")}
            << QStringList();
        QTest::newRow("local path cleaned")
            << QStringLiteral("HTTP | http://h/a.zip | /srv/Temp/../Dl/a.zip")
            << QStringList{QStringLiteral("http://h/a.zip | /srv/Dl/a.zip")}
            << QStringList{QStringLiteral("GetHttpLinks HTTP | http://h/a.zip | /srv/Temp/../Dl/a.zip")} << QStringList();
        QTest::newRow("pc block is fetched as the run fetches it")
            << QStringLiteral("#ifpc\nhttp|u1|/d/1\n#endoscheck\nhttp|u2|/d/2")
            << QStringList{QStringLiteral("u1 | /d/1"), QStringLiteral("u2 | /d/2")}
            << QStringList{QStringLiteral("ZW is running on a PC")} << QStringList();
        QTest::newRow("mac block and the lines after it held")
            << QStringLiteral("#ifmac\nhttp|u1|/d/1\n#endoscheck\nhttp|u2|/d/2\n#end\nhttp|u3|/d/3")
            << QStringList{QStringLiteral("u3 | /d/3")}
            << QStringList{QStringLiteral("ZW is NOT running on a MAC")} << QStringList();
        QTest::newRow("product id block skipped to its end")
            << QStringLiteral("#ifproductid|1234\nhttp|u1|/d/1\n#ifexist|/\nhttp|u2|/d/2\n#endproductid\nhttp|u3|/d/3")
            << QStringList{QStringLiteral("u3 | /d/3")}
            << QStringList{QStringLiteral("783 is NOT part of 1234!"), QStringLiteral("GetHttpLinks #endproductid")}
            << QStringList();
        QTest::newRow("abortthread returns the list so far")
            << QStringLiteral("http|u1|/d/1\nabortthread\nhttp|u2|/d/2")
            << QStringList{QStringLiteral("u1 | /d/1")} << QStringList{QStringLiteral("   abortthread succeeded!")}
            << QStringList();
        QTest::newRow("four fields")
            << QStringLiteral("http|a|b|c\nhttp|u1|/d/1\n#end\nhttp|u2|/d/2")
            << QStringList{QStringLiteral("u2 | /d/2")}
            << QStringList{QStringLiteral("ERROR:(4c0) -   cmd_HTTP Error: incorrect number of parameters")}
            << QStringList{QStringLiteral("1216:  cmd_HTTP Error: incorrect number of parameters")};
        QTest::newRow("no http line")
            << QStringLiteral("status\n#ifexist|/\ncopy|a|b") << QStringList() << QStringList{QString(), QStringLiteral("Return=")}
            << QStringList();
        QTest::newRow("install-only tests clear as in a download run")
            << QStringLiteral("#ifnrestorepoint\nhttp|u1|/d/1\n#ifcheckmapdrivesize|<unit>|1\nhttp|u2|/d/2\n#endif\nhttp|u3|/d/3")
            << QStringList{QStringLiteral("u3 | /d/3")}
            << QStringList{QStringLiteral("  ##### In Download MODE!! #########")} << QStringList();
        QTest::newRow("unknown # lines and key values keep the flag")
            << QStringLiteral("#note\nkey=value\nhttp|u1|/d/1") << QStringList{QStringLiteral("u1 | /d/1")}
            << QStringList{QStringLiteral("GetHttpLinks #note"), QStringLiteral("GetHttpLinks key=value")} << QStringList();
        QTest::newRow("flag effects of the control commands")
            << QStringLiteral("sleep|1\nhttp|u1|/d/1\nwinmessage|1\nhttp|u2|/d/2\n"
                              "#end\nwinmessage|0x2e4|x|Done\nhttp|u3|/d/3\nbuffsize|4096\nhttp|u4|/d/4")
            << QStringList{QStringLiteral("u1 | /d/1"), QStringLiteral("u3 | /d/3"), QStringLiteral("u4 | /d/4")}
            << QStringList() << QStringList();
    }

    void getHttpLinks()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, links);
        QFETCH(QStringList, traced);
        QFETCH(QStringList, codes);
        DemoRig rig;
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        QCOMPARE(proc.GetHttpLinks(cmdtest::envelope(script)), fillPaths(links, rig));
        QString missing;
        const QStringList all = cmdtest::lines(log);
        QVERIFY2(cmdtest::inOrder(all, fillPaths(traced, rig), &missing), qPrintable(missing + "\n" + all.join('\n')));
        QCOMPARE(cmdtest::messages(msg), codes);
        QVERIFY(!proc.abortRequested());
        QVERIFY(!all.contains(QStringLiteral("************** Starting ProcessContent ***********")));
    }

    void getHttpLinksPassesTheChecksumFailureOn()
    {
        DemoRig rig;
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        QString envelope = cmdtest::envelope(QStringLiteral("http|u|/d"));
        envelope[84] = envelope.at(84) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        bool thrown = false;
        try {
            proc.GetHttpLinks(envelope);
        } catch (const char *text) {
            thrown = QByteArray(text) == QByteArray(zepKeyContainer::ChecksumFailure);
        }
        QVERIFY(thrown);
    }

    // --- tests of the device values -------------------------------------------------

    void isProductInList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("in");
        QTest::newRow("start") << QStringLiteral("4081") << true;
        QTest::newRow("inside the five") << QStringLiteral("0817") << true;
        QTest::newRow("past the five") << QStringLiteral("7987") << false;
        QTest::newRow("other") << QStringLiteral("9999") << false;
        QTest::newRow("empty list") << QString() << true;
        QTest::newRow("empty item") << QStringLiteral("9999,,8888") << true;
        QTest::newRow("trimmed items") << QStringLiteral("9999 , 408 ") << true;
        QTest::newRow("longer than five") << QStringLiteral("408179") << false;
    }

    void isProductInList()
    {
        QFETCH(QString, list);
        QFETCH(bool, in);
        zepPnd device;
        device.setUnitInfo(QStringLiteral("4081798765"), QStringLiteral("1.0"), QStringLiteral("1.0"));
        zepCmdProcessor proc;
        proc.setPnd(&device);
        QCOMPARE(proc.isProductInList(list), in);
    }

    void isProductInListIsCaseSensitive()
    {
        zepPnd device;
        device.setUnitInfo(QStringLiteral("ab12Cdef"), QStringLiteral("1.0"), QStringLiteral("1.0"));
        zepCmdProcessor proc;
        proc.setPnd(&device);
        QVERIFY(proc.isProductInList(QStringLiteral("2C")));
        QVERIFY(!proc.isProductInList(QStringLiteral("2c")));
    }

    void isVersionInRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("in");
        QTest::newRow("inside") << 3.5 << QStringLiteral("3.0-4.0") << true;
        QTest::newRow("upper end") << 4.0 << QStringLiteral("3.0-4.0") << true;
        QTest::newRow("lower end") << 3.0 << QStringLiteral(" 3.0 - 4.0 ") << true;
        QTest::newRow("above") << 4.01 << QStringLiteral("3.0-4.0") << false;
        QTest::newRow("single equal") << 3.5 << QStringLiteral("3.5") << true;
        QTest::newRow("single other") << 3.6 << QStringLiteral("3.5") << false;
        QTest::newRow("three parts") << 3.5 << QStringLiteral("1-2-3") << false;
        QTest::newRow("empty is zero") << 0.0 << QString() << true;
        QTest::newRow("no number is zero") << 0.0 << QStringLiteral("abc") << true;
        QTest::newRow("comma is no decimal mark") << 3.5 << QStringLiteral("3,5") << false;
    }

    void isVersionInRange()
    {
        QFETCH(double, value);
        QFETCH(QString, range);
        QFETCH(bool, in);
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        zepCmdProcessor proc;
        QCOMPARE(proc.isVersionInRange(value, range), in);
        QLocale::setDefault(saved);
        QCOMPARE(proc.osType(), 1);
    }
};

ZW_TEST(TestCmdInterpreter)
#include "tst_cmdinterpreter.moc"
