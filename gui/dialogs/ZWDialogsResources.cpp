// Registration of the dialogs' resources (see ZWDialogsResources.h).
#include "ZWDialogsResources.h"

#include "ZWKitResources.h"

#include <QtGlobal>

static void registerDialogs()
{
    Q_INIT_RESOURCE(dialogs);
}

void initDialogsResources()
{
    static const bool done = (registerDialogs(), true);
    Q_UNUSED(done);
    initKitResources();
}
