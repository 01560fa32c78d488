// MLANG collation: rank table, both comparisons, and the order an index
// declared COLLATE MLANG keeps in a volume file as the stock shell reads it.
#include "zwtest.h"

#include "edbMlang.h"

#include <sqlite3.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// The pair table as the volume format defines it, upper-case form first.
const char *const kPairText = R"(
0041/0061, 0042/0062, 0043/0063, 0044/0064, 0045/0065, 0046/0066, 0047/0067, 0048/0068, 0049/0069, 004A/006A
004B/006B, 004C/006C, 004D/006D, 004E/006E, 004F/006F, 0050/0070, 0051/0071, 0052/0072, 0053/0073, 0054/0074
0055/0075, 0056/0076, 0057/0077, 0058/0078, 0059/0079, 005A/007A, 20AC/0090, 0081/0192, 0160/0161, 0152/0153
008D/009D, 017D/017E, 008F/0178, 00A1/00A2, 00A3/00BC, 00A5/00B4, 00A8/00B8, 00AA/00BA, 00AF/00BF, 00B2/00B3
00BD/00BE, 00C0/00E0, 00C1/00E1, 00C2/00E2, 00C3/00E3, 00C4/00E4, 00C5/00E5, 00C6/00E6, 00C7/00E7, 00C8/00E8
00C9/00E9, 00CA/00EA, 00CB/00EB, 00CC/00EC, 00CD/00ED, 00CE/00EE, 00CF/00EF, 00D0/00F0, 00D1/00F1, 00D2/00F2
00D3/00F3, 00D4/00F4, 00D5/00F5, 00D6/00F6, 00D7/00F7, 00D8/00F8, 00D9/00F9, 00DA/00FA, 00DB/00FB, 00DC/00FC
00DD/00FD, 00DE/00FE, 00DF/00FF, 008A/009A, 008C/009C, 008E/009E, 0385/0386, 2015/038F, 0390/03B0, 0391/03B1
0392/03B2, 0393/03B3, 0394/03B4, 0395/03B5, 0396/03B6, 0397/03B7, 0398/03B8, 0399/03B9, 039A/03BA, 039B/03BB
039C/03BC, 039D/03BD, 039E/03BE, 039F/03BF, 03A0/03C0, 03A1/03C1, 03A3/03C3, 03A4/03C4, 03A5/03C5, 03A6/03C6
03A7/03C7, 03A8/03C8, 03A9/03C9, 03AA/03CA, 03AB/03CB, 03AC/03CC, 03AD/03CD, 03AE/03CE, 0402/0452, 0403/0453
0409/0459, 040A/045A, 040C/045C, 040B/045B, 040F/045F, 040E/045E, 0408/0458, 0490/0491, 0401/0451, 0404/0454
0407/0457, 0406/0456, 0405/0455, 0410/0430, 0411/0431, 0412/0432, 0413/0433, 0414/0434, 0415/0435, 0416/0436
0417/0437, 0418/0438, 0419/0439, 041A/043A, 041B/043B, 041C/043C, 041D/043D, 041E/043E, 041F/043F, 0420/0440
0421/0441, 0422/0442, 0423/0443, 0424/0444, 0425/0445, 0426/0446, 0427/0447, 0428/0448, 0429/0449, 042A/044A
042B/044B, 042C/044C, 042D/044D, 042E/044E, 042F/044F
)";

// The place of a pair in the list fixes both of its ranks. Counted from 0, pair n has rank 2 * (n
// + 1) for the upper form and one more for the lower.
struct Pair {
    char16_t upper;
    char16_t lower;
};

// Parses the list into pairs in written order. That order must be kept, because the rank test
// derives its expected numbers from the position alone.
QVector<Pair> pairs()
{
    QVector<Pair> out;
    // The raw string begins and ends with a line break. Without SkipEmptyParts these would give
    // empty items, and two[1] below would not exist for them.
    const QStringList items = QString::fromLatin1(kPairText).split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList two = item.split('/');
        out.push_back({char16_t(two[0].toUShort(nullptr, 16)), char16_t(two[1].toUShort(nullptr, 16))});
    }
    return out;
}

// Compares as the provider stores strings: optionally with the terminator.
int cmp(const QString &a, const QString &b, bool caseBlind = false, bool terminated = false)
{
    // The comparisons take lengths in bytes, hence size times two. "ab" is passed as 4, or as 6
    // with its terminator, which can be read because utf16() ends its data with a zero unit.
    const int extra = terminated ? 2 : 0;
    // utf16() of a null QString gives a pointer to an empty string, so null has to be passed on by
    // hand. Otherwise the row that sorts null before empty could not tell the two apart.
    const auto *pa = a.isNull() ? nullptr : a.utf16();
    const auto *pb = b.isNull() ? nullptr : b.utf16();
    return caseBlind ? mlangCompareNoCase(nullptr, int(a.size()) * 2 + extra, pa, int(b.size()) * 2 + extra, pb)
                     : mlangCompareCase(nullptr, int(a.size()) * 2 + extra, pa, int(b.size()) * 2 + extra, pb);
}

