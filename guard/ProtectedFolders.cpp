// The judgement of a folder about to be deleted against the protected folders, with its reason.
#include "guard/ProtectedFolders.h"

namespace
{

// Windows' servicing account, which owns what Windows installs.
const wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// The protected place a kept id came with and who named it.
void NamePlace(int place, const ProtectedFolders& folders, Refusal& refusal)
{
    if (place == ProtectedFolders::kWindows || place == ProtectedFolders::kProfiles)
    {
        refusal.place = place == ProtectedFolders::kWindows ? folders.windows : folders.profiles;
        refusal.source = L"named by Windows";
    }
    else if (place >= 0 && place < folders.keep.GetSize())
    {
        refusal.place = folders.keep[place];
        refusal.source = place < folders.keepSources.GetSize() ? folders.keepSources[place] : CString();
    }
}

// A kept id: the folder of a protected place, or a folder above one. The
// first place it is the folder of wins.
Refusal RefusalFor(ULONGLONG id, const ProtectedFolders& folders)
{
    Refusal refusal;
    refusal.why = Refusal::Why::HoldsProtected;
    bool named = false;
    for (size_t i = 0; i < folders.keptIds.size(); ++i)
    {
        if (folders.keptIds[i] != id)
            continue;
        const int place = folders.keptPlaces[i];
        if (folders.keptOwn[i] == 1)
        {
            refusal.why = Refusal::Why::IsProtected;
            NamePlace(place, folders, refusal);
            return refusal;
        }
        if (!named)
            NamePlace(place, folders, refusal);
        named = true;
    }
    return refusal;
}

} // namespace

Refusal JudgeFolder(const FolderLineage& lineage, const ProtectedFolders& folders)
{
    Refusal refusal;
    if (!folders.complete)
    {
        refusal.why = Refusal::Why::ListIncomplete;
        refusal.source = folders.firstUnknown;
        return refusal;
    }
    if (lineage.ids.empty())
    {
        refusal.why = Refusal::Why::NotPlaced;
        return refusal;
    }
    for (const ULONGLONG id : lineage.ids)
    {
        if (id == folders.windowsId)
        {
            refusal.why = Refusal::Why::InsideWindows;
            refusal.place = folders.windows;
            return refusal;
        }
    }
    if (folders.kept.Contains(lineage.ids.back()))
        return RefusalFor(lineage.ids.back(), folders);
    // A folder directly inside the profiles folder is a user's whole profile.
    if (lineage.ids.size() >= 2 && lineage.ids[lineage.ids.size() - 2] == folders.profilesId)
    {
        refusal.why = Refusal::Why::WholeProfile;
        refusal.place = folders.profiles;
    }
    return refusal;
}

bool IsProtectedFolder(const FolderLineage& lineage, const ProtectedFolders& folders)
{
    return JudgeFolder(lineage, folders).why != Refusal::Why::Allowed;
}

Refusal::Why JudgeOwner(const Answer<CString>& ownerSid)
{
    if (!ownerSid.Found())
        return Refusal::Why::OwnerNotRead;
    return ownerSid.Value() == kTrustedInstaller ? Refusal::Why::WindowsOwned : Refusal::Why::Allowed;
}
