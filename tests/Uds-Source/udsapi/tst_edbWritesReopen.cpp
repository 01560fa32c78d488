// A device database written in this process and read back in a new one: the
// volume uds/UDS-Test32.edb with its layout file uds/uds-test.bin (written by
// our layout writer) and its sidecar. The child is this test program run for
// the reader class only; it opens the volume with the layout file, dumps
// every field of every row, and the parent compares the dump with its own of
// the rows it wrote. The stock sqlite3 shell checks the volume.
#include "zwtest.h"

#include "../include/ByteStream.h"
#include "../include/VariantText.h"
#include "edbRowsetFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace edbrowsets;

namespace {

const char *const ReadPathVariable = "ZW_EDB_REOPEN_FOLDER";

QString render(const Value *v)
{
    if (!v)
        return "missing";
    return v->IsNull() ? QStringLiteral("null") : describe(*v);
}

// Every row of the Contact, Root, QuickSpell and SysVars tables, one line
// each, every field.
QString dump(const Database &db)
{
    QStringList lines;
    for (int table : {ContactId, 10, 11, 13})
        for (const auto &row : db.Rows(table)) {
            QStringList fields{QString::number(table), QString::number(row->GetOid())};
            for (int f = 1; f <= row->GetValueCount(); ++f)
                fields << render(row->GetValue(f));
            lines << fields.join('|');
        }
    return lines.join('\n');
}

zepCDbLayout *loadLayout(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    auto *schema = new zepCDbLayout;
    if (!schema->LoadFromBuffer(bytes.constData(), std::uint64_t(bytes.size()))) {
        schema->Clear();
        delete schema;
        return nullptr;
    }
    return schema;
}

} // namespace

// Runs only as the child of TestEdbWritesReopen.
class TestEdbWritesReopenReader : public QObject
{
    Q_OBJECT
private slots:
    void read()
    {
        const QString folder = qEnvironmentVariable(ReadPathVariable);
        if (folder.isEmpty())
            return;
        zepCDbLayout *schema = loadLayout(folder + "/uds/uds-test.bin");
        QVERIFY(schema);
        Database db(folder + "/uds/UDS-Test32.edb", schema);
        QCOMPARE(db.OpenResult(), 0);
        QFile out(folder + "/dump.txt");
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(dump(db).toUtf8());
    }
};

class TestEdbWritesReopen : public QObject
{
    Q_OBJECT
private slots:
    void reopenInANewProcess()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("uds"));
        const QString volume = dir.path() + "/uds/UDS-Test32.edb";
        {
            ByteStream bytes;
            zepCUDSObjectPtr<zepCDbLayout> schema(makeLayout());
            QVERIFY(schema->Save(&bytes));
            schema->Clear();
            QFile file(dir.path() + "/uds/uds-test.bin");
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes.data), qint64(bytes.data.size()));
        }
        QString written;
        {
            zepCDbLayout *schema = loadLayout(dir.path() + "/uds/uds-test.bin");
            QVERIFY(schema);
            Database db(volume, schema);
            QCOMPARE(db.OpenResult(), 0);
            QCOMPARE(db.Db()->Begin(), 0);
            for (int i = 0; i < 12; ++i) {
                zepCUDSObjectPtr<zepCUDSRecord> record =
                    db.NewContact(QStringLiteral("Entry %1").arg(i), i % 4 ? QStringLiteral("Town %1").arg(i % 3) : QString(),
                                  20 + i, 500 + i);
                for (int f = 7; f <= LastPlain; f += 5)
                    QVERIFY(record->SetValue(f, Value(i * 100 + f)));
                QCOMPARE(record->Save(), 0);
            }
            QCOMPARE(db.Db()->Commit(), 0);
            // An update and a delete after the insert.
            zepCUDSObjectPtr<zepCUDSRecord> changed = db.Load(ContactId, db.Rows(ContactId)[3]->GetOid());
            QVERIFY(changed->SetValue(City, Value(u"Neustadt")));
            QCOMPARE(changed->Save(), 0);
            QCOMPARE(db.Rows(ContactId)[5]->Delete(), 0);
            written = dump(db);
            QCOMPARE(written.count('\n') + 1, 11 + 12 + 19);
        }
        QVERIFY(QFile::exists(volume + ".meta"));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ReadPathVariable, dir.path());
        env.insert("ZW_TEST_CLASS", "TestEdbWritesReopenReader");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        QFile dumped(dir.path() + "/dump.txt");
        QVERIFY(dumped.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(dumped.readAll()), written);

        QCOMPARE(edbtest::shell(volume, {"PRAGMA integrity_check"}), QString("ok"));
        QCOMPARE(edbtest::shell(volume, {"PRAGMA encoding"}), QString("UTF-16le"));
    }
};

ZW_TEST(TestEdbWritesReopenReader)
ZW_TEST(TestEdbWritesReopen)
#include "tst_edbWritesReopen.moc"
