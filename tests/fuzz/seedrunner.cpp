// The main of a fuzz target in the test build: the target's entry point
// runs on an empty input and then on every file of the seed folders (or
// files) given, in name order, under whatever sanitizers the build has. A
// target that aborts or trips a sanitizer fails its test; libFuzzer itself
// is only in the -DZW_FUZZ=ON build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

// A custom mutator calls libFuzzer's own; without libFuzzer nothing
// mutates, so it is never called here.
extern "C" size_t LLVMFuzzerMutate(uint8_t *, size_t size, size_t)
{
    return size;
}

namespace {

// The file's bytes as input; no file is the empty input.
void runOn(const std::filesystem::path &file)
{
    std::vector<char> bytes;
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "seed %s (%zu bytes)\n", file.c_str(), bytes.size());
    }
    // As libFuzzer does, never a null pointer, even for no bytes.
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    runOn({});
    int count = 1;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(given)) {
            for (const auto &entry : std::filesystem::directory_iterator(given)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(given);
        }
        for (const auto &file : files) {
            runOn(file);
            ++count;
        }
    }
    std::fprintf(stderr, "%d inputs run\n", count);
    return 0;
}
