// The OID list: order, duplicates, range checks and in-place access.
#include "zwtest.h"

#include "zepCOidList.h"

#include <algorithm>

// One list runs through the whole test, so each step depends on what the step before left in it. A
// bad index makes the accessors return false, while GetPtrAt and GetVector hand out pointers into
// the list's own storage, so a write through them changes the list.
class TestOidList : public QObject
{
    Q_OBJECT
private slots:
    void addAccessAndBounds()
    {
        zepCUDSObjectPtr<zepCOidList> list = zepCOidList::Create();
        list->Add(30);
        list->Add(10);
        list->Add(30);
        QCOMPARE(list->GetCount(), 3);

        int oid = -1;
        QVERIFY(list->GetAt(2, oid));
        QCOMPARE(oid, 30);
        // The marker 77 shows that a failed GetAt leaves its output alone; -1 and 3 lie just
        // outside the valid range 0 to 2.
        oid = 77;
        QVERIFY(!list->GetAt(-1, oid));
        QVERIFY(!list->GetAt(3, oid));
        QCOMPARE(oid, 77);
        int *p = nullptr;
        QVERIFY(!list->GetPtrAt(3, &p));
        QVERIFY(!list->SetAt(-1, 5));
        QVERIFY(!list->SetAt(3, 5));

        QVERIFY(list->GetPtrAt(1, &p));
        *p = 20;
        QVERIFY(list->SetAt(0, 40));

        // Sorting the vector in place is what the IN query does.
        std::vector<int> *v = nullptr;
        list->GetVector(&v);
        // The list holds 40, 20, 30 here, so the sort has real work to do.
        std::sort(v->begin(), v->end());
        QCOMPARE(*v, (std::vector<int>{20, 30, 40}));

        zepCUDSObjectPtr<zepCUDSEnum<int, std::vector<int>>> e;
        list->CreateEnum(&e);
        std::vector<int> walked;
        while (e->Next(oid))
            walked.push_back(oid);
        QCOMPARE(walked, (std::vector<int>{20, 30, 40}));

        list->Clear();
        QCOMPARE(list->GetCount(), 0);
        QVERIFY(!list->GetAt(0, oid));
    }
};
ZW_TEST(TestOidList)

#include "tst_geoOidList.moc"
