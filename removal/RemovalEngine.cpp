// Removing what the scan found, in three groups, each with one outcome flag.
#include <windows.h>
#include <shlwapi.h>

#include "dialog/VELTORCleanerDlg.h"
#include "host/HostProbes.h"
#include "host/ScopedHandles.h"
#include "removal/VendorFolder.h"
#include "scan/FolderGuard.h"

namespace
{

// Each key is deleted through its own handle to SOFTWARE in the native view.
bool DeleteSoftwareSubkey(const wchar_t* subkey)
{
    ScopedRegKey software;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, software.Receive()) != ERROR_SUCCESS)
        return false;
    return SHDeleteKeyW(software.Get(), subkey) == ERROR_SUCCESS;
}

// Every folder is checked again right before it is deleted: a folder that is
// protected or reached through a link is left alone and its group fails.
bool DeleteFolderIfAllowed(const CString& folder)
{
    return IsDeletableFolder(folder) && CVELTORCleanerDlg::DeleteDirectoryTree(folder);
}

bool DeleteVendorFolderOf(const CString& installBase)
{
    const CString vendor = VendorFolderOf(installBase);
    return !vendor.IsEmpty() && DeleteFolderIfAllowed(vendor);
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
            if (!folder->IsEmpty() && !DeleteFolderIfAllowed(*folder))
                bFilesRemoved = false;
        }
    }
}
