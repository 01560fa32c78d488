// The object store's value: every field value, key, system variable and OQL
// value is a zepCStdVariantT<zepCEdbVarData>. It is laid out exactly as a
// CEPROPVAL (it adds no data), so an array of variants is the array of
// property values the storage engine reads and writes.
//
// The variant owns its text (code 3) and blob / 16-byte id (codes 14, 15)
// payloads: allocated with varAlloc, freed by Clear and the destructor,
// never shared between two variants. Conversions, arithmetic, comparison
// and the stream form report failure as false and then leave the value as
// it was.
#pragma once

#include "zepCEdbVarData.h"

class zepCSeqStream;

// The payload allocation of variants; AttachString takes only such buffers.
void *varAlloc(std::size_t size);
void *varAllocArray(std::size_t count, std::size_t size);
void varFree(void *p);

// ANSI (Windows-1252) to UTF-16 and back for variant texts; the caller owns
// the result (array delete). AnsiToUnicode prints a trace line to stdout.
char16_t *AnsiToUnicode(const char *text);
char *UnicodeToAnsi(const char16_t *text);

template <class B>
class zepCStdVariantT;

template <>
class zepCStdVariantT<zepCEdbVarData> : public zepCEdbVarData
{
public:
    using zepCEdbVarData::SetBlob;
    using zepCEdbVarData::SetFileTime;
    using zepCEdbVarData::SetString;
    using zepCEdbVarData::SetValue;

    // Each starts empty (property id 0, EDB type 5, flags 0x200), then assigns.
    zepCStdVariantT();
    explicit zepCStdVariantT(int v);
    explicit zepCStdVariantT(unsigned int v);
    explicit zepCStdVariantT(double v);
    explicit zepCStdVariantT(FILETIME t);
    // An owned copy; null gives a null text.
    explicit zepCStdVariantT(const char16_t *text);
    // A deep copy with the other's property id word and flags.
    zepCStdVariantT(const zepCStdVariantT &other);
    ~zepCStdVariantT();

    // Each releases the previous payload. The typed ones keep this value's
    // property id; from a variant the whole id word and flags are copied.
    zepCStdVariantT &operator=(const zepCStdVariantT &other);
    zepCStdVariantT &operator=(const char16_t *text);
    zepCStdVariantT &operator=(const CEBLOB &blob);
    zepCStdVariantT &operator=(FILETIME t);
    zepCStdVariantT &operator=(bool b);
    zepCStdVariantT &operator=(double d);
    zepCStdVariantT &operator=(int i);
    zepCStdVariantT &operator=(unsigned int u);

    // Owning setters. With release true the previous payload is freed
    // first; with false it is overwritten unseen (only for a value that
    // owns nothing).
    void SetString(const char16_t *text, bool release);
    // Takes a buffer from varAlloc/varAllocArray over without copying.
    void AttachString(char16_t *text, bool release);
    // Copies the bytes; a null pointer gives a blob of count 0, no bytes.
    void SetBlob(const CEBLOB &blob, bool release);
    void SetGuid(const CEGUID &id, bool release = true);
    void SetFileTime(const FILETIME &t, bool release);
    template <class T>
    void SetValue(const T &v, bool release)
    {
        if (release)
            Clear();
        if constexpr (std::is_same<T, bool>::value)
            zepCEdbVarData::SetBool(v);
        else
            zepCEdbVarData::SetValue<T>(v);
    }

    // The payload copy behind operator=; the id word and flags stay.
    void Assign(const zepCStdVariantT &other, bool release);
    // An owning copy of a property value as the storage engine delivers it.
    void FromPropVal(const CEPROPVAL &stored);
    // Frees the owned payload and makes the value empty (keeps the property id).
    void Clear();
    // Makes the value empty without freeing anything.
    void Reset();

    // Raw reads; they convert nothing.
    operator const char16_t *() const { return GetString(); }
    operator int() const { return GetValue<int>(); }
    operator unsigned int() const { return GetValue<unsigned int>(); }
    operator double() const { return GetValue<double>(); }
    operator bool() const { return GetBool(); }
    operator FILETIME() const { return GetFileTime(); }
    operator CEGUID() const { return GetGuid(); }

    // Conversion to a type code; into dest, or in place when dest is null.
    bool ChangeType(int code, zepCStdVariantT *dest = nullptr);
    // this = this op other for '+', '-', '*', '/'; '+' also concatenates texts.
    bool ApplyBinary(char op, const zepCStdVariantT &other);
    // '-' negates a number, '!' negates a number or bool into a bool.
    bool ApplyUnary(char op);

    // Comparison answers: 4 equal, 2 this greater, 1 this less, 0 not comparable.
    enum { CmpNone = 0, CmpLess = 1, CmpGreater = 2, CmpEqual = 4 };
    int Compare(const zepCStdVariantT &other) const;
    int Compare(const char16_t *text) const;
    int Compare(bool v) const;
    int Compare(signed char v) const;
    int Compare(double v) const;
    int Compare(float v) const;
    int Compare(unsigned char v) const;
    int Compare(int v) const;
    int Compare(unsigned int v) const;
    int Compare(short v) const;
    int Compare(unsigned short v) const;
    // true unless Compare gives 4: values that cannot be compared are unequal.
    bool operator!=(zepCStdVariantT other) const;
    // op '&' or '|' over two numbers or bools into *result.
    bool ApplyLogical(char op, bool *result, const zepCStdVariantT &other) const;
    bool Like(const zepCStdVariantT &pattern) const;
    bool Like(const char16_t *pattern) const;

    // The stream form: a 32-bit code, then the payload of that code.
    bool Write(zepCSeqStream *stream) const;
    // false when the stream ends early or carries a code it cannot hold;
    // the value then stays as it was and nothing is allocated ahead of the
    // bytes actually read.
    bool Read(zepCSeqStream *stream);

private:
    template <class S>
    int CompareWith(S s) const;
    bool Concatenate(char op, const char16_t *operand);
    // One number of the stream form in its wire type, stored as C.
    template <class Wire, class C>
    bool ReadNumber(zepCSeqStream *stream);
};

static_assert(sizeof(zepCStdVariantT<zepCEdbVarData>) == sizeof(CEPROPVAL),
              "a variant is laid out as a property value");

// The integer value of a field slot, converted from the slot's type; false,
// with *out untouched, when the slot is missing (null pointer), null or not
// a number.
bool UdsIntValue(const zepCStdVariantT<zepCEdbVarData> *slot, int *out);
