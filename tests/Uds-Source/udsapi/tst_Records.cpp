// Records on the in-memory storage: values and their conversion, the
// changed-field mask, writes with the record limit, sink answers and
// duplicate resolution, Save and Delete inside transactions, and the
// serialized form.
#include "zwtest.h"

#include "GraphTestStore.h"
#include "RecordTestStore.h"
#include "zepCRecordTemplateCache.h"
#include "zepCStreamOnBuffer.h"
#include "zepCUDSFieldCalc.h"
#include "zepCUDSRecordForestMgr.h"
#include "zepCUDSTransaction.h"

#include <cmath>
#include <vector>

using namespace recordtest;

namespace {

// Notes each call, so that a test can tell whether a write got as far as the calculation. It also
// leaves a mark in the record that can be looked for in the stored row.
class CountingCalc : public zepCUDSFieldCalc
{
public:
    int CalcField(zepCUDSRecord *record, std::uint16_t ordinal) override
    {
        ordinals.push_back(ordinal);
        // Set on the record in the middle of its write. The test compares the stored Score with
        // 99.5, which holds only if this runs before the row is handed to the storage.
        record->SetValue(Score, Value(99.5));
        return -1; // ignored by the write
    }
    std::vector<int> ordinals;
};

// A growable stream for round trips.
class VectorStream : public zepCSeqStream
{
public:
    // Appends at the end whatever the read position is. Reading has its own position, so a stream
    // that was just written can be read from the start without rewinding.
    int Write(const void *data, std::uint32_t length, std::uint32_t *done) override
    {
        const unsigned char *p = static_cast<const unsigned char *>(data);
        bytes.insert(bytes.end(), p, p + length);
        if (done)
            *done = length;
        return 0;
    }
    // A short read is no error: the result is 0 and done holds the smaller count. With 10 bytes
    // and the position at 8, a request for 4 gives 2, and the next one gives 0. Readers have to
    // compare done with what they asked for.
    int Read(void *data, std::uint32_t length, std::uint32_t *done) override
    {
        // The position must not be beyond the end, or the unsigned subtraction would wrap. Reading
        // keeps to this; a test that sets the position by hand has to check the size first, as
        // serializedForm does.
        const std::uint32_t n = std::uint32_t(std::min<std::size_t>(length, bytes.size() - at));
        // At the end nothing is copied. An empty vector may return a null pointer from data(),
        // which must not go into memcpy.
        if (n)
            std::memcpy(data, bytes.data() + at, n);
        at += n;
        if (done)
            *done = n;
        return 0;
    }
    std::vector<unsigned char> bytes;
    std::size_t at = 0;
};

} // namespace

class TestRecordValues : public QObject
{
    Q_OBJECT
private slots:
    void invalidOrdinalsAndUnbound()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(ContactId);
        QCOMPARE(record->GetValueCount(), 5);
        QCOMPARE(record->GetTypeId(), int(ContactId));
        QVERIFY(record->GetRecyclable());
        // Ordinals count from 1, so with five fields 0 and 6 are the first invalid ones on either
        // side.
        QVERIFY(!record->GetValue(0));
        QVERIFY(!record->GetValue(6));
        // This clears the mask as well as the flag; the bit that the default of Age had set would
        // otherwise still be there below.
        record->SetModified(false);
        QVERIFY(!record->SetValue(6, Value(1)));
        QVERIFY(record->IsModified()); // marked even though it failed
        // Flag and mask part ways here: the flag is up after the failed call, but no slot took a
        // value, so no field has its bit.
        QCOMPARE(record->GetModifiedMask(), 0u);

