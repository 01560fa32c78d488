// The program folder: where everything the program keeps lives (data/,
// profiles/, msg.ini, logs, *.ini, skins/, Plugins/), and the user's XDG
// folders.
//
// It is $ZW_PROGRAM_DIR when that is set and not empty (tests and demos set
// it), otherwise the folder of the running executable. Plain C++, no Qt, so
// every layer can use it.
#pragma once

#include <string>

// Returns the program folder with forward slashes and no trailing slash
// ("/" stays "/"). Empty when $ZW_PROGRAM_DIR is unset and the executable's
// path cannot be read. Reads the environment on every call.
std::string zwProgramDir();

// The folder of the running executable (never $ZW_PROGRAM_DIR), in the same
// form; empty when /proc/self/exe cannot be read.
std::string zwExecutableDir();

// The absolute folder the environment variable names, without a trailing
// slash; empty when unset, empty or relative (the XDG rules ignore those).
std::string zwFolderFromEnvironment(const char *variable);
// $HOME, else the user's home folder from the password database; empty
// when neither names an absolute folder.
std::string zwHomeFolder();
// $XDG_CONFIG_HOME, else $HOME/.config; $XDG_DATA_HOME, else
// $HOME/.local/share; $XDG_CACHE_HOME, else $HOME/.cache. Empty without a
// home folder.
std::string zwConfigHome();
std::string zwDataHome();
std::string zwCacheHome();
