// Table-id set holder.
#include "zepCUdsObjectTypes.h"

zepCUdsObjectTypes::zepCUdsObjectTypes() : m_Types(zepCUDSObjectTypes::Create())
{
}
