// zwIconv: the platform's character converter (iconv(3)), the one libxml2
// reads documents through and the iconv program uses, so text converted
// here reads as they read it. Plain C++, no Qt.
//
// One conversion from one encoding to another, by iconv's names
// ("KOI8-R", "EUC-JP", "UTF-8", ...): input in blocks, a character a block
// cut kept for the next one, a shift state (ISO-2022-JP) carried across.
// One thread per converter.
#pragma once

#include <cstddef>
#include <string>

class zwIconv
{
public:
    // Opens the conversion from `from` to `to`; isOpen() tells whether the
    // platform knows both.
    zwIconv(const char *to, const char *from);
    ~zwIconv();
    zwIconv(const zwIconv &) = delete;
    zwIconv &operator=(const zwIconv &) = delete;
    bool isOpen() const;

    enum class Result {
        Done,       // all of the input converted
        Invalid,    // `used` is the offset of bytes the source encoding
                    // cannot carry, or of a character the target cannot hold
        Incomplete, // the input ends inside a character: `used` is where it
                    // starts (the caller keeps the rest for the next block)
    };
    // Converts `size` bytes at `in`, appending to `out`; `used` gets the
    // bytes taken. Stops at the first character it cannot convert.
    Result convert(const char *in, std::size_t size, std::string &out, std::size_t &used);
    // Appends what brings a stateful target back to its initial state (the
    // escape an ISO-2022-JP text ends with); nothing for other encodings.
    void finish(std::string &out);
    // Starts again from the initial state.
    void reset();

    // Whether the platform converts from and to `name`.
    static bool knows(const char *name);

private:
    void *m_Cd;
};