        // A record that was not bound to a table has no slots and no context. Reading gives null
        // or 0, and writing fails with a code instead of touching anything.
        zepCUDSObjectPtr<zepCUDSRecord> unbound(new zepCUDSRecord);
        QVERIFY(!unbound->GetValue(1));
        QVERIFY(!unbound->GetValueByName(u"Name"));
        // 0 is free to mean "no such field" because ordinals begin at 1.
        QCOMPARE(unbound->GetFieldOrdinal(u"Name"), std::uint16_t(0));
        QVERIFY(!unbound->SetValue(1, Value(1)));
        QVERIFY(!unbound->GetContext(nullptr));
        QCOMPARE(unbound->Save(), UDS_E_INTERNAL);
        QCOMPARE(unbound->WriteSelf(), UDS_E_INTERNAL);
        // Delete on an unbound record has a different code from Save and WriteSelf, so a caller
        // cannot test for just one.
        QCOMPARE(unbound->Delete(), UDS_E_CATASTROPHIC);
        QVERIFY(!unbound->Bind(nullptr));
    }

    void defaultsAndTemplate()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(ContactId);
        // Slots carry their field's type and ordinal; the default counts as a change.
        QCOMPARE(record->GetValue(Age)->GetValue<int>(), 18);
        QCOMPARE(record->GetValue(Email)->GetEdbType(), std::uint16_t(CEVT_LPWSTR));
        QCOMPARE(record->GetValue(Email)->GetPropId(), std::uint16_t(Email));
        QVERIFY(record->GetValue(Email)->IsNull());
        QVERIFY(record->IsModified());
        // The mask has one bit, that of Age, the field whose default of 18 was filled in. Email
        // stays null and is not marked.
        QCOMPARE(record->GetModifiedMask(), zepCRecordValues::Bit(Age));

        zepCRecordTemplateCache cache;
        QVERIFY(cache.Add(record));
        record->SetValue(Age, Value(40)); // the cache holds a copy
        QVERIFY(cache.Add(record));       // an existing entry is kept
        zepCRecordTemplateCache::Value *values = nullptr;
        int count = 0;
        QVERIFY(cache.Find(ContactId, &values, &count));
        QCOMPARE(count, 5);
        // The array starts at 0 while ordinals start at 1, hence the subtraction. 18 and not 40
        // shows that neither the SetValue nor the second Add reached the cached values.
        QCOMPARE(values[Age - 1].GetValue<int>(), 18);
        // The Bind below still uses values and count from the first Find, so a Find that fails
        // must leave both as they were.
        QVERIFY(!cache.Find(LimitedId, &values, &count));

        zepCUDSObjectPtr<zepCUDSRecord> fromTemplate(new zepCUDSRecord);
        // With false the record does not take over the array, which belongs to the cache. The
        // attached buffer test below passes true for memory that it gives away.
        QVERIFY(fromTemplate->Bind(store.Table(ContactId), values, count, false, zepCRecordValues::HeapProvider));
        // Compare with New above, where the default counted as a change: values that come from a
        // template do not.
        QVERIFY(!fromTemplate->IsModified());
        QCOMPARE(fromTemplate->GetModifiedMask(), 0u);
        QCOMPARE(fromTemplate->GetValue(Age)->GetValue<int>(), 18);
        // Unmodified all the same, a new record is inserted with its values.
        QCOMPARE(fromTemplate->WriteSelf(), 0);
        QVERIFY(fromTemplate->GetOid() != 0);
        QCOMPARE(store.Stored(ContactId, fromTemplate->GetOid(), Age).GetValue<int>(), 18);
    }

    void setValueConverts_data()
    {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<int>("kind"); // 0 int, 1 text, 2 double, 3 null
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        QTest::newRow("text to int") << int(Age) << 1 << "42" << true << "42";
        // The refused text leaves the old value in place, which is the default 18. The expected
        // text is what the slot holds after the call, not what was sent.
        QTest::newRow("bad text to int") << int(Age) << 1 << "forty" << false << "18";
        QTest::newRow("int to text") << int(Name) << 0 << "7" << true << "7";
        // The fraction is cut off, not rounded: 3.75 becomes 3.
        QTest::newRow("double to int") << int(Age) << 2 << "3.75" << true << "3";
        QTest::newRow("null keeps type") << int(Age) << 3 << "" << true << "";
        // The six decimals come from turning the double back into text for the comparison; the
        // slot holds 2.5.
        QTest::newRow("text to double") << int(Score) << 1 << "2.5" << true << "2.500000";
    }
    void setValueConverts()
    {
        QFETCH(int, ordinal);
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(ContactId);
        // Taken before the call, because SetValue has to convert the value to the type of the slot
        // and not the slot to the type of the value.
        const std::uint16_t edbType = record->GetValue(ordinal)->GetEdbType();
        // Stays null for kind 3, since none of the branches below assigns it.
        Value value;
        if (kind == 0)
            value = input.toInt();
        else if (kind == 1)
            value = reinterpret_cast<const char16_t *>(input.utf16());
        else if (kind == 2)
            value = input.toDouble();
        // Removes the bit that the default of Age had set. Without this, the row with "forty"
        // would find the bit although the conversion failed.
        record->SetModified(false);
        QCOMPARE(record->SetValue(ordinal, value), ok);
        QVERIFY(record->IsModified());
        // The flag goes up in every case, but the bit only when a value was stored, so the mask is
        // what tells whether the field really changed.
        QCOMPARE(bool(record->GetModifiedMask() & zepCRecordValues::Bit(ordinal)), ok);
        const Value *slot = record->GetValue(ordinal);
        QCOMPARE(slot->GetEdbType(), edbType);
        QCOMPARE(slot->GetPropId(), std::uint16_t(ordinal));
        if (stored.isEmpty()) {
            QVERIFY(slot->IsNull());
        } else {
            // The conversion to text works on a copy, as it would otherwise change the type of the
            // record's own slot.
            Value asText(*slot);
            QVERIFY(asText.ChangeType(UDS_VT_TEXT));
            QCOMPARE(text(asText), stored);
        }
    }

    // The integer of a field slot from what the slot holds; a failure leaves
    // the out value alone.
    void intValueOfSlot_data()
    {
        QTest::addColumn<int>("ordinal"); // 0: no slot at all
        QTest::addColumn<QString>("input"); // empty: the slot is set null
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("number");
        QTest::newRow("int") << int(Age) << "42" << true << 42;
        QTest::newRow("numeric text") << int(Name) << "17" << true << 17;
        // -5 is what the test puts into the out value beforehand, so a row that expects -5 says
        // that a failure wrote nothing.
        QTest::newRow("other text") << int(Name) << "Ann" << false << -5;
        QTest::newRow("double") << int(Score) << "3.75" << true << 3;
        QTest::newRow("null") << int(Age) << "" << false << -5;
        QTest::newRow("missing") << 0 << "" << false << -5;
    }
    void intValueOfSlot()
    {
        QFETCH(int, ordinal);
        QFETCH(QString, input);
        QFETCH(bool, ok);
        QFETCH(int, number);
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(ContactId);
        const Value *slot = nullptr;
        if (ordinal != 0) {
            Value value;
            if (!input.isEmpty())
                value = reinterpret_cast<const char16_t *>(input.utf16());
            // The field converts the text on the way in. For Score, "3.75" is a double by the time
            // UdsIntValue sees it, and it comes out as 3; for Name it stays text and is parsed
            // only there.
            QVERIFY(record->SetValue(ordinal, value));
            slot = record->GetValue(ordinal);
            QVERIFY(slot);
        }
        int out = -5;
        QCOMPARE(UdsIntValue(slot, &out), ok);
        QCOMPARE(out, number);
    }

    void attachedBufferKeepsUnassignedSlots()
    {
        // A handed-over heap buffer: slots point into the buffer until
        // assigned; freeing releases only the assigned ones, then the buffer.
        TestStore store;
        static char16_t shared[] = u"in buffer";
        // The record frees this memory itself once Bind has taken it over, so it comes from
        // varAllocArray and is bound with HeapProvider. The test must not free it.
        Value *buffer = static_cast<Value *>(varAllocArray(2, sizeof(Value)));
        // No constructor runs on this memory; zeroing it makes both slots empty values before
        // their setters are called.
        std::memset(static_cast<void *>(buffer), 0, 2 * sizeof(Value));
        buffer[0].SetPropId(1);
        buffer[0].zepCEdbVarData::SetString(shared);
        buffer[1].SetPropId(2);
        buffer[1].zepCEdbVarData::SetValue<int>(5);
        zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
        QVERIFY(record->Bind(store.Table(ContactId), buffer, 2, true, zepCRecordValues::HeapProvider));
        // False although the buffer was handed over. Ownership of the contents is kept per slot,
        // in the mask checked below, and a slot gets its bit only when it is assigned.
        QVERIFY(!record->GetValues().OwnsArray());
        QCOMPARE(text(*record->GetValue(1)), QString("in buffer"));
        QVERIFY(record->SetValue(1, Value(u"own copy")));
        // Only slot 1 was assigned and has something of its own to free. Slot 2 still holds the 5
        // that came with the buffer.
        QCOMPARE(record->GetValues().GetOwnedMask(), zepCRecordValues::Bit(1));
        record->FreeValues(); // ASan reports a wrong free or a leak here
        QCOMPARE(record->GetValueCount(), 0);
        QCOMPARE(QString::fromUtf16(shared), QString("in buffer"));
    }

    void rootLinkAndCopy()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> a = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(a->GetRootOid(), 0u);
        QVERIFY(a->SetRootOid(77));
        QCOMPARE(a->GetRootOid(), 77u);
        zepCUDSObjectPtr<zepCUDSRecord> b = store.New(ContactId);
        // Clears the flag that the default of a new record had raised, so that the copies below
        // can be judged by it.
        b->SetModified(false);
        // The second argument decides whether the copy counts as a change: with false b stays
        // unmodified, with true it is marked.
        QCOMPARE(b->CopyValuesFrom(a, false), 0);
        QCOMPARE(text(*b->GetValue(Name)), QString("Ann"));
        QCOMPARE(b->GetRootOid(), 0u); // never another row's Root link
        QVERIFY(!b->IsModified());
        QCOMPARE(b->CopyValuesFrom(a, true), 0);
        QVERIFY(b->IsModified());
        QCOMPARE(b->CopyValuesFrom(nullptr, true), UDS_E_INVALIDARG);
    }

    void wrappersPinAndCountTheForest()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecordForestMgr> forests;
        store.context->GetForestManager(&forests);
        QVERIFY(forests);
        const std::int32_t id = forests->NewForest(0, 1);
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        // The id is set by hand, since no SetReference puts this record into a forest here.
        // Without it the wrappers would have no forest to be counted in.
        record->SetForestId(std::uint32_t(id));
        record->EnsureRelationMaps();
        // Gives the last release something to take apart: HasRelations is true because of this
        // entry and has to turn false at the end.
        record->GetRelatedMap()->Add(7, zepCRecordRef(store.New(ContactId)));
        // Read after the setup, so that a difference from here on comes from the wrapper's hold on
        // the context.
        const int contextRefs = store.context->GetRefCount();
        QCOMPARE(record->AddWrapperRef(), 1);
        QCOMPARE(record->AddWrapperRef(), 2);
        QCOMPARE(store.context->GetRefCount(), contextRefs + 1); // pinned once
        zepCUDSRecordForestMgr::Forest forest{};
        QVERIFY(forests->GetForest(id, &forest));
        // Two wrappers are counted in the forest, but the context gained only one reference: the
        // first wrapper pins it and later ones just count.
        QCOMPARE(forest.Wrappers, 2);
        QCOMPARE(record->ReleaseWrapperRef(), 1);
        // One wrapper is left, so the links have to survive; a caller may still navigate through
        // it.
        QVERIFY(record->HasRelations());
        // The last wrapper of the forest unbinds it and unpins the context.
        QCOMPARE(record->ReleaseWrapperRef(), 0);
        QVERIFY(!record->HasRelations());
        QCOMPARE(store.context->GetRefCount(), contextRefs);
        // The forest itself is still known to the manager; only its wrapper count went back to 0.
        QVERIFY(forests->GetForest(id, &forest));
        QCOMPARE(forest.Wrappers, 0);
    }

    // A caller that takes the unpinned context over gets the pin's own
    // reference: the context stays held until the caller lets it go.
    void lastWrapperHandsTheContextOver()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        const int contextRefs = store.context->GetRefCount();
        QCOMPARE(record->AddWrapperRef(), 1);
        QCOMPARE(record->AddWrapperRef(), 2);
        zepCUDSObjectPtr<zepCUDSContext> unpinned;
        QCOMPARE(record->ReleaseWrapperRef(&unpinned), 1);
        QVERIFY(!unpinned); // still pinned by the other wrapper
        // This release brings the count to 0 and so ends the pin. Only this call fills the
        // pointer, and callers have to expect it to stay empty on the others.
        QCOMPARE(record->ReleaseWrapperRef(&unpinned), 0);
        QVERIFY(unpinned == store.context);
        // The same figure as while the record was pinned: the reference moved into the pointer and
        // was not given up.
        QCOMPARE(store.context->GetRefCount(), contextRefs + 1);
        unpinned.Release();
        QCOMPARE(store.context->GetRefCount(), contextRefs);
        // Pinned again by the next wrapper.
        QCOMPARE(record->AddWrapperRef(), 1);
        QCOMPARE(store.context->GetRefCount(), contextRefs + 1);
        QCOMPARE(record->ReleaseWrapperRef(), 0);
        QCOMPARE(store.context->GetRefCount(), contextRefs);
    }
};
ZW_TEST(TestRecordValues)

