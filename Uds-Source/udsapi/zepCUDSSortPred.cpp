// Sort predicate.
#include "zepCUDSSortPred.h"

#include "UdsResult.h"

zepCUDSSortPred::zepCUDSSortPred(zepCUDSComparer *comparer, int descending)
    : m_Comparer(comparer), m_Descending(descending), m_Error(0)
{
}

zepCUDSSortPred::~zepCUDSSortPred() = default;

bool zepCUDSSortPred::Less(zepCUDSRecord *a, zepCUDSRecord *b)
{
    if (m_Error != 0)
        return false;
    if (!m_Comparer) {
        m_Error = UDS_TRACE_ERROR(UDS_E_COMPARE);
        return false;
    }
    const int answer = m_Comparer->Compare(a, b);
    if (answer < 0) {
        m_Error = answer;
        return false;
    }
    // Descending order tests for the opposite answer instead of negating the ascending test, so
    // equal records give false both ways, as the strict ordering of a sort requires.
    return answer == (m_Descending ? UDS_S_CMP_AFTER : UDS_S_CMP_BEFORE);
}
