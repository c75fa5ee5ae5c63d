#include "guard/MachineFolders.h"

#include <windows.h>

#include <cwchar>

#include "host/GrowingText.h"
#include "host/ScopedHandles.h"
#include "host/SystemLibrary.h"

namespace
{

const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

typedef BOOL(WINAPI* GetProfilesDirectoryFn)(LPWSTR, LPDWORD);

} // namespace

CString SystemWindowsFolder()
{
    CString windows;
    ReadGrowingText([](wchar_t* buffer, DWORD capacity) { return GetSystemWindowsDirectoryW(buffer, capacity); }, windows);
    return windows;
}

CString ProfilesFolder()
{
    // Not imported: userenv is no known DLL of Windows'.
    static const SystemLibrary userenv(L"userenv.dll");
    const GetProfilesDirectoryFn getProfilesDirectory = userenv.Proc<GetProfilesDirectoryFn>("GetProfilesDirectoryW");
    CString profiles;
    if (!getProfilesDirectory)
        return profiles;
    ReadGrowingText([getProfilesDirectory](wchar_t* buffer, DWORD capacity) {
        DWORD size = capacity;
        if (getProfilesDirectory(buffer, &size))
            return static_cast<DWORD>(wcslen(buffer));
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? size : 0;
    }, profiles);
    return profiles;
}

void AddProgramFolderSettings(const VariableTable& machine, FolderNames& names)
{
    ScopedRegKey key;
    if (!names.Take(OpenKeyToRead(HKEY_LOCAL_MACHINE, kCurrentVersionKey, key)))
        return;
    static const wchar_t* const settings[] = {
        L"ProgramFilesDir", L"ProgramFilesDir (x86)", L"ProgramW6432Dir",
        L"CommonFilesDir", L"CommonFilesDir (x86)", L"CommonW6432Dir",
    };
    for (const wchar_t* name : settings)
        AddStringSetting(key.Get(), name, machine, names);
}