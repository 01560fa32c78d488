/*
 * Decides whether a plug-in's function table can be used, by gathering its required entries into
 * one array and looking for a null.
 */
#include "UdaProviderFunctions.h"

// Checks 32 of the 35 entries, leaving out unused7, unused20 and unused25. Only null counts as
// missing, so the table must be zeroed before the plug-in fills it; leftover bytes would pass as a
// filled entry.
bool udaProviderFunctionsComplete(const UdaProviderFunctions &f)
{
    // The casts bring pointers of different signatures to one type for the loop. The list is kept
    // by hand: an entry newly put to use must be added here, or its absence goes unnoticed.
    const void *const called[] = {
        reinterpret_cast<const void *>(f.Mount), reinterpret_cast<const void *>(f.Unmount),
        reinterpret_cast<const void *>(f.CreateDatabase), reinterpret_cast<const void *>(f.FindFirstDatabase),
        reinterpret_cast<const void *>(f.FindNextDatabase), reinterpret_cast<const void *>(f.OidGetInfo),
        reinterpret_cast<const void *>(f.SessionCreated), reinterpret_cast<const void *>(f.CloseHandle),
        reinterpret_cast<const void *>(f.BeginTransaction), reinterpret_cast<const void *>(f.EndTransaction),
        reinterpret_cast<const void *>(f.DeleteDatabase), reinterpret_cast<const void *>(f.OpenDatabase),
        reinterpret_cast<const void *>(f.ReadRecordProps), reinterpret_cast<const void *>(f.WriteRecordProps),
        reinterpret_cast<const void *>(f.DeleteRecord), reinterpret_cast<const void *>(f.SeekDatabase),
        reinterpret_cast<const void *>(f.GetDBInformationByHandle), reinterpret_cast<const void *>(f.GetDatabaseProps),
        reinterpret_cast<const void *>(f.Flush), reinterpret_cast<const void *>(f.DeleteRelated),
        reinterpret_cast<const void *>(f.OwnsOid), reinterpret_cast<const void *>(f.OwnsHandle),
        reinterpret_cast<const void *>(f.GetFlags), reinterpret_cast<const void *>(f.OpenStream),
        reinterpret_cast<const void *>(f.StreamRead), reinterpret_cast<const void *>(f.StreamWrite),
        reinterpret_cast<const void *>(f.StreamSeek), reinterpret_cast<const void *>(f.StreamSetSize),
        reinterpret_cast<const void *>(f.StreamSaveChanges), reinterpret_cast<const void *>(f.AttachTable),
        reinterpret_cast<const void *>(f.RelateTable), reinterpret_cast<const void *>(f.FreeRecordBuffer)};
    for (const void *entry : called)
        if (!entry)
            return false;
    return true;
}
