// The open parameter block.
#include "zepCUDSOpenParams.h"

zepCUDSOpenParams::zepCUDSOpenParams()
    : RootFolder(u""), VolumePath(u""), LayoutPath(u""), Password(u""), Extra1(u""), Extra2(u""),
      HasExtras(false), BufferPoolKb(0), OpenFlags(0), Reserved(-1)
{
}

zepstring_t zepCUDSOpenParams::UnderRoot(const zepstring_t &path) const
{
    if (RootFolder.IsNull() || RootFolder.GetLength() == 0)
        return path;
    zepstring_t joined(RootFolder);
    // Device layouts name Windows folders; both separators end a folder here.
    joined.TrimRight(u"\\/ \t");
    joined += u'/';
    joined += path;
    return joined;
}
