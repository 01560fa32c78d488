// The "ANSI code page" of the original design, fixed to Windows-1252 and
// independent of the process locale. One byte is always one UTF-16 unit and
// back, as the object store sizes its buffers that way.
//
// Decoding maps every byte: the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same value,
// as Windows does. Encoding writes '?' for a unit without a Windows-1252 byte
// (no best-fit substitutions); surrogates are such units.
#pragma once

#include <cstddef>
#include <string>

char16_t zwAnsiToUtf16(unsigned char byte);
// The Windows-1252 byte of a unit; '?' when there is none (then *mapped, when
// given, is false).
unsigned char zwUtf16ToAnsi(char16_t unit, bool *mapped = nullptr);

// Convert count units of src into dst (count units of room); no terminator
// is written. Both return count.
std::size_t zwAnsiToUtf16(const char *src, std::size_t count, char16_t *dst);
std::size_t zwUtf16ToAnsi(const char16_t *src, std::size_t count, char *dst);

std::u16string zwAnsiToUtf16(const std::string &text);
std::string zwUtf16ToAnsi(const std::u16string &text);
