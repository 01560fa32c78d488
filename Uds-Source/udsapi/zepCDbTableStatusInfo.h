// What a context knows about each table's rows since the last transaction
// began: 0 nothing stored, 1 looked at without counting rows, 2 the table has
// rows, 4 the table is empty. Records ask it to skip cascades into tables
// known to be empty.
#pragma once

#include "zepCUDSObject.h"

#include <cstdint>
#include <map>

class zepCUDSContext;

class zepCDbTableStatusInfo : public zepCUDSObject
{
public:
    enum : int { StatusNone = 0, StatusLooked = 1, StatusHasRows = 2, StatusEmpty = 4 };
    // GetStatus flag: look whether the table has rows.
    static constexpr int CheckForRows = 4;

    zepCDbTableStatusInfo();

    // The stored status, 0 when none.
    int Get(int tableId) const;
    void Set(int tableId, int status);
    // Forgets every status.
    void Reset();
    // Status 1; with flag 4 the table's first row decides 2 or 4. The status
    // is stored. A failing rowset is returned and nothing stored.
    int Compute(zepCUDSContext *context, int tableId, int flags, int *status);
    // A stored non-zero status, else Compute.
    int GetStatus(zepCUDSContext *context, int tableId, int flags, int *status);

private:
    static constexpr int FirstArrayId = 1000;
    static constexpr int ArraySize = 256;
    std::int32_t m_Status[ArraySize];
    std::map<int, std::int32_t> m_Others;
};
