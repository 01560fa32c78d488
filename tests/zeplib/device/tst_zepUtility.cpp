// Edition, program folder, path normalisation, folder walks, key = value
// parsing and XML layout.
#include "devicetestsupport.h"
#include "zwtest.h"

#include "zepUtility.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <unistd.h>

// Checks zepUtility against temporary folders, environment variables and literal text, comparing
// each answer with an exact expected value. Qt Test runs the private slots in the order they are
// declared and feeds a slot the rows of its _data twin, one call for each row. The program folder
// set up in m_prog is shared by the whole class, so files written there outlast a test unless it
// removes them. Environment variables and the current directory belong to the whole process, which
// is why tests that change them use scope guards or rely on init() to set the program folder
// again.
class TestZepUtility : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;

    // Turns a walk's result into paths relative to root, in the order given, so a comparison
    // checks the order as well. The extra one skips the separator: with root "/tmp/t", mid(7) of
    // "/tmp/t/sub/z.txt" is "sub/z.txt". The root must be passed without a trailing slash.
    static QStringList names(const QFileInfoList &files, const QString &root)
    {
        QStringList out;
        for (const QFileInfo &f : files)
            out += f.filePath().mid(root.size() + 1);
        return out;
    }

private slots:
    // Runs before every test function and every data row, so a row that leaves ZW_PROGRAM_DIR
    // changed or unset does not reach the next one.
    void init() { devtest::useProgramDir(m_prog); }

    void programFolder()
    {
        QCOMPARE(zepUtility::getAppDir(), QDir::cleanPath(m_prog.path()));
        // Without the variable, the answer falls back to the folder of the running executable.
        qunsetenv("ZW_PROGRAM_DIR");
        QCOMPARE(zepUtility::getAppDir(), QCoreApplication::applicationDirPath());
        devtest::useProgramDir(m_prog);
    }

    // The folder in each of its forms, the rows asked for one after the
    // other: each answer follows the setting of its own call (an absolute
    // folder's clean form is kept from call to call, a relative one follows
    // the current directory, which the rows change).
    void programFolderFollowsEachCall_data()
    {
        QTest::addColumn<QString>("setting"); // ZW_PROGRAM_DIR; "@" stands for the test's folder
        QTest::addColumn<QString>("current"); // under the test's folder
        QTest::addColumn<QString>("expected"); // under the test's folder; "*" the executable's
        QTest::newRow("absolute") << "@/a/b" << "" << "a/b";
        QTest::newRow("absolute, unclean") << "@/a/./b/../c/" << "" << "a/c";
        // Asks for the first folder again after another one was answered, so a kept result for
        // "a/c" must not come back here.
        QTest::newRow("absolute again") << "@/a/b" << "" << "a/b";
        QTest::newRow("relative") << "b" << "a" << "a/b";
        // Same setting as the row above with another current directory: a result kept under the
        // setting "b" alone would wrongly still give "a/b".
        QTest::newRow("relative, elsewhere") << "b" << "a/c" << "a/c/b";
        QTest::newRow("none") << "" << "a" << "*";
    }
    void programFolderFollowsEachCall()
    {
        QFETCH(QString, setting);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        // Static so that all rows share one folder. With a new folder for each row, "@/a/b" would
        // be a different absolute path each time and the repeated row would test nothing.
        static QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/a/b")) && QDir().mkpath(root.path() + QStringLiteral("/a/c/b")));
        const QString before = QDir::currentPath();
        // Puts the current directory back even when a failing check returns from the function
        // early.
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        QVERIFY(QDir::setCurrent(root.path() + QLatin1Char('/') + current));
        if (setting.isEmpty())
            qunsetenv("ZW_PROGRAM_DIR");
        else
            qputenv("ZW_PROGRAM_DIR", QString(setting).replace(QLatin1Char('@'), root.path()).toUtf8());
        QCOMPARE(zepUtility::getAppDir(), expected == QLatin1String("*")
                                              ? QCoreApplication::applicationDirPath()
                                              : QDir::cleanPath(root.path() + QLatin1Char('/') + expected));
    }

    void sku_data()
    {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QString>("sku");
        // An empty conf means that no file is written at all, so this row covers an absent
        // version.conf, while the next covers a key that is there without a value.
        QTest::newRow("missing") << QByteArray() << "NA";
        QTest::newRow("empty value") << QByteArray("SKU=\r\n") << "NA";
        QTest::newRow("set") << QByteArray("Version=3.0\r\nSKU=Brazil\r\n") << "Brazil";
        // A key under [General] is found just like one with no section. The value differs from the
        // fallback "NA", so the row cannot pass by falling back.
        QTest::newRow("general section") << QByteArray("[General]\nSKU=NA2\n") << "NA2";
    }
    void sku()
    {
        QFETCH(QByteArray, conf);
        QFETCH(QString, sku);
        const QString path = m_prog.filePath(QStringLiteral("version.conf"));
        // A failed comparison returns before the removal at the end, so a version.conf left by an
        // earlier row has to go first. Otherwise the "missing" row could read it.
        QFile::remove(path);
        if (!conf.isEmpty())
            QVERIFY(devtest::writeFile(path, conf));
        QCOMPARE(zepUtility::getSKU(), sku);
        QFile::remove(path);
    }

    void normalizePath_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // A drive root keeps its final slash, whereas the longer paths below lose theirs.
        QTest::newRow("drive root") << "E:\\" << "E:/";
        QTest::newRow("doubled") << "E:/APP//MAP/" << "E:/APP/MAP";
        QTest::newRow("dotdot") << "E:/APP/../SYS" << "E:/SYS";
        QTest::newRow("backslashes") << "E:\\APP\\" << "E:/APP";
        QTest::newRow("mount") << "/media/alice/UNIT/./SYS//USBTRANS" << "/media/alice/UNIT/SYS/USBTRANS";
        QTest::newRow("device form") << "\\HDD\\MAP\\Europe.img" << "/HDD/MAP/Europe.img";
        QTest::newRow("empty") << "" << "";
    }
    void normalizePath()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(zepUtility::normalizePath(in), out);
    }

    void stripNonAscii()
    {
        // Characters outside ASCII are dropped, not replaced by a similar letter or a blank; the
        // ordinary spaces stay.
        QCOMPARE(zepUtility::stripNonAscii(QStringLiteral("Caf\u00e9 S\u00e3o Paulo\u2013x")),
                 QStringLiteral("Caf So Paulox"));
    }

    void parseKeyValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pairs");
        // Keys are trimmed and lowercased, so the first and last lines share a key and the later
        // value 5 replaces 77. A value ends at a second equals sign, which makes "A=B=C" give "B",
        // and a line without one is skipped.
        QTest::newRow("spec") << "Serial Number = 77\nA=B=C\nnoequals\nserial number=5"
                              << QStringList{"a", "B", "serial number", "5"};
        // Blank lines add nothing, the blank inside "v 1" survives the trimming, and a key without
        // a value is kept with an empty one.
        QTest::newRow("crlf") << "K1 = v 1 \r\n\r\nK2=\r\n" << QStringList{"k1", "v 1", "k2", ""};
        QTest::newRow("empty key") << "=5" << QStringList{"", "5"};
        // A carriage return alone does not end a line; it is removed, which joins "x" and "y".
        QTest::newRow("lone cr") << "a=x\ry" << QStringList{"a", "xy"};
        QTest::newRow("nothing") << "" << QStringList{};
    }
    void parseKeyValues()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pairs);
        zepUtility u;
        const QMap<QString, QString> got = u.parseKeyValues(text);
        QStringList flat;
        // QMap iterates in ascending key order, so the expected pairs must be listed sorted by
        // key, not in the order of the text.
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            flat << it.key() << it.value();
        QCOMPARE(flat, pairs);
    }

    void prettyPrintXml_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("out");
        // Each level adds three blanks, lines end in CR LF, an element holding only text stays on
        // one line, and an empty element is written as a start and an end tag.
        QTest::newRow("worked example")
            << "<a><b>x</b><c/></a>" << "<a>\r\n   <b>x</b>\r\n   <c></c>\r\n</a>\r\n";
        // The declaration, attributes and comments are left out, and the text is trimmed.
        QTest::newRow("attributes and comments")
            << "<?xml version=\"1.0\"?><a id=\"1\"><!-- c --><b> y </b></a>"
            << "<a>\r\n   <b>y</b>\r\n</a>\r\n";
        QTest::newRow("namespace") << "<p:a xmlns:p=\"urn:x\"><p:b>1</p:b></p:a>"
                                   << "<a>\r\n   <b>1</b>\r\n</a>\r\n";
        QTest::newRow("undeclared prefix") << "<q:a>1</q:a>" << "";
        // An element with no child yet contributes nothing until its end is reached, so an error
        // inside it leaves no trace of its tag or text.
        QTest::newRow("cut off") << "<a>text" << "";
        // What was laid out before the error is kept: "a" was written when its child "b" came,
        // while the mismatched "c" never appears.
        QTest::newRow("error after output") << "<a><b>1</b><c>2</d></a>" << "<a>\r\n   <b>1</b>\r\n";
        // Text comes out decoded and is not escaped again, so the layout is for reading and need
        // not parse as XML.
        QTest::newRow("entity") << "<a>x &amp; y</a>" << "<a>x & y</a>\r\n";
        QTest::newRow("document type: nothing expanded")
            << "<!DOCTYPE a [<!ENTITY e 'eeee'>]><a>&e;&e;</a>" << "";
        // The indentation stops growing at the deepest level laid out.
        QString deep;
        QString laidOut;
        // Two more than the limit makes the innermost element the first whose indentation is
        // capped. Were the limit 2, the four elements would be indented by 0, 3, 6 and 6 blanks.
        const int levels = zepUtility::kMaxIndentLevels + 2;
        for (int i = 0; i < levels; ++i) {
            deep += QStringLiteral("<e%1>").arg(i);
            laidOut += QString(qMin(i, int(zepUtility::kMaxIndentLevels)) * 3, QLatin1Char(' '))
                       + QStringLiteral("<e%1>").arg(i) + (i + 1 < levels ? QStringLiteral("\r\n") : QString());
        }
        for (int i = levels - 1; i >= 0; --i) {
            deep += QStringLiteral("</e%1>").arg(i);
            // The innermost element has no child, so its end tag follows its start tag on the same
            // line, with neither a line break nor blanks between them.
            if (i + 1 < levels)
                laidOut += QString(qMin(i, int(zepUtility::kMaxIndentLevels)) * 3, QLatin1Char(' '));
            laidOut += QStringLiteral("</e%1>\r\n").arg(i);
        }
        QTest::newRow("deeper than the indentation") << deep << laidOut;
    }
    void prettyPrintXml()
    {
        QFETCH(QString, xml);
        QFETCH(QString, out);
        zepUtility u;
        QCOMPARE(u.prettyPrintXml(xml), out);
    }

    // 100,000 nested elements: the layout grows with the document, not
    // with the square of its depth (which would be some 15 billion blanks).
    void prettyPrintXmlIsLinear()
    {
        const int depth = 100000;
        QString xml;
        // Three characters for each start tag and four for each end tag, plus the single digit.
        xml.reserve(depth * 7 + 1);
        for (int i = 0; i < depth; ++i)
            xml += QStringLiteral("<a>");
        xml += QLatin1Char('1');
        for (int i = 0; i < depth; ++i)
            xml += QStringLiteral("</a>");
        zepUtility u;
        const QString out = u.prettyPrintXml(xml);
        QVERIFY(out.endsWith(QStringLiteral("</a>\r\n")));
        // Every end tag is followed by a line break, and every start tag but the innermost:
        // 100,000 + 99,999 = 199,999.
        QCOMPARE(out.count(QStringLiteral("\r\n")), 2 * depth - 1);
        // Allows each of the 2 * depth tags the full capped indentation plus eight characters,
        // where the longest, "</a>" with its line break, takes six.
        QVERIFY2(out.size() < 2 * depth * (zepUtility::kMaxIndentLevels * 3 + 8), qPrintable(QString::number(out.size())));
    }

    void walks()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        devtest::writeFile(root + "/B.txt", "bb");
        devtest::writeFile(root + "/a.txt", "a");
        devtest::writeFile(root + "/README", "rrr");
        devtest::writeFile(root + "/X.SET", "x");
        devtest::writeFile(root + "/a.b", "ab");
        devtest::writeFile(root + "/sub/z.txt", "zzzz");
        devtest::writeFile(root + "/sub/deep/y.set", "y");
        devtest::writeFile(root + "/Another/c.txt", "c");
        devtest::writeFile(root + "/.hidden", "h");

        zepUtility u;
        // Files of a folder come before those of its subfolders, sorted without regard to case,
        // and .hidden is left out.
        QCOMPARE(names(u.listFiles(root), root),
                 (QStringList{"a.b", "a.txt", "B.txt", "README", "X.SET", "Another/c.txt", "sub/z.txt",
                              "sub/deep/y.set"}));
        // "*.*" asks for a real dot in the name, so README drops out.
        QCOMPARE(names(u.listFilesFiltered(root, {"*.*"}), root),
                 (QStringList{"a.b", "a.txt", "B.txt", "X.SET", "Another/c.txt", "sub/z.txt", "sub/deep/y.set"}));
        // Filters ignore case: "*.set" finds X.SET too.
        QCOMPARE(names(u.listFilesFiltered(root, {"*.set"}), root), (QStringList{"X.SET", "sub/deep/y.set"}));
        // An empty filter list means no filtering, so all eight visible files come back.
        QCOMPARE(names(u.listFilesFiltered(root, {}), root).size(), 8);
        // Backslashes and a trailing separator walk the same folder.
        QString windowsStyle = root + "\\sub\\";
        QCOMPARE(names(u.listFiles(windowsStyle), root), (QStringList{"sub/z.txt", "sub/deep/y.set"}));

        QSignalSpy spy(&u, &zepBase::log);
        // The terms follow the order in which the files were written and add up to 15; the one
        // byte of .hidden is not counted.
        QCOMPARE(u.getDirSize(root), qint64(2 + 1 + 3 + 1 + 2 + 4 + 1 + 1));
        QVERIFY(devtest::bodies(spy).at(0).contains(QStringLiteral("    getDirSize.file %1/a.b.size.2").arg(root)));
        // Only a folder has a size here: a plain file gives 0, not its length, as does a missing
        // path.
        QCOMPARE(u.getDirSize(root + "/a.txt"), qint64(0));
        QCOMPARE(u.getDirSize(root + "/missing"), qint64(0));
        QDir(root).mkdir("empty");
        QCOMPARE(u.getDirSize(root + "/empty"), qint64(0));
        QVERIFY(u.listFiles(root + "/missing").isEmpty());
    }

    // Which variable names the private temporary folder, and the folder
    // is made 0700 for this user and named the same on the next call.
    void privateTempFolder_data()
    {
        // Each entry names a variable that is set to a folder of the same name under the test's
        // base, so the start of the expected path shows which variable was chosen. A "rel:" entry
        // gets a relative value instead.
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QString>("expected");
        QTest::addRow("TMPDIR") << QStringList{"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"} << "TMPDIR/Stashwell";
        QTest::addRow("runtime") << QStringList{"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"} << "XDG_RUNTIME_DIR/Stashwell";
        QTest::addRow("relative TMPDIR ignored") << QStringList{"XDG_RUNTIME_DIR", "rel:TMPDIR"}
                                                 << "XDG_RUNTIME_DIR/Stashwell";
        QTest::addRow("cache") << QStringList{"XDG_CACHE_HOME"} << "XDG_CACHE_HOME/Stashwell/tmp";
        QTest::addRow("home") << QStringList{"HOME"} << "HOME/.cache/Stashwell/tmp";
    }

    void privateTempFolder()
    {
        QFETCH(QStringList, set);
        QFETCH(QString, expected);
        const char *names[] = {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
        QList<QByteArray> saved;
        // qgetenv() returns an empty array both for an unset variable and for an empty one, so
        // whether it was set is remembered separately.
        QList<bool> had;
        for (const char *name : names) {
            had << qEnvironmentVariableIsSet(name);
            saved << qgetenv(name);
        }
        auto restore = qScopeGuard([&] {
            for (int i = 0; i < 4; ++i)
                had.at(i) ? qputenv(names[i], saved.at(i)) : qunsetenv(names[i]);
        });
        QTemporaryDir base;
        for (const char *name : names)
            qunsetenv(name);
        for (const QString &entry : set) {
            if (entry.startsWith("rel:"))
                qputenv(entry.mid(4).toUtf8().constData(), "relative/folder");
            else
                qputenv(entry.toUtf8().constData(), (base.path() + "/" + entry).toUtf8());
        }
        // The test never creates the folders the variables point to, so the parents of this one
        // have to be made as well.
        const QString want = base.path() + "/" + expected;
        QCOMPARE(zepUtility::privateTempFolderPath(), want);
        // Handed out as the path through the folder held.
        const QString held = zepUtility::privateTempFolder();
        QVERIFY2(held.startsWith(QLatin1String("/proc/self/fd/")), qPrintable(held));
        // The entry under /proc/self/fd is a link to the open folder, and resolving it must lead
        // to the expected place.
        QCOMPARE(QFileInfo(held).canonicalFilePath(), want);
        QCOMPARE(zepUtility::shownPath(held + "/x.zip"), want + "/x.zip");
        QFileInfo info(want);
        QVERIFY(info.isDir());
        QCOMPARE(info.ownerId(), uint(::geteuid()));
        // The mask keeps the owner, user, group and other bits. Qt reports the owner's rights a
        // second time as those of the current user, so mode 0700 reads as 0x7700, and any group or
        // other right would fail the comparison.
        QCOMPARE(int(info.permissions() & 0x7777), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                       | QFileDevice::WriteUser | QFileDevice::ExeUser));
        // A partial download there is still there on the next run.
        QVERIFY(devtest::writeFile(want + "/part.zip", "abc"));
        // Opens the folder to others (mode 0705), so the next call has to tighten it again while
        // giving the same path and keeping the file.
        QVERIFY(QFile::setPermissions(want, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                | QFileDevice::ExeOther));
        QCOMPARE(zepUtility::privateTempFolder(), held);
        QVERIFY(QFile::exists(want + "/part.zip"));
        QVERIFY(!(QFileInfo(want).permissions() & QFileDevice::ReadOther));
    }

    // A link there, a file there, or a folder another user made first is
    // never used, nor is the program kept from a folder of its own.
    void privateTempFolderNameTaken()
    {
        const QByteArray saved = qgetenv("TMPDIR");
        const bool had = qEnvironmentVariableIsSet("TMPDIR");
        auto restore = qScopeGuard([&] { had ? qputenv("TMPDIR", saved) : qunsetenv("TMPDIR"); });
        QTemporaryDir elsewhere;
        // Each case in a TMPDIR of its own, as a fresh start would see it:
        // the folder held is the user's own beside the name, and what
        // stands at the name is left as it is.
        const auto heldBeside = [](const QString &folder) {
            const QString held = QFileInfo(zepUtility::privateTempFolder()).canonicalFilePath();
            // The plain path is asked for after the folder is held, and must then name the folder
            // with the "-" suffix, not the taken name.
            return held.startsWith(folder + QLatin1Char('-')) && zepUtility::privateTempFolderPath() == held;
        };

        QTemporaryDir linked;
        qputenv("TMPDIR", linked.path().toUtf8());
        QVERIFY(QFile::link(elsewhere.path(), linked.path() + "/Stashwell"));
        QVERIFY(heldBeside(linked.path() + "/Stashwell"));
        // Nothing may have been created through the link in the folder it points to.
        QVERIFY(QDir(elsewhere.path()).isEmpty());

        QTemporaryDir file;
        qputenv("TMPDIR", file.path().toUtf8());
        QVERIFY(devtest::writeFile(file.path() + "/Stashwell", "x"));
        QVERIFY(heldBeside(file.path() + "/Stashwell"));

        // Skipping ends the function here, after the link and file cases have been checked; the
        // guard still restores TMPDIR.
        if (::geteuid() != 0)
            QSKIP("a folder of another user needs root to make");
        QTemporaryDir foreign;
        qputenv("TMPDIR", foreign.path().toUtf8());
        const QString folder = foreign.path() + "/Stashwell";
        QVERIFY(QDir().mkdir(folder));
        // Gives the folder to an id other than the caller's, which is what sets this case apart
        // from a folder left by an earlier run.
        QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
        QVERIFY(heldBeside(folder));
        // Its mode is not touched either.
        QVERIFY(QFileInfo(folder).permissions() & QFileDevice::ReadOther);
    }

    void rmdirKeepsHiddenAndLinks()
    {
        QTemporaryDir tmp;
        QTemporaryDir outside;
        const QString root = tmp.path() + "/tree";
        devtest::writeFile(root + "/a.txt", "a");
        devtest::writeFile(root + "/one/b.txt", "b");
        devtest::writeFile(root + "/one/two/c.txt", "c");
        devtest::writeFile(root + "/keep/.hidden", "h");
        devtest::writeFile(outside.path() + "/precious.txt", "p");
        devtest::writeFile(outside.path() + "/sub/precious2.txt", "p");
        // Both links lead out of the tree: a removal that followed them would delete the files
        // checked below.
        QVERIFY(QFile::link(outside.path(), root + "/one/link"));
        QVERIFY(QFile::link(outside.path() + "/precious.txt", root + "/filelink"));

        zepUtility u;
        u.rmdir(root);
        QVERIFY(QFile::exists(outside.path() + "/precious.txt"));
        QVERIFY(QFile::exists(outside.path() + "/sub/precious2.txt"));
        QVERIFY(!QFile::exists(root + "/a.txt"));
        QVERIFY(!QFile::exists(root + "/one/two"));
        // The hidden file stays, so its folder is not empty and cannot be removed, and the same
        // then holds for the root above it.
        QVERIFY(QFile::exists(root + "/keep/.hidden"));
        QVERIFY(QFileInfo(root).isDir());

        // A link given as the folder itself is left alone.
        const QString rootLink = tmp.path() + "/rootlink";
        QVERIFY(QFile::link(outside.path(), rootLink));
        u.rmdir(rootLink);
        QVERIFY(QFile::exists(outside.path() + "/precious.txt"));

        // A plain tree goes completely.
        const QString plain = tmp.path() + "/plain";
        devtest::writeFile(plain + "/x/y/z.txt", "z");
        devtest::writeFile(plain + "/w.txt", "w");
        // A trailing slash is accepted, and with nothing hidden inside, the nested folders and the
        // root itself all go.
        u.rmdir(plain + "/");
        QVERIFY(!QFileInfo::exists(plain));
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
ZW_TEST(TestZepUtility)
#include "tst_zepUtility.moc"
