// Removing what the scan found, group by group, each folder judged again right before it goes.
#include "removal/RemovalEngine.h"

#include <windows.h>

#include "guard/FolderGuard.h"
#include "host/base/PathJoin.h"
#include "host/system/HostProbes.h"
#include "host/base/ScopedHandles.h"
#include "removal/DirectoryTree.h"
#include "removal/RegistryTree.h"
#include "scan/VendorFolder.h"

namespace
{

// Each key is deleted through its own handle to SOFTWARE in the native view,
// never through a registry link. A key that is gone already counts as removed.
bool DeleteSoftwareSubkey(const wchar_t* subkey)
{
    ScopedRegKey software;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, software.Receive()) != ERROR_SUCCESS)
        return false;
    const LONG status = DeleteKeyTreeWithoutLinks(software.Get(), subkey);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// Why a found folder that Remove has nothing of to delete is kept: it was
// gone when the scan came to hold it, or it could not be held as a plain
// folder (a link, or locked); Allowed for a file, which no removal deletes:
// that is a failure of its group.
Refusal::Why WhyNotHeld(PinResult look)
{
    switch (look)
    {
    case PinResult::Missing:
        return Refusal::Why::Gone;
    case PinResult::NotAFolder:
        return Refusal::Why::Allowed;
    case PinResult::Pinned:
    case PinResult::Refused:
        break;
    }
    return Refusal::Why::Unreachable;
}

// Deletes the found folder held for it, wherever it now is, when the
// protected folders of this removal allow; true when it is gone. A folder the
// scan could not hold is not looked for again, and is kept with why, by its
// text. One the guard keeps fills why and kept with where it is.
bool DeleteHeldFolder(FoundFolders& found, FoundFolder which, const CString& text, ProtectedFoldersOnce& guard,
                      Refusal& why, CString& kept)
{
    const std::unique_ptr<PinnedFolder> held = found.TakeForDeletion(which);
    if (!held)
    {
        why.why = WhyNotHeld(found.LookOf(which));
        kept = text;
        return false;
    }
    if (!MayDeleteHeldFolder(*held, guard, &why))
    {
        kept = held->finalPath;
        return false;
    }
    const CString place = held->finalPath;
    const TreeDeletion deletion = DeletePinnedTree(*held);
    if (!deletion.keptInside.IsEmpty())
    {
        why.why = Refusal::Why::KeptInPart;
        why.inner = deletion.keptWhy;
        why.place = JoinPath(place, deletion.keptInside);
        kept = place;
    }
    return deletion.removed;
}

} // namespace

GroupsRemoved RemoveFound(ScanFindings& found, bool removeFiles)
{
    EnableRedirectionTrust();
    // Read when the first folder is judged, once for this removal.
    ProtectedFoldersOnce guard;
    GroupsRemoved removedGroups;

    if (found.productKeyFound)
        removedGroups.keys = DeleteSoftwareSubkey(L"VELTOR");
    if (found.legacyKeyFound)
    {
        const bool removed = DeleteSoftwareSubkey(L"Tessamir");
        removedGroups.keys = found.productKeyFound ? (removedGroups.keys && removed) : removed;
    }

    // Each found folder due for deletion, by the texts the summary went by.
    const CString texts[kFoundFolderCount] = {
        VendorFolderOf(found.installBase), VendorFolderOf(found.legacyInstallBase), found.registeredLocation,
        found.x86ProgramFilesLocation,     found.nativeProgramFilesLocation,
    };
    bool due[kFoundFolderCount] = {};
    due[kInstallBaseVendor] = found.installBaseFound && !found.installBase.IsEmpty();
    due[kLegacyInstallBaseVendor] = found.installBaseFound && !found.legacyInstallBase.IsEmpty();
    const bool files = removeFiles && found.filesFound;
    due[kRegisteredLocation] = files && !found.registeredLocation.IsEmpty();
    due[kX86ProgramFiles] = files && !found.x86ProgramFilesLocation.IsEmpty();
    due[kNativeProgramFiles] = files && !found.nativeProgramFilesLocation.IsEmpty();

    // A folder the user keeps is let go first: a found folder inside it goes
    // with its own group.
    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        if (!due[i])
            found.folders.Release(static_cast<FoundFolder>(i));
    }
    // Each holder is deleted once; a folder it holds is gone exactly when its holder is.
    bool removed[kFoundFolderCount] = {};
    Refusal why[kFoundFolderCount];
    CString keptAt[kFoundFolderCount];
    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        if (due[i] && found.folders.HolderOf(static_cast<FoundFolder>(i)) == i)
            removed[i] = DeleteHeldFolder(found.folders, static_cast<FoundFolder>(i), texts[i], guard, why[i], keptAt[i]);
    }
    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        const int holder = found.folders.HolderOf(static_cast<FoundFolder>(i));
        if (due[i] && holder == kNoHolder)
        {
            // Found, and never held: nothing of it is deleted, and the scan's look says why.
            why[i].why = WhyNotHeld(found.folders.LookOf(static_cast<FoundFolder>(i)));
            keptAt[i] = texts[i];
        }
        else if (due[i] && holder != i)
        {
            removed[i] = due[holder] && removed[holder];
            why[i] = why[holder];
            keptAt[i] = keptAt[holder];
        }
    }
    // What was deleted and what kept, by group, and whether anything else in a group failed.
    auto account = [&](FoundFolder folder, KeptFolders& kept, bool& failedOtherwise, CStringArray& deleted) {
        if (due[folder] && removed[folder])
            deleted.Add(texts[folder]);
        if (!due[folder] || removed[folder])
            return;
        if (why[folder].why != Refusal::Why::Allowed)
            kept.Add(keptAt[folder], why[folder]);
        else
            failedOtherwise = true;
    };

    if (due[kInstallBaseVendor] || due[kLegacyInstallBaseVendor])
    {
        removedGroups.installBase = true;
        for (const FoundFolder vendor : { kInstallBaseVendor, kLegacyInstallBaseVendor })
        {
            if (due[vendor] && !removed[vendor])
                removedGroups.installBase = false;
            account(vendor, removedGroups.installBaseKept, removedGroups.installBaseFailedOtherwise,
                    removedGroups.installBaseDeleted);
        }
    }
    if (files)
    {
        removedGroups.files = true;
        for (const FoundFolder folder : { kRegisteredLocation, kX86ProgramFiles, kNativeProgramFiles })
        {
            if (due[folder] && !removed[folder])
                removedGroups.files = false;
            account(folder, removedGroups.filesKept, removedGroups.filesFailedOtherwise, removedGroups.filesDeleted);
        }
    }
    // A location the scan kept is part of what became of the files, unless
    // the user chose to leave the files found.
    if (removeFiles || !found.filesFound)
    {
        for (int i = 0; i < found.kept.Count(); ++i)
            removedGroups.filesKept.Add(found.kept.Path(i), found.kept.Why(i));
    }
    return removedGroups;
}
