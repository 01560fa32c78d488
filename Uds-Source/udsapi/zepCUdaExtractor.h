// The packed record extractor: moves whole records between one database of
// a mounted volume and a flat caller buffer. A packed record is, little-
// endian and without padding: the 64-bit null mask (column code -2), the
// OID (column code 0 when reading, always when writing), then one value per
// requested column: 2 bytes for EDB types 2 and 18, 4 for 3 and 19, 8 for 5
// and 64, zero-terminated UTF-16 for 31. Result codes are those of
// UdaExtractorRead and friends (udaapi.h).
#pragma once

#include "zepCUdaHandle.h"

#include <vector>

class zepCUdaExtractor
{
public:
    enum Result { Done = 0, NoRoom = 1, End = 2, Failed = 3, OddAddress = 4, NotPacking = 5 };

    zepCUdaExtractor() = default;
    ~zepCUdaExtractor();
    zepCUdaExtractor(const zepCUdaExtractor &) = delete;
    zepCUdaExtractor &operator=(const zepCUdaExtractor &) = delete;

    // Opens the database and maps the column codes (-1 skipped, 0 the OID,
    // -2 the null mask, -3 the last property, written back into the array,
    // n the first property whose field number is n). False on failure.
    bool Open(UDAHANDLE session, const CEGUID &volumeId, CEOID oid, int *columns, int count, DWORD mode);
    int Read(BYTE *buffer, DWORD size, DWORD *records);
    int Write(const BYTE *buffer, DWORD records);
    int Rewind();
    // Releases the buffer and closes the database handle.
    void Close();

    // Bytes of the waiting record packed; -1 when a column cannot be sized.
    long PackedSize() const;

private:
    int Pack(BYTE *&cursor, DWORD &free);
    int Unpack(const BYTE *&cursor, std::vector<CEPROPVAL> &values, CEOID &oid) const;
    void DropWaiting();
    const CEPROPVAL *FindValue(CEPROPID id) const;

    LPBYTE m_buffer = nullptr;  // own 4096 bytes, or the provider's last read
    CEOID m_oid = 0;
    DWORD m_size = 0;           // nonzero: a read record waits to be packed
    mutable long m_packedSize = -1; // kept when no column has a variable size
    bool m_includeOid = false;
    bool m_includeMask = false;
    DWORD m_mode = 0;           // 1 packs; anything else only counts
    DWORD m_providerFlags = 0;
    int m_providerIndex = 0;
    CEGUID m_volumeId{};
    WORD m_readCount = 0;
    WORD m_propCount = 0;
    UDAHANDLE m_db = UDA_INVALID_HANDLE;
    std::vector<CEPROPID> m_columns;
};
