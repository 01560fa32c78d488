// Registration of the device pages' resources (see ZWDeviceResources.h).
#include "ZWDeviceResources.h"

#include "ZWKitResources.h"

void initDeviceResources()
{
    initKitResources();
}
