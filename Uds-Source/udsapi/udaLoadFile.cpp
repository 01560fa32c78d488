// UdaLoadFile (see udaLoadFile.h). The debug lines on standard output are the
// engine's own; nothing reads them.
#include "udaLoadFile.h"

#include "udaPath.h"
#include "zwLastError.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

BOOL UdaLoadFile(const char16_t *path, DWORD, BYTE *buffer, DWORD *length)
{
    std::printf("Uda: UdaLoadFile\n");
    if (!path || !length) {
        zwSetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = udaUtf8Path(path);
    std::printf("Uda: open file (%s:%s)\n", name.c_str(), "rb");
    // A folder is not a file here either (stdio would open it).
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(std::filesystem::u8path(name), ec);
    std::FILE *file = name.empty() || folder ? nullptr : std::fopen(name.c_str(), "rb");
    if (!file) {
        zwSetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (buffer) {
        *length = DWORD(std::fread(buffer, 1, *length, file));
    } else {
        long size = -1;
        if (std::fseek(file, 0, SEEK_END) == 0)
            size = std::ftell(file);
        *length = size < 0 ? 0 : size > long(0xFFFFFFFFu) ? 0xFFFFFFFFu : DWORD(size);
        std::printf("cbBuffer is %d\n", int(*length));
    }
    std::printf("Closing file\n");
    std::fclose(file);
    return TRUE;
}
