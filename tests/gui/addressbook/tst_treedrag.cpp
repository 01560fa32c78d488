// Drag and drop between the trees of two device pages: the payload's bytes
// against bytes built by a Python struct script, drops through
// mimeData/dropMimeData read back with the sqlite3 shell (only the first
// record, the category found ignoring case or brought along with the next
// free id, the copies with sync 0 and new ids), every truncated prefix of
// a payload refused without a change, a drag refused by its own tree, and
// the drag's picture.
#include "edittest.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>

using namespace edittest;

namespace {
// The payload as Python's struct packs it: big-endian, a string as its
// byte length and UTF-16BE units, an id as a signed 32-bit number.
const char *const kPacker =
    "import struct, sys\n"
    "def s(t):\n"
    "    b = t.encode('utf-16-be')\n"
    "    return struct.pack('>I', len(b)) + b\n"
    "a = sys.argv[1:]\n"
    "out = s(a[0])\n"
    "for i in range(1, len(a), 4):\n"
    "    out += s(a[i]) + struct.pack('>i', int(a[i + 1])) + s(a[i + 2]) + s(a[i + 3])\n"
    "sys.stdout.write(out.hex())\n";

// The first field is packed as a lone string and the rest in groups of four: tag, id, name, memo.
// {"alice_AB"} alone gives 4 + 16 = 20 bytes. A list that ends inside a group makes the script
// fail with an index error, which ends in the marker text below.
QByteArray packed(const QStringList &fields)
{
    QProcess python;
    // With -c Python puts "-c" itself in argv[0], so the fields start at argv[1], where the script
    // begins to read.
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(kPacker)} + fields);
    // waitForFinished is also false when python3 cannot be started. The marker is no valid
    // payload, so a failed run shows up as a mismatch in the byte comparison.
    if (!python.waitForFinished() || python.exitCode() != 0)
        return "<python failed>";
    // The script prints hex because its standard output is a text stream, where raw bytes could be
    // re-encoded.
    return QByteArray::fromHex(python.readAllStandardOutput());
}

// The caller keeps ownership and must hold the result until the drop is over, as dropMimeData gets
// a bare pointer.
std::unique_ptr<QMimeData> payload(const QByteArray &bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(ZWTreeWidget::poiMimeType(), bytes);
    return data;
}

// The order by id puts rows with new, higher ids at the end, which drops() relies on to split old
// rows from added ones. A null in one of the joined columns would make the whole row vanish from
// the text, since || yields null and group_concat skips it.
QString dragRows()
{
    return db("select group_concat(id || ':' || name || ':' || poicategory || ':' || sync || ':' || SN, ' ') from "
              "(select * from addressbooks order by id, SN);");
}

// The category must be a valid index: the model is taken from it, and an invalid index has none.
QStringList childNames(const QModelIndex &category)
{
    QStringList out;
    for (const QModelIndex &child : childrenOf(category.model(), category))
        out << text(child);
    return out;
}

// Two device pages of "alice": the source and the target of the drops.
struct TwoPages
{
    PageFixture source{synctest::kUser, device(QStringLiteral("SN100"), true)};
    PageFixture target{synctest::kUser, device(QStringLiteral("SN200"), true)};
};
} // namespace

