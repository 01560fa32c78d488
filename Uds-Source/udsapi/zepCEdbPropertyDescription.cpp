// Stored property description with its own name buffer.
#include "zepCEdbPropertyDescription.h"

zepCEdbPropSpec::zepCEdbPropSpec() : CEPROPSPEC{}
{
    wVersion = 1;
    pwszPropName = new WCHAR[NameCapacity]();
    cchPropName = NameCapacity;
}

zepCEdbPropSpec::~zepCEdbPropSpec()
{
    delete[] pwszPropName;
}
