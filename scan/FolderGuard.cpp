#include "scan/FolderGuard.h"

#include "host/FolderProbes.h"
#include "scan/PathRules.h"

PinResult PinDeletableFolder(const CString& path, PinPurpose purpose, PinnedFolder& folder)
{
    if (!IsAbsoluteLocalPath(path))
        return PinResult::Refused;
    const PinResult pinned = PinFolder(path, purpose, folder);
    if (pinned != PinResult::Pinned)
        return pinned;
    // The folder's own place, not the text: short names and drive aliases are
    // resolved there, and no link was passed on the way.
    if (!IsAbsoluteLocalPath(folder.finalPath) || IsProtectedFolder(folder.finalPath, ReadProtectedFolders()))
        return PinResult::Refused;
    return PinResult::Pinned;
}

bool IsRecordableLocation(const CString& path)
{
    PinnedFolder folder;
    const PinResult pinned = PinDeletableFolder(path, PinPurpose::Look, folder);
    return pinned == PinResult::Pinned || pinned == PinResult::NotAFolder;
}
