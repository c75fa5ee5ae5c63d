#include "scan/FolderGuard.h"

#include "host/FolderProbes.h"

const ProtectedFolders& ProtectedFoldersOnce::Get()
{
    if (!m_read)
    {
        m_folders = ReadProtectedFolders();
        m_read = true;
    }
    return m_folders;
}

PinResult PinDeletableFolder(const CString& path, PinPurpose purpose, ProtectedFoldersOnce& guard, PinnedFolder& folder)
{
    if (!IsAbsoluteLocalPath(path))
        return PinResult::Refused;
    const PinResult pinned = PinFolder(path, purpose, folder);
    if (pinned != PinResult::Pinned)
        return pinned;
    // The folder's own place, not the text: short names and drive aliases are
    // resolved there, and no link was passed on the way.
    if (!IsAbsoluteLocalPath(folder.finalPath) || IsProtectedFolder(folder.finalPath, guard.Get()))
        return PinResult::Refused;
    return PinResult::Pinned;
}

bool RecordLocation(const CString& path, ProtectedFoldersOnce& guard, FolderIdentity& identity)
{
    PinnedFolder folder;
    const PinResult pinned = PinDeletableFolder(path, PinPurpose::Look, guard, folder);
    identity = pinned == PinResult::Pinned ? folder.identity : FolderIdentity();
    return pinned == PinResult::Pinned || pinned == PinResult::NotAFolder;
}

FolderIdentity IdentifyFolder(const CString& path)
{
    PinnedFolder folder;
    if (!IsAbsoluteLocalPath(path) || PinFolder(path, PinPurpose::Look, folder) != PinResult::Pinned)
        return FolderIdentity();
    return folder.identity;
}
