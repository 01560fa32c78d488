// The layout-file loader and writer against the fixtures of
// tests/fixtures/layout/ (made by make_layouts.py, an independent encoder):
// every version loads to the generator's schema dump, the writer's bytes
// equal the generator's, and damaged or cut files fail cleanly without
// allocating what they claim.
#include "zwtest.h"

#include "../include/ByteStream.h"
#include "LayoutTestSupport.h"
#include "zepCDbLayout.h"
#include "zepCStreamOnBuffer.h"

#include <QDir>
#include <QRandomGenerator>

using namespace layouttest;

namespace {

QStringList fixtureNames(const QString &folder)
{
    QStringList names;
    for (const QString &file : QDir(fixturePath(folder)).entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

bool loadBytes(zepCDbLayout *schema, const QByteArray &bytes)
{
    return schema->LoadFromBuffer(bytes.constData(), std::uint64_t(bytes.size()));
}

// Through a stream whose size the loader is not told.
bool loadStream(zepCDbLayout *schema, const QByteArray &bytes)
{
    ByteStream stream(bytes);
    return schema->Load(&stream);
}

QByteArray save(const zepCDbLayout *schema)
{
    ByteStream out;
    if (!schema->Save(&out))
        return QByteArray();
    return out.data;
}

// A stream that takes only so many bytes.
class ShortStream : public zepCSeqStream
{
public:
    explicit ShortStream(std::uint32_t room) : m_room(room) {}
    int Write(const void *, std::uint32_t length, std::uint32_t *done) override
    {
        const std::uint32_t n = std::min(length, m_room);
        m_room -= n;
        *done = n;
        return 0;
    }
    int Read(void *, std::uint32_t, std::uint32_t *done) override
    {
        *done = 0;
        return 0;
    }

private:
    std::uint32_t m_room;
};

} // namespace

class LayoutLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void fixturesLoadToTheirDump_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : fixtureNames(QStringLiteral("good")))
            QTest::newRow(qPrintable(name)) << name;
    }
    void fixturesLoadToTheirDump()
    {
        QFETCH(QString, name);
        const QByteArray bytes = readFixture(QStringLiteral("good/%1.bin").arg(name));
        const QString expected = QString::fromUtf8(readFixture(QStringLiteral("good/%1.dump").arg(name)));
        {
            ClearedLayout schema;
            QVERIFY(loadBytes(schema.get(), bytes));
            QCOMPARE(dumpLayout(*schema.get()), expected);
        }
        {
            ClearedLayout schema;
            QVERIFY(loadStream(schema.get(), bytes));
            QCOMPARE(dumpLayout(*schema.get()), expected);
        }
    }

    void versionTextAndEngineVersion()
    {
        ClearedLayout v16;
        QVERIFY(loadBytes(v16.get(), readFixture(QStringLiteral("good/v16.bin"))));
        QVERIFY(v16->GetVersion() == u"UDS Test Layout 3.2 (engine_version: 1.8)");
        ClearedLayout v15;
        QVERIFY(loadBytes(v15.get(), readFixture(QStringLiteral("good/v15.bin"))));
        QVERIFY(v15->GetVersion() == u" (engine_version: 1.8)");
    }

    // The legacy header: the first int32 is the table count itself.
    void legacyHeaderIsTheTableCount()
    {
        const QByteArray bytes = readFixture(QStringLiteral("good/v10-legacy.bin"));
        QCOMPARE(bytes.left(4), QByteArray::fromHex("07000000"));
        ClearedLayout schema;
        QVERIFY(loadBytes(schema.get(), bytes));
        // Four built-in tables, six of the seven file tables (999 is dropped).
        QCOMPARE(schema->GetTables().size(), std::size_t(10));
        QVERIFY(!schema->GetTable(999));
        QVERIFY(schema->GetTable(1024));
    }

    // The writer against the generator's idea of what it must write, and the
    // file it writes loads back to the same schema.
    void writerMatchesGenerator_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : fixtureNames(QStringLiteral("saved")))
            QTest::newRow(qPrintable(name)) << name;
    }
    void writerMatchesGenerator()
    {
        QFETCH(QString, name);
        ClearedLayout schema;
        QVERIFY(loadBytes(schema.get(), readFixture(QStringLiteral("good/%1.bin").arg(name))));
        const QByteArray written = save(schema.get());
        QCOMPARE(written.toHex(), readFixture(QStringLiteral("saved/%1.bin").arg(name)).toHex());

        ClearedLayout reread;
        QVERIFY(loadBytes(reread.get(), written));
        QCOMPARE(dumpLayout(*reread.get()),
                 QString::fromUtf8(readFixture(QStringLiteral("saved/%1.dump").arg(name))));
        // A second round changes nothing more.
        QCOMPARE(save(reread.get()).toHex(), written.toHex());
    }

    // A schema built through the model's own operations, as the demo-device
    // generator builds one, is written and read back unchanged.
    void builtSchemaRoundTrips()
    {
        ClearedLayout schema;
        schema->AddSystemTables();
        schema->SetVersion(u"demo 1");
        zepCUDSObjectPtr<zepCDbTableLayout> book(new zepCDbTableLayout(schema.get(), 1022, u"AddressBook", 0));
        book->AddField(u"Name", CEVT_LPWSTR, zepCDbFieldLayout::FlagQuickSpell, nullptr);
        zepCUDSObjectPtr<zepCDbFieldLayout> owner;
        book->AddField(u"Owner", CEVT_I4, 0, &owner);
        zepCStdVariantT<zepCEdbVarData> seven(7);
        owner->SetDefaultValue(seven);
        owner->SetNotify(1);
        book->AddNotifyField(owner->GetOrdinal());
        zepCUDSObjectPtr<zepCDbIndexLayout> byName;
        book->AddIndex(1, u"IX_AddressBook_Name", zepCDbIndexLayout::FlagUnique, &byName);
        book->SetRecordLimit(5);
        schema->AddTable(book);
        zepCUDSObjectPtr<zepCDbTableLayout> group(new zepCDbTableLayout(schema.get(), 1023, u"AddressGroup", 0));
        group->AddField(u"Book", CEVT_I4, 0, nullptr);
        zepCUDSObjectPtr<zepCDbIndexLayout> byBook;
        group->AddIndex(1, u"IX_AddressGroup_Book", 0, &byBook);
        group->AddRef(byBook, byName, 102301, u"Book", u"AddressBook", 0x6, nullptr);
        schema->AddTable(group);
        zepCUDSObjectPtr<zepCDbListInfo> list(new zepCDbListInfo(102301, 3, 102301, 0));
        QVERIFY(schema->AddList(list));
        QVERIFY(schema->AddRootLinks());

        const QByteArray written = save(schema.get());
        ClearedLayout reread;
        QVERIFY(loadBytes(reread.get(), written));
        QCOMPARE(dumpLayout(*reread.get()), dumpLayout(*schema.get()));
    }

    void shortWriteFails()
    {
        ClearedLayout schema;
        QVERIFY(loadBytes(schema.get(), readFixture(QStringLiteral("good/v18.bin"))));
        const std::uint32_t size = std::uint32_t(save(schema.get()).size());
        for (std::uint32_t room : {0u, 3u, 6u, size / 2, size - 1}) {
            ShortStream out(room);
            QVERIFY2(!schema->Save(&out), qPrintable(QString::number(room)));
        }
        ShortStream enough(size);
        QVERIFY(schema->Save(&enough));
    }

    // Every cut of a valid file fails, through a sized buffer and through a
    // stream of unknown size, and leaves the schema cleared.
    // Every cut of a valid file fails, through a sized buffer and through a
    // stream of unknown size, and leaves the schema cleared. The files of one
    // version family are cut everywhere; the others, which repeat the same
    // records, at every 13th length and everywhere near their end.
    void everyTruncatedPrefixFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("step");
        const QStringList everywhere = {"v10-legacy", "v12", "v13", "v18", "odd-strings", "empty-legacy"};
        for (const QString &name : fixtureNames(QStringLiteral("good")))
            if (!name.contains(QLatin1String("trailing")))
                QTest::newRow(qPrintable(name)) << name << (everywhere.contains(name) ? 1 : 13);
    }
    void everyTruncatedPrefixFails()
    {
        QFETCH(QString, name);
        QFETCH(int, step);
        const QByteArray bytes = readFixture(QStringLiteral("good/%1.bin").arg(name));
        for (int length = 0; length < bytes.size(); ++length) {
            if (length % step != 0 && length < bytes.size() - 64)
                continue;
            const QByteArray cut = bytes.left(length);
            zepCUDSObjectPtr<zepCDbLayout> schema(new zepCDbLayout);
            QVERIFY2(!loadBytes(schema, cut), qPrintable(QString::number(length)));
            QVERIFY(schema->GetTables().empty());
            QVERIFY(schema->GetRefs().empty());
            zepCUDSObjectPtr<zepCDbLayout> streamed(new zepCDbLayout);
            QVERIFY2(!loadStream(streamed, cut), qPrintable(QString::number(length)));
            QVERIFY(streamed->GetTables().empty());
        }
    }

    // Bytes after the last record are ignored, so a longer file still loads.
    void trailingBytesAreIgnored()
    {
        const QByteArray bytes = readFixture(QStringLiteral("good/v13.bin")) + QByteArray(9, '\x7f');
        ClearedLayout schema;
        QVERIFY(loadBytes(schema.get(), bytes));
        QCOMPARE(dumpLayout(*schema.get()), QString::fromUtf8(readFixture(QStringLiteral("good/v13.dump"))));
    }

    // Damaged files fail, and the largest block the loader asks for stays
    // within a small multiple of the file, whatever the file claims. Through
    // a stream of unknown size, long payloads are read in pieces of 64 KiB,
    // which is then the bound.
    void damagedFilesFail_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : fixtureNames(QStringLiteral("bad")))
            QTest::newRow(qPrintable(name)) << name;
    }
    void damagedFilesFail()
    {
        QFETCH(QString, name);
        const QByteArray bytes = readFixture(QStringLiteral("bad/%1.bin").arg(name));
        const std::size_t sizedBound = std::size_t(4096) + 2 * std::size_t(bytes.size());
        const std::size_t unsizedBound = std::size_t(64 * 1024) + sizedBound;
        // Sized, through a stream of unknown size, and through a memory
        // stream that tells its size itself.
        for (int way = 0; way < 3; ++way) {
            zepCUDSObjectPtr<zepCDbLayout> schema(new zepCDbLayout);
            QByteArray copy = bytes;
            zepCStreamOnBuffer memory(copy.data(), std::uint32_t(copy.size()));
            std::size_t largest = 0;
            {
                AllocationWatch watch;
                QVERIFY(!(way == 0 ? loadBytes(schema, bytes)
                                   : way == 1 ? loadStream(schema, bytes) : schema->Load(&memory)));
                largest = watch.largest();
            }
            QVERIFY(schema->GetTables().empty());
            if (AllocationWatch::available())
                QVERIFY2(largest <= (way == 1 ? unsizedBound : sizedBound),
                         qPrintable(QStringLiteral("%1 bytes").arg(largest)));
        }
    }

    // Random damage to valid files: the loader answers, never crashes, and a
    // schema it accepts writes and reads back.
    void randomDamageNeverCrashes()
    {
        const QByteArray sources[] = {readFixture(QStringLiteral("good/v18.bin")),
                                      readFixture(QStringLiteral("good/v12.bin")),
                                      readFixture(QStringLiteral("good/v10-legacy.bin"))};
        QRandomGenerator random(4711);
        int accepted = 0;
        for (int round = 0; round < 1500; ++round) {
            QByteArray bytes = sources[round % 3];
            const int edits = 1 + int(random.bounded(4));
            for (int e = 0; e < edits; ++e) {
                const int at = int(random.bounded(bytes.size()));
                switch (random.bounded(4)) {
                case 0:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1: // a count or length at its extreme
                    if (at + 4 <= bytes.size())
                        bytes.replace(at, 4, random.bounded(2) ? QByteArray("\xff\xff\xff\x7f", 4)
                                                               : QByteArray("\x00\x00\x00\x80", 4));
                    break;
                case 2:
                    bytes.truncate(at);
                    break;
                default:
                    bytes.insert(at, bytes.mid(at, int(random.bounded(32))));
                    break;
                }
                if (bytes.isEmpty())
                    break;
            }
            ClearedLayout schema;
            if (!loadBytes(schema.get(), bytes))
                continue;
            ++accepted;
            const QByteArray written = save(schema.get());
            ClearedLayout reread;
            QVERIFY(loadBytes(reread.get(), written));
        }
        QVERIFY(accepted > 0);
    }

    // The provider named in a layout is only ever a base name.
    void providerIsReducedToABaseName_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "zepvstg.dll" << "zepvstg.dll";
        QTest::newRow("relative") << "../../lib/evil.so" << "evil.so";
        QTest::newRow("absolute") << "/tmp/x/libprov.so" << "libprov.so";
        QTest::newRow("windows") << "C:\\Windows\\System32\\zepvstg.dll" << "zepvstg.dll";
        QTest::newRow("folder") << "/usr/lib/" << "";
        QTest::newRow("dotdot") << "a/.." << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("none") << "" << "";
    }
    void providerIsReducedToABaseName()
    {
        QFETCH(QString, provider);
        QFETCH(QString, fileName);
        ClearedLayout schema;
        zepCUDSObjectPtr<zepCDbTableLayout> table(new zepCDbTableLayout(schema.get(), 1040, u"T", 0x8));
        table->SetProvider(reinterpret_cast<const char16_t *>(provider.utf16()));
        schema->AddTable(table);
        const zepstring_t name = table->GetProviderFileName();
        QCOMPARE(QString::fromUtf16(name.c_str(), name.GetLength()), fileName);
        // The stored text stays as the layout gave it, for the writer.
        QCOMPARE(QString::fromUtf16(table->GetProvider().c_str(), table->GetProvider().GetLength()), provider);
    }
};

ZW_TEST(LayoutLoaderTest)
#include "tst_LayoutLoader.moc"
