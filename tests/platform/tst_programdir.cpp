// The program folder: $ZW_PROGRAM_DIR when set, else the executable's folder.
#include "zwtest.h"

#include "zwProgramDir.h"

#include <QCoreApplication>

// Runs the folder lookup under different values of ZW_PROGRAM_DIR and compares the UTF-8 result
// with the expected path. The variable is process-wide, so each test sets or clears it before its
// lookup and needs no order. The starting value is saved once before the tests and put back after
// the last.
class TestProgramDir : public QObject
{
    Q_OBJECT

    QByteArray m_saved;
    // Needed beside m_saved because an unset variable and one set to nothing both read back as an
    // empty array.
    bool m_wasSet = false;

private slots:
    void initTestCase()
    {
        m_wasSet = qEnvironmentVariableIsSet("ZW_PROGRAM_DIR");
        m_saved = qgetenv("ZW_PROGRAM_DIR");
    }
    void cleanupTestCase()
    {
        if (m_wasSet)
            qputenv("ZW_PROGRAM_DIR", m_saved);
        else
            qunsetenv("ZW_PROGRAM_DIR");
    }

    void fromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("dir");
        QTest::newRow("plain") << QByteArray("/srv/zw") << QStringLiteral("/srv/zw");
        QTest::newRow("trailing slashes") << QByteArray("/srv/zw//") << QStringLiteral("/srv/zw");
        // Trimming trailing slashes must stop here, or the root would become an empty path.
        QTest::newRow("root") << QByteArray("/") << QStringLiteral("/");
        QTest::newRow("utf-8") << QByteArray("/srv/caf\xC3\xA9") << QStringLiteral("/srv/caf\u00e9");
    }
    void fromEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, dir);
        qputenv("ZW_PROGRAM_DIR", value);
        QCOMPARE(QString::fromStdString(zwProgramDir()), dir);
    }

    void executableFolder_data()
    {
        QTest::addColumn<bool>("setEmpty");
        QTest::newRow("unset") << false;
        QTest::newRow("empty") << true;
    }
    void executableFolder()
    {
        QFETCH(bool, setEmpty);
        // A variable that is set but empty must count as unset, not give an empty folder.
        if (setEmpty)
            qputenv("ZW_PROGRAM_DIR", QByteArray());
        else
            qunsetenv("ZW_PROGRAM_DIR");
        QCOMPARE(QString::fromStdString(zwProgramDir()), QCoreApplication::applicationDirPath());
    }

    // The executable's own folder whatever $ZW_PROGRAM_DIR says.
    void executableDirIgnoresOverride()
    {
        qputenv("ZW_PROGRAM_DIR", "/srv/zw");
        QCOMPARE(QString::fromStdString(zwExecutableDir()), QCoreApplication::applicationDirPath());
    }
};

ZW_TEST(TestProgramDir)
#include "tst_programdir.moc"
