// Trace and throw helpers of the typed entity layer.
#include "zepudslib.h"

#include "zepCUDSException.h"
#include "zepuds.h"

int UdsDbTraceError(const char *file, int line, int code)
{
    UdsTrace(u"UDS Exception %d in udsdb, file: %S:%d\n", code, file, line);
    return code;
}

int UdsDbCheck(int code)
{
    if (code < 0)
        UdsThrow(code);
    return code;
}
