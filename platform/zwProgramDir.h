// The program folder: where everything the program keeps lives (data/,
// profiles/, msg.ini, logs, *.ini, skins/, Plugins/).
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
