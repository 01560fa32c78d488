/*
 * Turns the thread's last storage error into a store code by a few fixed cases and a negating
 * default.
 */
#include "UdsResult.h"

#include "zwLastError.h"

int UdaLastErrorToUds()
{
    const int n = zwGetLastError();
    switch (n) {
    case ERROR_SEEK:
        return UDS_S_NO_MORE_ROWS;
    // Without this case the default would return 0, which is UDS_OK.
    case ERROR_SUCCESS:
        return UDS_E_NO_STATUS;
    case ERROR_ALREADY_EXISTS:
        return UDS_E_DUPLICATE_KEY;
    case ZW_ERROR_PROVIDER_LOAD:
        return UDS_E_PROVIDER_INIT;
    case ZW_ERROR_VOLUME_FULL:
        return UDS_E_DISK_FULL;
    default:
        // INT_MIN has no positive magnitude; it is already negative.
        return n < 0 ? n : -n;
    }
}
