// One entry of the exclusion list of zepCUDSContext::PurgeTable: a table
// whose references are not looked at when deciding whether a row is in use.
#pragma once

#include <cstdint>

struct zepCUDSPurgeExclusion
{
    // Which references of the table are left out.
    enum : std::int32_t {
        Both = 0,
        // References by which the purged row is a child of that table.
        ParentSide = 1,
        // References by which the purged row is the parent of rows of that table.
        ChildSide = 2,
    };
    std::int32_t Kind;
    std::int32_t TableId;
};