class TestRecordWrite : public QObject
{
    Q_OBJECT
private slots:
    void writeOnlyWhatChanged()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(record->WriteSelf(), 0);
        const std::uint32_t oid = record->GetOid();
        QVERIFY(oid != 0);
        QVERIFY(!record->IsModified());
        QCOMPARE(record->GetModifiedMask(), 0u);
        // The baseline lies after the insert, so the write below has to add nothing to it.
        const int writes = store.volume->Writes;
        QCOMPARE(record->WriteSelf(), 0); // stored and unmodified: storage not asked
        QCOMPARE(store.volume->Writes, writes);

        // An update writes the fields of the mask only.
        store.volume->Rows(ContactId)[oid][Name - 1] = Value(u"changed behind");
        // The record still holds "Ann" in Name. An update that wrote every field would put that
        // back over the text changed in the storage; the mask holds only Age, so it stays.
        record->SetValue(Age, Value(31));
        QCOMPARE(record->WriteSelf(), 0);
        QCOMPARE(store.Stored(ContactId, oid, Age).GetValue<int>(), 31);
        QCOMPARE(text(store.Stored(ContactId, oid, Name)), QString("changed behind"));

        record->SetDeleted(true);
        // An unmodified stored record gets 0 from WriteSelf, as seen above. The flag makes sure
        // that there is something to write and so something to refuse.
        record->SetModified(true);
        QCOMPARE(record->WriteSelf(), UDS_E_WRITE_DELETED);
        record->SetDeleted(false);
        store.volume->FailWriteCode = -65594;
        // The storage's own code comes back unchanged. The record was still modified from before,
        // so the write really reaches the storage.
        QCOMPARE(record->WriteSelf(), -65594);
        QVERIFY(record->IsModified()); // a failed write keeps the changes
    }

    void recordLimit()
    {
        // The argument is the record limit: three rows fit, and the fourth insert is turned down.
        TestStore store(3);
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> rows;
        for (int i = 0; i < 3; ++i) {
            rows.push_back(store.New(LimitedId));
            QCOMPARE(rows.back()->WriteSelf(), 0);
        }
        zepCUDSObjectPtr<zepCUDSRecord> fourth = store.New(LimitedId);
        QCOMPARE(fourth->WriteSelf(), UDS_E_RECORD_LIMIT);
        // The refused record got no OID and is still new, so the same object can be written later,
        // as happens at the end.
        QCOMPARE(fourth->GetOid(), 0u);
        QCOMPARE(store.volume->RowCount(LimitedId), 3);
        // An update adds no row, so it passes even with the table full.
        rows[1]->SetValue(1, Value(u"update"));
        QCOMPARE(rows[1]->WriteSelf(), 0);
        // Room again after a delete.
        QCOMPARE(rows[0]->Delete(), 0);
        QCOMPARE(fourth->WriteSelf(), 0);
    }

    void writeEventAnswers_data()
    {
        // The answer is what the sink returns before the write, the result what WriteSelf makes of
        // it. 100050 turns into UDS_E_CANCELLED and 100103 goes on like 0; the other nonzero
        // answers stop the write and come back as they are.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("handled");
        QTest::newRow("go on") << 0 << 0 << true << false;
        QTest::newRow("cancel") << 100050 << UDS_E_CANCELLED << false << false;
        QTest::newRow("handled") << 100051 << 100051 << false << true;
        // No duplicate has been found at this point, so this answer and the next just stop the
        // write. They take effect as answers to the duplicate event, in duplicateAnswers.
        QTest::newRow("use existing") << 100052 << 100052 << false << false;
        QTest::newRow("overwrite") << 100053 << 100053 << false << false;
        QTest::newRow("103 goes on") << 100103 << 0 << true << false;
        QTest::newRow("other positive") << 7 << 7 << false << false;
        QTest::newRow("error") << -65600 << -65600 << false << false;
    }
    void writeEventAnswers()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, written);
        QFETCH(bool, handled);
        TestStore store;
        zepCUDSObjectPtr<ScriptSink> sink(new ScriptSink({answer}));
        store.context->Advise(sink);
        CountingCalc calc;
        store.context->SetFieldCalc(&calc);
        // Score has to be a notify field for the calculation to be called for it; it is the only
        // one added here, so one write means one call.
        store.layout->GetTable(ContactId)->AddNotifyField(Score);
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(record->WriteSelf(), result);
        QCOMPARE(sink->events, std::vector<int>{zepCUDSRecord::EventBeforeWrite});
        QCOMPARE(store.volume->RowCount(ContactId), written ? 1 : 0);
        QCOMPARE(record->IsHandled(), handled);
        // The write hook runs only on the way to the storage.
        QCOMPARE(calc.ordinals.size(), std::size_t(written ? 1 : 0));
        // 99.5 is what CalcField put into the record, so the value it set went into the same
        // write. Its result of -1 did not stop anything.
        if (written)
            QCOMPARE(store.Stored(ContactId, record->GetOid(), Score).GetValue<double>(), 99.5);
        // SetValue raises the modified flag, which would normally lead to a write. A handled
        // record returns 0 all the same, so a 0 here does not mean that a row exists.
        if (handled) {
            record->SetValue(Age, Value(5));
            QCOMPARE(record->WriteSelf(), 0); // never written again
            QCOMPARE(store.volume->RowCount(ContactId), 0);
        }
        // The context was given the address of a local object, so it has to forget it before the
        // test returns.
        store.context->SetFieldCalc(nullptr);
        store.context->Unadvise(sink);
    }

    void duplicateAnswers_data()
    {
        // -1 stands for no sink at all. The other numbers answer the duplicate event, not the
        // event before the write.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("takesExisting");
        QTest::addColumn<int>("storedAge");
        QTest::newRow("no sink") << -1 << UDS_E_DUPLICATE_KEY << false << 30;
        QTest::newRow("go on, unchanged") << 0 << UDS_E_DUPLICATE_KEY << false << 30;
        QTest::newRow("cancel") << 100050 << UDS_E_CANCELLED << false << 30;
        QTest::newRow("handled") << 100051 << 0 << false << 30;
        QTest::newRow("use existing") << 100052 << 0 << true << 30;
        // This row and the one before it both give the second record the OID of the stored row.
        // The stored Age tells them apart: 30 when the existing row is used as it is, 55 when the
        // new values go over it.
        QTest::newRow("overwrite existing") << 100053 << 0 << true << 55;
        QTest::newRow("error") << -65601 << -65601 << false << 30;
    }
    void duplicateAnswers()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, takesExisting);
        QFETCH(int, storedAge);
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> first = store.Contact(u"Ann", u"same@x", 30);
        QCOMPARE(first->WriteSelf(), 0);
        // The script answers 0 to the event before the write, so that the write gets as far as the
        // collision, and then the tested answer. That is why the events are expected as 2 and 3.
        zepCUDSObjectPtr<ScriptSink> sink(new ScriptSink({0, answer}));
        if (answer != -1)
            store.context->Advise(sink);
        // Only the address collides. Name and age differ, so the stored age shows whose values
        // ended up in the row.
        zepCUDSObjectPtr<zepCUDSRecord> second = store.Contact(u"Bob", u"same@x", 55);
        QCOMPARE(second->WriteSelf(), result);
        QCOMPARE(store.volume->RowCount(ContactId), 1);
        // 0 means that the second record did not take over the row and still counts as new.
        QCOMPARE(second->GetOid(), takesExisting ? first->GetOid() : 0u);
        QCOMPARE(store.Stored(ContactId, first->GetOid(), Age).GetValue<int>(), storedAge);
        if (answer != -1)
            QCOMPARE(sink->events, (std::vector<int>{2, 3}));
        if (answer == 100052) {
            // Handled: later changes to it are not written.
            second->SetValue(Age, Value(1));
            QCOMPARE(second->WriteSelf(), 0);
            QCOMPARE(store.Stored(ContactId, first->GetOid(), Age).GetValue<int>(), 30);
        }
        store.context->Unadvise(sink);
    }

    void duplicateRetriesAreBounded()
    {
        // A sink that keeps "fixing" the record into another duplicate never
        // gets past the bound.
        TestStore store;
        QCOMPARE(store.Contact(u"Ann", u"same@x")->WriteSelf(), 0);
        zepCUDSObjectPtr<ScriptSink> sink(new ScriptSink({0}));
        // The address is set to the same text at each event, so every new attempt runs into Ann's
        // row again.
        sink->action = [](zepCUDSRecord *record) { record->SetValue(Email, Value(u"same@x")); };
        store.context->Advise(sink);
        zepCUDSObjectPtr<zepCUDSRecord> second = store.Contact(u"Bob", u"same@x");
        QCOMPARE(second->WriteSelf(), UDS_E_DUPLICATE_KEY);
        // One write event, then one duplicate event per attempt.
        QCOMPARE(int(sink->events.size()), 1 + zepCUDSRecord::MaxDuplicateRetries);
        QCOMPARE(store.volume->RowCount(ContactId), 1);

        // A sink that really resolves it: the rewrite goes through with the
        // sink's change and the original changes.
        int calls = 0;
        // The first call is the event before the write, the second the first duplicate event.
        // There the address becomes bob@x and the next attempt succeeds. Calls for a record that
        // has an OID are not counted.
        sink->action = [&calls](zepCUDSRecord *record) {
            if (record->GetOid() == 0 && ++calls == 2)
                record->SetValue(Email, Value(u"bob@x"));
        };
        QCOMPARE(second->WriteSelf(), 0);
        QCOMPARE(text(store.Stored(ContactId, second->GetOid(), Email)), QString("bob@x"));
        // Name was set before the first attempt and is stored as well, so a rewrite sends the
        // original changes along with the sink's.
        QCOMPARE(text(store.Stored(ContactId, second->GetOid(), Name)), QString("Bob"));
        store.context->Unadvise(sink);
    }

    void duplicateOnRootCountsAsWritten()
    {
        TestStore store;
        // No sink is attached and nothing was written. For a contact this ended in
        // UDS_E_DUPLICATE_KEY; for the Root table ResolveDuplicate answers 0.
        zepCUDSObjectPtr<zepCUDSRecord> root = store.New(zepCDbLayout::RootTableId);
        QCOMPARE(root->ResolveDuplicate(), 0);
    }

    void findByUniqueKeys()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(ann->WriteSelf(), 0);
        // Shares only the address with Ann, so it is the value of Email that has to find her row.
        zepCUDSObjectPtr<zepCUDSRecord> probe = store.Contact(u"Other", u"ann@x");
        zepCUDSObjectPtr<zepCUDSRecord> found;
        QCOMPARE(probe->FindByUniqueKeys(&found), 0);
        QCOMPARE(found->GetOid(), ann->GetOid());
        zepCUDSObjectPtr<zepCUDSRecord> none;
        probe->SetValue(Email, Value(u"nobody@x"));
        // Finding nothing is a status of its own, different from the UDS_E_INVALIDARG of the wrong
        // calls below. Callers must not take it for a match.
        QCOMPARE(probe->FindByUniqueKeys(&none), UDS_S_NO_MORE_ROWS);
        QCOMPARE(ann->FindByUniqueKeys(&none), UDS_E_INVALIDARG); // stored
        QCOMPARE(probe->FindByUniqueKeys(nullptr), UDS_E_INVALIDARG);
    }
};
ZW_TEST(TestRecordWrite)

