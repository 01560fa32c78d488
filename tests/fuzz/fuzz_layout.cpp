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
#include "zepCStreamOnBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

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
        zepCStreamOnBuffer stream(const_cast<std::uint8_t *>(data), std::uint32_t(size));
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
