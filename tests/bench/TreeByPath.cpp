// Folder trees named by their paths, pinned, judged and deleted as the removal deletes what it holds.
#include "tests/bench/TreeByPath.h"

#include "guard/PathRules.h"
#include "removal/DirectoryTree.h"

PinResult PinDeletableFolder(const CString& path, PinPurpose purpose, ProtectedFoldersOnce& guard, PinnedFolder& folder)
{
    if (!IsAbsoluteLocalPath(path))
        return PinResult::Refused;
    const PinResult pinned = PinFolder(path, purpose, folder);
    if (pinned != PinResult::Pinned)
        return pinned;
    // Where the held folder really is, not the text: short names and drive
    // aliases are resolved there, and no link was passed on the way.
    return MayDeleteHeldFolder(folder, guard) ? PinResult::Pinned : PinResult::Refused;
}

bool DeleteTreeAt(const CString& path)
{
    ProtectedFoldersOnce guard;
    PinnedFolder pinned;
    switch (PinDeletableFolder(path, PinPurpose::Delete, guard, pinned))
    {
    case PinResult::Missing:
        return true;
    case PinResult::NotAFolder:
    case PinResult::Refused:
        return false;
    case PinResult::Pinned:
        break;
    }
    return DeletePinnedTree(pinned).removed;
}
