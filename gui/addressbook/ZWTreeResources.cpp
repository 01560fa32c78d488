// Registration of the tree's resources (see ZWTreeResources.h).
#include "ZWTreeResources.h"

#include "ZWKitResources.h"

#include <QtGlobal>

static void registerTree()
{
    Q_INIT_RESOURCE(tree);
}

void initTreeResources()
{
    static const bool done = (initKitResources(), registerTree(), true);
    Q_UNUSED(done);
}
