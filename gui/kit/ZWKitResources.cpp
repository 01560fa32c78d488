// Registration of the kit's resources (see ZWKitResources.h).
#include "ZWKitResources.h"

#include <QtGlobal>

static void registerKit()
{
    Q_INIT_RESOURCE(kit);
}

void initKitResources()
{
    static const bool done = (registerKit(), true);
    Q_UNUSED(done);
}
