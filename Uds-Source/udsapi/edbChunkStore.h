// Chunk-cached real file: the store of journal slots. Writes collect in 32 KB
// write-back chunks over the real file, which is opened through the platform
// layer on first need and reaches the disk when a chunk must be reused, when
// the content is saved, and whenever SQLite syncs the journal (so a commit's
// journal is on disk before the database file is changed).
#pragma once

#include "edbFileStore.h"

class edbChunkStore final : public edbFileStore
{
public:
    static constexpr int kChunkBytes = 32768;
    static constexpr int kNameBytes = 512;

    // Over the real file name (at most 511 bytes) on the platform layer,
    // opened later with openFlags (the SQLite file-type bit is kept, so the
    // platform layer treats it as the journal it is). chunkCount >= 1.
    static edbChunkStore *create(sqlite3_vfs *platform, const char *name, int openFlags, int chunkCount = 1);
    edbChunkStore() = default;
    ~edbChunkStore() override;

    // Opens the real file at once when it already exists on disk (a journal
    // left by an earlier process must be readable). SQLite result.
    int openExisting();

    // A real file that was open (the journal reached the disk) must go by
    // its name: when the name no longer leads to it (the volume's folder
    // went away), the result is SQLITE_IOERR_DELETE, so a commit that could
    // not remove its journal is not taken for done.
    int Destroy(bool deleteFile, bool syncDir) override;
    int Read(void *buf, sqlite3_int64 offset, int count, int *got) override;
    int Write(const void *buf, sqlite3_int64 offset, int count) override;
    int Sync(int flags) override;
    int Save(sqlite3_file *target) override;
    int Truncate(sqlite3_int64 size) override;
    int Size(sqlite3_int64 *size) override;

    bool realFileOpen() const { return m_real != nullptr; }

private:
    struct Chunk {
        unsigned char data[kChunkBytes];
        uint32_t status; // bit 31 in use, bit 30 dirty, bits 0-29 use stamp
        sqlite3_int64 start;
        int length;
    };
    static constexpr uint32_t kInUse = 0x80000000u;
    static constexpr uint32_t kDirty = 0x40000000u;
    static constexpr uint32_t kStampMask = 0x3FFFFFFFu;


    int ensureRealFile(bool create);
    int writeBack(Chunk &c);
    int writeBackAll();
    void reset(Chunk &c);
    int load(Chunk *c, sqlite3_int64 offset, bool dataRequired, Chunk **loaded);
    int place(Chunk &c, const unsigned char *buf, sqlite3_int64 offset, int count, bool mayMove);
    int fillGap(Chunk &c, int from, int to);
    uint32_t nextStamp();
    int realSize(sqlite3_int64 *size);

    Chunk *m_chunks = nullptr;
    int m_chunkCount = 0;
    sqlite3_file *m_real = nullptr;
    sqlite3_vfs *m_platform = nullptr;
    char m_name[kNameBytes] = {};
    int m_openFlags = 0;
    uint32_t m_useCounter = 0;
};
