// One map-list entry.
#include "zepMapItems.h"

// Holds one name and type pair, which clear() empties together.
zepMapItems::zepMapItems(QObject *parent)
    : QObject(parent)
{
}

void zepMapItems::clear()
{
    m_Name.clear();
    m_Type.clear();
}
