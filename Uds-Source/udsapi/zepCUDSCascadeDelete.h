// Deleting a stored row with everything that depends on it: the rows that
// refer to it through references checked on delete are deleted first, each
// with its own dependants (or get a null foreign key, or the delete is
// refused with -65548), following the schema's reference flags.
//
// The cascade keeps one frame per row being deleted on a heap stack, so a
// chain of any length is deleted in constant call-stack depth. Only the
// outermost delete holds the transaction guard: any refusal or failure
// anywhere in the cascade rolls the whole delete back, and the records are
// marked deleted only after the commit succeeded. A row met again (a cycle
// of references, or a row reached twice) is handled once.
#pragma once

#include "zepCUDSObjectPtr.h"

#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

class zepCDbRefLayout;
class zepCDbTableLayout;
class zepCUDSContext;
class zepCUDSRecord;
class zepCUDSRowset;

class zepCUDSCascadeDelete
{
public:
    zepCUDSCascadeDelete();
    ~zepCUDSCascadeDelete();
    zepCUDSCascadeDelete(const zepCUDSCascadeDelete &) = delete;
    zepCUDSCascadeDelete &operator=(const zepCUDSCascadeDelete &) = delete;

    // Deletes the record's row and its dependants; viaReference is the
    // reference a cascade came through (may be null). -65537 unbound,
    // -65559 without context, -65573 cancelled by a sink, -65548 refused,
    // or the storage engine's error; 0 also when a sink handled the delete
    // (the row stays) or the record is being deleted already.
    int Run(zepCUDSRecord *record, zepCDbRefLayout *viaReference);
    // Only the rows that refer to the record through the reference, the
    // record itself stays.
    int RunReferencing(zepCUDSRecord *record, zepCDbRefLayout *reference);

private:
    struct Frame
    {
        zepCUDSObjectPtr<zepCUDSRecord> Record;
        zepCUDSObjectPtr<zepCDbRefLayout> Via;
        std::vector<zepCUDSObjectPtr<zepCDbRefLayout>> Refs;
        std::size_t NextRef = 0;
        // The reference whose referring rows are being handled, its rowset,
        // and whether the rowset's current row has been handled.
        zepCUDSObjectPtr<zepCDbRefLayout> Current;
        zepCUDSObjectPtr<zepCUDSRowset> Rows;
        bool Handled = false;
        // A frame of Run: the references are checked and the row deleted.
        bool DeleteSelf = true;
    };

    // The checks before a row is deleted; pushes its frame (pushed true) or
    // gives the final answer for the row.
    int Enter(zepCUDSRecord *record, zepCDbRefLayout *via, bool *pushed);
    // Runs the frames until none is left; 0 or the first non-zero result.
    int Loop();
    // Whether a reference of the frame's table leads to rows to handle.
    int Wanted(const Frame &frame, zepCDbRefLayout *reference, bool *wanted);
    // Opens the rows that refer to the frame's row through the reference;
    // with rows, the frame walks them next.
    int OpenReferring(Frame &frame, zepCDbRefLayout *reference);
    // Handles the next referring row of the top frame (may push a frame).
    int NextRow();
    void CloseRows(Frame &frame);
    // Runs the loop inside the outermost transaction guard and marks the
    // deleted records after a successful commit.
    int RunGuarded(zepCUDSRecord *record);
    // Clears the deleting marks of every frame left and empties the stack.
    void Unwind();

    zepCUDSObjectPtr<zepCUDSContext> m_Context;
    // A deque: frames stay where they are while others are pushed.
    std::deque<Frame> m_Frames;
    std::set<std::pair<int, std::uint32_t>> m_Seen;
    std::vector<zepCUDSObjectPtr<zepCUDSRecord>> m_Deleted;
};
