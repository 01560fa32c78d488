// Error info.
#include "zepCUDSErrorInfo.h"

#include "zepuds.h"

zepCUDSErrorInfo::zepCUDSErrorInfo() : m_Description(u""), m_Value(0), m_Code(0) {}

void zepCUDSErrorInfo::Set(int code, const char16_t *text, int value)
{
    // Positive codes such as 100001 also stop here, leaving the previously stored error intact.
    if (code >= 0)
        return;
    m_Code = code;
    m_Value = value;
    // An empty text still replaces the description; only null fetches the fixed one.
    if (text)
        m_Description = text;
    else
        UdsGetErrorText(code, m_Description);
}