class TestRecordSaveDelete : public QObject
{
    Q_OBJECT
private slots:
    void saveCommitsOrRollsBack()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(record->Save(), 0);
        // Outside a transaction one Save begins and commits exactly one of its own.
        QCOMPARE(store.volume->Begins, 1);
        QCOMPARE(store.volume->Commits, 1);
        QVERIFY(!store.database->IsInTransaction());

        // The code stays in force until it is set back to 0, so each Save up to then fails.
        store.volume->FailWriteCode = -65594;
        record->SetValue(Age, Value(1));
        QCOMPARE(record->Save(), -65594);
        QCOMPARE(store.volume->Rollbacks, 1);
        QVERIFY(!store.database->IsInTransaction());
        store.volume->FailWriteCode = 0;

        // Inside an outer transaction Save neither commits nor rolls back.
        {
            // Begun here and not committed, so the end of the block rolls it back and takes Bob's
            // row with it, although his Save returned 0.
            zepCUDSTransaction outer(store.database.operator memstore::MemDatabase *(), true);
            zepCUDSObjectPtr<zepCUDSRecord> bob = store.Contact(u"Bob", u"bob@x");
            QCOMPARE(bob->Save(), 0);
            // Still the one commit of the first Save; the nested one left the decision to the
            // outer transaction.
            QCOMPARE(store.volume->Commits, 1);
            QVERIFY(store.database->IsInTransaction());
        } // rolled back
        QCOMPARE(store.volume->RowCount(ContactId), 1);

