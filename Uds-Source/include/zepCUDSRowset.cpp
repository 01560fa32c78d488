// Base behaviour of the abstract rowset.
#include "zepCUDSRowset.h"

#include "UdsResult.h"

zepCUDSRowset::zepCUDSRowset(unsigned int capabilities)
    : m_Capabilities(capabilities), m_FetchMode(0), m_Cached(false)
{
}

zepCUDSRowset::~zepCUDSRowset() = default;

int zepCUDSRowset::GetTypeId() const
{
    return UDS_ROWSET_TYPE_ID;
}

int zepCUDSRowset::DeleteAll()
{
    return UDS_E_NOTIMPL;
}

int zepCUDSRowset::Reserved1()
{
    return UDS_E_NOTIMPL;
}

int zepCUDSRowset::Reserved2()
{
    return UDS_E_NOTIMPL;
}

// The stub leaves the out pointer unwritten, so callers must test the result before using it.
int zepCUDSRowset::OpenStream(unsigned int, int, zepCUDSDBStream **)
{
    return UDS_E_NOTIMPL;
}

int zepCUDSRowset::SetFetchMode(int mode)
{
    m_FetchMode = mode;
    return 0;
}

bool zepCUDSRowset::SetSeekKey(int)
{
    return false;
}

bool zepCUDSRowset::SetContext(zepCUDSContext *)
{
    return false;
}

// The mark is cleared before the context is dropped, so a repeated call finds nothing lent out and
// answers true. With the base SetContext the first call answers false, yet the mark is gone.
bool zepCUDSRowset::DetachCached()
{
    if (!m_Cached)
        return true;
    m_Cached = false;
    return SetContext(nullptr);
}
