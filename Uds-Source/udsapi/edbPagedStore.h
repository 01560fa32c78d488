// Paged memory: the store of the files of a volume created new, which stay in
// memory (4 KB pages, the page table grown 16 entries at a time) until the
// provider moves them to disk.
#pragma once

#include "edbFileStore.h"

#include <cstddef>

class edbPagedStore final : public edbFileStore
{
public:
    static constexpr int kPageBytes = 4096;
    static constexpr int kTableStep = 16;
    static constexpr int kStagingBytes = 32768;

    static edbPagedStore *create();
    ~edbPagedStore() override;

    int Destroy(bool freeContent, bool syncDir) override;
    int Read(void *buf, sqlite3_int64 offset, int count, int *got) override;
    int Write(const void *buf, sqlite3_int64 offset, int count) override;
    int Sync(int flags) override;
    // Writes the content from offset 0 through target's write method, in
    // 32 KB writes when it is larger than one page.
    int Save(sqlite3_file *target) override;
    // Only shrinks: a size above the current one gives SQLITE_ERROR.
    int Truncate(sqlite3_int64 size) override;
    int Size(sqlite3_int64 *size) override;

private:
    bool growTable(size_t entries);

    unsigned char **m_pages = nullptr;
    size_t m_pageCount = 0;
    size_t m_capacity = 0;
    sqlite3_int64 m_size = 0;
};
