// Plug-in libraries through dlopen (see zwPluginLibrary.h).
#include "zwPluginLibrary.h"

#include "zwLastError.h"
#include "zwProgramDir.h"
#include "zwTrust.h"

#include <dlfcn.h>

std::string zwPluginPath(const std::string &name)
{
    // Folders in the name are dropped, with either separator: "../a.so" and "x\a.so" both give
    // "a.so"; a name that ends in a separator leaves nothing and is refused below.
    const size_t cut = name.find_last_of("/\\");
    const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    if (base.empty() || base == "." || base == "..")
        return std::string();
    const std::string dir = zwProgramDir();
    if (dir.empty())
        return std::string();
    return (dir == "/" ? std::string() : dir) + "/Plugins/" + base;
}

void *zwLoadPlugin(const std::string &name)
{
    const std::string path = zwPluginPath(name);
    // Another user's library would run as this user.
    const bool usable = !path.empty() && zwUsable(path) == zwUse::Usable;
    // RTLD_NOW makes an unresolved function fail the load here instead of at its first call.
    void *module = usable ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!module)
        zwSetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

void *zwPluginSymbol(void *module, const char *symbol)
{
    // glibc's dlsym takes a null handle as RTLD_DEFAULT and would search the whole program, so a
    // null module is stopped before it.
    void *address = module && symbol ? dlsym(module, symbol) : nullptr;
    if (!address)
        zwSetLastError(ERROR_PROC_NOT_FOUND);
    return address;
}

void zwFreePlugin(void *module)
{
    if (module)
        dlclose(module);
}
