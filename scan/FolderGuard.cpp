#include "scan/FolderGuard.h"

#include "host/FileHandles.h"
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

bool RecordLocation(const CString& path, ProtectedFoldersOnce& guard, std::unique_ptr<PinnedFolder>& looked)
{
    looked.reset(new PinnedFolder);
    const PinResult pinned = PinDeletableFolder(path, PinPurpose::Look, guard, *looked);
    if (pinned != PinResult::Pinned)
        looked.reset();
    return pinned == PinResult::Pinned || pinned == PinResult::NotAFolder;
}

std::unique_ptr<PinnedFolder> LookAtFolder(const CString& path)
{
    std::unique_ptr<PinnedFolder> folder(new PinnedFolder);
    if (!IsAbsoluteLocalPath(path) || PinFolder(path, PinPurpose::Look, *folder) != PinResult::Pinned)
        return nullptr;
    return folder;
}

bool MayDeleteHeldFolder(const PinnedFolder& folder, ProtectedFoldersOnce& guard)
{
    // The root it was reached from stands in for the drive where the final
    // path is too long to read; the place made that way must open to this folder.
    const CString place = ReadFolderPlace(folder.handle.Get(), folder.finalPath);
    return IsAbsoluteLocalPath(place) && !IsProtectedFolder(place, guard.Get());
}
