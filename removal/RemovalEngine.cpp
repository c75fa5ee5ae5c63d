// Removing what the scan found, group by group, each folder judged again right before it goes.
#include "removal/RemovalEngine.h"

#include <windows.h>

#include "guard/FolderGuard.h"
#include "host/system/HostProbes.h"
#include "host/base/ScopedHandles.h"
#include "removal/DirectoryTree.h"
#include "removal/RegistryTree.h"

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

// Deletes the found folder held for it, wherever it now is, when the
// protected folders of this removal allow; true when it is gone. A folder the
// scan could not hold is not looked for again, and fails. One the guard keeps
// fills why and kept with where it is.
bool DeleteHeldFolder(FoundFolders& found, FoundFolder which, ProtectedFoldersOnce& guard, Refusal& why,
                      CString& kept)
{
    const std::unique_ptr<PinnedFolder> held = found.TakeForDeletion(which);
    if (!held)
        return false;
    if (!MayDeleteHeldFolder(*held, guard, &why))
    {
        kept = held->finalPath;
        return false;
    }
    return DeletePinnedTree(*held);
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
            removed[i] = DeleteHeldFolder(found.folders, static_cast<FoundFolder>(i), guard, why[i], keptAt[i]);
    }
    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        const int holder = found.folders.HolderOf(static_cast<FoundFolder>(i));
        if (due[i] && holder != kNoHolder && holder != i)
        {
            removed[i] = due[holder] && removed[holder];
            why[i] = why[holder];
            keptAt[i] = keptAt[holder];
        }
    }
    // What the guard kept, by group, and whether anything else in a group failed.
    auto account = [&](FoundFolder folder, KeptFolders& kept, bool& failedOtherwise) {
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
            account(vendor, removedGroups.installBaseKept, removedGroups.installBaseFailedOtherwise);
        }
    }
    if (files)
    {
        removedGroups.files = true;
        for (const FoundFolder folder : { kRegisteredLocation, kX86ProgramFiles, kNativeProgramFiles })
        {
            if (due[folder] && !removed[folder])
                removedGroups.files = false;
            account(folder, removedGroups.filesKept, removedGroups.filesFailedOtherwise);
        }
    }
    return removedGroups;
}