        // A commit that fails is the result, and the transaction rolls back.
        store.volume->FailCommitCode = -65595;
        zepCUDSObjectPtr<zepCUDSRecord> cid = store.Contact(u"Cid", u"cid@x");
        QCOMPARE(cid->Save(), -65595);
        store.volume->FailCommitCode = 0;
        // The insert itself had worked and only the commit failed. A count of 1 shows that Cid's
        // row was taken out again.
        QCOMPARE(store.volume->RowCount(ContactId), 1);
    }

    void deleteStoredAndUnsaved()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(record->Save(), 0);
        QCOMPARE(record->Delete(), 0);
        QVERIFY(record->IsDeleted());
        QCOMPARE(store.volume->RowCount(ContactId), 0);
        // Makes sure there is something to write, so the refusal comes from the deleted flag.
        record->SetModified(true);
        QCOMPARE(record->WriteSelf(), UDS_E_WRITE_DELETED);

        zepCUDSObjectPtr<zepCUDSRecord> unsaved = store.Contact(u"Bob", u"bob@x");
        // An unsaved record has no row to remove. Delete then only sets the flag, and the storage
        // counter must not move.
        const int deletes = store.volume->Deletes;
        QCOMPARE(unsaved->Delete(), 0);
        QVERIFY(unsaved->IsDeleted());
        QCOMPARE(store.volume->Deletes, deletes);
        // Bind clears the deleted flag.
        QVERIFY(unsaved->Bind(store.Table(ContactId)));
        QVERIFY(!unsaved->IsDeleted());
    }

    void deleteEventAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("go on") << 0 << 0 << true;
        QTest::newRow("cancel") << 100050 << UDS_E_CANCELLED << false;
        // Handled returns 0 without deleting anything, so the result alone does not tell whether
        // the row is gone; IsDeleted does.
        QTest::newRow("handled") << 100051 << 0 << false;
        // This differs from the event before a write, where the same 100052 stops the write. Here
        // a positive answer other than cancel and handled lets the delete go on.
        QTest::newRow("other positive") << 100052 << 0 << true;
        QTest::newRow("error") << -65602 << -65602 << false;
    }
    void deleteEventAnswers()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, deleted);
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(record->Save(), 0);
        // Attached after the Save, so that the single scripted answer goes to the delete and not
        // to the write.
        zepCUDSObjectPtr<ScriptSink> sink(new ScriptSink({answer}));
        store.context->Advise(sink);
        QCOMPARE(record->Delete(), result);
        QCOMPARE(sink->events, std::vector<int>{zepCUDSRecord::EventBeforeDelete});
        QCOMPARE(record->IsDeleted(), deleted);
        QCOMPARE(store.volume->RowCount(ContactId), deleted ? 0 : 1);
        // The flag may be up only while Delete runs. It has to come down on the refused and failed
        // paths too, or the record would look as if it were still being deleted.
        QVERIFY(!record->IsDeleting());
        store.context->Unadvise(sink);
    }

    void failedCommitDoesNotMarkDeleted()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(record->Save(), 0);
        store.volume->FailCommitCode = -65595;
        // The row was removed and only the commit failed. The deleted flag has to follow the
        // commit: set earlier, it would make the record refuse writes although its row is back.
        QCOMPARE(record->Delete(), -65595);
        store.volume->FailCommitCode = 0;
        QVERIFY(!record->IsDeleted());
        QCOMPARE(store.volume->RowCount(ContactId), 1); // rolled back
    }
};
ZW_TEST(TestRecordSaveDelete)

