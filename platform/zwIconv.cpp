// The platform's character converter; the contract is in zwIconv.h.
#include "zwIconv.h"

#include <cerrno>
#include <iconv.h>

namespace {
const iconv_t kNone = iconv_t(-1);
// Room for one round of output in convert(), held on the stack; longer output takes more rounds.
constexpr std::size_t kChunk = 16 * 1024;
} // namespace

zwIconv::zwIconv(const char *to, const char *from)
    : m_Cd(iconv_open(to, from))
{
}

zwIconv::~zwIconv()
{
    if (isOpen())
        iconv_close(iconv_t(m_Cd));
}

bool zwIconv::isOpen() const
{
    return iconv_t(m_Cd) != kNone;
}

zwIconv::Result zwIconv::convert(const char *in, std::size_t size, std::string &out, std::size_t &used)
{
    used = 0;
    if (!isOpen())
        return Result::Invalid;
    char buffer[kChunk];
    char *source = const_cast<char *>(in);
    std::size_t left = size;
    while (left > 0) {
        char *target = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = iconv(iconv_t(m_Cd), &source, &left, &target, &room);
        // errno holds a reason only when iconv returned (size_t)-1; after a success it may be left
        // over from an earlier call.
        const int error = done == std::size_t(-1) ? errno : 0;
        // Appended before the error is looked at: what iconv converted ahead of a stop is valid
        // output, and `used` counts its input.
        out.append(buffer, std::size_t(target - buffer));
        used = size - left;
        // A full buffer is no failure, the next round starts with an emptied one: 40000 ASCII
        // bytes to UTF-8 take rounds of 16384, 16384 and 7232.
        if (error == E2BIG || (error == 0 && left > 0))
            continue;
        if (error == EINVAL)
            return Result::Incomplete;
        if (error != 0)
            return Result::Invalid;
    }
    return Result::Done;
}

void zwIconv::finish(std::string &out)
{
    if (!isOpen())
        return;
    char buffer[64];
    char *target = buffer;
    std::size_t room = sizeof buffer;
    if (iconv(iconv_t(m_Cd), nullptr, nullptr, &target, &room) != std::size_t(-1))
        out.append(buffer, std::size_t(target - buffer));
}

void zwIconv::reset()
{
    if (isOpen())
        iconv(iconv_t(m_Cd), nullptr, nullptr, nullptr, nullptr);
}

bool zwIconv::knows(const char *name)
{
    // Both directions are opened, as the platform may support only one of them; the destructors
    // close them again.
    const zwIconv from("UTF-8", name);
    const zwIconv to(name, "UTF-8");
    return from.isOpen() && to.isOpen();
}
