/*
 * Converts UTF-16 paths to UTF-8 and tests for existence on the converted form, so null and empty
 * paths count as missing.
 */
#include "udaPath.h"

#include "edbAlloc.h"
#include "udaapi.h"

#include <filesystem>
#include <system_error>

std::string udaUtf8Path(const char16_t *path)
{
    if (!path)
        return std::string();
    // One UTF-16 unit needs at most 3 bytes, plus the terminator. A lone é gets 4 bytes, n is 3
    // with the terminator, and the result is cut to 2.
    std::string out(edbWcsLen(path) * 3 + 1, '\0');
    const int n = edbToUtf8(path, &out[0], int(out.size()));
    out.resize(n > 0 ? size_t(n - 1) : 0);
    return out;
}

bool udaFileExists(const char16_t *path)
{
    const std::string name = udaUtf8Path(path);
    std::error_code ec;
    return !name.empty() && std::filesystem::exists(std::filesystem::u8path(name), ec);
}