class TestRecordStream : public QObject
{
    Q_OBJECT
private slots:
    void serializedForm()
    {
        // Table id, OID, value count (little-endian), then each value in its
        // variant stream form.
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x", 44);
        QCOMPARE(record->WriteSelf(), 0);
        // Changed after the write, so that the stream has to carry the values of the record and
        // not those of the stored row.
        record->SetValue(Score, Value(1.25));
        VectorStream stream;
        QVERIFY(record->Serialize(&stream));
        // Three 32-bit numbers, 12 bytes in all. The size is checked before they are copied out.
        std::int32_t head[3];
        QVERIFY(stream.bytes.size() > sizeof head);
        std::memcpy(head, stream.bytes.data(), sizeof head);
        QCOMPARE(head[0], ContactId);
        QCOMPARE(std::uint32_t(head[1]), record->GetOid());
        QCOMPARE(head[2], 5);
        // Puts the reader right behind the head, where the first value begins.
        stream.at = sizeof head;
        for (int i = 1; i <= 5; ++i) {
            Value v;
            QVERIFY(v.Read(&stream));
            QCOMPARE(v.IsNull(), record->GetValue(i)->IsNull());
            // A null has nothing to compare; that both sides are null was settled on the line
            // above.
            if (!v.IsNull())
                QCOMPARE(v.Compare(*record->GetValue(i)), int(Value::CmpEqual));
        }
        // All bytes are used up after the fifth value, so the form has no trailer. A field added
        // to it would be noticed here.
        QCOMPARE(stream.at, stream.bytes.size());
    }

