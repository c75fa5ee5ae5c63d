// The one rule for folders that come from outside or are about to be deleted, and what it kept.
#include "guard/FolderGuard.h"

#include "guard/PathRules.h"
#include "guard/ProtectedList.h"
#include "host/files/FileHandles.h"
#include "host/files/PlaceLineage.h"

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

void KeptFolders::Add(const CString& path, const Refusal& refusal)
{
    for (int i = 0; i < m_paths.GetSize(); ++i)
    {
        if (m_paths[i] == path)
            return;
    }
    m_paths.Add(path);
    m_whys.push_back(static_cast<int>(refusal.why));
    m_inners.push_back(static_cast<int>(refusal.inner));
    m_places.Add(refusal.place);
    m_sources.Add(refusal.source);
}

Refusal KeptFolders::Why(int i) const
{
    Refusal refusal;
    refusal.why = static_cast<Refusal::Why>(m_whys[static_cast<size_t>(i)]);
    refusal.inner = static_cast<Refusal::Why>(m_inners[static_cast<size_t>(i)]);
    refusal.place = m_places[i];
    refusal.source = m_sources[i];
    return refusal;
}

namespace
{

// Why the pinned folder, which is at place now, may not be deleted (Allowed
// where it may): judged by the ids of the folders along that place, the last
// of which must be the pinned folder itself.
Refusal JudgeAt(const PinnedFolder& folder, const CString& place, ProtectedFoldersOnce& guard)
{
    FolderLineage lineage;
    if (!IsAbsoluteLocalPath(place) || ReadLineageOfPlace(place, lineage) != LineageRead::Whole ||
        lineage.ids.back() != folder.id)
    {
        Refusal refusal;
        refusal.why = Refusal::Why::NotPlaced;
        return refusal;
    }
    return JudgeFolder(lineage, guard.Get());
}

bool MayDeleteAt(const PinnedFolder& folder, const CString& place, ProtectedFoldersOnce& guard, Refusal* why)
{
    // What Windows itself installed outside its folder is never VELTOR's: read
    // on the handle held, so it is the owner of the very folder judged.
    Refusal refusal;
    refusal.why = JudgeOwner(ReadOwnerSid(folder.handle.Get()));
    if (refusal.why == Refusal::Why::Allowed)
        refusal = JudgeAt(folder, place, guard);
    if (why)
        *why = refusal;
    return refusal.why == Refusal::Why::Allowed;
}

} // namespace

bool RecordLocation(const CString& path, ProtectedFoldersOnce& guard, std::unique_ptr<PinnedFolder>& looked, Refusal* why)
{
    auto refuse = [why](Refusal::Why because) {
        if (why)
            why->why = because;
    };
    if (!IsAbsoluteLocalPath(path))
    {
        looked.reset();
        refuse(Refusal::Why::NotLocal);
        return false;
    }
    looked.reset(new PinnedFolder);
    const PinResult pinned = PinFolder(path, PinPurpose::Look, *looked);
    if (pinned == PinResult::Pinned &&
        (guard.IsJudgedAtRemove(*looked) || MayDeleteAt(*looked, looked->finalPath, guard, why)))
        return true;
    looked.reset();
    if (pinned == PinResult::Refused)
        refuse(Refusal::Why::Unreachable);
    return pinned == PinResult::NotAFolder;
}

std::unique_ptr<PinnedFolder> LookAtFolder(const CString& path, PinResult* result)
{
    std::unique_ptr<PinnedFolder> folder(new PinnedFolder);
    const PinResult pinned = IsAbsoluteLocalPath(path) ? PinFolder(path, PinPurpose::Look, *folder) : PinResult::Refused;
    if (result)
        *result = pinned;
    if (pinned != PinResult::Pinned)
        return nullptr;
    return folder;
}

bool MayDeleteHeldFolder(const PinnedFolder& folder, ProtectedFoldersOnce& guard, Refusal* why)
{
    // The root it was reached from stands in for the drive where the final
    // path is too long to read; the place made that way must open to this folder.
    const Answer<CString> place = ReadFolderPlace(folder.handle.Get(), folder.finalPath);
    if (place.Found())
        return MayDeleteAt(folder, place.Value(), guard, why);
    if (why)
        why->why = Refusal::Why::NotPlaced;
    return false;
}
