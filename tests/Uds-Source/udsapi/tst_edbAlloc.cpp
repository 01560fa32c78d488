// Counting allocator, text utilities and the doubly linked list of the
// storage engine.
#include "zwtest.h"

#include "edbAlloc.h"
#include "edbList.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace {

// A list of ints, each item a heap copy.
bool copyInt(const void *value, void **item)
{
    const int v = *static_cast<const int *>(value);
    // A negative value stands for a copy that fails. *item is set only on success, so the list
    // must not read it after false.
    if (v < 0)
        return false; // refused
    // Taken from edbMalloc so that each item counts in edbLiveBlockCount, which lets the list test
    // notice a leaked item.
    auto *p = static_cast<int *>(edbMalloc(sizeof(int)));
    if (!p)
        return false;
    *p = v;
    *item = p;
    return true;
}

// 0 means a match, as with memcmp. Mode 0 asks for equality, and any other mode for an item not
// below the key: item 3 with key 1 matches in mode 1 but not in mode 0.
int compareInt(const void *item, const void *key, int mode)
{
    const int a = *static_cast<const int *>(item);
    const int b = *static_cast<const int *>(key);
    return mode == 0 ? (a == b ? 0 : 1) : (a >= b ? 0 : 1);
}

void destroyInt(void *item)
{
    // Has to pair with the edbMalloc in copyInt, or the live block count would not come back down.
    edbFree(item);
}

edbList intList()
{
    edbList l;
    l.copy = copyInt;
    l.compare = compareInt;
    l.destroy = destroyInt;
    return l;
}

std::vector<int> contents(const edbList &l)
{
    std::vector<int> out;
    for (edbListNode *n = l.first; n; n = n->next)
        out.push_back(*static_cast<int *>(n->item));
    // The backward walk inserts at the front, so an intact list gives the same order as the
    // forward walk. A wrong prev link or a stale last shows up as a difference.
    std::vector<int> back;
    for (edbListNode *n = l.last; n; n = n->prev)
        back.insert(back.begin(), *static_cast<int *>(n->item));
    Q_ASSERT(out == back); // both directions agree
    return out;
}

} // namespace

class TestEdbAlloc : public QObject
{
    Q_OBJECT
private slots:
    void countsBlocks()
    {
        // Other blocks may already be alive, so the checks compare with this starting count, not
        // with zero.
        const long before = edbLiveBlockCount();
        void *a = edbRealloc(nullptr, 16);
        QVERIFY(a);
        QCOMPARE(edbLiveBlockCount(), before + 1);
        // Growing from 16 to 4096 bytes may move the block, but it is still one block.
        a = edbRealloc(a, 4096);
        QVERIFY(a);
        QCOMPARE(edbLiveBlockCount(), before + 1);
        auto *z = static_cast<unsigned char *>(edbCalloc(64));
        QVERIFY(z);
        for (int i = 0; i < 64; ++i)
            QCOMPARE(z[i], 0);
        QCOMPARE(edbLiveBlockCount(), before + 2);
        edbFree(z);
        edbFree(a);
        // Freeing null must not lower the count, which the next line would show.
        edbFree(nullptr);
        QCOMPARE(edbLiveBlockCount(), before);
    }

