// The last error a context was told about, with its text and the reporter's
// value; the typed layer reads it back for its exceptions.
#pragma once

#include "zepCUDSObject.h"
#include "zepstring_t.h"

class zepCUDSErrorInfo : public zepCUDSObject
{
public:
    zepCUDSErrorInfo();

    // Nothing for a code of 0 or above; otherwise keeps code and value and the
    // text, or the store's fixed text of the code when text is null.
    void Set(int code, const char16_t *text, int value);

    zepstring_t GetDescription() const { return m_Description; }
    int GetValue() const { return m_Value; }
    int GetCode() const { return m_Code; }

private:
    zepstring_t m_Description;
    int m_Value;
    int m_Code;
};
