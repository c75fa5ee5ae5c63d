#include "guard/ProtectedFolders.h"

bool IsProtectedFolder(const FolderLineage& lineage, const ProtectedFolders& folders)
{
    if (!folders.complete || lineage.ids.empty())
        return true;
    if (folders.kept.Contains(lineage.ids.back()))
        return true;
    for (const ULONGLONG id : lineage.ids)
    {
        if (id == folders.windowsId)
            return true;
    }
    // A folder directly inside the profiles folder is a user's whole profile.
    return lineage.ids.size() >= 2 && lineage.ids[lineage.ids.size() - 2] == folders.profilesId;
}
