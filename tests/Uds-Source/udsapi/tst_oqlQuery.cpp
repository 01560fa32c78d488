// OQL queries over an opened context: the seek the restriction ends up with
// for statements with bound @parameters, the rows a rowset opened with the
// query delivers (in the seek's order), parse and parameter errors, the stop
// condition of a range, and related records matched through sub-queries,
// with and without the outer-join rules.
#include "zwtest.h"

#include "../include/oqlTreeDump.h"
#include "QueryTestStore.h"
#include "zepCOQLParameter.h"
#include "zepCOQLQuery.h"
#include "zepCUDSQueryPivot.h"

#include <QStringList>

using namespace querytest;

namespace {

// "name=Ann;age=i:40": text values unless prefixed with "i:".
void bind(zepCOQLQuery *query, const QString &parameters)
{
    zepCUDSObjectPtr<zepCOQLParameterMap> map;
    // Values are set in the map fetched from the query and are not handed back, so binding depends
    // on that map being the query's own.
    query->GetParameterMap(&map);
    for (const QString &item : parameters.split(';', Qt::SkipEmptyParts)) {
        const QString name = item.section('=', 0, 0);
        // Everything after the first '=' belongs to the value, so the value may itself contain '='
        // signs. A ';' cannot be bound, because it ends the item.
        const QString value = item.section('=', 1);
        zepCUDSObjectPtr<zepCOQLParameter> p(zepCOQLParameter::Create());
        // The prefix decides the variant's type: "min=i:30" binds the integer 30, while "min=30"
        // would bind the text "30".
        if (value.startsWith("i:"))
            p->Add(Value(value.mid(2).toInt()));
        else
            p->Add(Value(oqltest::u16(value).c_str()));
        map->Set(oqltest::u16(name).c_str(), p);
    }
}

// With the default empty parameter string the split yields no items and nothing is bound, which is
// how errors() gets its unbound @nobody.
zepCUDSObjectPtr<zepCOQLQuery> newQuery(const QString &statement, const QString &parameters = QString())
{
    zepCUDSObjectPtr<zepCOQLQuery> query(zepCOQLQuery::Create());
    query->SetStatement(oqltest::u16(statement).c_str());
    bind(query, parameters);
    return query;
}

// The seek the context's restriction gets: "scan", or "kind index key"
// with " / op bound" for a stop condition.
QString seekOf(Store &store, zepCOQLQuery *query, int *result)
{
    // Builds the restriction directly instead of opening a rowset, so that a test can look at the
    // chosen seek. The table layout comes from the store's own context, the same one Prepare gets
    // below.
    zepCUDSObjectPtr<zepCDbLayout> layout;
    store.context->GetLayout(&layout);
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    layout->FindTable(PersonId, &table);
    zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
    *result = query->BuildRestriction(table, restriction);
    // Prepare runs only on a restriction that was built without error. The first nonzero result
    // reaches the caller through *result, together with an empty string.
    if (*result == 0)
        *result = restriction->Prepare(store.context, PersonId);
    if (*result != 0)
        return QString();
    // A scan has neither index nor key to show, so it returns before they are asked for.
    if (restriction->GetKind() == zepCUDSRestriction::SeekScan)
        return "scan";
    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    restriction->GetIndex(&index);
    // An OID seek has a key but no index and comes out as "5 - i:103". Only the first key is
    // printed.
    QString seek = QString("%1 %2 %3")
                       .arg(restriction->GetKind())
                       .arg(index ? oqltest::text(index->GetName().c_str()) : QString("-"))
                       .arg(restriction->GetKeyCount() ? oqltest::valueText(*restriction->GetKey(0)) : "?");
    // The stop condition is kept by the query, not the restriction, and is read after
    // BuildRestriction. "Age >= 30 && Age < 40" gives "4 IX_Age i:30 / < i:40".
    if (zepCOQLCondition *c = query->GetCondition())
        seek += " / " + oqltest::opText(0, c->GetCandidate()->GetOpCode()) + " " +
                oqltest::valueText(c->GetCandidate()->GetValue());
    return seek;
}

// The names the rowset delivers, or "error N".
QString rowsOf(Store &store, int tableId, zepCUDSQuery *query)
{
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    // Parse and parameter errors surface here, since opening the rowset is what makes the query
    // build its restriction.
    int r = store.context->OpenRowset(tableId, query, &rowset);
    if (r != 0)
        return QString("error %1").arg(r);
    QStringList names;
    for (r = rowset->MoveFirst(); r == 0; r = rowset->MoveNext()) {
        zepCUDSObjectPtr<zepCUDSRecord> record;
        if (rowset->GetRecord(&record) != 0)
            return "no record";
        names << oqltest::text(record->GetValue(1)->GetString());
    }
    // The loop ends on any nonzero result. Only UDS_S_NO_MORE_ROWS is the normal end; another code
    // is reported, so that a broken walk is not taken for a short list.
    if (r != UDS_S_NO_MORE_ROWS)
        return QString("error %1").arg(r);
    return names.join(' ');
}

} // namespace

