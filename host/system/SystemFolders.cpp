// The Windows and profiles folders, the process's variables and its user, as the system reports them.
#include "host/system/SystemFolders.h"

#include <windows.h>
#include <sddl.h>

#include <cwchar>

#include "host/base/GrowingText.h"
#include "host/base/ScopedHandles.h"
#include "host/system/SystemLibrary.h"

namespace
{

// Wraps system calls that report a folder, a variable or a fact from the process token. The text
// readers give ReadGrowingText a callback that fills a buffer of the offered capacity and returns
// the text's length, the size needed when the buffer is too small, or 0 on failure. The token
// readers open the token afresh on each call and answer Unknown when a step fails.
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
        // size goes in as the capacity and comes back as the size needed. For C:\Users, 8
        // characters and a terminator, a buffer of 4 makes the callback return 9, and a buffer of
        // 9 makes it return 8.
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

Answer<DWORD> RunningElevationType()
{
    ScopedKernelHandle token;
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()) ||
        !GetTokenInformation(token.Get(), TokenElevationType, &type, sizeof type, &size))
        return Answer<DWORD>::Unknown();
    return Answer<DWORD>::Of(static_cast<DWORD>(type));
}

Answer<CString> RunningUserSid()
{
    ScopedKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()))
        return Answer<CString>::Unknown();
    DWORD size = 0;
    // Expected to fail: without a buffer it serves only to learn the size, which stays 0 if even
    // that is not told.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    ByteBuffer buffer;
    if (size == 0 || !buffer.Reserve(size) || !GetTokenInformation(token.Get(), TokenUser, buffer.Data(), size, &size))
        return Answer<CString>::Unknown();
    wchar_t* text = nullptr;
    // The SID pointer leads into buffer, so buffer must live until the conversion is done.
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.Data())->User.Sid, &text))
        return Answer<CString>::Unknown();
    const CString sid(text);
    LocalFree(text);
    return Answer<CString>::Of(sid);
}
