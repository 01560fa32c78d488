// Helpers of the EDB database and table tests: schema layouts built in code,
// databases opened on volumes in a temporary folder, rows written and read
// through the storage interface, and a provider context that fails a chosen
// storage call so every step of an operation can be made to fail.
#pragma once

#include "UdsResult.h"
#include "udaapi.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCEdbContext.h"
#include "zepCEdbDatabase.h"
#include "zepCEdbTable.h"
#include "zepCUDSContext.h"
#include "zepCUDSOpenParams.h"
#include "zepCUdaContext.h"
#include "zwLastError.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <cstring>
#include <map>

namespace edbtest {

// A layout whose pointer cycles are cut when the holder goes.
struct Layout {
    zepCUDSObjectPtr<zepCDbLayout> p{new zepCDbLayout};
    ~Layout() { p->Clear(); }
    zepCDbTableLayout *AddTable(int id, const char16_t *name)
    {
        zepCUDSObjectPtr<zepCDbTableLayout> t(new zepCDbTableLayout(p, id, name, 0));
        p->AddTable(t);
        return t;
    }
};

inline zepstring_t text(const QString &s)
{
    return zepstring_t(reinterpret_cast<const char16_t *>(s.utf16()));
}

// Fails storage calls of the own provider from a chosen call on: one call
// (transient) or every later one too (persistent, as a vanished medium).
struct Faults {
    static int &calls()
    {
        static int n = 0;
        return n;
    }
    static int &failAt()
    {
        static int n = 0; // 0: never
        return n;
    }
    static bool &persistent()
    {
        static bool p = false;
        return p;
    }
    static const EdbFunctionTable *&own()
    {
        static const EdbFunctionTable *t = nullptr;
        return t;
    }
    // What the last mount was handed.
    static CEVOLUMEOPTIONS &mountOptions()
    {
        static CEVOLUMEOPTIONS o{};
        return o;
    }
    static DWORD &mountFlags()
    {
        static DWORD f = 0;
        return f;
    }
    static void reset(int at = 0, bool keep = false)
    {
        calls() = 0;
        failAt() = at;
        persistent() = keep;
    }
    static bool fail()
    {
        const int n = ++calls();
        if (failAt() > 0 && (n == failAt() || (persistent() && n > failAt()))) {
            zwSetLastError(ERROR_WRITE_FAULT);
            return true;
        }
        return false;
    }
};

class FaultContext : public zepCUdaContext
{
public:
    FaultContext()
    {
        zepCEdbContext *source = zepCEdbContext::Create(true);
        Faults::own() = source->GetFunctionTable();
        m_Table = *Faults::own();
        m_Table.MountDBVol = [](CEGUID *v, const char16_t *path, const CEVOLUMEOPTIONS *o, DWORD f) -> BOOL {
            if (o)
                std::memcpy(&Faults::mountOptions(), o, sizeof *o);
            Faults::mountFlags() = f;
            return Faults::own()->MountDBVol(v, path, o, f);
        };
        m_Table.CreateDatabase = [](CEGUID *v, const CEDBASEINFOEX *i, WORD c, const CEPROPSPEC *p) -> CEOID {
            return Faults::fail() ? 0 : Faults::own()->CreateDatabase(v, i, c, p);
        };
        m_Table.SetDatabaseInfo = [](CEGUID *v, CEOID o, const CEDBASEINFOEX *i) -> BOOL {
            return Faults::fail() ? FALSE : Faults::own()->SetDatabaseInfo(v, o, i);
        };
        m_Table.DeleteDatabase = [](CEGUID *v, CEOID o) -> BOOL {
            return Faults::fail() ? FALSE : Faults::own()->DeleteDatabase(v, o);
        };
        m_Table.OpenDatabase = [](EDBHANDLE s, CEGUID *v, CEOID *o, const char16_t *n, const SORTORDERSPECEX *so,
                                  DWORD f, void *no) -> EDBHANDLE {
            return Faults::fail() ? EDB_INVALID_HANDLE : Faults::own()->OpenDatabase(s, v, o, n, so, f, no);
        };
        m_Table.SeekDatabase = [](EDBHANDLE h, DWORD t, uintptr_t v, WORD c, DWORD *i) -> CEOID {
            return Faults::fail() ? 0 : Faults::own()->SeekDatabase(h, t, v, c, i);
        };
        m_Table.ReadRecordProps = [](EDBHANDLE h, DWORD f, WORD *c, const CEPROPID *ids, LPBYTE *b, DWORD *s,
                                     void *heap) -> CEOID {
            return Faults::fail() ? 0 : Faults::own()->ReadRecordProps(h, f, c, ids, b, s, heap);
        };
        m_Table.WriteRecordProps = [](EDBHANDLE h, CEOID o, WORD c, const CEPROPVAL *v) -> CEOID {
            return Faults::fail() ? 0 : Faults::own()->WriteRecordProps(h, o, c, v);
        };
        m_Table.GetDatabaseProps = [](EDBHANDLE h, WORD *c, const CEPROPID *ids, CEPROPSPEC *s) -> BOOL {
            return Faults::fail() ? FALSE : Faults::own()->GetDatabaseProps(h, c, ids, s);
        };
        m_Table.GetDBInformationByHandle = [](EDBHANDLE h, BY_HANDLE_DB_INFORMATION *i) -> BOOL {
            return Faults::fail() ? FALSE : Faults::own()->GetDBInformationByHandle(h, i);
        };
        m_Table.OidGetInfo = [](CEGUID *v, CEOID o, CEOIDINFOEX *i) -> BOOL {
            return Faults::fail() ? FALSE : Faults::own()->OidGetInfo(v, o, i);
        };
        m_Table.BeginTransaction = [](EDBHANDLE s, DWORD i) -> BOOL {
            return Faults::fail() ? FALSE : Faults::own()->BeginTransaction(s, i);
        };
        m_Table.EndTransaction = [](EDBHANDLE s, BOOL c) -> BOOL {
            return Faults::fail() ? FALSE : Faults::own()->EndTransaction(s, c);
        };
    }
    bool Load(DWORD) override { return true; }
    const EdbFunctionTable *GetFunctionTable() const override { return &m_Table; }

private:
    EdbFunctionTable m_Table;
};

// A database that is closed when the holder goes: its open tables hold it,
// and only Close takes that cycle apart (the context does so in use).
template <class T>
struct ClosingPtr : zepCUDSObjectPtr<T> {
    using zepCUDSObjectPtr<T>::operator=;
    ~ClosingPtr()
    {
        if (this->operator->())
            this->operator->()->Close();
    }
};
typedef ClosingPtr<zepCEdbDatabase> Db;

// The one fault context of the process (contexts live as long as volumes
// use them).
inline FaultContext *faultContext()
{
    static FaultContext *context = [] {
        FaultContext *c = new FaultContext;
        c->AddRef();
        return c;
    }();
    return context;
}

// An open database on folder/name; flags as the open parameters take them.
inline int openDatabase(zepCUDSContext *context, zepCDbLayout *layout, const QString &folder, const QString &name,
                        std::uint32_t flags, Db &out,
                        zepCUdaContext *provider = nullptr)
{
    zepCUDSOpenParams params;
    params.RootFolder = text(folder);
    params.VolumePath = text(name);
    params.OpenFlags = flags;
    if (out)
        out->Close();
    out = new zepCEdbDatabase(context, layout);
    return out->Open(&params, provider);
}

inline zepCEdbTable *edbTable(zepCUDSTable *t)
{
    return static_cast<zepCEdbTable *>(t);
}

// One row as the tests compare it: ordinal to value (int, double or text;
// an absent value is left out).
typedef std::map<int, QVariant> Row;

inline QVariant toVariant(const CEPROPVAL &v)
{
    if (v.wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE))
        return QVariant();
    switch (TypeFromPropID(v.propid)) {
    case CEVT_I2:
        return int(v.val.iVal);
    case CEVT_UI2:
        return int(v.val.uiVal);
    case CEVT_I4:
        return int(v.val.lVal);
    case CEVT_UI4:
        return qlonglong(v.val.ulVal);
    case CEVT_R8:
        return v.val.dblVal;
    case CEVT_LPWSTR:
        return v.val.lpwstr ? QString::fromUtf16(v.val.lpwstr) : QString();
    default:
        return QVariant();
    }
}

