// Registration of the device pages' resources (see ZWDeviceResources.h).
#include "ZWDeviceResources.h"

#include "ZWKitResources.h"

#include <QtGlobal>

static void registerDevice()
{
    Q_INIT_RESOURCE(device);
}

void initDeviceResources()
{
    static const bool done = (registerDevice(), true);
    Q_UNUSED(done);
    initKitResources();
}
