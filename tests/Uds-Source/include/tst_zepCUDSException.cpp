// Result codes: their fixed texts, the last-error mapping, the exception and
// the trace.
#include "zwtest.h"

#include "UdsResult.h"
#include "zepCUDSException.h"
#include "zepCUDSTraceFile.h"
#include "zepuds.h"
#include "zwLastError.h"

namespace {
// Turns a library string into bytes that QCOMPARE can check and print. The array gets one byte per
// character plus one for the terminator, and chop(1) drops that last byte again, since a trailing
// zero would count in the length and make the comparison with a literal fail. This sizing suits
// texts that need one byte per character, as the ones here do.
QByteArray narrow(const zepstring_t &s)
{
    QByteArray out(s.GetLength() + 1, '\0');
    s.CopyToNarrow(out.data(), -1);
    out.chop(1);
    return out;
}
} // namespace

// The slots build on one another: the table of codes and texts comes first, then the mapping that
// produces such codes, then the exception that carries a code with its text, and last the trace
// calls that hand a code through. Because Q_OBJECT stands in a .cpp file, the .moc include at the
// end is needed for the class to link.
class TestUdsResult : public QObject
{
    Q_OBJECT
private slots:
    // One row for each code from -65536 down to -65595, then five values outside that range. The
    // texts are compared byte for byte, so spelling and a final full stop count: changing a
    // message means changing its row too. A code without a text has hasText false and an empty
    // array.
    void everyCodeHasItsText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("-65536") << -65536 << true << QByteArray("Invalid argument");
        QTest::newRow("-65537") << -65537 << true << QByteArray("Internal error occurred");
        QTest::newRow("-65538") << -65538 << true << QByteArray("Method or function is not implemented yet");
        QTest::newRow("-65539") << -65539 << true << QByteArray("No initialization was done");
        QTest::newRow("-65540") << -65540 << true << QByteArray("Not found");
        QTest::newRow("-65541") << -65541 << true << QByteArray("Nested transactions are not allowed");
        // The range has gaps: this code lies between two that have texts but has none itself, so a
        // lookup can't assume that every number in the range is filled.
        QTest::newRow("-65542") << -65542 << false << QByteArray();
        QTest::newRow("-65543") << -65543 << true << QByteArray("UDS core was unable to bind DB table record to an object");
        QTest::newRow("-65544") << -65544 << false << QByteArray();
        // The same text belongs to -65547 as well; sharedTexts checks that such pairs stay equal.
        QTest::newRow("-65545") << -65545 << true << QByteArray("No relationship between records was found. This can be caused by using an incorrect version of DB layout or an old version of zepudsdb library");
        QTest::newRow("-65546") << -65546 << true << QByteArray("Relationship was found but references multiple foreign key fields. This can be caused by using an incorrect version of DB layout or an incorrect version of zepudsdb library");
        QTest::newRow("-65547") << -65547 << true << QByteArray("No relationship between records was found. This can be caused by using an incorrect version of DB layout or an old version of zepudsdb library");
        QTest::newRow("-65548") << -65548 << true << QByteArray("Reference integrity violation ocurred. You are trying to delete records that refers some records in the foreign key table and cascade deletion option was not defined in DB schema. You should first delete the records in the foreign key table");
        QTest::newRow("-65549") << -65549 << true << QByteArray("The reference with id specified in zepudsdb library refers to a different table. This can be caused by using an incorrect version of DB layout or an incorrect version of zepudsdb library");
        QTest::newRow("-65550") << -65550 << true << QByteArray("The table doesn't contain field with specified ordinal");
        QTest::newRow("-65551") << -65551 << true << QByteArray("The unary operation specified in your OQL statement couldn't be applied to an object. You are probably trying to apply this operation to a column that contains NULL values");
        QTest::newRow("-65552") << -65552 << true << QByteArray("The value could not be casted to perform requested bunary operation. Rewise your OQL statement");
        QTest::newRow("-65553") << -65553 << true << QByteArray("The binary operation specified in your OQL statement couldn't be applied to an object. You are probably trying to apply this operation to a column that contains NULL values");
        QTest::newRow("-65554") << -65554 << true << QByteArray("OQL processor was forced to execute divide by zero operation");
        QTest::newRow("-65555") << -65555 << true << QByteArray("DB layout file has not been found");
        QTest::newRow("-65556") << -65556 << true << QByteArray("DB Layout file is of invalid format");
        QTest::newRow("-65557") << -65557 << true << QByteArray("You've tried to execute operation on something that is not an object");
        QTest::newRow("-65558") << -65558 << true << QByteArray("Invalid OQL statement");
        QTest::newRow("-65559") << -65559 << true << QByteArray("Catastrophic failure");
        QTest::newRow("-65560") << -65560 << true << QByteArray("Parameter is of invalid type or has multiple values");
        QTest::newRow("-65561") << -65561 << true << QByteArray("OQL parameter was not found");
        QTest::newRow("-65562") << -65562 << true << QByteArray("Parameter is of invalid type or has multiple values");
        QTest::newRow("-65563") << -65563 << true << QByteArray("The value of a column is NULL");
        QTest::newRow("-65564") << -65564 << true << QByteArray("No index exists on QuickSpell table. Contact the developers");
        QTest::newRow("-65565") << -65565 << true << QByteArray("Bind operation is forbidden for system tables");
        QTest::newRow("-65566") << -65566 << false << QByteArray();
        QTest::newRow("-65567") << -65567 << true << QByteArray("You cannot create system objects");
        QTest::newRow("-65568") << -65568 << false << QByteArray();
        QTest::newRow("-65569") << -65569 << true << QByteArray("Index is not found or is invalid");
        QTest::newRow("-65570") << -65570 << true << QByteArray("Index is not found or is invalid");
        QTest::newRow("-65571") << -65571 << true << QByteArray("No field with specified name was found");
        QTest::newRow("-65572") << -65572 << true << QByteArray("Internal OQL processing error (no entity)");
        QTest::newRow("-65573") << -65573 << true << QByteArray("The operation was cancelled");
        QTest::newRow("-65574") << -65574 << true << QByteArray("Index is out of range");
        QTest::newRow("-65575") << -65575 << true << QByteArray("Some external component returned an error but has not correctly set the error status. This could be a result of UDS remoting failure");
        QTest::newRow("-65576") << -65576 << true << QByteArray("Remote connection failed");
        QTest::newRow("-65577") << -65577 << false << QByteArray();
        QTest::newRow("-65578") << -65578 << true << QByteArray("Error in value");
        QTest::newRow("-65579") << -65579 << true << QByteArray("Vendor defined record limit has been reached");
        QTest::newRow("-65580") << -65580 << true << QByteArray("UDS failed to convert a database to a new version. This could be caused by column type change");
        QTest::newRow("-65581") << -65581 << true << QByteArray("The requested system variable is undefined");
        QTest::newRow("-65582") << -65582 << false << QByteArray();
        QTest::newRow("-65583") << -65583 << true << QByteArray("You've tried to insert duplicate value to a unique key field");
        QTest::newRow("-65584") << -65584 << true << QByteArray("Record comparison operation failed while query execution. Comparing fields may not exist or have invalid type.");
        QTest::newRow("-65585") << -65585 << true << QByteArray("The rowset has been changed.");
        QTest::newRow("-65586") << -65586 << false << QByteArray();
        QTest::newRow("-65587") << -65587 << false << QByteArray();
        QTest::newRow("-65588") << -65588 << true << QByteArray("Framework failed to initialize pluggable storage provider.");
        QTest::newRow("-65589") << -65589 << true << QByteArray("This feature is not supported. Some UDS features are only supported by pluggable storage providers.");
        QTest::newRow("-65590") << -65590 << true << QByteArray("Provided buffer is too small for requested operation.");
        QTest::newRow("-65591") << -65591 << true << QByteArray("Extractor failed to fetch records.");
        QTest::newRow("-65592") << -65592 << true << QByteArray("Invalid use of DB reference");
        QTest::newRow("-65593") << -65593 << true << QByteArray("The caller provided memory buffer is not properly aligned");
        QTest::newRow("-65594") << -65594 << true << QByteArray("There is not enough space left on device");
        QTest::newRow("-65595") << -65595 << true << QByteArray("You need to call zepCUdsContext::CreateObject() first");
        // From here on the codes lie outside the table. -65596 and -65535 are the direct
        // neighbours of its two ends, so they catch a bounds check that is off by one.
        QTest::newRow("0") << 0 << false << QByteArray();
        QTest::newRow("100002") << 100002 << false << QByteArray();
        QTest::newRow("-65596") << -65596 << false << QByteArray();
        QTest::newRow("-65535") << -65535 << false << QByteArray();
        QTest::newRow("-1") << -1 << false << QByteArray();
    }
    void everyCodeHasItsText()
    {
        QFETCH(int, code);
        QFETCH(bool, hasText);
        QFETCH(QByteArray, text);

        zepstring_t got;
        // On a code without a text the function returns false but still sets the string, to an
        // empty one.
        QCOMPARE(UdsGetErrorText(code, got), hasText);
        QVERIFY(!got.IsNull()); // the empty text, not a null one
        QCOMPARE(narrow(got), text);

        // UdsFillErrorText differs from UdsGetErrorText when there is no text: it leaves the
        // caller's string alone. For -65540 the string becomes "Not found", while for -65542 it is
        // still "kept". A caller can therefore put a fallback text in first.
        zepstring_t kept(u"kept");
        QCOMPARE(UdsFillErrorText(code, kept), hasText);
        QCOMPARE(narrow(kept), hasText ? text : QByteArray("kept"));

        // The exception accepts any code, with or without a text, and keeps it unchanged; without
        // a text what() is an empty string.
        const zepCUDSException e(code);
        QCOMPARE(e.GetCode(), code);
        QCOMPARE(QByteArray(e.what()), text);
        // Needed besides the comparison above, because a QByteArray built from a null pointer
        // equals an empty one and would hide a null result.
        QVERIFY(e.what() != nullptr);
    }

    void sharedTexts()
    {
        // Only the first pair spells out its type; the list's element type is deduced from it, and
        // the braces of the other two are converted to that type.
        for (auto pair : {std::pair<int, int>{-65569, -65570}, {-65560, -65562}, {-65545, -65547}}) {
            zepstring_t a, b;
            QVERIFY(UdsGetErrorText(pair.first, a));
            QVERIFY(UdsGetErrorText(pair.second, b));
            QVERIFY(a == b);
        }
    }

    // The expected rule has two stages. A few particular values have a code of their own; of the
    // rest, a positive error is negated, so 5 becomes -5, and a negative one passes through, so -7
    // stays -7.
    void lastErrorMapping_data()
    {
        QTest::addColumn<int>("lastError");
        QTest::addColumn<int>("code");
        // The result is positive here, where plain negation would give -25.
        QTest::newRow("seek") << 25 << 100002;
        // Negating 0 would give 0 and lose the failure, so a missing last error gets a code of its
        // own, whose text says that the error status was not set correctly.
        QTest::newRow("none set") << 0 << -65575;
        QTest::newRow("already exists") << 183 << -65583;
        QTest::newRow("provider") << 69000 << -65588;
        // This input is already negative and is still translated, so the particular values have to
        // be tested before the rule that passes negatives through.
        QTest::newRow("volume full") << -100000 << -65594;
        QTest::newRow("access denied") << 5 << -5;
        QTest::newRow("file not found") << 2 << -2;
        QTest::newRow("negative") << -7 << -7;
        QTest::newRow("provider code") << -10019 << -10019;
        // INT32_MIN has no positive counterpart in an int, so it must pass through without any
        // negation, which would overflow.
        QTest::newRow("int min") << INT32_MIN << INT32_MIN;
    }
    void lastErrorMapping()
    {
        QFETCH(int, lastError);
        QFETCH(int, code);
        // The last error is state outside this object, so it is set directly before the call that
        // reads it. A failing QCOMPARE returns early and skips the reset below, but each row sets
        // its own value first, so a leftover does not reach the next row.
        zwSetLastError(lastError);
        QCOMPARE(UdaLastErrorToUds(), code);
        zwSetLastError(0);
    }

    void exceptionCopiesAndThrows()
    {
        zepCUDSException original(UDS_E_DUPLICATE_KEY);
        zepCUDSException copy(original);
        // Equal pointers would mean that both objects rely on one buffer, and the text of one
        // would then depend on the lifetime of the other.
        QVERIFY(copy.what() != original.what()); // its own buffer
        QCOMPARE(QByteArray(copy.what()), QByteArray("You've tried to insert duplicate value to a unique key field"));
        QCOMPARE(copy.GetCode(), -65583);
        // -1 has no text, so the assignment below has to replace an empty text with a longer one,
        // not merely overwrite characters in place.
        zepCUDSException assigned(-1);
        QCOMPARE(QByteArray(assigned.what()), QByteArray());
        assigned = original;
        QCOMPARE(assigned.GetCode(), -65583);
        QCOMPARE(QByteArray(assigned.what()), QByteArray(original.what()));
        // Source and target are the same object here, so an assignment that released its own
        // buffer before copying would read freed memory.
        assigned = assigned;
        QCOMPARE(assigned.GetCode(), -65583);

        try {
            UdsThrow(UDS_E_NESTED_TRANSACTION);
            // Reached only if UdsThrow comes back, which it must not do: code after a call to it
            // counts on not being run.
            QFAIL("UdsThrow returned");
        } catch (const std::exception &e) {
            // Catching by std::exception reference shows that general handlers see the error, and
            // the cast shows that the thrown object keeps its full type, so the code can still be
            // read from it.
            const auto *uds = dynamic_cast<const zepCUDSException *>(&e);
            QVERIFY(uds);
            QCOMPARE(uds->GetCode(), -65541);
            QCOMPARE(QByteArray(e.what()), QByteArray("Nested transactions are not allowed"));
        }
    }

    void traceIsSilent()
    {
        // Instance returns a reference to an object that this test does not own. It must report
        // itself open before Open is called here, while GetFile stays null after both Open and
        // Close, so being open does not imply that there is a file to write to.
        zepCUDSTraceFile &trace = zepCUDSTraceFile::Instance();
        QVERIFY(trace.IsOpen());
        trace.Open();
        QVERIFY(trace.GetFile() == nullptr);
        // There is no result to check; the call only has to return. The format is a UTF-16 literal
        // while __FILE__ is a narrow string, so the two argument kinds are mixed on purpose in the
        // %S place.
        UdsTrace(u"UDS Exception %d in udsdb, file: %S:%d\n", -65537, __FILE__, __LINE__);
        trace.Close();
        QVERIFY(trace.GetFile() == nullptr);
        // The code comes back unchanged, so the call can wrap a value in a return statement
        // without altering it. The macro does the same and also takes a positive value such as 7.
        QCOMPARE(UdsTraceError(__FILE__, __LINE__, -65550), -65550);
        QCOMPARE(UDS_TRACE_ERROR(7), 7);
    }
};
ZW_TEST(TestUdsResult)

#include "tst_zepCUDSException.moc"
