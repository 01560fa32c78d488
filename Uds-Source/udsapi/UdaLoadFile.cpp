// Whole-file reader of the storage engine's flat interface.
#include "UdaLoadFile.h"

#include "zepuds.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

// Sizes or reads the file in a single step. A short read still answers 1, so the caller must
// compare *count with the size it asked for.
int UdaLoadFile(const char16_t *path, int, void *buffer, std::uint32_t *count)
{
    if (!path || !count)
        return 0;
    const std::string name = UdsToUtf8(path);
    std::FILE *file = std::fopen(name.c_str(), "rb");
    if (!file)
        return 0;
    int answer = 1;
    if (!buffer) {
        struct stat info;
        // Only a regular file has a meaningful st_size; a directory or pipe answers 0 and leaves
        // *count untouched.
        if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
            answer = 0;
        else
            *count = info.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : std::uint32_t(info.st_size);
    } else {
        *count = std::uint32_t(std::fread(buffer, 1, *count, file));
    }
    std::fclose(file);
    return answer;
}
