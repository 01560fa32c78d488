// The INI snapshot: every rewrite is seen, a text of the same length written
// within one tick of the file system's clock included, whether the file is
// rewritten in place or replaced; values read as QSettings reads them.
#include "zwtest.h"

#include "zwIniSnapshot.h"
#include "zwPrivateTemp.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {
bool rewrite(const QString &path, const QByteArray &text, bool replace)
{
    if (replace) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}
} // namespace

class IniSnapshotTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void sameLengthRewritesAreSeen_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("in place") << false;
        QTest::newRow("replaced") << true;
    }
    // Back-to-back rewrites mostly share their modification time, which
    // QSettings alone takes for an unchanged file.
    void sameLengthRewritesAreSeen()
    {
        QFETCH(bool, replace);
        const QString path = m_dir.filePath(QStringLiteral("version.conf"));
        for (int round = 0; round < 200; ++round) {
            const QByteArray sku = round % 2 ? "BRAZIL" : "brazil";
            QVERIFY(rewrite(path, "SKU=" + sku + "\n", replace));
            zwIniSnapshot version(path);
            QCOMPARE(version.settings().value(QStringLiteral("SKU")).toString(), QString::fromLatin1(sku));
        }
    }

    // The copy is made in the private temporary folder held, where no
    // other user can swap it before it is parsed; none in the shared one.
    void copyInThePrivateFolder()
    {
        const QString path = m_dir.filePath(QStringLiteral("version.conf"));
        QVERIFY(rewrite(path, "SKU=Brazil\n", false));
        const QStringList shared = QDir(QDir::tempPath()).entryList({QStringLiteral("zw-ini-*")}, QDir::Files);
        zwIniSnapshot version(path);
        QCOMPARE(version.settings().value(QStringLiteral("SKU")).toString(), QStringLiteral("Brazil"));
        const QString copy = version.settings().fileName();
        QVERIFY2(copy.startsWith(QFile::decodeName(zwPrivateTempPath().c_str()) + QStringLiteral("/zw-ini-")),
                 qPrintable(copy));
        QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("zw-ini-*")}, QDir::Files), shared);
    }

    void missingFileReadsEmpty()
    {
        zwIniSnapshot version(m_dir.filePath(QStringLiteral("none.conf")));
        QVERIFY(version.settings().allKeys().isEmpty());
        QCOMPARE(version.settings().value(QStringLiteral("SKU"), QStringLiteral("NA")).toString(), QStringLiteral("NA"));
    }

    // Quotes, lists, groups and escapes come out as QSettings gives them
    // from the file itself.
    void readsAsQSettings()
    {
        const QString path = m_dir.filePath(QStringLiteral("values.conf"));
        QVERIFY(rewrite(path,
                        "SKU=\"Brazil\"\nVersion=2.6\n[URL]\nShop=http://a.example/x?y=1,2\nAbout=\"a, b\"\n"
                        "Help=line\\tend\n",
                        false));
        const QSettings direct(path, QSettings::IniFormat);
        zwIniSnapshot snapshot(path);
        QCOMPARE(snapshot.settings().allKeys(), direct.allKeys());
        for (const QString &key : direct.allKeys())
            QCOMPARE(snapshot.settings().value(key), direct.value(key));
        QCOMPARE(snapshot.settings().value(QStringLiteral("URL/Shop")).toStringList(),
                 QStringList({"http://a.example/x?y=1", "2"}));
    }

    // What is set on a snapshot never reaches the file.
    void readOnly()
    {
        const QString path = m_dir.filePath(QStringLiteral("kept.conf"));
        QVERIFY(rewrite(path, "SKU=NA\n", false));
        {
            zwIniSnapshot snapshot(path);
            snapshot.settings().setValue(QStringLiteral("SKU"), QStringLiteral("Brazil"));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("SKU=NA\n"));
    }
};

ZW_TEST(IniSnapshotTest)
#include "tst_inisnapshot.moc"
