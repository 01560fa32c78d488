// Filter chain: the two ways its filters' answers combine.
#include "zepCUDSFilterChain.h"

#include "UdsResult.h"

#include <algorithm>

zepCUDSFilterChain::zepCUDSFilterChain(int mode) : m_Mode(mode) {}

zepCUDSFilterChain::~zepCUDSFilterChain() = default;

zepCUDSFilterChain *zepCUDSFilterChain::Create(int mode)
{
    return new zepCUDSFilterChain(mode);
}

void zepCUDSFilterChain::Add(zepCUDSRecordFilter *filter)
{
    m_Filters.emplace_back(filter);
}

void zepCUDSFilterChain::Remove(zepCUDSRecordFilter *filter)
{
    // Compares the held pointers, so a filter added twice loses one entry and still takes part in
    // Match.
    auto it = std::find_if(m_Filters.begin(), m_Filters.end(),
                           [filter](const zepCUDSObjectPtr<zepCUDSRecordFilter> &f) { return f == filter; });
    if (it != m_Filters.end())
        m_Filters.erase(it);
}

int zepCUDSFilterChain::Match(zepCUDSRecord *record)
{
    int result = UDS_OK;
    bool first = true;
    for (const auto &filter : m_Filters) {
        const int answer = filter->Match(record);
        if (m_Mode == ModeAny) {
            // A stop after a skip keeps the skip; otherwise the latest answer.
            if (first || !(result == UDS_S_SKIP && answer == UDS_S_SKIP_END))
                result = answer;
            first = false;
            // Only a pass ends the loop in this mode. Answers 100021 then 100020 give 100020, and
            // so do 100020 then 100021, so one filter's stop cannot end the scan when another
            // merely skipped.
            if (result == UDS_OK)
                break;
        } else {
            if ((result == UDS_OK && answer != UDS_OK) || (result == UDS_S_SKIP && answer == UDS_S_SKIP_END))
                result = answer;
            // Once one filter has refused or failed, later ones are not asked, so the order of Add
            // decides which answer the caller gets.
            if (result != UDS_OK)
                break;
        }
    }
    return result;
}

int zepCUDSFilterChain::Prepare(zepCUDSContext *context, int tableId)
{
    int result = UDS_OK;
    for (const auto &filter : m_Filters) {
        result = filter->Prepare(context, tableId);
        // Filters after a failing one stay unprepared; a positive answer does not stop the loop.
        if (result < 0)
            return result;
    }
    return result;
}
