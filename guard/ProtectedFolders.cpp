#include "guard/ProtectedFolders.h"

bool IsProtectedFolder(const FolderWay& way, const ProtectedFolders& folders)
{
    if (!folders.complete || way.ids.empty())
        return true;
    if (folders.kept.Contains(way.ids.back()))
        return true;
    for (const ULONGLONG id : way.ids)
    {
        if (id == folders.windowsId)
            return true;
    }
    // A folder directly inside the profiles folder is a user's whole profile.
    return way.ids.size() >= 2 && way.ids[way.ids.size() - 2] == folders.profilesId;
}
