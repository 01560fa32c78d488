// Books written over an old one on a volume that fills up (here a file size
// limit): each write is reported as failed and the old book stays whole.
#include "zwtest.h"

#include "abxtestsupport.h"
#include "zepAbxReader.h"
#include "zepAddressBook.h"
#include "zwfilelimit.h"

#include <QTemporaryDir>

#include <functional>

using namespace abxtest;

namespace {
using Write = std::function<bool(const QString &source, const QString &target)>;

// A book of some kilobytes: small enough to sit whole in a file buffer.
QByteArray sampleBook()
{
    // The twelve entries alone come to 1300 bytes (108 each, and two more each for 10 and 11),
    // which keeps a plain copy above the 1000-byte minimum the test checks.
    QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"1\">\n";
    for (int i = 0; i < 12; ++i)
        book += "<AbItem type=\"Contact\"><name>Person " + QByteArray::number(i)
                + "</name><AbAddress type=\"Home\"><City>Town " + QByteArray::number(i) + "</City></AbAddress></AbItem>\n";
    return book + "</zepAddressBook>\n";
}

// XOR with one constant byte is its own inverse, so a second pass would give the plain book back.
QByteArray scrambled(QByteArray bytes)
{
    for (char &c : bytes)
        c = char(quint8(c) ^ zepAbxReader::kScrambleByte);
    return bytes;
}
} // namespace

// Stands outside the namespace because the macro specialises a Qt template; it lets a test column
// carry a Write.
Q_DECLARE_METATYPE(Write)

class tst_zepAbxFileLimit : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_Dir;
    QByteArray m_SavedTmp;
    // Tells an unset TMPDIR from an empty one, since qgetenv gives an empty array for both.
    bool m_HadTmp = false;

private slots:
    // Qt Test runs this before each data row, so no row sees files left by another.
    void init()
    {
        m_Dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_Dir->isValid());
        m_HadTmp = qEnvironmentVariableIsSet("TMPDIR");
        m_SavedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_Dir->filePath(QStringLiteral("tmp")).toUtf8());
        QVERIFY(QDir().mkpath(m_Dir->filePath(QStringLiteral("tmp/Stashwell/pnd"))));
    }
    void cleanup()
    {
        if (m_HadTmp)
            qputenv("TMPDIR", m_SavedTmp);
        else
            qunsetenv("TMPDIR");
        m_Dir.reset();
    }

    void cutShortBookKeepsTheOld_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<Write>("write");
        // The limit is `part` of the new book's size less `less` bytes.
        QTest::addColumn<double>("part");
        // For a book of 2000 bytes the three rows per way give limits of 0, 1000 and 1999 bytes.
        QTest::addColumn<qint64>("less");

        // A failed read also returns false, so false alone does not prove that the write failed;
        // the unlimited run in the test rules out a bad source.
        const Write writer = [](const QString &source, const QString &target) {
            zepAbxReader reader;
            QString error;
            return reader.readFile(source, error) && reader.writeFile(target, error);
        };
        const Write plainCopy = [](const QString &source, const QString &target) {
            return zepAbxReader::makePlainCopy(source, target);
        };
        const Write ontoUnit = [](const QString &source, const QString &target) {
            zepAddressBook book;
            return book.copyAddressBookFile(source, target);
        };
        const struct
        {
            const char *name;
            QByteArray source;
            Write write;
        } ways[] = {{"writer", sampleBook(), writer},
                    {"plain copy", sampleBook(), plainCopy},
                    {"plain copy of a scrambled book", scrambled(sampleBook()), plainCopy},
                    {"copy onto the unit", sampleBook(), ontoUnit}};
        for (const auto &way : ways) {
            QTest::addRow("%s, nothing fits", way.name) << way.source << way.write << 0.0 << qint64(0);
            QTest::addRow("%s, half", way.name) << way.source << way.write << 0.5 << qint64(0);
            QTest::addRow("%s, all but the last byte", way.name) << way.source << way.write << 1.0 << qint64(1);
        }
    }
    void cutShortBookKeepsTheOld()
    {
        QFETCH(QByteArray, source);
        QFETCH(Write, write);
        QFETCH(double, part);
        QFETCH(qint64, less);
        const QString from = m_Dir->filePath(QStringLiteral("source.abx"));
        const QString probe = m_Dir->filePath(QStringLiteral("probe.abx"));
        const QString target = m_Dir->filePath(QStringLiteral("unit/AddrBook.abx"));
        QVERIFY(put(from, source));
        // Running the same way without a limit first shows that it works on this source and gives
        // the size of its output, which can differ from the size of the source.
        QVERIFY(write(from, probe));
        const qint64 size = QFileInfo(probe).size();
        QVERIFY(size > 1000);
        QVERIFY(put(target, "<zepAddressBook version=\"1\">\n</zepAddressBook>\n"));
        const QByteArray before = zwtest::md5(target);
        // Starts as true so that only a result from the limited call can satisfy the check below.
        bool written = true;
        {
            // The block ends the limit object's life right after the write, before the checks read
            // files or report.
            zwtest::FileLimit limit(rlim_t(qint64(size * part) - less));
            QVERIFY(limit.isSet());
            written = write(from, target);
        }
        QVERIFY(!written);
        QCOMPARE(zwtest::md5(target), before);
        // Hidden files are listed too, so a partial or temporary file left beside the old book
        // fails the test even when its name starts with a dot.
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("AddrBook.abx")});
    }
};

ZW_TEST(tst_zepAbxFileLimit)
#include "tst_zepAbxFileLimit.moc"