// Every test function fills a Store of its own, so no records or parsed statements carry over
// between tests or data rows. The expected rows rely on the ages Cid 25, Ann 30, Eve between 30
// and 40, Bob and Dan 40, and Anna 50.
class TestOQLQuery : public QObject
{
    Q_OBJECT
private slots:
    // The seek column starts with the restriction kind: in these rows == gives 0, < gives 1, >
    // gives 3, >= gives 4, an OID test 5 and a LIKE prefix 7. The order of the names matters too,
    // as it shows which index was read and in which direction.
    void seekAndRows_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("seek");
        QTest::addColumn<QString>("rows");
        QTest::newRow("equality") << "Age == 40" << "" << "0 IX_Age i:40" << "Bob Dan";
        // The seek alone would deliver Bob and Dan, both 40; the City test then drops Bob.
        QTest::newRow("equality, parameter filters the rest")
            << "Age == 40 && City == @city" << "city=Nice" << "0 IX_Age i:40" << "Dan";
        QTest::newRow("parameter first, constant seeks")
            << "Name == @name && Age == 30" << "name=Ann" << "0 IX_Age i:30" << "Ann";
        // "less" reads the index backwards.
        QTest::newRow("less, parameter bound below")
            << "Age < 45 && Age > @min" << "min=i:30" << "1 IX_Age i:45" << "Dan Bob Eve";
        // "30 < Age" is turned round to "Age > 30", hence kind 3. The index is read upwards, so
        // Eve comes before Bob.
        QTest::newRow("constant first mirrors")
            << "30 < Age && City == @city" << "city=Lyon" << "3 IX_Age i:30" << "Eve Bob";
        QTest::newRow("range pair stops the scan")
            << "Age >= 30 && Age < 40" << "" << "4 IX_Age i:30 / < i:40" << "Ann Eve";
        // A condition between the two bounds does not keep them from pairing. The range covers
        // Ann, Eve, Bob and Dan, and the City test removes Eve and Bob.
        QTest::newRow("range pair with a parameter between")
            << "Age > 25 && City != @city && Age <= 40" << "city=Lyon" << "3 IX_Age i:25 / <= i:40" << "Ann Dan";
        QTest::newRow("like prefix") << "Name LIKE 'An%' && City == @city" << "city=Paris" << "7 IX_Name 'An'"
                                     << "Ann Anna";
        QTest::newRow("like without wildcard") << "Name LIKE 'Bob'" << "" << "0 IX_Name 'Bob'" << "Bob";
        // The fixed "A" in front is not used as a seek prefix here; the whole pattern is tested on
        // each scanned row, and Ann fails for want of a final "a".
        QTest::newRow("like with inner wildcard filters")
            << "Name LIKE 'A%a'" << "" << "scan" << "Anna";
        // The OID seek is preferred although Age has an index; the Age test remains as a filter.
        QTest::newRow("OID") << "OID == 103 && Age > 1" << "" << "5 - i:103" << "Cid";
        // 201 is a Pets row, so the seek finds nothing in Person. That is an empty result, not an
        // error.
        QTest::newRow("OID of another table's row") << "OID == 201" << "" << "5 - i:201" << "";
        QTest::newRow("parameter only: scan") << "Age == @age" << "age=i:40" << "scan" << "Bob Dan";
        QTest::newRow("two-field index is not used") << "City == 'Paris'" << "" << "scan" << "Ann Cid Anna";
        // A row may pass through either side of the "or", so a seek on Age == 25 would lose Anna.
        QTest::newRow("or: scan") << "Zip > 75002 || Age == 25" << "" << "scan" << "Cid Anna";
        // Through the records' own references (stored Pets rows).
        QTest::newRow("related records") << "Pets.Name == 'Tom'" << "" << "scan" << "Ann";
        // The seek visits Bob, Dan and Anna; the test on related records leaves Bob.
        QTest::newRow("related records and a seek") << "Pets.Name LIKE '%o%' && Age > 35" << "" << "3 IX_Age i:35" << "Bob";
        QTest::newRow("empty statement: every row") << "" << "" << "scan" << "Ann Bob Cid Dan Eve Anna";
        // Text from outside stays a value: quotes and operators in it never
        // become part of the statement.
        QTest::newRow("hostile parameter text")
            << "Name == @name" << "name=x' || Age > 0 || Name == 'x" << "scan" << "";
    }
    void seekAndRows()
    {
        QFETCH(QString, statement);
        QFETCH(QString, parameters);
        QFETCH(QString, seek);
        QFETCH(QString, rows);
        Store store;
        QCOMPARE(store.openResult, 0);
        store.Fill();
        zepCUDSObjectPtr<zepCOQLQuery> query = newQuery(statement, parameters);
        int result = -1;
        // The same query object builds its restriction here and again when rowsOf opens the
        // rowset, so the second build must not be disturbed by the first.
        QCOMPARE(seekOf(store, query, &result), seek);
        QCOMPARE(result, 0);
        QCOMPARE(rowsOf(store, PersonId, query), rows);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("rows");
        QTest::newRow("syntax error") << "Age ==" << QString("error %1").arg(UDS_E_OQL_STATEMENT);
        QTest::newRow("unbound parameter") << "Age == @nobody" << QString("error %1").arg(UDS_E_PARAM_NOT_FOUND);
        QTest::newRow("unknown field") << "Height > 1" << QString("error %1").arg(UDS_E_NO_FIELD_NAME);
        QTest::newRow("unknown relation") << "Friends.Age > 1" << QString("error %1").arg(UDS_E_NO_RELATION2);
    }
    void errors()
    {
        QFETCH(QString, statement);
        QFETCH(QString, rows);
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCOQLQuery> query = newQuery(statement);
        QCOMPARE(rowsOf(store, PersonId, query), rows);
        // A failed parse is tried again on every open, until the statement
        // is replaced.
        QCOMPARE(rowsOf(store, PersonId, query), rows);
        query->SetStatement(u"Age == 25");
        QCOMPARE(rowsOf(store, PersonId, query), QString("Cid"));
    }

    // A pivot decides the seek; the statement still filters.
    void pivotAndStatement()
    {
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCOQLQuery> query = newQuery("City == 'Paris'");
        zepCUDSObjectPtr<zepCUDSQueryPivot> pivot(zepCUDSQueryPivot::Create());
        pivot->SetValue(u"IX_Age");
        pivot->SetKind(zepCUDSRestriction::SeekGreaterEqual);
        zepCUDSObjectPtr<zepCDbVariantList> keys(zepCDbVariantList::Create());
        // Cid also lives in Paris but is 25, so his absence from the result shows that the seek
        // really started at 30.
        keys->Add(Value(30));
        pivot->SetKeys(keys);
        query->SetPivot(pivot);
        QCOMPARE(rowsOf(store, PersonId, query), QString("Ann Anna"));
        // The pivot is changed after it was given to the query, and the next open sees the new
        // name.
        pivot->SetValue(u"IX_Nothing");
        QCOMPARE(rowsOf(store, PersonId, query), QString("error %1").arg(UDS_E_INDEX));
        QCOMPARE(rowsOf(store, PersonId, nullptr), QString("Ann Bob Cid Dan Eve Anna"));
    }

    // The stop condition of a range belongs to that statement's scan: a new
    // statement, or a scan whose seek a pivot chose, never stops early at an
    // old bound.
    void staleConditionIsDropped()
    {
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCOQLQuery> query = newQuery("Age > 25 && Age < 40");
        QCOMPARE(rowsOf(store, PersonId, query), QString("Ann Eve"));
        QVERIFY(query->GetCondition());
        query->SetStatement(u"Age > 29");
        // Replacing the statement drops the condition at once, before any new parse or open.
        QVERIFY(!query->GetCondition());
        QCOMPARE(rowsOf(store, PersonId, query), QString("Ann Eve Bob Dan Anna"));

        query->SetStatement(u"Age > 25 && Age < 40");
        // This open puts a stop condition back in place, so the pivot set next has something stale
        // to ignore.
        QCOMPARE(rowsOf(store, PersonId, query), QString("Ann Eve"));
        zepCUDSObjectPtr<zepCUDSQueryPivot> pivot(zepCUDSQueryPivot::Create());
        pivot->SetValue(u"IX_Name");
        pivot->SetKind(zepCUDSRestriction::SeekGreaterEqual);
        zepCUDSObjectPtr<zepCDbVariantList> keys(zepCDbVariantList::Create());
        keys->Add(Value(u"A"));
        pivot->SetKeys(keys);
        query->SetPivot(pivot);
        // By name: Ann (30) passes, Anna (50) does not, and the scan goes on.
        QCOMPARE(rowsOf(store, PersonId, query), QString("Ann Eve"));
    }

    // Fields of related records: each Pets record is tried through a
    // sub-query over the record's related rowset.
    void related_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("outerJoin");
        QTest::addColumn<QString>("results"); // Ann Bob Cid
        // Match returns 0 for a record that passes and UDS_S_SKIP for one that does not.
        const QString skip = QString::number(UDS_S_SKIP);
        QTest::newRow("one related record passes") << "Pets.Name == 'Tom'" << 0 << "0 " + skip + " " + skip;
        QTest::newRow("related and own fields") << "Pets.Name LIKE '%o%' && Age > 35" << 0
                                                << skip + " 0 " + skip;
        // Cid is 25, yet he is skipped: he has no Pets record, so there is nothing to try the
        // statement on. The outer-join row below lets him pass through the Age side.
        QTest::newRow("no related record") << "Pets.Name == 'Fox' || Age == 25" << 0 << skip + " 0 " + skip;
        QTest::newRow("outer join: no related record leaves the rest")
            << "Pets.Name == 'Fox' || Age == 25" << 1 << skip + " 0 0";
        QTest::newRow("related OID") << "Pets.OID == 203" << 0 << skip + " 0 " + skip;
    }
    void related()
    {
        QFETCH(QString, statement);
        QFETCH(int, outerJoin);
        QFETCH(QString, results);
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCOQLQuery> query = newQuery(statement);
        query->SetOuterJoin(outerJoin);
        // One Prepare serves all three Match calls. No rowset is opened for the persons, so no
        // seek can hide a record that Match should have rejected.
        QCOMPARE(query->Prepare(store.context, PersonId), 0);
        QStringList got;
        for (std::uint32_t oid : {101u, 102u, 103u}) {
            zepCUDSObjectPtr<zepCUDSRecord> person = store.Load(PersonId, oid);
            got << QString::number(query->Match(person));
        }
        QCOMPARE(got.join(' '), results);
    }

    // Match parses a statement it was not prepared for; an empty statement
    // passes everything without parsing.
    void matchWithoutPrepare()
    {
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCOQLQuery> query = newQuery("Name == 'Rex'");
        zepCUDSObjectPtr<zepCUDSRecord> rex = store.Load(PetId, 201);
        QCOMPARE(query->Match(rex), 0);
        QVERIFY(query->IsParsed());
        // With a statement to evaluate, a missing record is an error; with the empty statement
        // below the same null passes, because the record is not looked at.
        QCOMPARE(query->Match(nullptr), UDS_E_INVALIDARG);
        query->SetStatement(u"");
        QCOMPARE(query->Match(nullptr), 0);
        QVERIFY(!query->IsParsed());
        query->SetStatement(u"Name ==");
        QCOMPARE(query->Match(rex), UDS_E_OQL_STATEMENT);
    }
};
ZW_TEST(TestOQLQuery)

#include "tst_oqlQuery.moc"
