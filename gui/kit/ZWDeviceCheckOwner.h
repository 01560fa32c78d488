// What a message box asks of the dialog that opened it when the box's
// button hands the decision back: RETRY_CONNECT_TYPE's Retry and
// DISCONNECT_DEVICE_TYPE's OK. The update progress dialog is the one owner;
// it checks the connected devices and accepts the box itself when its check
// succeeds. A box over any other window leaves those buttons without effect.
// GUI thread only.
#pragma once

class ZWDeviceCheckOwner
{
public:
    virtual ~ZWDeviceCheckOwner() = default;
    // Retry: is the device the update waits for connected again?
    virtual void CheckPNDConnect() = 0;
    // OK: has the device the update finished with been unplugged?
    virtual void CheckPNDDisonnect() = 0;
};