// The comparisons return differences of ranks or code units, such as 3 - 5, so the tables of
// expected results hold signs and not values.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

class TestEdbMlang : public QObject
{
    Q_OBJECT
private slots:
    void rankOfEveryPair()
    {
        const QVector<Pair> table = pairs();
        QCOMPARE(table.size(), 155);
        // Collects both forms of each pair. A code unit listed twice would leave the set smaller
        // than 2 * 155 = 310, and it also tells the loop below which units must have no rank.
        QSet<char16_t> ranked;
        for (int n = 0; n < table.size(); ++n) {
            QCOMPARE(mlangRank(table[n].upper), 2 * (n + 1));
            QCOMPARE(mlangRank(table[n].lower), 2 * (n + 1) + 1);
            ranked << table[n].upper << table[n].lower;
        }
        QCOMPARE(ranked.size(), 310); // no code unit twice
        // Zero has a rank of its own below those of the pairs. A terminated string therefore sorts
        // before a longer one that begins with the same letters.
        QCOMPARE(mlangRank(0), 0);
        // Runs through the remaining code units. The counter is an int because a char16_t would
        // wrap to 0 before reaching 65536.
        for (int u = 1; u < 65536; ++u)
            if (!ranked.contains(char16_t(u)))
                QCOMPARE(mlangRank(char16_t(u)), -1);
        QCOMPARE(mlangRank(u'A'), 2);
        QCOMPARE(mlangRank(u'a'), 3);
        // z belongs to the 26th pair, so its rank is 2 * 26 + 1 = 53.
        QCOMPARE(mlangRank(u'z'), 53);
        // The last of the 155 pairs ends the scale at 310 and 311.
        QCOMPARE(mlangRank(0x042F), 310);
        QCOMPARE(mlangRank(0x044F), 311);
        QCOMPARE(mlangRank(0xFFFF), -1);
    }

