// Registration of the main program's and the kit's resources.
#include "ZWAppResources.h"

#include "ZWKitResources.h"

#include <QtGlobal>

static void registerAppResources()
{
    Q_INIT_RESOURCE(app);
}

void initAppResources()
{
    static const bool done = [] {
        registerAppResources();
        return true;
    }();
    Q_UNUSED(done);
    initKitResources();
}
