// The concrete provider context (see zepCEdbContext.h).
#include "zepCEdbContext.h"

#include "edbProviderRecords.h"
#include "edbProviderStreams.h"
#include "zepCRefHolder.h"

#include <cstring>
#include <vector>

namespace {

// Keeps every context Create made until the program exits.
std::vector<zepCRefHolder<zepCEdbContext>> &contextList()
{
    static std::vector<zepCRefHolder<zepCEdbContext>> list;
    return list;
}

} // namespace

zepCEdbContext::zepCEdbContext()
{
    std::memset(&m_functions, 0, sizeof m_functions);
}

// No library is ever loaded here (SQL Server Compact is not available), so
// there is no module to free; the handle is cleared as the context goes.
zepCEdbContext::~zepCEdbContext()
{
    m_module = 0;
}

zepCEdbContext *zepCEdbContext::Create(bool own)
{
    zepCRefHolder<zepCEdbContext> context(new zepCEdbContext);
    if (!context->Load(own ? 1 : 0))
        context.Release();
    contextList().push_back(context);
    return context;
}

int zepCEdbContext::CreatedCount()
{
    return int(contextList().size());
}

bool zepCEdbContext::Load(DWORD flags)
{
    if (m_module)
        return true;
    if (!(flags & 1)) {
        // SQL Server Compact 3.0 is never installed on this platform: neither
        // its registered library nor "SQLCESE30.DLL" nor "SQLCESE30.SYS.DLL"
        // can be found, so the context stays unloaded.
        return false;
    }
    EdbFunctionTable &f = m_functions;
    f.MountDBVol = EdbMountDBVol;
    f.UnmountDBVol = EdbUnmountDBVol;
    f.FlushDBVol = EdbFlushDBVol;
    f.CreateDatabase = EdbCreateDatabase;
    f.GetDatabaseProps = EdbGetDatabaseProps;
    f.SetDatabaseInfo = EdbSetDatabaseInfo;
    f.GetDBInformationByHandle = EdbGetDBInformationByHandle;
    f.DeleteDatabase = EdbDeleteDatabase;
    f.FindFirstDatabase = EdbFindFirstDatabase;
    f.FindNextDatabase = EdbFindNextDatabase;
    f.OpenDatabase = EdbOpenDatabase;
    f.SeekDatabase = EdbSeekDatabase;
    f.ReadRecordProps = EdbReadRecordProps;
    f.WriteRecordProps = EdbWriteRecordProps;
    f.DeleteRecord = EdbDeleteRecord;
    f.OpenStream = EdbOpenStream;
    f.StreamRead = EdbStreamRead;
    f.StreamWrite = EdbStreamWrite;
    f.StreamSaveChanges = EdbStreamSaveChanges;
    f.StreamSeek = EdbStreamSeek;
    f.StreamSetSize = EdbStreamSetSize;
    f.OidGetInfo = EdbOidGetInfo;
    f.CloseHandle = EdbCloseHandle;
    f.CreateSession = EdbCreateSession;
    f.BeginTransaction = EdbBeginTransaction;
    f.EndTransaction = EdbEndTransaction;
    f.FreeRecordBuffer = EdbFreeRecordBuffer;
    f.GetProviderFlags = EdbGetProviderFlags;
    f.SyncVolume = EdbSyncVolume;
    m_module = -1;
    return true;
}
