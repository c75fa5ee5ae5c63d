#include "guard/FolderGuard.h"

#include "guard/PathRules.h"
#include "guard/ProtectedList.h"
#include "host/FileHandles.h"
#include "host/PlaceLineage.h"

const ProtectedFolders& ProtectedFoldersOnce::Get()
{
    if (!m_read)
    {
        m_folders = ReadProtectedFolders();
        m_read = true;
    }
    return m_folders;
}

void ProtectedFoldersOnce::JudgeAtRemove(const PinnedFolder* folder)
{
    for (const PinnedFolder*& slot : m_judgedAtRemove)
    {
        if (!slot)
        {
            slot = folder;
            return;
        }
    }
    // No room: a location that is this folder is then judged where it is found.
}

bool ProtectedFoldersOnce::IsJudgedAtRemove(const PinnedFolder& folder) const
{
    for (const PinnedFolder* judged : m_judgedAtRemove)
    {
        if (judged && RelateFolders(judged->lineage, folder.lineage) == FolderRelation::Same)
            return true;
    }
    return false;
}

namespace
{

// Whether the pinned folder, which is at place now, may be deleted: judged by
// the ids of the folders along that place, the last of which must be the
// pinned folder itself.
bool MayDeleteAt(const PinnedFolder& folder, const CString& place, ProtectedFoldersOnce& guard)
{
    FolderLineage lineage;
    return IsAbsoluteLocalPath(place) && ReadLineageOfPlace(place, lineage) == LineageRead::Whole && lineage.ids.back() == folder.id &&
           !IsProtectedFolder(lineage, guard.Get());
}

} // namespace

PinResult PinDeletableFolder(const CString& path, PinPurpose purpose, ProtectedFoldersOnce& guard, PinnedFolder& folder)
{
    if (!IsAbsoluteLocalPath(path))
        return PinResult::Refused;
    const PinResult pinned = PinFolder(path, purpose, folder);
    if (pinned != PinResult::Pinned)
        return pinned;
    // The folder's own place, not the text: short names and drive aliases are
    // resolved there, and no link was passed on the way.
    if (!MayDeleteAt(folder, folder.finalPath, guard))
        return PinResult::Refused;
    return PinResult::Pinned;
}

bool RecordLocation(const CString& path, ProtectedFoldersOnce& guard, std::unique_ptr<PinnedFolder>& looked)
{
    if (!IsAbsoluteLocalPath(path))
    {
        looked.reset();
        return false;
    }
    looked.reset(new PinnedFolder);
    const PinResult pinned = PinFolder(path, PinPurpose::Look, *looked);
    if (pinned == PinResult::Pinned &&
        (guard.IsJudgedAtRemove(*looked) || MayDeleteAt(*looked, looked->finalPath, guard)))
        return true;
    looked.reset();
    return pinned == PinResult::NotAFolder;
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
    const Answer<CString> place = ReadFolderPlace(folder.handle.Get(), folder.finalPath);
    return place.Found() && MayDeleteAt(folder, place.Value(), guard);
}
