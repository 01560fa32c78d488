// libFuzzer target for the layout-file loader (the device's schema file is
// outside input): any bytes must load or fail cleanly, and a schema that
// loads must write and load back.
//
// Build and run (a few minutes finds nothing):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_layout
//   mkdir -p build/fuzz/corpus && cp tests/fixtures/layout/good/*.bin build/fuzz/corpus/
//   build/fuzz/tests/fuzz/fuzz_layout build/fuzz/corpus tests/fixtures/layout/bad \
//       -max_total_time=300 -max_len=8192 -rss_limit_mb=1024 -malloc_limit_mb=64
#include "zepCDbLayout.h"
#include "zepCSeqStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reads the input front to back without telling its size.
class InputStream : public zepCSeqStream
{
public:
    InputStream(const std::uint8_t *data, std::size_t size) : m_data(data), m_left(size) {}
    int Write(const void *, std::uint32_t, std::uint32_t *done) override
    {
        *done = 0;
        return 0;
    }
    int Read(void *data, std::uint32_t length, std::uint32_t *done) override
    {
        const std::size_t n = length < m_left ? length : m_left;
        std::memcpy(data, m_data, n);
        m_data += n;
        m_left -= n;
        *done = std::uint32_t(n);
        return 0;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_left;
};

// Takes every byte written.
class GrowingStream : public zepCSeqStream
{
public:
    int Write(const void *data, std::uint32_t length, std::uint32_t *done) override
    {
        const auto *p = static_cast<const unsigned char *>(data);
        bytes.insert(bytes.end(), p, p + length);
        *done = length;
        return 0;
    }
    int Read(void *, std::uint32_t, std::uint32_t *done) override
    {
        *done = 0;
        return 0;
    }
    std::vector<unsigned char> bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zepCUDSObjectPtr<zepCDbLayout> schema(new zepCDbLayout);
    // Half the runs go through a stream whose size the loader is not told.
    bool loaded;
    if (size > 0 && (data[0] & 1)) {
        InputStream stream(data, size);
        loaded = schema->Load(&stream);
    } else {
        loaded = schema->LoadFromBuffer(data, size);
    }
    if (loaded) {
        GrowingStream out;
        if (!schema->Save(&out))
            std::abort();
        zepCUDSObjectPtr<zepCDbLayout> again(new zepCDbLayout);
        if (!again->LoadFromBuffer(out.bytes.data(), out.bytes.size()))
            std::abort();
        again->Clear();
    }
    schema->Clear();
    return 0;
}
