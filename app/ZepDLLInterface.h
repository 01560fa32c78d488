// One service for the main window's code: writing a value at the top level
// of the profiles settings file (profiles/conf.conf). Keeps no state, so any
// number of short-lived instances can exist. GUI thread only.
#pragma once

#include <QString>

class ZWConfigureMgr;

class ZepDLLInterface
{
public:
    // Takes the settings manager (created on first use); never owns it.
    ZepDLLInterface();
    ~ZepDLLInterface();
    ZepDLLInterface(const ZepDLLInterface &) = delete;
    ZepDLLInterface &operator=(const ZepDLLInterface &) = delete;

    // Stores value as text under key, keeping the file's other keys. A file
    // that cannot be written loses the value without a report.
    void setConfValue(const QString &key, const QString &value);

private:
    ZWConfigureMgr *m_settings;
};