// Every row of the stored table with its OID, in storage order.
inline int readRows(zepCEdbDatabase *db, int tableId, std::map<CEOID, Row> &out)
{
    out.clear();
    zepCUDSObjectPtr<zepCUDSTable> table;
    int r = db->OpenTable(tableId, 1, &table);
    if (r < 0)
        return r;
    zepCUDSObjectPtr<zepCUDSHandle> h;
    r = edbTable(table)->OpenHandle(true, 0, &h);
    if (r < 0)
        return r;
    for (CEOID oid = UdaSeekDatabase(h->GetUdaHandle(), 2, 0, 0, nullptr); oid;
         oid = UdaSeekDatabase(h->GetUdaHandle(), 8, 1, 0, nullptr)) {
        WORD count = 0;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        if (!UdaReadRecordProps(h->GetUdaHandle(), 0, &count, nullptr, &buffer, &size, nullptr))
            return UdaLastErrorToUds();
        Row row;
        const CEPROPVAL *v = reinterpret_cast<const CEPROPVAL *>(buffer);
        for (WORD i = 0; i < count; ++i) {
            const QVariant value = toVariant(v[i]);
            if (value.isValid())
                row[OrdinalFromPropID(v[i].propid)] = value;
        }
        UdaFreeRecordBuffer(db->VolumeGuid(), 0, buffer);
        out[oid] = row;
    }
    return zwGetLastError() == ERROR_SEEK ? 0 : UdaLastErrorToUds();
}