    void roundTrip()
    {
        // Deserialize opens the table through the context's database: an
        // opened context over the in-memory storage.
        graphtest::GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(graphtest::ContactId, u"Ann");
        record->SetValue(graphtest::ContactHome, Value(44));
        QCOMPARE(record->WriteSelf(), 0);
        // Set after the write and not written again by this record, so the 7 found in the new row
        // at the end can only have come through the stream.
        record->SetValue(graphtest::ContactBook, Value(7));
        VectorStream stream;
        QVERIFY(record->Serialize(&stream));
        zepCUDSObjectPtr<zepCUDSRecord> copy(new zepCUDSRecord);
        std::uint32_t oid = 0;
        QVERIFY(copy->Deserialize(store.context, &stream, &oid));
        QCOMPARE(stream.at, stream.bytes.size());
        QCOMPARE(oid, record->GetOid());
        // The OID of the source is handed out through the parameter only. The copy stays at 0,
        // which makes its write an insert and not an update of the source row.
        QCOMPARE(copy->GetOid(), 0u);
        QCOMPARE(copy->GetTableId(), int(graphtest::ContactId));
        QVERIFY(copy->GetTable() != nullptr);
        QVERIFY(copy->IsModified());
        QCOMPARE(copy->GetValueCount(), record->GetValueCount());
        // Every field counts as changed: n values give n low bits, for example 31 for five. The
        // expression holds for fewer than 64 values.
        QCOMPARE(copy->GetModifiedMask(), (std::uint64_t(1) << record->GetValueCount()) - 1);
        for (int i = 1; i <= record->GetValueCount(); ++i) {
            QCOMPARE(copy->GetValue(i)->GetCePropId(), record->GetValue(i)->GetCePropId());
            QCOMPARE(copy->GetValue(i)->IsNull(), record->GetValue(i)->IsNull());
            if (!copy->GetValue(i)->IsNull())
                QCOMPARE(copy->GetValue(i)->Compare(*record->GetValue(i)), int(Value::CmpEqual));
        }
        // The copy writes as a new row of the same table.
        QCOMPARE(copy->WriteSelf(), 0);
        QCOMPARE(store.FieldInt(graphtest::ContactId, copy->GetOid(), graphtest::ContactBook), 7);
        QCOMPARE(store.FieldInt(graphtest::ContactId, copy->GetOid(), graphtest::ContactHome), 44);
    }

