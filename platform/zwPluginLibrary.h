// Plug-in libraries of the program: the stand-in for LoadLibrary,
// GetProcAddress and FreeLibrary where the design loads a library it names.
//
// A plug-in is loaded only by its base name from the program's "Plugins"
// folder (zwProgramDir() + "/Plugins"); whatever folders the given name
// carries, in '/' or '\\' form, are dropped, so a path taken from device data
// never chooses which file is loaded; and it is loaded only when it passes
// the trust rule (zwTrust), which reports a refused one. Plain C++, no Qt.
#pragma once

#include <string>

// The file a name resolves to: "<program folder>/Plugins/<base name>"; empty
// when the base name is empty, "." or "..".
std::string zwPluginPath(const std::string &name);
// Loads the plug-in (UTF-8 name); null on failure, with last error 126 (no
// such module). Loading one file twice gives the same module, counted twice.
void *zwLoadPlugin(const std::string &name);
// Address of an exported symbol; null when missing (last error 127).
void *zwPluginSymbol(void *module, const char *symbol);
// Drops one load of a module; null is ignored.
void zwFreePlugin(void *module);
