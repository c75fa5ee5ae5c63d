#include "host/SystemFolders.h"

#include <windows.h>

#include <cwchar>

#include "host/GrowingText.h"
#include "host/SystemLibrary.h"

namespace
{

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

CString ProcessVariable(const wchar_t* name)
{
    CString value;
    ReadGrowingText([name](wchar_t* buffer, DWORD capacity) { return GetEnvironmentVariableW(name, buffer, capacity); },
                    value);
    return value;
}
