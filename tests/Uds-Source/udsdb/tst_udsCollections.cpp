// Typed collections before any rows can be reached: the codes of a
// collection without context or owner, and of a context without database.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "UdsResult.h"
#include "zepCUDSContext.h"
#include "zepCUDSException.h"
#include "zepCUDSRowset.h"
#include "zepCUdsCollectionRW.h"
#include "zepCUdsDBStream.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsSavedRoute.h"

#include <functional>

class TestUdsCollections : public QObject
{
    Q_OBJECT
private slots:
    void withoutContextOrOwner()
    {
        // The first argument is the context and the second the owner; with both null, Current and
        // Next throw -65557.
        zepCUdsCollectionRW<zepCUdsGeoPoint> points(static_cast<zepCUDSContext *>(nullptr), nullptr);
        QCOMPARE(udsdbtest::thrownCode([&] { points.Current(); }), -65557);
        QCOMPARE(udsdbtest::thrownCode([&] { points.Next(); }), -65557);
        // GetRowset returns its code instead of throwing, and must leave the output pointer null
        // on failure.
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(points.GetRowset(&rowset), -65557);
        QVERIFY(rowset == nullptr);
        // The expected code differs from the TryOpenStream check below, which passes
        // StreamOwnerOid instead of 0.
        QCOMPARE(udsdbtest::thrownCode([&] { points.OpenStream(u"Lat", 0); }), -65537);
        zepCUdsDBStream stream;
        QCOMPARE(points.TryOpenStream(u"Lat", zepBCUdsCollectionRW::StreamOwnerOid, stream), -65557);
        // The callers' walk over an empty typed context.
        zepCUdsContext empty;
        // Getting the collection must not throw even here; the error appears only at the first
        // Next.
        zepCUdsCollectionRW<zepCUdsAddressBook> books = empty.AddressBooks();
        QCOMPARE(udsdbtest::thrownCode([&] { books.Next(); }), -65557);
    }
    void contextWithoutDatabase()
    {
        zepCUDSObjectPtr<zepCUDSContext> context(new zepCUDSContext);
        zepCUdsCollectionRW<zepCUdsGeoPoint> points(context, nullptr);
        // With a context but no database the code becomes -65537, returned by TryNext and thrown
        // by Next.
        QCOMPARE(points.TryNext(), -65537);
        QCOMPARE(udsdbtest::thrownCode([&] { points.Next(); }), -65537);
        // A copy shares the context, not a current row.
        zepCUdsCollectionRW<zepCUdsGeoPoint> copy;
        // Assigned after default construction, so -65537 rather than -65557 shows that the context
        // came across.
        copy = points;
        QCOMPARE(copy.TryNext(), -65537);
        // The three references are the local pointer, points and copy; typed is created only
        // afterwards.
        QCOMPARE(context->GetRefCount(), 3);
        zepCUdsContext typed(context);
        zepCUdsCollectionRW<zepCUdsSavedRoute> routes = typed.SavedRoutes();
        QCOMPARE(routes.TryNext(), -65537);
        points.Rewind();
        // Rewind leaves no current row, so Current gives -65557 although a context is present.
        QCOMPARE(udsdbtest::thrownCode([&] { points.Current(); }), -65557);
    }
};

ZW_TEST(TestUdsCollections)
#include "tst_udsCollections.moc"
