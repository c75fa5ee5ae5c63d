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

bool DeleteVendorFolderOf(const CString& installBase)
{
    const CString vendor = VendorFolderOf(installBase);
    return !vendor.IsEmpty() && CVELTORCleanerDlg::DeleteDirectoryTree(vendor);
}

} // namespace

void CVELTORCleanerDlg::RemoveInstallation(bool bRemoveFiles, bool& bKeysRemoved, bool& bInstallBaseRemoved,
                                           bool& bFilesRemoved)
{
    EnableRedirectionTrust();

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
            bInstallBaseRemoved = DeleteVendorFolderOf(m_strInstallBase);
        if (!m_strLegacyInstallBase.IsEmpty())
        {
            const bool removed = DeleteVendorFolderOf(m_strLegacyInstallBase);
            bInstallBaseRemoved = m_strInstallBase.IsEmpty() ? removed : (bInstallBaseRemoved && removed);
        }
    }

    if (bRemoveFiles && m_bFilesFound)
    {
        bFilesRemoved = true;
        const CString* const folders[] = { &m_strRegisteredLocation, &m_strX86ProgramFilesLocation, &m_strNativeProgramFilesLocation };
        for (const CString* folder : folders)
        {
            if (!folder->IsEmpty() && !DeleteDirectoryTree(*folder))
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
    PinnedFolder pinned;
    switch (PinDeletableFolder(CString(path), PinPurpose::Delete, pinned))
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
