// Trace format, error protocol, message forwarding and secret masking.
#include "devicetestsupport.h"
#include "zwtest.h"

#include "zepBase.h"

#include <QRegularExpression>

// Drives zepBase objects directly and watches their signals with spies: log carries the trace
// text, sysmessage the code and text of an error. The helpers lines() and bodies() turn what a spy
// recorded into single trace lines, which are compared by position. The cases go from the line
// format through the stack of method names and the error calls to the two ways of silencing a
// trace, msg.ini and the gate.
class TestZepBase : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        devtest::useProgramDir(m_dir);
    }
    // Runs before each test function. tracesWithoutMsgIni changes the program folder's state, so
    // it is set up again here and no test depends on the order in which they run.
    void init() { devtest::useProgramDir(m_dir); }

    void prefixFormat()
    {
        zepBase b;
        b.setObjectName(QStringLiteral("zepPnd"));
        QSignalSpy spy(&b, &zepBase::log);
        b.writeLog(QStringLiteral("x"));
        const QStringList l = devtest::lines(spy);
        QCOMPARE(l.size(), 1);
        // The object name is right aligned in ten columns: zepPnd has six letters, so four blanks
        // stand before it. Until a method has been entered, "-not initialized-" takes the place of
        // the method name.
        const QRegularExpression re(
            QStringLiteral("^( *\\d+)\\((\\d+)\\)-\\d\\d:\\d\\d:\\d\\d\\.\\d{3}-    zepPnd>-not initialized--x$"));
        const QRegularExpressionMatch m = re.match(l.at(0));
        QVERIFY2(m.hasMatch(), qPrintable(l.at(0)));
        // The first capture includes the leading blanks, so this checks the padded width of the
        // number, not its count of digits.
        QVERIFY(m.captured(1).size() >= 6);
        QCOMPARE(m.captured(2).toInt(), b.instanceId());
        QVERIFY(b.instanceId() >= 0 && b.instanceId() < 1000);
    }

    void longObjectNameIsNotCut()
    {
        zepBase b;
        b.setObjectName(QStringLiteral("zepLib2-Object#1"));
        QSignalSpy spy(&b, &zepBase::log);
        b.writeLog(QString());
        // Sixteen characters exceed the ten columns, and the name then follows the dash without a
        // blank.
        QVERIFY(devtest::lines(spy).at(0).contains(QLatin1String("-zepLib2-Object#1>")));
    }

    void writeLogSplitsLines()
    {
        zepBase b;
        QSignalSpy spy(&b, &zepBase::log);
        QSignalSpy changed(&b, &zepBase::LogChanged);
        b.writeLog(QString());
        // An empty text still produces one line that consists of the prefix alone.
        QCOMPARE(devtest::bodies(spy), QStringList{QStringLiteral(">-not initialized--")});
        spy.clear();
        // The text is split at line ends, whether \r\n or \n, and the final \n leaves an empty
        // third line. Each of the three gets its own prefix.
        b.writeLog(QStringLiteral("a\r\nb\n"));
        QCOMPARE(devtest::bodies(spy),
                 (QStringList{QStringLiteral(">-not initialized--a"), QStringLiteral(">-not initialized--b"),
                              QStringLiteral(">-not initialized--")}));
        // Two writeLog calls make two signals, although the second wrote three lines: the lines of
        // one call travel together.
        QCOMPARE(changed.size(), 2);
        // The log spy was cleared between the calls and this one was not, so index 1 here belongs
        // to the same call as index 0 there.
        QCOMPARE(changed.at(1).at(0), spy.at(0).at(0));
        // Placeholders in the text are written as they stand.
        spy.clear();
        // Guards against building the line with chained arg() calls, which would replace a %1 that
        // belongs to the message.
        b.writeLog(QStringLiteral("100%1 %2 done"));
        QCOMPARE(devtest::bodies(spy).at(0), QStringLiteral(">-not initialized--100%1 %2 done"));
    }

    void enterAndReturnPair()
    {
        zepBase b;
        QSignalSpy spy(&b, &zepBase::log);
        b.traceEnter(QStringLiteral("findUnits"), QString());
        // The rule, the heading and the second rule are sent as one signal, so lines from another
        // object cannot come between them.
        QCOMPARE(spy.size(), 1);
        const QString rule = QStringLiteral(">findUnits-***************************************");
        QCOMPARE(devtest::bodies(spy),
                 (QStringList{rule, QStringLiteral(">findUnits-**** findUnits()"), rule}));
        spy.clear();
        // Entering inner while findUnits is still open puts the outer name on the stack. The
        // return below has to bring it back for the line "y".
        b.traceEnter(QStringLiteral("inner"), QStringLiteral("a,b"));
        b.writeLog(QStringLiteral("x"));
        b.traceReturn(QStringLiteral("ok"));
        b.writeLog(QStringLiteral("y"));
        b.traceReturn(QStringLiteral("3"));
        b.traceReturn(QStringLiteral("again"));
        // Positions 0 to 2 are the entry of inner and 3 is "x". Each return then takes two lines,
        // the value and a closing rule, which gives 4 and 5, then "y" at 6, 7 and 8 for the second
        // return, and 9 for the third.
        const QStringList got = devtest::bodies(spy);
        QCOMPARE(got.at(1), QStringLiteral(">inner-**** inner(a,b)"));
        QCOMPARE(got.at(3), QStringLiteral(">inner-x"));
        QCOMPARE(got.at(4), QStringLiteral(">inner-Return=ok"));
        QCOMPARE(got.at(5), QStringLiteral(">^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^"));
        QCOMPARE(got.at(6), QStringLiteral(">findUnits-y"));
        QCOMPARE(got.at(7), QStringLiteral(">findUnits-Return=3"));
        // The stack held the empty name from before the first entry.
        QCOMPARE(got.at(9), QStringLiteral(">-Return=again"));
        spy.clear();
        // One more return than there is anything to go back to still writes its line, under the
        // empty name.
        b.traceReturn(QStringLiteral("x"));
        QCOMPARE(devtest::bodies(spy).at(0), QStringLiteral(">-Return=x"));
    }

    void reportError_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<bool>("raise");
        // The trace shows the code in hexadecimal without leading zeros: 1056 is 4 * 256 + 2 * 16
        // and so reads 420.
        QTest::addColumn<QString>("hex");
        QTest::newRow("zero") << 0u << false << "0";
        QTest::newRow("1056") << 1056u << false << "420";
        QTest::newRow("4112") << 4112u << false << "1010";
        QTest::newRow("1168 raised") << 1168u << true << "490";
        QTest::newRow("zero raised") << 0u << true << "0";
    }
    void reportError()
    {
        QFETCH(quint32, code);
        QFETCH(bool, raise);
        QFETCH(QString, hex);
        zepBase b;
        QSignalSpy spy(&b, &zepBase::log);
        QSignalSpy msg(&b, &zepBase::sysmessage);
        QString thrown;
        try {
            // With raise set, the call ends by throwing a QString. What it recorded, traced and
            // sent before that is checked after the catch, so the same expectations hold for both
            // kinds of row.
            b.reportError(QStringLiteral("went wrong"), raise, code);
        } catch (const QString &text) {
            thrown = text;
        }
        // The thrown text carries the code in decimal after a bar, "went wrong|1168", while the
        // trace line for the same error says 490.
        QCOMPARE(thrown, raise ? QStringLiteral("went wrong|%1").arg(code) : QString());
        QCOMPARE(b.lastError(), QStringLiteral("went wrong"));
        // Holds for code zero as well: it is the report that marks the object as failed, not the
        // value of the code.
        QVERIFY(b.hasError());
        QCOMPARE(b.lastErrorCode(), code);
        QCOMPARE(devtest::bodies(spy).at(0),
                 QStringLiteral(">-not initialized--ERROR:(%1) - went wrong").arg(hex));
        // Code zero is recorded and traced but sends no sysmessage.
        QCOMPARE(msg.size(), code != 0 ? 1 : 0);
        if (code != 0) {
            QCOMPARE(msg.at(0).at(0).value<quint32>(), code);
            QCOMPARE(msg.at(0).at(1).toString(), QStringLiteral("went wrong"));
        }
    }

    void forwarding()
    {
        zepBase parent;
        zepBase child;
        // The parent's slots send on what the child emitted, so a spy on the parent alone sees
        // both kinds of message.
        connect(&child, &zepBase::log, &parent, &zepBase::onLog);
        connect(&child, &zepBase::sysmessage, &parent, &zepBase::onSysMsg);
        QSignalSpy spy(&parent, &zepBase::log);
        QSignalSpy changed(&parent, &zepBase::LogChanged);
        QSignalSpy msg(&parent, &zepBase::sysmessage);
        child.writeLog(QStringLiteral("a>b"));
        QCOMPARE(spy.size(), 1);
        // Forwarding puts three blanks after each ">" in the line, which indents the child's text
        // below the parent's. A ">" inside the message is widened too, so "a>b" arrives as "a>
        // b".
        QVERIFY(spy.at(0).at(0).toString().endsWith(QLatin1String(">   -not initialized--a>   b\r\n")));
        QCOMPARE(changed.size(), 1);
        child.sendSysMessage(4112, QStringLiteral("t"));
        QCOMPARE(msg.size(), 1);
        QCOMPARE(msg.at(0).at(0).value<quint32>(), 4112u);
    }

    void onErrorRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << zepBase::makeErrorRecord(1056, QStringLiteral("no unit")) << 1056u
                              << "no unit";
        QTest::newRow("code zero") << zepBase::makeErrorRecord(0, QStringLiteral("quiet")) << 0u << "quiet";
        QTest::newRow("empty") << QByteArray() << 0u << "";
        // Nine bytes still hold the whole code but not the whole text. The code 7 is kept and the
        // text comes out empty, not as a fragment.
        QTest::newRow("cut in text")
            << zepBase::makeErrorRecord(7, QStringLiteral("abcdef")).left(9) << 7u << "";
        // A count of two billion texts that are not there ends at once.
        QByteArray huge = zepBase::makeErrorRecord(5, QStringLiteral("x"));
        // The record ends in a four byte count of further texts. It is replaced by 0x7fffffff, so
        // a reader that trusted the count would loop or allocate for texts that do not follow.
        huge.chop(4);
        huge.append("\x7f\xff\xff\xff", 4);
        QTest::newRow("huge count") << huge << 5u << "x";
    }
    void onErrorRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(quint32, code);
        QFETCH(QString, text);
        zepBase b;
        QSignalSpy spy(&b, &zepBase::log);
        QSignalSpy msg(&b, &zepBase::sysmessage);
        b.onError(record);
        // Unlike reportError, onError sends the message for code zero too, and even for an empty
        // record.
        QCOMPARE(msg.size(), 1);
        QCOMPARE(msg.at(0).at(0).value<quint32>(), code);
        QCOMPARE(msg.at(0).at(1).toString(), text);
        QCOMPARE(devtest::bodies(spy).at(0),
                 QStringLiteral(">-not initialized--ERROR:(%1) - %2").arg(QString::number(code, 16), text));
        // The error belongs to the sender of the record; passing it on does not mark this object
        // as failed.
        QVERIFY(!b.hasError());
    }

    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // The mask has eight stars whatever the length of the value, so it does not give the
        // length away. The value ends at the comma, and the fields after it stay readable.
        QTest::newRow("args") << "alice,password=hunter2,remember=true"
                              << "alice,password=********,remember=true";
        QTest::newRow("colon") << "Password: hunter2 next" << "Password: ******** next";
        // A quoted value is masked up to its closing quote, blanks and quotes included. Stopping
        // at the first blank would leave "b c" in the trace.
        QTest::newRow("quoted") << "pwd=\"a b c\" x" << "pwd=******** x";
        QTest::newRow("xml") << "<Login><UserName>al</UserName><Password>s3cr3t</Password></Login>"
                             << "<Login><UserName>al</UserName><Password>********</Password></Login>";
        QTest::newRow("xml prefixed") << "<a:AuthToken x=\"1\">tok</a:AuthToken>"
                                      << "<a:AuthToken x=\"1\">********</a:AuthToken>";
        // XML that was escaped to travel inside other XML has no "<" to look for, so the escaped
        // form needs masking as well.
        QTest::newRow("escaped xml") << "&lt;Password&gt;pw&lt;/Password&gt;"
                                     << "&lt;Password&gt;********&lt;/Password&gt;";
        QTest::newRow("query") << "a=1&token=abc&b=2" << "a=1&token=********&b=2";
        QTest::newRow("plain") << "serial number=0783" << "serial number=0783";
    }
    void secretsAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(zepBase::redactSecrets(text), masked);
        zepBase b;
        QSignalSpy spy(&b, &zepBase::log);
        b.traceEnter(QStringLiteral("login"), text);
        QCOMPARE(devtest::bodies(spy).at(1), QStringLiteral(">login-**** login(%1)").arg(masked));
    }

    // Objects trace whatever the switch says; the switch itself is tested
    // anew at each call, so msg.ini created while running counts at once.
    void tracesWithoutMsgIni()
    {
        devtest::useProgramDir(m_dir, false);
        QVERIFY(!zepBase::traceEnabled());
        zepBase b;
        QSignalSpy spy(&b, &zepBase::log);
        QSignalSpy msg(&b, &zepBase::sysmessage);
        b.traceEnter(QStringLiteral("op"), QString());
        b.reportError(QStringLiteral("e"), false, 1168);
        b.traceReturn(QStringLiteral("x"));
        // Entry, error and return make one signal each, although the trace switch is off.
        QCOMPARE(spy.size(), 3);
        QVERIFY(devtest::bodies(spy).contains(QStringLiteral(">op-ERROR:(490) - e")));
        QCOMPARE(msg.size(), 1);
        QCOMPARE(b.lastError(), QStringLiteral("e"));
        QFile ini(m_dir.filePath(QStringLiteral("msg.ini")));
        // Opening for writing creates the file, and an empty one is enough: the switch depends on
        // its presence.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        QVERIFY(zepBase::traceEnabled());
    }

    // A receiver that reads no trace closes the gate: nothing is built or
    // sent, the error protocol goes on; opened again, the trace flows.
    void traceGate()
    {
        zepBase b;
        // Without a receiver on the log signal there is no listener; the spy on the next line is
        // what changes that.
        QVERIFY(!b.traceListened());
        QSignalSpy spy(&b, &zepBase::log);
        QVERIFY(b.traceListened());
        bool reading = false;
        // The lambda captures the flag by reference and is asked again at each check, so setting
        // reading later opens the gate without a second setTraceGate call. The flag has to outlive
        // the object's use of the gate.
        b.setTraceGate([&reading]() { return reading; });
        QVERIFY(!b.traceListened());
        b.traceEnter(QStringLiteral("op"), QString());
        b.reportError(QStringLiteral("e"), false, 0);
        b.traceReturn(QStringLiteral("x"));
        QCOMPARE(spy.size(), 0);
        QCOMPARE(b.lastError(), QStringLiteral("e"));
        reading = true;
        QVERIFY(b.traceListened());
        b.writeLog(QStringLiteral("now"));
        QCOMPARE(spy.size(), 1);
    }

    void errorRecordReadsAsFarAsItGoes_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const QByteArray full = zepBase::makeErrorRecord(705, QStringLiteral("forty"));
        QTest::newRow("whole") << full << 705 << "forty";
        QTest::newRow("empty") << QByteArray() << 0 << "";
        QTest::newRow("code cut") << full.left(2) << 0 << "";
        QTest::newRow("text cut") << full.left(7) << 705 << "";
    }
    void errorRecordReadsAsFarAsItGoes()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, code);
        QFETCH(QString, text);
        // Both start with values that no row expects. An empty record therefore has to set them to
        // 0 and "" and may not just leave them as they were.
        qint32 gotCode = -1;
        QString gotText = QStringLiteral("x");
        zepBase::readErrorRecord(record, gotCode, gotText);
        QCOMPARE(gotCode, code);
        QCOMPARE(gotText, text);
    }
};

ZW_TEST(TestZepBase)
#include "tst_zepBase.moc"
