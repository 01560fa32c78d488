// The Windows CE database types the object store and its storage engine
// exchange: property ids and values, blobs, volume ids, time stamps and the
// description records of databases, sort orders and volume options.
//
// UTF-16 is char16_t throughout (wchar_t is 32 bits here). Windows' DWORD and
// LONG are 32 bits, so they map to the fixed-width types, never to `long`.
// Records that carry pointers (CEPROPVAL, CEBLOB, CEPROPSPEC) are larger in
// memory than in a 32-bit Windows build; nothing stored depends on their
// in-memory size, every file or wire form is written field by field.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::int32_t BOOL;
typedef char16_t WCHAR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef BYTE *LPBYTE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Object id of a database or record in a volume.
typedef DWORD CEOID;
// Property id word: bits 16-31 the property's ordinal, bits 0-15 its EDB type.
typedef DWORD CEPROPID;

// EDB value types (low 16 bits of a CEPROPID).
enum : WORD {
    CEVT_I2 = 2,
    CEVT_I4 = 3,
    CEVT_R8 = 5,
    CEVT_BOOL = 11,
    CEVT_UI2 = 18,
    CEVT_UI4 = 19,
    CEVT_LPWSTR = 31,
    CEVT_FILETIME = 64,
    CEVT_BLOB = 65,
    CEVT_STREAM = 100, // the object store's blob
    CEVT_RECID = 101   // 16-byte id, held in blob form
};

// Property value flags.
enum : WORD {
    CEDB_PROPNOTFOUND = 0x0100, // the row has no such property
    CEDB_PROPDELETE = 0x0200    // the value is empty; writing it deletes the property
};

inline WORD TypeFromPropID(CEPROPID id) { return WORD(id & 0xFFFFu); }
inline WORD OrdinalFromPropID(CEPROPID id) { return WORD(id >> 16); }
inline CEPROPID MakePropID(WORD ordinal, WORD type) { return (CEPROPID(ordinal) << 16) | type; }

// 100 ns units since 1 January 1601.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

// Volume id and record id: four 32-bit words, 16 bytes.
typedef struct _CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
} CEGUID;

typedef struct _CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
} CEBLOB;

typedef union _CEVALUNION {
    short iVal;
    unsigned short uiVal;
    LONG lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
} CEVALUNION;

// One property value: id word, length (unused), flags, value.
typedef struct _CEPROPVAL {
    CEPROPID propid;
    WORD wLenData;
    WORD wFlags;
    CEVALUNION val;
} CEPROPVAL;

// Description of one property of a database.
typedef struct _CEPROPSPEC {
    WORD wVersion;
    CEPROPID propid;
    DWORD dwFlags;
    LPWSTR pwszPropName;
    DWORD cchPropName;
} CEPROPSPEC;

enum { CEDB_MAXSORTPROP = 16, CEDB_MAXSORTORDER = 16, CEDB_MAXDBASENAMELEN = 128 };

// One sort order (index) of a database: 136 bytes.
typedef struct _SORTORDERSPECEX {
    WORD wVersion;
    WORD wNumProps;
    WORD wKeyFlags;
    WORD wReserved;
    CEPROPID rgPropID[CEDB_MAXSORTPROP];
    DWORD rgdwFlags[CEDB_MAXSORTPROP];
} SORTORDERSPECEX;

// Description of a database (table): 2460 bytes, the sort orders from byte 284.
typedef struct _CEDBASEINFOEX {
    WORD wVersion;
    WORD wNumSortOrder;
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    DWORD dwNumRecords;
    DWORD dwSize;
    FILETIME ftLastModified;
    SORTORDERSPECEX rgSortSpecs[CEDB_MAXSORTORDER];
} CEDBASEINFOEX;

// Valid-field flags of CEDBASEINFOEX.
enum : DWORD {
    CEDB_VALIDNAME = 0x0001,
    CEDB_VALIDTYPE = 0x0002,
    CEDB_VALIDSORTSPEC = 0x0004,
    CEDB_VALIDMODTIME = 0x0008,
    CEDB_VALIDDBFLAGS = 0x0010,
    CEDB_VALIDCREATE = 0x0017
};

// Object information: only the database form is used.
typedef struct _CEOIDINFOEX {
    WORD wVersion;
    WORD wObjType;
    CEDBASEINFOEX infDatabase;
} CEOIDINFOEX;

enum : WORD { OBJTYPE_INVALID = 0, OBJTYPE_FILE = 1, OBJTYPE_DIRECTORY = 2, OBJTYPE_DATABASE = 3, OBJTYPE_RECORD = 4 };

typedef struct _BY_HANDLE_DB_INFORMATION {
    WORD wVersion;
    WORD wReserved;
    CEGUID guidVol;
    CEOID oidDbase;
    CEDBASEINFOEX infDatabase;
} BY_HANDLE_DB_INFORMATION;

// Volume options handed to a mount unchanged: 112 bytes.
typedef struct _CEVOLUMEOPTIONS {
    WORD wVersion;
    DWORD cbBufferPool;
    DWORD dwAutoShrinkPercent;
    DWORD dwFlushInterval;
    DWORD cMaxNotifications;
    DWORD dwDefaultTimeout;
    WCHAR wszPassword[41];
    DWORD dwFlags;
} CEVOLUMEOPTIONS;

// Valid-field flags of CEVOLUMEOPTIONS.
enum : DWORD {
    CEDB_BUFFERPOOL = 0x01,
    CEDB_AUTOSHRINKPERCENT = 0x02,
    CEDB_FLUSHINTERVAL = 0x04,
    CEDB_MAXNOTIFICATIONS = 0x08,
    CEDB_DEFAULTTIMEOUT = 0x10,
    CEDB_PASSWORD = 0x20
};

static_assert(sizeof(FILETIME) == 8, "FILETIME is two 32-bit halves");
static_assert(sizeof(CEGUID) == 16, "CEGUID is 16 bytes");
static_assert(sizeof(CEPROPVAL) == (sizeof(void *) == 8 ? 24 : 16), "property value: 8-byte header, then the value union");
static_assert(offsetof(CEPROPVAL, val) == 8, "property value header is 8 bytes");
static_assert(sizeof(SORTORDERSPECEX) == 136, "sort order record is 136 bytes");
static_assert(sizeof(CEDBASEINFOEX) == 2460, "database description is 2460 bytes");
static_assert(offsetof(CEDBASEINFOEX, rgSortSpecs) == 284, "sort orders start at byte 284");
static_assert(sizeof(CEVOLUMEOPTIONS) == 112, "volume options are 112 bytes");
static_assert(offsetof(CEVOLUMEOPTIONS, wszPassword) == 24 && offsetof(CEVOLUMEOPTIONS, dwFlags) == 108,
              "volume options field offsets");