// Writes a row of (ordinal, EDB type, value) triples; its OID or 0.
struct Cell {
    WORD ordinal;
    WORD type;
    QVariant value;
};

inline CEOID writeRow(zepCEdbDatabase *db, int tableId, const QVector<Cell> &cells)
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    if (db->OpenTable(tableId, 1, &table) < 0)
        return 0;
    zepCUDSObjectPtr<zepCUDSHandle> h;
    if (edbTable(table)->OpenHandle(true, 0, &h) < 0)
        return 0;
    QVector<CEPROPVAL> values;
    QVector<QString> texts;
    texts.reserve(cells.size());
    for (const Cell &c : cells) {
        CEPROPVAL v{};
        v.propid = MakePropID(c.ordinal, c.type);
        if (c.type == CEVT_LPWSTR) {
            texts.push_back(c.value.toString());
            v.val.lpwstr = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(texts.back().utf16()));
        } else if (c.type == CEVT_R8) {
            v.val.dblVal = c.value.toDouble();
        } else if (c.type == CEVT_I2 || c.type == CEVT_UI2) {
            v.val.iVal = short(c.value.toInt());
        } else {
            v.val.ulVal = ULONG(c.value.toLongLong());
        }
        values.push_back(v);
    }
    return UdaWriteRecordProps(h->GetUdaHandle(), 0, WORD(values.size()), values.data());
}

// The stored description of a database of the volume, by name.
inline bool describe(zepCEdbDatabase *db, const char16_t *name, CEOID *oid, CEDBASEINFOEX *info)
{
    db->ForgetName(name);
    CEOID found = 0;
    if (db->FindDatabase(name, &found) != 0)
        return false;
    CEOIDINFOEX oi{};
    oi.wVersion = 2;
    if (!UdaOidGetInfo(db->VolumeGuid(), found, &oi))
        return false;
    if (oid)
        *oid = found;
    if (info)
        *info = oi.infDatabase;
    return true;
}

// Names of every stored database of the volume.
inline QStringList storedNames(zepCEdbDatabase *db)
{
    QStringList names;
    UDAHANDLE walk = UdaFindFirstDatabase(db->VolumeGuid(), 0);
    if (!udaIsHandle(walk))
        return names;
    for (CEOID oid = UdaFindNextDatabase(walk, db->VolumeGuid()); oid;
         oid = UdaFindNextDatabase(walk, db->VolumeGuid())) {
        CEOIDINFOEX oi{};
        oi.wVersion = 2;
        if (UdaOidGetInfo(db->VolumeGuid(), oid, &oi))
            names << QString::fromUtf16(oi.infDatabase.szDbaseName);
    }
    UdaCloseHandle(walk);
    names.sort();
    return names;
}

} // namespace edbtest