    void shortAndBadStreams()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Contact(u"Ann", u"ann@x");
        VectorStream full;
        QVERIFY(record->Serialize(&full));
        // Tries every shorter length, from an empty stream to one that lacks its last byte, so the
        // cut falls into the head and into each part of each value.
        for (std::size_t n = 0; n < full.bytes.size(); ++n) {
            VectorStream cut;
            cut.bytes.assign(full.bytes.begin(), full.bytes.begin() + std::ptrdiff_t(n));
            zepCUDSObjectPtr<zepCUDSRecord> copy(new zepCUDSRecord);
            // 5 is only a marker: a failed read must leave the caller's OID alone.
            std::uint32_t oid = 5;
            QVERIFY2(!copy->Deserialize(store.context, &cut, &oid), qPrintable(QString::number(n)));
            QCOMPARE(oid, 5u);
            // A failure after the table id was read must not leave the record bound to that table
            // either.
            QCOMPARE(copy->GetTable(), static_cast<zepCUDSTable *>(nullptr));
        }
        // A huge value count and an unknown table are refused.
        VectorStream huge = full;
        // Bytes 8 to 11 hold the value count with the low byte first, so these four make
        // 0x7FFFFFFF, or 2147483647, while the stream still holds only the original values.
        huge.bytes[8] = 0xFF;
        huge.bytes[9] = 0xFF;
        huge.bytes[10] = 0xFF;
        huge.bytes[11] = 0x7F;
        zepCUDSObjectPtr<zepCUDSRecord> copy(new zepCUDSRecord);
        QVERIFY(!copy->Deserialize(store.context, &huge, nullptr));
        VectorStream unknown = full;
        // The low byte of the table id, at the very start of the stream; the rest stays a valid
        // record of a contact.
        unknown.bytes[0] = 0x55;
        QVERIFY(!copy->Deserialize(store.context, &unknown, nullptr));
        // A failing writer.
        unsigned char small[6];
        // Six bytes take the table id and half of the OID, so a write in the head cannot be
        // completed and Serialize has to report it.
        zepCStreamOnBuffer tooSmall(small, sizeof small);
        QVERIFY(!record->Serialize(&tooSmall));
    }
};
ZW_TEST(TestRecordStream)

#include "tst_Records.moc"