    void rebuildGivesSameTable()
    {
        const int before = mlangRank(0x00DF);
        // The table is in use already when it is built once more. A build that counted on from the
        // earlier one would shift this rank, which is 2 * 73 = 146 for the 73rd pair.
        buildMlangTable();
        QCOMPARE(mlangRank(0x00DF), before);
        QCOMPARE(mlangRank(0x00DF), 146);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<int>("caseSensitive");
        QTest::addColumn<int>("caseBlind");
        // The values are streamed in the order in which the columns were added above. The two must
        // be changed together.
        auto row = [](const char *name, const QString &a, const QString &b, bool t, int cs, int cb) {
            QTest::newRow(name) << a << b << t << cs << cb;
        };
        row("a < B (rank, not code unit)", "a", "B", false, -1, -1);
        row("B > a", "B", "a", false, 1, 1);
        row("A < a by case", "A", "a", false, -1, 0);
        row("Ab < aB: first case difference", "Ab", "aB", false, -1, 0);
        // Without terminators the common length is one letter. Case-blind it is equal and the
        // shorter string comes first; with case, a (3) against A (2) decides before the length is
        // looked at.
        row("a > Ab: case tie-break beats length", "a", "Ab", false, 1, -1);
        row("ab < abc with terminators", "ab", "abc", true, -1, -1);
        row("ab < abc without terminators", "ab", "abc", false, -1, -1);
        // The underscore has no rank, so the pair is compared by code unit: 0x61 against 0x5F
        // here, 0x5A against 0x5F in the next row.
        row("a > _ by code unit", "a", "_", false, 1, 1);
        row("Z < _ by code unit", "Z", "_", false, -1, -1);
        row("Z > a by rank", "Z", "a", false, 1, 1);
        row("sharp s vs S decided by rank", QString(QChar(0x00DF)), "S", false, 1, 1);
        row("FFFF unranked", QString(QChar(0xFFFF)), QString(QChar(0xFFFE)), false, 1, 1);
        row("equal", "Berlin", "Berlin", true, 0, 0);
        row("case only", "BERLIN", "berlin", true, -1, 0);
        // The ranks 54 and 55 put the Euro sign first, although its code unit is far larger than
        // 0090.
        row("Euro pairs with 0090", QString(QChar(0x20AC)), QString(QChar(0x0090)), false, -1, 0);
        row("Cyrillic pair", QString(QChar(0x0416)), QString(QChar(0x0436)), false, -1, 0);
        row("Greek before Cyrillic", QString(QChar(0x03A9)), QString(QChar(0x0410)), false, -1, -1);
        row("null vs null", QString(), QString(), false, 0, 0);
        // A null QString against an empty one: both have length 0, and the null pointer alone
        // makes the difference.
        row("null first", QString(), "", false, -1, -1);
        row("string after null", "a", QString(), false, 1, 1);
        row("empty vs a", "", "a", true, -1, -1);
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, terminated);
        QFETCH(int, caseSensitive);
        QFETCH(int, caseBlind);
        QCOMPARE(sign(cmp(a, b, false, terminated)), caseSensitive);
        QCOMPARE(sign(cmp(a, b, true, terminated)), caseBlind);
        // Swapping the operands swaps the sign.
        QCOMPARE(sign(cmp(b, a, false, terminated)), -caseSensitive);
        QCOMPARE(sign(cmp(b, a, true, terminated)), -caseBlind);
    }

    void exactValues()
    {
        // These pin the returned numbers where compare() checks signs: a rank difference, a case
        // difference, a code unit difference, and a terminator (0) against c (7).
        QCOMPARE(cmp("a", "B"), 3 - 4);
        QCOMPARE(cmp("A", "a"), -1);
        QCOMPARE(cmp("a", "_"), 0x61 - 0x5F);
        QCOMPARE(cmp(QString(QChar(0x00DF)), "S", true), 146 - 38);
        QCOMPARE(cmp("ab", "abc", false, true), 0 - mlangRank(u'c'));
    }

    void notTransitiveAcrossUnranked()
    {
        // Kept as the device files have it.
        QVERIFY(cmp("apple", "Banana") < 0);
        // B against the underscore goes by code unit, 0x42 below 0x5F, and so does the next line,
        // 0x5F below 0x61. With a before B by rank the three strings form a circle.
        QVERIFY(cmp("Banana", "_tmp") < 0);
        QVERIFY(cmp("_tmp", "apple") < 0);
    }

    void indexOrderInVolumeFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = dir.filePath("mlang.edb").toUtf8();
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        // SQLite fixes the encoding when the database gets its first content, so this must come
        // before CREATE TABLE.
        QCOMPARE(sqlite3_exec(db, "PRAGMA encoding = \"UTF-16\"", nullptr, nullptr, nullptr), SQLITE_OK);
        // The collation belongs to the connection. It has to be there before the index is created
        // and for each insert that sorts into it.
        QCOMPARE(mlangRegister(db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE Places('Name' VARCHAR COLLATE MLANG);"
                                  "CREATE INDEX IX_Places0 ON Places('Name')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        const QStringList names = {"berlin", "Berlin", "BERLIN", "bern", "Bonn", "apple", "Apple", "_tmp", "Zurich",
                                   "zebra", "a", "Ab", "aB", "ab", "abc", "", "9lives", QString::fromUtf16(u"\u00DFen"),
                                   QString::fromUtf16(u"\u041C\u043E\u0441\u043A\u0432\u0430"),
                                   QString::fromUtf16(u"\u043C\u043E\u0441\u043A\u0432\u0430"),
                                   QString::fromUtf16(u"\u0391\u03B8\u03AE\u03BD\u03B1"), "Stra\u00dfe", "Strasse"};
        sqlite3_stmt *ins = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "INSERT INTO Places VALUES(?)", -1, &ins, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (const QString &n : names) {
            // Stored as the provider stores strings: with the terminator.
            sqlite3_bind_text16(ins, 1, n.utf16(), int(n.size() + 1) * 2, SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(ins), SQLITE_DONE);
            // A statement that has been stepped must be reset before a new value can be bound to
            // it.
            sqlite3_reset(ins);
        }
        QCOMPARE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        // sqlite3_close refuses with SQLITE_BUSY while a prepared statement is left, so the
        // statement goes first.
        sqlite3_finalize(ins);
        QCOMPARE(sqlite3_close(db), SQLITE_OK);

        // The stock shell knows no MLANG: read the index b-tree in stored
        // order through an imposter table.
        QProcess shell;
        shell.start("sqlite3", {QString::fromUtf8(path), ".imposter IX_Places0 imp", "SELECT hex(\"Name\") FROM imp;"});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.exitCode(), 0);
        QStringList stored;
        for (const QByteArray &line : shell.readAllStandardOutput().split('\n')) {
            // The shell may print the imposter's CREATE statement and a warning between the rows.
            // Hex digits cannot spell either word, so no row is skipped by mistake.
            if (line.isEmpty() || line.startsWith("CREATE") || line.startsWith("WARNING"))
                continue;
            const QByteArray bytes = QByteArray::fromHex(line);
            QVERIFY(bytes.size() >= 2 && bytes.endsWith(QByteArray(2, '\0')));
            // The stored terminator is taken off again: "ab" comes as 6 bytes, and 6 / 2 - 1
            // leaves 2 units.
            stored << QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2 - 1);
        }
        QCOMPARE(stored.size(), names.size());
        // Compares neighbours and nothing further apart, because the order is not transitive once
        // unranked characters such as the underscore take part.
        for (int i = 1; i < stored.size(); ++i)
            QVERIFY2(cmp(stored[i - 1], stored[i], false, true) <= 0,
                     qPrintable(stored[i - 1] + " before " + stored[i]));
        // Not the binary order: lower-case a comes before B, upper before lower.
        QVERIFY(stored.indexOf("a") < stored.indexOf("Bonn"));
        // The first letters are equal here, and E (10) before e (11) decides.
        QVERIFY(stored.indexOf("BERLIN") < stored.indexOf("Berlin"));
        QVERIFY(stored.indexOf("Berlin") < stored.indexOf("berlin"));
    }
};
ZW_TEST(TestEdbMlang)

#include "tst_edbMlang.moc"
