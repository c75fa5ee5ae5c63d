// Removing what the scan found, in three groups, each with one outcome flag.
#include <windows.h>

#include "dialog/VELTORCleanerDlg.h"
#include "guard/FolderGuard.h"
#include "host/HostProbes.h"
#include "host/ScopedHandles.h"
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
// scan could not hold is not looked for again, and fails.
bool DeleteHeldFolder(FoundFolders& found, FoundFolder which, ProtectedFoldersOnce& guard)
{
    const std::unique_ptr<PinnedFolder> held = found.TakeForDeletion(which);
    return held && MayDeleteHeldFolder(*held, guard) && DeletePinnedTree(*held);
}

// What the pin says of the folder at the path: deleted when it is there and
// allowed; gone counts as removed.
bool DeletePinned(const CString& path, ProtectedFoldersOnce& guard)
{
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
    return DeletePinnedTree(pinned);
}

} // namespace

void CVELTORCleanerDlg::RemoveInstallation(bool bRemoveFiles, bool& bKeysRemoved, bool& bInstallBaseRemoved,
                                           bool& bFilesRemoved)
{
    EnableRedirectionTrust();
    // Read when the first folder is judged, once for this removal.
    ProtectedFoldersOnce guard;

    if (m_bProductKeyFound)
        bKeysRemoved = DeleteSoftwareSubkey(L"VELTOR");
    if (m_bLegacyKeyFound)
    {
        const bool removed = DeleteSoftwareSubkey(L"Tessamir");
        bKeysRemoved = m_bProductKeyFound ? (bKeysRemoved && removed) : removed;
    }

    // Each found folder due for deletion, by the texts the summary went by.
    bool due[kFoundFolderCount] = {};
    due[kInstallBaseVendor] = m_bInstallBaseFound && !m_strInstallBase.IsEmpty();
    due[kLegacyInstallBaseVendor] = m_bInstallBaseFound && !m_strLegacyInstallBase.IsEmpty();
    const bool files = bRemoveFiles && m_bFilesFound;
    due[kRegisteredLocation] = files && !m_strRegisteredLocation.IsEmpty();
    due[kX86ProgramFiles] = files && !m_strX86ProgramFilesLocation.IsEmpty();
    due[kNativeProgramFiles] = files && !m_strNativeProgramFilesLocation.IsEmpty();

    // A folder the user keeps is let go first: a found folder inside it goes
    // with its own group.
    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        if (!due[i])
            m_foundFolders.Release(static_cast<FoundFolder>(i));
    }
    // Each holder is deleted once; a folder it holds is gone exactly when its holder is.
    bool removed[kFoundFolderCount] = {};
    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        if (due[i] && m_foundFolders.HolderOf(static_cast<FoundFolder>(i)) == i)
            removed[i] = DeleteHeldFolder(m_foundFolders, static_cast<FoundFolder>(i), guard);
    }
    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        const int holder = m_foundFolders.HolderOf(static_cast<FoundFolder>(i));
        if (due[i] && holder != kNoHolder && holder != i)
            removed[i] = due[holder] && removed[holder];
    }

    if (due[kInstallBaseVendor] || due[kLegacyInstallBaseVendor])
    {
        bInstallBaseRemoved = true;
        for (const FoundFolder vendor : { kInstallBaseVendor, kLegacyInstallBaseVendor })
        {
            if (due[vendor] && !removed[vendor])
                bInstallBaseRemoved = false;
        }
    }
    if (files)
    {
        bFilesRemoved = true;
        for (const FoundFolder folder : { kRegisteredLocation, kX86ProgramFiles, kNativeProgramFiles })
        {
            if (due[folder] && !removed[folder])
                bFilesRemoved = false;
        }
    }
}

// Every folder is checked again right before it is deleted, on the handles it
// is then deleted through: a folder that is protected, reached through a link
// or unreachable is left alone and fails; one that the folder above it says
// is not there counts as removed.
bool CVELTORCleanerDlg::DeleteDirectoryTree(const wchar_t* path)
{
    ProtectedFoldersOnce guard;
    return DeletePinned(CString(path), guard);
}
