// Blowfish block cipher (64-bit block, 16 rounds, ECB) as the key-container
// envelope uses it.
//
// One object holds the cipher state of one key: construct, initialize() once,
// then encode()/decode() any number of buffers. The two 32-bit halves of a
// block are read from and written back to the buffer LITTLE-endian (bytes 0-3
// form the left half with byte 0 least significant, bytes 4-7 the right half).
// The published Blowfish vectors use big-endian halves: this cipher equals the
// published one applied after reversing each 4-byte group of the block, with
// the result's groups reversed again. Stored envelopes depend on this order.
#pragma once

#include <QtGlobal>

#include <vector>

class BlowfishCipher
{
public:
    BlowfishCipher();
    ~BlowfishCipher();

    BlowfishCipher(const BlowfishCipher &) = delete;
    BlowfishCipher &operator=(const BlowfishCipher &) = delete;

    // Runs the standard key schedule over `keyLength` bytes of `key` (the
    // envelope always passes 16; the published vectors also use 8 and up to
    // 24). Bytes cycle when the key is shorter than the 72 bytes the P-array
    // takes; a key of length 0 (or a null key) leaves the words unkeyed.
    void initialize(const quint8 *key, int keyLength);

    // One block, halves in and out.
    void encipherBlock(quint32 &left, quint32 &right) const;
    void decipherBlock(quint32 &left, quint32 &right) const;

    // n rounded up to the next multiple of 8 (n itself when it is one).
    static int outputLength(int n);

    // Enciphers n source bytes into `destination`, which must hold
    // outputLength(n) bytes; a final partial block is zero-filled first.
    // Source and destination may be the same buffer. Returns outputLength(n).
    int encode(const quint8 *source, quint8 *destination, int n) const;

    // Deciphers n bytes from `source` into `destination` (n bytes; may be the
    // same buffer). Only whole blocks are deciphered: a trailing partial block
    // (a damaged or foreign cipher text) is copied through unchanged, so
    // nothing is read or written past n.
    void decode(const quint8 *source, quint8 *destination, int n) const;

private:
    quint32 round(quint32 x) const;
    // One 8-byte block in place, halves read and written little-endian.
    void transformBlock(quint8 *block, bool encipher) const;

    std::vector<quint32> m_P; // 18 words
    std::vector<quint32> m_S; // 4 x 256 words, box after box
};
