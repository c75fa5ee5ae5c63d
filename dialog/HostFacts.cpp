// What the dialog asks the host for its scan and its removal: the
// processor's architecture and the shell's folders.
#include <windows.h>
#include <shlobj.h>

#include "dialog/VELTORCleanerDlg.h"
#include "host/HostProbes.h"
#include "host/RegistryText.h"
#include "host/ScopedHandles.h"

namespace
{

const wchar_t kEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// The query counts bytes of 8-bit text, terminator included: 79 letters and the terminator just
// fit. A longer value makes the query fail, and m_bX86Host then keeps its earlier setting.
const DWORD kArchitectureBytes = 80;

} // namespace

LONG CVELTORCleanerDlg::ReadProcessorArchitecture()
{
    ScopedRegKey key;
    LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_READ | KEY_WOW64_64KEY, key.Receive());
    if (status != ERROR_SUCCESS)
        return status;

    char architecture[kArchitectureBytes];
    DWORD size = sizeof architecture;
    status = RegQueryValueExA(key.Get(), "PROCESSOR_ARCHITECTURE", nullptr, nullptr,
                              reinterpret_cast<BYTE*>(architecture), &size);
    if (status == ERROR_SUCCESS)
    {
        // The query has set size to the bytes it stored, and the length goes along because
        // registry text need not end in a terminator. An empty result leaves m_bX86Host alone.
        const std::optional<bool> isX86 = IsX86ArchitectureText(architecture, size < sizeof architecture ? size : sizeof architecture);
        if (isX86)
            m_bX86Host = *isX86;
    }
    return status;
}

// The caller owns the returned buffer of MAX_PATH characters. It is never null: a failed lookup
// yields an empty string.
std::unique_ptr<wchar_t[]> CVELTORCleanerDlg::GetSpecialFolderPath(int csidl)
{
    // A 32-bit process on 64-bit Windows resolves shell folders with redirection off.
    if (!m_bX86Host)
        SetFsRedirection(false);

    std::unique_ptr<wchar_t[]> path(new wchar_t[MAX_PATH]);
    path[0] = L'\0';
    ScopedItemList items;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, items.Receive())) && items.IsValid())
    {
        if (!SHGetPathFromIDListW(items.Get(), path.get()))
            path[0] = L'\0';
    }
    items.Reset();

    // Tests the same flag as the switch-off above, and nothing returns in between, so the two
    // calls stay paired.
    if (!m_bX86Host)
        SetFsRedirection(true);
    return path;
}

CString CVELTORCleanerDlg::GetCommonAppDataPath()
{
    return CString(GetSpecialFolderPath(CSIDL_COMMON_APPDATA).get());
}
