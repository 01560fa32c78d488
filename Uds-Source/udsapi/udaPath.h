// Paths of the storage access interface: UTF-16 in the entries, UTF-8 for
// the file system.
#pragma once

#include <string>

// The UTF-8 form of a UTF-16 path; empty for null (a lone surrogate becomes
// U+FFFD).
std::string udaUtf8Path(const char16_t *path);
