// Where an OQL statement failed to parse.
#pragma once

#include "zepCUDSObject.h"
#include "zepstring_t.h"

class zepCOQLParseError : public zepCUDSObject
{
public:
    zepCOQLParseError(const zepstring_t &rest, int position) : m_rest(rest), m_position(position) {}

    // The statement text from the error position to its end.
    const zepstring_t &GetRest() const { return m_rest; }
    // UTF-16 units from the start of the statement.
    int GetPosition() const { return m_position; }

private:
    zepstring_t m_rest;
    int m_position;
};
