// Device files as outside input: the XML check every reader makes first,
// and each reader of a device file refusing a document type, an element
// with too many attributes and a file longer than its kind's bound, with
// its own error and without taking the device's fields from the file.
#include "devicetestsupport.h"
#include "pndfixture.h"
#include "zwtest.h"

#include "zepDeviceFile.h"
#include "zepPnd.h"
#include "zepXmlGuard.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

using Refusal = zepXmlGuard::Refusal;

// An element with `count` attributes.
QByteArray manyAttributes(int count, const QByteArray &name = "u", const QByteArray &attribute = "a")
{
    QByteArray tag = "<" + name;
    for (int i = 0; i < count; ++i)
        tag += " " + attribute + QByteArray::number(i) + "=''";
    return tag + ">";
}

// The fields of a device object on `root` that has read nothing.
QByteArray untouched(const QString &root, const QString &power = QStringLiteral("100"))
{
    devtest::PndFields f;
    f.unitDrive = root;
    f.power = power;
    return f.bytes();
}

// A small document type whose entities grow a thousandfold when expanded.
const QByteArray kBomb = "<!DOCTYPE u [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>";

QByteArray utf16(const QByteArray &text)
{
    const QString s = QString::fromLatin1(text);
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

QString vantrixFiles(const QString &root)
{
    return root + QStringLiteral("/Android/data/com.dravik.Vantrix/files/");
}

} // namespace

class TestZepOutsideInput : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;

    static void connectTo(zepPnd &pnd, const QString &unit)
    {
        devtest::PndFields f;
        f.unitDrive = unit;
        f.load(pnd);
    }

