// The process-wide title-bar move lock (see TitleBarMoveLock.h).
#include "TitleBarMoveLock.h"

namespace {
int g_moveLock = 0;
}

int titleBarMoveLock()
{
    return g_moveLock;
}

void setTitleBarMoveLock(int value)
{
    g_moveLock = value;
}
