// Removing what the scan found, in three groups, each with one outcome flag.
#include <windows.h>

#include "dialog/VELTORCleanerDlg.h"
#include "host/HostProbes.h"
#include "host/ScopedHandles.h"
#include "removal/DirectoryTree.h"
#include "removal/RegistryTree.h"
#include "removal/VendorFolder.h"
#include "scan/FolderGuard.h"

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

bool DeleteVendorFolderOf(const CString& installBase, const FolderIdentity& identity, ProtectedFoldersOnce& guard)
{
    const CString vendor = VendorFolderOf(installBase);
    return !vendor.IsEmpty() && CVELTORCleanerDlg::DeleteScannedFolder(vendor, identity, guard);
}

// What the pin says of the folder at the path: deleted when it is there and
// allowed (and, when expected, the same folder); gone counts as removed.
bool DeletePinned(const CString& path, const FolderIdentity* expected, ProtectedFoldersOnce& guard)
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
    // Another folder moved to the scanned place since the scan is not the
    // user's to lose: nothing in it is touched, and the group fails.
    if (expected && !IsSameFolder(*expected, pinned.identity))
        return false;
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

    if (m_bInstallBaseFound)
    {
        if (!m_strInstallBase.IsEmpty())
            bInstallBaseRemoved = DeleteVendorFolderOf(m_strInstallBase, m_idInstallBaseVendor, guard);
        if (!m_strLegacyInstallBase.IsEmpty())
        {
            const bool removed = DeleteVendorFolderOf(m_strLegacyInstallBase, m_idLegacyInstallBaseVendor, guard);
            bInstallBaseRemoved = m_strInstallBase.IsEmpty() ? removed : (bInstallBaseRemoved && removed);
        }
    }

    if (bRemoveFiles && m_bFilesFound)
    {
        bFilesRemoved = true;
        const struct
        {
            const CString* path;
            const FolderIdentity* identity;
        } folders[] = {
            { &m_strRegisteredLocation, &m_idRegisteredLocation },
            { &m_strX86ProgramFilesLocation, &m_idX86ProgramFilesLocation },
            { &m_strNativeProgramFilesLocation, &m_idNativeProgramFilesLocation },
        };
        for (const auto& folder : folders)
        {
            if (!folder.path->IsEmpty() && !DeleteScannedFolder(*folder.path, *folder.identity, guard))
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
    return DeletePinned(CString(path), nullptr, guard);
}

bool CVELTORCleanerDlg::DeleteScannedFolder(const CString& path, const FolderIdentity& identity, ProtectedFoldersOnce& guard)
{
    return DeletePinned(path, &identity, guard);
}