    void failedReallocKeepsBlock()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reports an impossible allocation instead of failing it");
#endif
        const long before = edbLiveBlockCount();
        auto *p = static_cast<char *>(edbMalloc(8));
        // Eight bytes are the seven letters and the terminator, so the block can be read back as a
        // C string below.
        std::memcpy(p, "abcdefg", 8);
        // A size no allocator can give: the old block stays valid and counted.
        volatile size_t huge = ~size_t(0) - 4096;
        // The result goes into q, not p: a failed call returns null, and overwriting p would lose
        // the only pointer to the block that is still valid.
        void *q = edbRealloc(p, huge);
        QVERIFY(!q);
        QCOMPARE(edbLiveBlockCount(), before + 1);
        QCOMPARE(QByteArray(p), QByteArray("abcdefg"));
        edbFree(p);
        QCOMPARE(edbLiveBlockCount(), before);
    }

    void sqliteBlocks()
    {
        const long own = edbSqliteOwnBlockCount();
        const long all = edbLiveBlockCount();
        void *a = sqliteMalloc(10);
        void *b = sqliteRealloc(nullptr, 20);
        // The first sqliteRealloc, from null, adds a block and this one only resizes it. With a
        // that makes two, in the SQLite count as well as in the overall one.
        b = sqliteRealloc(b, 200);
        QCOMPARE(edbSqliteOwnBlockCount(), own + 2);
        QCOMPARE(edbLiveBlockCount(), all + 2);
        sqliteFree(a);
        sqliteFree(b);
        sqliteFree(nullptr);
        QCOMPARE(edbSqliteOwnBlockCount(), own);
        QCOMPARE(edbLiveBlockCount(), all);

        // SQLite's own blocks come from its status counters.
        const long sqliteBefore = edbSqliteBlockCount();
        QVERIFY(sqliteBefore >= 0);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        // An open connection holds memory of SQLite's own, so the count must rise here and fall
        // back after sqlite3_close.
        QVERIFY(edbSqliteBlockCount() > sqliteBefore);
        sqlite3_close(db);
        QCOMPARE(edbSqliteBlockCount(), sqliteBefore);
    }

    void duplicates()
    {
        QVERIFY(!edbWcsDup(nullptr));
        QVERIFY(!edbStrDup(nullptr));
        char16_t *w = edbWcsDup(u"Stra\u00DFe");
        QVERIFY(w);
        QCOMPARE(QString::fromUtf16(w), QString::fromUtf16(u"Stra\u00DFe"));
        edbFree(w);
        char *s = edbStrDup("");
        // An empty string gives a real block holding just the terminator, unlike null, which gives
        // null.
        QVERIFY(s && *s == 0);
        edbFree(s);
        char16_t buf[8];
        // The returned length leaves out the terminator: 3 for "abc". buf starts uninitialised, so
        // the zero in buf[3] has to come from the copy.
        QCOMPARE(edbWcsCpy(buf, u"abc"), size_t(3));
        QCOMPARE(buf[3], char16_t(0));
        QCOMPARE(edbWcsLen(buf), size_t(3));
    }

    void toUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bufSize");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << 4 << 1 << QByteArray("", 1);
        // The result counts the terminator: "ab" needs 3 bytes and returns 3, while the next row
        // offers 2 and gets -1. The explicit size 3 keeps the literal's zero byte in the expected
        // value.
        QTest::newRow("ascii") << "ab" << 3 << 3 << QByteArray("ab", 3);
        QTest::newRow("too small for terminator") << "ab" << 2 << -1 << QByteArray();
        QTest::newRow("two-byte") << QString::fromUtf16(u"\u00E9") << 3 << 3 << QByteArray("\xC3\xA9", 3);
        QTest::newRow("three-byte") << QString::fromUtf16(u"\u20AC") << 4 << 4 << QByteArray("\xE2\x82\xAC", 4);
        QTest::newRow("three-byte too small") << QString::fromUtf16(u"\u20AC") << 3 << -1 << QByteArray();
        // Two UTF-16 units form one character of four bytes, so 5 with the terminator; encoding
        // each half by itself would give six bytes.
        QTest::newRow("surrogate pair") << QString::fromUtf16(u"\U0001F600") << 5 << 5
                                        << QByteArray("\xF0\x9F\x98\x80", 5);
        // Half a pair has no UTF-8 form and becomes U+FFFD, three bytes and the terminator.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 4 << 4 << QByteArray("\xEF\xBF\xBD", 4);
    }
    void toUtf8()
    {
        QFETCH(QString, text);
        QFETCH(int, bufSize);
        QFETCH(int, result);
        QFETCH(QByteArray, bytes);
        char buf[16];
        // The filler is not zero, so a terminator that was never written fails the comparison.
        std::memset(buf, 'x', sizeof(buf));
        const char16_t empty = 0;
        const char16_t *src = text.isEmpty() ? &empty : reinterpret_cast<const char16_t *>(text.utf16());
        QCOMPARE(edbToUtf8(src, buf, bufSize), result);
        if (result > 0)
            QCOMPARE(QByteArray(buf, result), bytes);
        QCOMPARE(edbToUtf8(nullptr, buf, bufSize), -1);
    }

    void alignCursor()
    {
        // With the area aligned to 8, start alone decides the remainder: start 1 skips 3 bytes,
        // start 4 none. The furthest cursor ends at offset 8, inside the 16 bytes.
        alignas(8) uint8_t area[16];
        for (int start = 0; start < 8; ++start) {
            uint8_t *cursor = area + start;
            const size_t skipped = edbAlignCursor(&cursor, 4);
            QCOMPARE(skipped, size_t((4 - start % 4) % 4));
            QCOMPARE(reinterpret_cast<uintptr_t>(cursor) % 4, uintptr_t(0));
        }
    }

    void listAppendFindRemove()
    {
        const long before = edbLiveBlockCount();
        edbList l = intList();
        for (int v : {1, 2, 3, 4})
            QVERIFY(edbListAdd(&l, &v));
        // copyInt refuses -1, so the add must fail and leave the list as it was.
        int refused = -1;
        QVERIFY(!edbListAdd(&l, &refused));
        QCOMPARE(contents(l), (std::vector<int>{1, 2, 3, 4}));

        int key = 3;
        edbListNode *three = edbListFind(&l, nullptr, &key, 0);
        QVERIFY(three);
        QCOMPARE(*static_cast<int *>(three->item), 3);
        // A start node skips everything before it.
        int atLeast = 1;
        // Item 3 satisfies "at least 1", so the start node itself is part of the search. From the
        // head, item 1 would have matched first.
        QCOMPARE(edbListFind(&l, three, &atLeast, 1), three);
        key = 1;
        QVERIFY(!edbListFind(&l, three, &key, 0));
        QVERIFY(!edbListFind(&l, nullptr, nullptr, 0));
        QVERIFY(!edbListFind(nullptr, nullptr, &key, 0));

        // Taking off both ends makes first and last move inwards. The node in three is not touched
        // and can still be removed by pointer below.
        edbListRemove(&l, l.first);
        edbListRemove(&l, l.last);
        QCOMPARE(contents(l), (std::vector<int>{2, 3}));
        edbListRemove(&l, three);
        QCOMPARE(contents(l), (std::vector<int>{2}));

        edbListClear(&l);
        QVERIFY(!l.first && !l.last);
        // Clearing drops the nodes but keeps the callbacks, so the same list takes a new item,
        // which is then both first and last.
        int v = 7;
        QVERIFY(edbListAdd(&l, &v));
        QVERIFY(l.first && l.first == l.last);
        QVERIFY(!l.first->next && !l.first->prev);
        edbListClear(&l);
        // Back at the start only if the nodes, the items and whatever the refused add took were
        // all freed.
        QCOMPARE(edbLiveBlockCount(), before);
    }
};
ZW_TEST(TestEdbAlloc)

#include "tst_edbAlloc.moc"
