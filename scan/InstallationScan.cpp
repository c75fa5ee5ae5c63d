// The installation scan: which traces of VELTOR the host holds. It only looks.
#include <shlobj.h>

#include "dialog/VELTORCleanerDlg.h"
#include "host/HostProbes.h"
#include "host/RegistryText.h"
#include "host/ScopedHandles.h"
#include "scan/FolderGuard.h"
#include "scan/PathRules.h"

namespace
{

const wchar_t kProductKey[] = L"SOFTWARE\\VELTOR";
const wchar_t kLegacyKey[] = L"SOFTWARE\\Tessamir";
const wchar_t kProductInstallationKey[] = L"SOFTWARE\\VELTOR\\Installation";
const wchar_t kLegacyInstallationKey[] = L"SOFTWARE\\Tessamir\\Installation";
const wchar_t kLocationValue[] = L"VELTORLocation";
// The vendor folders are spelt differently from the legacy registry key.
const wchar_t kInstallBase[] = L"Dravenhal\\VELTOR\\InstallShell";
const wchar_t kLegacyInstallBase[] = L"Tesamir\\VELTOR\\InstallShell";
const wchar_t kProgramFolder[] = L"VELTOR";
const DWORD kLocationBytes = 256;

// A key counts as present only when it can be opened for everything the removal does to it.
bool KeyOpensWithFullAccess(const wchar_t* subkey)
{
    ScopedRegKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, key.Receive()) == ERROR_SUCCESS;
}

void StoreIfExists(const CString& candidate, CString& member, bool& found)
{
    if (FileExists(candidate))
    {
        member = candidate;
        found = true;
    }
}

} // namespace

void CVELTORCleanerDlg::DetectInstallation()
{
    m_bProductKeyFound = KeyOpensWithFullAccess(kProductKey);
    m_bLegacyKeyFound = KeyOpensWithFullAccess(kLegacyKey);

    // Without an application-data path the candidates would name the current drive's root.
    const CString appData = GetCommonAppDataPath();
    if (!appData.IsEmpty())
    {
        StoreIfExists(appData + L"\\" + kLegacyInstallBase, m_strLegacyInstallBase, m_bInstallBaseFound);
        StoreIfExists(appData + L"\\" + kInstallBase, m_strInstallBase, m_bInstallBaseFound);
    }

    if (m_bProductKeyFound)
        ReadInstallLocation(m_strRegisteredLocation, true);
    if (m_bLegacyKeyFound || (m_bProductKeyFound && m_strRegisteredLocation.IsEmpty()))
        ReadInstallLocation(m_strRegisteredLocation, false);
    m_bFilesFound = !m_strRegisteredLocation.IsEmpty();

    if (FindProgramFilesFolders(m_strX86ProgramFilesLocation, m_strNativeProgramFilesLocation))
        m_bFilesFound = true;

    // The same folder must not be deleted twice, however it is spelt.
    if (IsSamePath(m_strRegisteredLocation, m_strX86ProgramFilesLocation) ||
        IsSamePath(m_strRegisteredLocation, m_strNativeProgramFilesLocation))
        m_strRegisteredLocation.Empty();

    m_bAnythingFound = m_bProductKeyFound || m_bLegacyKeyFound || m_bInstallBaseFound || m_bFilesFound;
}

bool CVELTORCleanerDlg::ReadInstallLocation(CString& location, bool productKey)
{
    ScopedRegKey key;
    const wchar_t* subkey = productKey ? kProductInstallationKey : kLegacyInstallationKey;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, key.Receive()) == ERROR_SUCCESS)
    {
        BYTE data[kLocationBytes];
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegQueryValueExW(key.Get(), kLocationValue, nullptr, &type, data, &size) == ERROR_SUCCESS)
        {
            // The value decides what gets deleted: only a plain, unprotected local folder is taken.
            const CString text = TextFromRegistryData(data, size < sizeof data ? size : sizeof data);
            if (FileExists(text) && IsRecordableLocation(text))
                location = text;
        }
    }
    return !location.IsEmpty();
}

bool CVELTORCleanerDlg::FindProgramFilesFolders(CString& x86Location, CString& nativeLocation)
{
    const CString programFiles(GetSpecialFolderPath(CSIDL_PROGRAM_FILES).get());
    if (programFiles.IsEmpty())
        return false;

    const ProgramFilesBases bases = ChooseProgramFilesBases(programFiles);
    if (!bases.native.IsEmpty())
    {
        const CString candidate = bases.native + L"\\" + kProgramFolder;
        if (FileExists(candidate))
            nativeLocation = candidate;
    }
    const CString candidate = bases.x86 + L"\\" + kProgramFolder;
    if (FileExists(candidate))
        x86Location = candidate;
    return !nativeLocation.IsEmpty() || !x86Location.IsEmpty();
}