// The numbers in the tests rest on the book that init() makes: POI 2 is Mom, 3 Dad and 4 Office,
// and the categories are 1 and 2. The first copy therefore gets id 5 and the first new category id
// 3. A change to that book shifts these expectations.
class TreeDragTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and again for each data row, so no drop sees the
    // rows of an earlier one. If it fails, the test function is not run.
    void init() { QVERIFY(makeBook()); }

    void mimeTypes()
    {
        // The type is spelled out here because payload() takes it from poiMimeType() and would
        // follow a changed string without failing.
        PageFixture f;
        QCOMPARE(f.tree()->mimeTypes(), QStringList{"text/zw-poi"});
    }

    // The payload is the Qt 4.8 stream the Python script packs.
    void payloadBytes_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("a POI") << QStringList{"Mom"}
                               << QStringList{"alice_AB", "POI", "2", "Family", "relatives"};
        // The user string stands once, ahead of all records, and the records keep the order of the
        // items. A POI's record carries its category's name and memo, not its own name, and markup
        // characters go in unescaped.
        QTest::newRow("two POIs") << QStringList{"Mom", "Office"}
                                  << QStringList{"alice_AB", "POI", "2", "Family", "relatives", "POI", "4",
                                                 "Trips <b>x</b>", "tours & <i>more</i>"};
        // The id after CATEGORY is counted among the categories: 1 is Family here, while in the
        // POI record below 1 is Home.
        QTest::newRow("a category") << QStringList{"Family"}
                                    << QStringList{"alice_AB", "CATEGORY", "1", "Family", "relatives"};
        QTest::newRow("a POI without category") << QStringList{"Home"} << QStringList{"alice_AB", "POI", "1", "", ""};
    }
    void payloadBytes()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, fields);
        PageFixture f;
        QList<QModelIndex> list;
        for (const QString &name : items)
            list << f.item(name);
        // mimeData hands over a new object that the caller must delete.
        std::unique_ptr<QMimeData> data(f.tree()->mimeData(list));
        QCOMPARE(data->formats(), QStringList{"text/zw-poi"});
        QCOMPARE(data->data(ZWTreeWidget::poiMimeType()), packed(fields));
    }

    void drops_data()
    {
        QTest::addColumn<QStringList>("fields"); // the payload, as packed
        QTest::addColumn<QString>("added");      // rows added, "id:name:category:sync:SN"
        QTest::addColumn<QString>("categories"); // poicategories afterwards, "id:name:memo"
        QTest::addColumn<QString>("current");    // the target's current item
        QTest::addColumn<QString>("under");      // its category in the target tree, "" top level
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<QByteArray>("sql"); // run on the book before the drop
        const QString two = QStringLiteral("1:Family:relatives 2:Trips <b>x</b>:tours & <i>more</i>");
        // The category exists, so the memo in the payload is dropped and Family keeps "relatives".
        // Office moves from category 2 in the source row to category 1 in the copy, as the
        // payload's category decides.
        QTest::newRow("a POI into its category")
            << QStringList{"alice_AB", "POI", "4", "Family", "ignored"} << "5:Office:1:0:1" << two << "Office"
            << "Family" << QStringList() << QByteArray();
        QTest::newRow("its category in other letter case")
            << QStringList{"alice_AB", "POI", "4", "FAMILY", ""} << "5:Office:1:0:1" << two << "Office" << "Family"
            << QStringList() << QByteArray();
        QTest::newRow("only the first of three POIs")
            << QStringList{"alice_AB", "POI", "2", "Trips <b>x</b>", "", "POI", "3", "Family", "", "POI", "4", "Family",
                           ""}
            << "5:Mom:2:0:1" << two << "Mom" << "Trips <b>x</b>" << QStringList() << QByteArray();
        // Lake matches neither category, so it is stored first as id 3, and the copy of Mom then
        // refers to 3.
        QTest::newRow("a POI brings its category along with the next free id")
            << QStringList{"alice_AB", "POI", "2", "Lake", "by the water"} << "5:Mom:3:0:1"
            << two + " 3:Lake:by the water" << "Mom" << "Lake" << QStringList{"Lake"} << QByteArray();
        QTest::newRow("a POI without category stays without")
            << QStringList{"alice_AB", "POI", "3", "", ""} << "5:Dad:0:0:1" << two << "Dad" << "" << QStringList() << QByteArray();
        // No POI has id 99, so nothing is added and the current item stays Family. The drop still
        // returns true, as drops() expects of each row here.
        QTest::newRow("a POI that is gone") << QStringList{"alice_AB", "POI", "99", "Family", ""} << "" << two << "Family"
                                            << "" << QStringList() << QByteArray();
        // A category drop copies the POIs in it, here Mom and Dad as 5 and 6, and makes the
        // category current instead of a copy.
        QTest::newRow("a category into its namesake")
            << QStringList{"alice_AB", "CATEGORY", "1", "family", ""} << "5:Mom:1:0:1 6:Dad:1:0:1" << two << "Family"
            << "" << QStringList() << QByteArray();
        // The payload's id and name serve different ends. Id 2 picks the POIs to copy, here
        // Office, while the name picks the category to put them in. "Trips" is not the full name
        // of category 2, so a new category 3 is made.
        QTest::newRow("a category brought along")
            << QStringList{"alice_AB", "CATEGORY", "2", "Trips", "away"} << "5:Office:3:0:1" << two + " 3:Trips:away"
            << "Trips" << "" << QStringList{"Trips"} << QByteArray();
        // The trigger makes the insert of Lake fail. The POI must then not be copied either, and
        // no category may be announced.
        QTest::newRow("a category that cannot be stored")
            << QStringList{"alice_AB", "POI", "2", "Lake", ""} << "" << two << "Family" << "" << QStringList()
            << QByteArray("create trigger refuse before insert on poicategories begin select raise(abort, 'no'); "
                          "end;");
        QTest::newRow("another tag") << QStringList{"alice_AB", "ADDRESS", "2", "Family", ""} << "" << two << "Family"
                                     << "" << QStringList() << QByteArray();
    }
    void drops()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, added);
        QFETCH(QString, categories);
        QFETCH(QString, current);
        QFETCH(QString, under);
        QFETCH(QStringList, announced);
        QFETCH(QByteArray, sql);
        TwoPages pages;
        // The sqlite3 shell prints nothing for a statement that succeeds, so empty output means
        // the trigger is in place.
        if (!sql.isEmpty())
            QCOMPARE(db(sql), QString());
        ZWTreeWidget *tree = pages.target.tree();
        const QString before = dragRows();
        // The spy has to exist before the drop, because it records just the signals sent after it
        // is made.
        QSignalSpy refresh(tree, &ZWTreeWidget::refreshCategory);
        const int listRows = pages.target.in<QComboBox>("addPOIForm", "cbPOICategory")->count();
        auto data = payload(packed(fields));
        // The drop position is not used.
        QVERIFY(tree->dropMimeData(pages.target.item(QStringLiteral("Dad")), 7, data.get(), Qt::CopyAction));

        QString now = dragRows();
        // The old rows must come back unchanged as the beginning of the new text; what follows is
        // the copies, with the joining space trimmed off.
        QVERIFY2(now.startsWith(before), qPrintable(now));
        QCOMPARE(now.mid(before.size()).trimmed(), added);
        QCOMPARE(db("select group_concat(id || ':' || name || ':' || memo, ' ') from (select * from poicategories "
                    "order by id);"),
                 categories);
        const QModelIndex item = tree->currentItem();
        QVERIFY(item.isValid());
        QCOMPARE(text(item), current);
        QCOMPARE(item.parent().isValid() ? text(item.parent()) : QString(), under);
        // The colon test leaves out the rows where nothing was copied, since the current item is
        // then an old one with its own sync state and id.
        if (tree->itemType(item) == ZWTreeWidget::ET_POIItem && added.contains(QLatin1Char(':'))) {
            QCOMPARE(checkOf(item), int(Qt::Unchecked));
            QCOMPARE(tree->getPOIItemData(item, ZWTreeWidget::EP_SyncPoiRole).toInt(), 0);
            QCOMPARE(tree->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toInt(), 5);
            if (item.parent().isValid())
                QVERIFY(tree->isExpanded(item.parent()));
        }
        QStringList names;
        for (const QList<QVariant> &signal : std::as_const(refresh))
            names << signal.first().toString();
        QCOMPARE(names, announced);
        // The page's category lists take the new category.
        QCOMPARE(pages.target.in<QComboBox>("addPOIForm", "cbPOICategory")->count(), listRows + int(announced.size()));
        // The source tree is not touched.
        QCOMPARE(pages.source.tree()->topLevelItemCount(), 3);
    }

    // The copies of a category's POIs go under the category, unchecked; the
    // rows of every serial are copied.
    void categoryCopiesEverySerial()
    {
        // This replaces the book from init() and has to come before the pages are built on it.
        QVERIFY(makeBook(bookWithCopies()));
        TwoPages pages;
        ZWTreeWidget *tree = pages.target.tree();
        // The index is persistent because the drop inserts rows, after which a plain QModelIndex
        // may no longer be valid.
        const QPersistentModelIndex family = pages.target.item(QStringLiteral("Family"));
        std::unique_ptr<QMimeData> data(pages.source.tree()->mimeData({pages.source.item(QStringLiteral("Family"))}));
        // A move copies too: the count at the end joins the copies with rows 2 and 3, so the
        // originals must still be there.
        QVERIFY(tree->dropMimeData(QModelIndex(), 0, data.get(), Qt::MoveAction));
        // Ids are given out serial by serial, Mom before Dad within each: 5 and 6 for serial 1, 7
        // and 8 for SN200, 9 and 10 for SN300.
        QCOMPARE(db("select group_concat(id || ':' || name || ':' || SN || ':' || sync, ' ') from (select * from "
                    "addressbooks where id > 4 order by id);"),
                 QStringLiteral("5:Mom:1:0 6:Dad:1:0 7:Mom:SN200:0 8:Dad:SN200:0 9:Mom:SN300:0 10:Dad:SN300:0"));
        QStringList names = childNames(family);
        names.sort();
        // Of the four rows for each name, one is the original the tree already showed and three
        // are the copies, one per serial.
        QCOMPARE(names, QStringList({"Dad", "Dad", "Dad", "Dad", "Mom", "Mom", "Mom", "Mom"}));
        int copies = 0;
        for (const QModelIndex &child : childrenOf(tree->model(), family)) {
            if (tree->getPOIItemData(child, ZWTreeWidget::EP_IndexPoiRole).toInt() > 4) {
                ++copies;
                QCOMPARE(checkOf(child), int(Qt::Unchecked));
            }
        }
        QCOMPARE(copies, 6);
        QCOMPARE(tree->currentItem(), QModelIndex(family));
        // Every copy is stored whole but for id, sync and category.
        QCOMPARE(db("select count(*) from addressbooks a join addressbooks b on b.id in (2, 3) and b.SN = a.SN and "
                    "b.name = a.name where a.id > 4 and a.address1 = b.address1 and a.address2 is b.address2 and "
                    "a.city = b.city and a.state = b.state and a.country = b.country and a.zipCode = b.zipCode and "
                    "a.phone = b.phone and a.type = b.type and a.poitype = b.poitype and a.lon is b.lon and a.lat is "
                    "b.lat and a.uid = b.uid and a.poicategory = 1;"),
                 QStringLiteral("6"));
    }

    // Dropping the same POI twice makes two copies.
    void sameDropTwice()
    {
        TwoPages pages;
        std::unique_ptr<QMimeData> data(pages.source.tree()->mimeData({pages.source.item(QStringLiteral("Office"))}));
        QVERIFY(pages.target.tree()->dropMimeData(QModelIndex(), 0, data.get(), Qt::CopyAction));
        QVERIFY(pages.target.tree()->dropMimeData(QModelIndex(), 0, data.get(), Qt::CopyAction));
        // The second drop must count on from the first: Office is 4, the copies are 5 and 6.
        QCOMPARE(db("select group_concat(id, ' ') from addressbooks where name = 'Office';"), QStringLiteral("4 5 6"));
    }

    // An ignored drop counts as handled and returns true, while data without the POI format is
    // refused with false. Neither may change the book.
    void ignoreActionAndOtherData()
    {
        TwoPages pages;
        // The dump holds the whole book as SQL, so a change in any table shows, not just one in
        // the address rows.
        const QString before = db(".dump");
        auto good = payload(packed({"alice_AB", "POI", "2", "Family", ""}));
        QVERIFY(pages.target.tree()->dropMimeData(QModelIndex(), 0, good.get(), Qt::IgnoreAction));
        QMimeData text;
        text.setText(QStringLiteral("Mom"));
        QVERIFY(!pages.target.tree()->dropMimeData(QModelIndex(), 0, &text, Qt::CopyAction));
        QCOMPARE(db(".dump"), before);
    }

    // Every truncated prefix of a payload is refused and changes nothing.
    void truncatedPayloads_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("a POI whose category is brought along") << QStringList{"alice_AB", "POI", "2", "Lake", "memo"};
        QTest::newRow("a category") << QStringList{"alice_AB", "CATEGORY", "2", "Trips", "away"};
        QTest::newRow("two records") << QStringList{"alice_AB", "POI", "2", "Lake", "memo", "POI", "3", "Family", ""};
    }
    void truncatedPayloads()
    {
        QFETCH(QStringList, fields);
        TwoPages pages;
        ZWTreeWidget *tree = pages.target.tree();
        const QByteArray whole = packed(fields);
        // This is 20 bytes for "alice_AB". The loop also tries that length, so a payload with a
        // user but no record must be refused.
        const int recordStart = int(packed({fields.first()}).size());
        // The offset where the second record begins, in the third data row 20 + 10 + 4 + 12 + 12 =
        // 58. With a single record it is -1, which the loop counter never meets.
        const int secondRecord = fields.size() > 5 ? int(packed(fields.mid(0, 5)).size()) : -1;
        const QString before = db(".dump");
        const int items = tree->topLevelItemCount();
        QSignalSpy refresh(tree, &ZWTreeWidget::refreshCategory);
        for (int n = 0; n < whole.size(); ++n) {
            // A payload of whole records is not truncated.
            if (n == secondRecord)
                continue;
            // Past the second record's start the first record is complete, yet the drop must still
            // fail. The whole payload therefore has to be checked before anything is stored,
            // although only the first record is used.
            auto data = payload(whole.left(n));
            QVERIFY2(!tree->dropMimeData(QModelIndex(), 0, data.get(), Qt::CopyAction), qPrintable(QString::number(n)));
        }
        QVERIFY(recordStart > 0);
        QCOMPARE(db(".dump"), before);
        QCOMPARE(tree->topLevelItemCount(), items);
        QCOMPARE(refresh.size(), 0);
        // The whole payload goes through.
        auto data = payload(whole);
        // This shows that the prefixes were refused for being cut short and not for their content.
        QVERIFY(tree->dropMimeData(QModelIndex(), 0, data.get(), Qt::CopyAction));
        QVERIFY(db(".dump") != before);
    }

    // A drag is refused by the tree it started on and accepted by another.
    void ownTreeRefusesTheDrag()
    {
        TwoPages pages;
        ZWTreeWidget *own = pages.source.tree();
        ZWTreeWidget *other = pages.target.tree();
        // Both flags start at the opposite of what is expected, so events that were not sent
        // cannot pass for a result.
        bool ownAccepted = true;
        bool otherAccepted = false;
        bool ran = false;
        // Qt deletes the drag object itself after the drag, and the drag owns its mime data, so
        // neither is deleted here.
        auto *drag = new QDrag(own);
        drag->setMimeData(own->mimeData({pages.source.item(QStringLiteral("Mom"))}));
        // exec() blocks in its own event loop, so the events have to be sent from a timer that
        // fires inside it. Qt knows the source of a drag only while it runs, and the tree needs
        // that to recognise its own. With own as context, a shot that has not fired is dropped
        // with the tree.
        QTimer::singleShot(0, own, [&] {
            ran = true;
            for (ZWTreeWidget *tree : {own, other}) {
                const QPoint at = tree->viewport()->rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                                      Qt::NoModifier);
                // Drag events of a scroll area arrive at its viewport, which passes them on to the
                // view.
                QCoreApplication::sendEvent(tree->viewport(), &enter);
                (tree == own ? ownAccepted : otherAccepted) = enter.isAccepted();
            }
            // Without this exec() would go on waiting for a mouse release that does not come.
            QDrag::cancel();
        });
        drag->exec(Qt::MoveAction);
        // On some platforms exec() returns without running the event loop; the flags then say
        // nothing about the trees.
        if (!ran)
            QSKIP("the platform runs no drag");
        QVERIFY(!ownAccepted);
        QVERIFY(otherAccepted);
    }

    // The picture: the type's icon at 150/255 opacity; a category's is the
    // last icon.
    void dragPicture()
    {
        PageFixture f;
        // The list comes as a pointer to be deleted here; it is copied before the temporary
        // unique_ptr frees it.
        const QList<QPixmap> icons = *std::unique_ptr<QList<QPixmap>>(synctest::mgr()->GetPOIiconPath(synctest::kConnection));
        for (const char *name : {"Mom", "Family"}) {
            const QModelIndex item = f.item(QString::fromLatin1(name));
            const QImage picture = f.tree()->dragPixmap(item).toImage().convertToFormat(QImage::Format_ARGB32);
            // POI types count from 1 and the icons from 0, so type 1 uses icons.at(0). Categories
            // use the fixed index 30.
            const int index = f.tree()->itemType(item) == ZWTreeWidget::ET_CategoryItem
                                  ? 30
                                  : f.tree()->getPOIItemData(item, ZWTreeWidget::EP_PoiTypePoiRole).toInt() - 1;
            // With fewer icons than the index asks for, the picture must be null, not some other
            // icon.
            if (index >= icons.size()) {
                QVERIFY(picture.isNull());
                continue;
            }
            const QImage icon = icons.at(index).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(picture.size(), icon.size());
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    // An opaque pixel becomes 150, and alpha 128 becomes 128 * 150 / 255 = 75.
                    // Painting may round the other way, hence the tolerance of 1. Only alpha is
                    // compared, not colour.
                    const int expected = qAlpha(icon.pixel(x, y)) * 150 / 255;
                    QVERIFY(qAbs(qAlpha(picture.pixel(x, y)) - expected) <= 1);
                }
            }
        }
        QVERIFY(f.tree()->dragPixmap(QModelIndex()).isNull());
    }
};

ZW_TEST(TreeDragTest)
#include "tst_treedrag.moc"
