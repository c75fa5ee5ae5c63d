#include "guard/MachineFolders.h"

#include <windows.h>
#include <userenv.h>

#include <cwchar>

#include "host/GrowingText.h"
#include "host/ScopedHandles.h"

namespace
{

const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

} // namespace

CString SystemWindowsFolder()
{
    CString windows;
    ReadGrowingText([](wchar_t* buffer, DWORD capacity) { return GetSystemWindowsDirectoryW(buffer, capacity); }, windows);
    return windows;
}

CString ProfilesFolder()
{
    CString profiles;
    ReadGrowingText([](wchar_t* buffer, DWORD capacity) {
        DWORD size = capacity;
        if (GetProfilesDirectoryW(buffer, &size))
            return static_cast<DWORD>(wcslen(buffer));
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? size : 0;
    }, profiles);
    return profiles;
}

void AddProgramFolderSettings(const VariableTable& machine, FolderNames& names)
{
    ScopedRegKey key;
    if (!OpenKeyToRead(HKEY_LOCAL_MACHINE, kCurrentVersionKey, key, names))
        return;
    static const wchar_t* const settings[] = {
        L"ProgramFilesDir", L"ProgramFilesDir (x86)", L"ProgramW6432Dir",
        L"CommonFilesDir", L"CommonFilesDir (x86)", L"CommonW6432Dir",
    };
    for (const wchar_t* name : settings)
        AddStringSetting(key.Get(), name, machine, names);
}