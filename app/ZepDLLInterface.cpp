// The profiles-file writer of the main window's code.
#include "ZepDLLInterface.h"

#include "ZWConfigureMgr.h"

namespace {
constexpr int kProfilesScope = 2; // profiles/conf.conf
}

ZepDLLInterface::ZepDLLInterface() : m_settings(ZWConfigureMgr::getInstance()) {}

ZepDLLInterface::~ZepDLLInterface()
{
    m_settings = nullptr;
}

void ZepDLLInterface::setConfValue(const QString &key, const QString &value)
{
    m_settings->setValue(key, value, kProfilesScope, QString());
}