private slots:
    void initTestCase() { devtest::useProgramDir(m_prog); }

    void guard_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("allowed");   // the refusal with document types allowed
        QTest::addColumn<int>("refused");   // and with them refused
        const int none = int(Refusal::None);
        const int type = int(Refusal::DocumentType);
        const int many = int(Refusal::TooManyAttributes);
        const QByteArray limit = manyAttributes(zepXmlGuard::kMaxAttributes);
        const QByteArray past = manyAttributes(zepXmlGuard::kMaxAttributes + 1);
        QTest::newRow("plain") << QByteArray("<?xml version=\"1.0\"?><u a='1' b=\"2\"><v/>t</u>") << none << none;
        QTest::newRow("document type") << "<?xml version=\"1.0\"?>\n" + kBomb + "<u>&d;</u>" << none << type;
        QTest::newRow("document type in a comment") << QByteArray("<!-- <!DOCTYPE u> --><u/>") << none << none;
        QTest::newRow("document type in CDATA") << QByteArray("<u><![CDATA[<!DOCTYPE u>]]></u>") << none << none;
        QTest::newRow("document type after the root") << QByteArray("<u/><!DOCTYPE u>") + past << none << none;
        QTest::newRow("as many attributes as allowed") << limit + "</u>" << none << none;
        QTest::newRow("one attribute too many") << past + "</u>" << many << many;
        QTest::newRow("too many on an empty element") << "<r>" + past.chopped(1) + "/></r>" << many << many;
        QTest::newRow("equals signs in values") << "<u a='" + QByteArray(200, '=') + "' b=\"==>\"/>" << none << none;
        QTest::newRow("attributes in a comment") << "<!--" + past + "--><u/>" << none << none;
        QTest::newRow("attributes in CDATA") << "<u><![CDATA[" + past + "]]></u>" << none << none;
        QTest::newRow("attributes in an instruction") << "<?pi " + past + "?><u/>" << none << none;
        // Where the parser stops, so does the count.
        QTest::newRow("attributes after a broken tag") << "<u a='1' <" + past << none << none;
        QTest::newRow("subset with quotes and comments, then too many")
            << "<!DOCTYPE u [<!-- it's --><!ENTITY e \"]>'\"><?pi '?>]>" + past + "</u>" << many << type;
        QByteArray defaults = "<!DOCTYPE u [<!ATTLIST u";
        for (int i = 0; i <= zepXmlGuard::kMaxAttributes; ++i)
            defaults += " d" + QByteArray::number(i) + " CDATA 'x'";
        QTest::newRow("a subset declaring too many defaults") << defaults + ">]><u/>" << many << type;
        QTest::newRow("external document type, then too many")
            << "<!DOCTYPE u SYSTEM \"x>'.dtd\">" + past + "</u>" << many << type;
    }
    void guard()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, allowed);
        QFETCH(int, refused);
        QCOMPARE(int(zepXmlGuard::check(text)), refused);
        QCOMPARE(int(zepXmlGuard::check(QString::fromLatin1(text))), refused);
        QCOMPARE(int(zepXmlGuard::check(utf16(text))), refused);
        // Fed in blocks of any size, the guard decides the same.
        for (const int block : {1, 2, 3, 7}) {
            zepXmlGuard lenient(zepXmlGuard::DocumentTypes::Allowed);
            zepXmlGuard strict;
            zepXmlGuard wide;
            const QByteArray wideText = "\xFF\xFE" + utf16(text);
            for (qsizetype at = 0; at < text.size(); at += block) {
                lenient.feed(text.mid(at, block));
                strict.feed(text.mid(at, block));
            }
            // An empty block (the end of a file) changes nothing.
            for (qsizetype at = 0; at < wideText.size(); at += block) {
                wide.feed(wideText.mid(at, block));
                wide.feed(QByteArrayView());
            }
            QCOMPARE(int(lenient.refusal()), allowed);
            QCOMPARE(int(strict.refusal()), refused);
            QCOMPARE(int(wide.refusal()), refused);
        }
    }

    // Device files are shallow: nesting past the bound is refused where the
    // reader asks for it, and only elements that stay open count.
    void guardNesting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("tooDeep");
        const auto nested = [](int depth, const QByteArray &inside) {
            return QByteArray("<a>").repeated(depth) + inside + QByteArray("</a>").repeated(depth);
        };
        const int most = zepXmlGuard::kMaxDepth;
        QTest::newRow("at the bound") << nested(most, "text") << false;
        QTest::newRow("one level past") << nested(most + 1, "") << true;
        QTest::newRow("an empty element past it") << nested(most, "<b x='/'/>") << false;
        QTest::newRow("siblings, never deep") << QByteArray("<r>") + QByteArray("<a><b/></a>").repeated(2 * most) + "</r>"
                                              << false;
        QTest::newRow("300,000 levels") << nested(300000, "") << true;
    }
    void guardNesting()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, tooDeep);
        QCOMPARE(zepXmlGuard::check(text, zepXmlGuard::Nesting::Bounded),
                 tooDeep ? Refusal::TooDeep : Refusal::None);
        QCOMPARE(zepXmlGuard::check(QString::fromLatin1(text), zepXmlGuard::Nesting::Bounded),
                 tooDeep ? Refusal::TooDeep : Refusal::None);
        QCOMPARE(zepXmlGuard::check(text), Refusal::None);
    }

    // A million attributes (over 12 MB) are counted in one pass.
    void guardIsLinear()
    {
        const QByteArray text = manyAttributes(1000000, "u", "attr") + "</u>";
        QVERIFY(text.size() > 12 * 1000 * 1000);
        QCOMPARE(zepXmlGuard::check(text), Refusal::TooManyAttributes);
        QCOMPARE(zepXmlGuard::check(QString::fromLatin1(text)), Refusal::TooManyAttributes);
    }

    // Each XML file of a device: what its reader answers for a document it
    // refuses, and that nothing of the file reached the device's fields.
    void xmlFilesRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QString type = zepXmlGuard::describe(Refusal::DocumentType);
        const QString many = zepXmlGuard::describe(Refusal::TooManyAttributes);
        const QByteArray unit = "<u><powerstatus>&d;</powerstatus></u>";
        const QByteArray profile = "<p><device><serialnumber>&d;</serialnumber></device></p>";
        const QByteArray restore = "<PndContent><UnitInfo><serialnumber>&d;</serialnumber></UnitInfo></PndContent>";
        QTest::newRow("Unit.xml, document type") << "APP/Unit.xml" << kBomb + unit << type;
        QTest::newRow("Unit.xml, 100,000 attributes")
            << "APP/Unit.xml" << manyAttributes(100000) + "<powerstatus>AC</powerstatus></u>" << many;
        QTest::newRow("DeviceProfile.xml, document type") << "DeviceProfile.xml" << kBomb + profile << type;
        QTest::newRow("DeviceProfile.xml, 100,000 attributes")
            << "DeviceProfile.xml" << manyAttributes(100000, "p") + "<device><serialnumber>1</serialnumber></device></p>"
            << many;
        QTest::newRow("BrindleInfo.xml, document type")
            << "BrindleInfo.xml" << kBomb + "<BrindleInfo><DeviceId>&d;</DeviceId></BrindleInfo>" << type;
        QTest::newRow("RestorePoint.txt, document type") << "SYS/RestorePoint.txt" << kBomb + restore << type;
        QTest::newRow("RestorePoint.txt, 300,000 levels")
            << "SYS/RestorePoint.txt"
            << "<PndContent>" + QByteArray("<a>").repeated(300000) + QByteArray("</a>").repeated(300000) + "</PndContent>"
            << zepXmlGuard::describe(Refusal::TooDeep);
        QTest::newRow("Unit.xml, 100,000 levels")
            << "APP/Unit.xml" << "<u>" + QByteArray("<a>").repeated(100000) + "<powerstatus>AC</powerstatus>"
                   + QByteArray("</a>").repeated(100000) + "</u>"
            << zepXmlGuard::describe(Refusal::TooDeep);
        QTest::newRow("RestorePoint.txt, 100,000 attributes")
            << "SYS/RestorePoint.txt"
            << "<PndContent>" + manyAttributes(100000, "UnitInfo") + "<serialnumber>1</serialnumber></UnitInfo></PndContent>"
            << many;
    }
    void xmlFilesRefused()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString root = dir.path();
        zepPnd pnd;
        connectTo(pnd, root);
        if (file == QLatin1String("APP/Unit.xml")) {
            QVERIFY(devtest::writeFile(dir.filePath(file), text));
            QVERIFY(!pnd.readUnitXml());
            QCOMPARE(pnd.lastError(),
                     QStringLiteral("Damaged identity file %1/APP/Unit.xml: %2").arg(root, reason));
            QCOMPARE(pnd.getObject(), untouched(root));
        } else if (file == QLatin1String("SYS/RestorePoint.txt")) {
            QVERIFY(devtest::writeFile(dir.filePath(file), text));
            QVERIFY(!pnd.readRestorePoint(dir.filePath(file)));
            QCOMPARE(pnd.lastError(), QStringLiteral("Error Opening %1: Error:%2").arg(dir.filePath(file), reason));
            QVERIFY(pnd.getSerialNumber().isEmpty());
            // Refused is not damaged: the file stays on the unit.
            QVERIFY(QFileInfo::exists(dir.filePath(file)));
        } else {
            const bool brindle = file == QLatin1String("BrindleInfo.xml");
            QVERIFY(devtest::writeFile(vantrixFiles(root) + QStringLiteral("DeviceProfile.xml"),
                                       brindle ? QByteArray("<p><device><modelname>M</modelname></device></p>") : text));
            if (brindle)
                QVERIFY(devtest::writeFile(vantrixFiles(root) + file, text));
            QCOMPARE(pnd.readVantrixInfo(), brindle);
            QVERIFY(pnd.getSerialNumber().isEmpty());
            QVERIFY(pnd.vantrixDeviceId().isEmpty());
        }
    }

    // A file one byte past its kind's bound is refused unread; one at the
    // bound is read.
    void sizeBounds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("past");
        const struct {
            const char *file;
            qint64 limit;
        } kinds[] = {
            {"SYS/USBTRANS/Unit_ID.dat", zepDeviceFile::kUnitIdLimit},
            {"APP/Unit.xml", zepDeviceFile::kUnitXmlLimit},
            {"APP/wince_vehiclenav.ini", zepDeviceFile::kNavigationIniLimit},
            {"SYS/RestorePoint.txt", zepDeviceFile::kRestorePointLimit},
            {"DeviceProfile.xml", zepDeviceFile::kPhoneProfileLimit},
        };
        for (const auto &kind : kinds) {
            QTest::addRow("%s at the bound", kind.file) << kind.file << kind.limit << false;
            QTest::addRow("%s past the bound", kind.file) << kind.file << kind.limit << true;
        }
    }
    void sizeBounds()
    {
        QFETCH(QString, file);
        QFETCH(qint64, limit);
        QFETCH(bool, past);
        QTemporaryDir dir;
        const QString root = dir.path();
        const qint64 size = limit + (past ? 1 : 0);
        // Each file says what it must, then pads itself to the size with
        // what its reader passes over.
        const auto padded = [size](QByteArray head, const QByteArray &tail, char pad) {
            head += QByteArray(size - head.size() - tail.size(), pad);
            return head + tail;
        };
        zepPnd pnd;
        connectTo(pnd, root);
        const QString tooLarge = zepDeviceFile::tooLargeText(limit);
        if (file.endsWith(QLatin1String("Unit_ID.dat"))) {
            QVERIFY(devtest::writeFile(dir.filePath(file), padded("Serial Number = S123\r\n", "", ' ')));
            QVERIFY(pnd.readUnitIDDat());
            QCOMPARE(pnd.getSerialNumber(), past ? QString() : QStringLiteral("S123"));
            QCOMPARE(pnd.lastError().endsWith(tooLarge), past);
        } else if (file.endsWith(QLatin1String("Unit.xml"))) {
            QVERIFY(devtest::writeFile(dir.filePath(file), padded("<u><powerstatus>87</powerstatus>", "</u>", ' ')));
            QCOMPARE(pnd.readUnitXml(), !past);
            QCOMPARE(pnd.getObject(), untouched(root, past ? QStringLiteral("100") : QStringLiteral("87")));
            if (past)
                QCOMPARE(pnd.lastError(), QStringLiteral("Damaged identity file %1: %2").arg(dir.filePath(file), tooLarge));
        } else if (file.endsWith(QLatin1String(".ini"))) {
            QVERIFY(devtest::writeFile(dir.filePath(file), padded("[NIMBRA_IMAGES]\nA=\\HDD\\MAP\\a.img\n", "", '\n')));
            QCOMPARE(pnd.readMapPaths(), past ? QStringList() : QStringList{"/HDD/MAP"});
        } else if (file.endsWith(QLatin1String("RestorePoint.txt"))) {
            QVERIFY(devtest::writeFile(dir.filePath(file),
                                       padded("<PndContent><UnitInfo><serialnumber>S9</serialnumber></UnitInfo>",
                                              "</PndContent>", ' ')));
            QCOMPARE(pnd.readRestorePoint(dir.filePath(file)), !past);
            QCOMPARE(pnd.getSerialNumber(), past ? QString() : QStringLiteral("S9"));
            if (past)
                QCOMPARE(pnd.lastError(), QStringLiteral("Error Opening %1: Error:%2").arg(dir.filePath(file), tooLarge));
        } else {
            QVERIFY(devtest::writeFile(vantrixFiles(root) + file,
                                       padded("<p><device><serialnumber>P1</serialnumber></device>", "</p>", ' ')));
            QCOMPARE(pnd.readVantrixInfo(), !past);
            QCOMPARE(pnd.getSerialNumber(), past ? QString() : QStringLiteral("P1"));
        }
    }

    // Checked first, a restore point is still laid out for a trace that
    // is read.
    void restorePointLaidOutInTheTrace()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RestorePoint.txt"));
        QVERIFY(devtest::writeFile(file, "<PndContent><UnitInfo><serialnumber>S9</serialnumber></UnitInfo></PndContent>"));
        zepPnd pnd;
        connectTo(pnd, dir.path());
        QSignalSpy log(&pnd, &zepBase::log);
        QVERIFY(pnd.readRestorePoint(file));
        const QStringList traced = devtest::bodies(log);
        const qsizetype at = traced.indexOf(QRegularExpression(QStringLiteral(".*----readRestorePoint Xml----")));
        QVERIFY(at >= 0);
        QCOMPARE(traced.mid(at + 1, 3), (QStringList{">readRestorePoint-<PndContent>", ">readRestorePoint-   <UnitInfo>",
                                                     ">readRestorePoint-      <serialnumber>S9</serialnumber>"}));
    }
};

ZW_TEST(TestZepOutsideInput)
#include "tst_zepOutsideInput.moc"
