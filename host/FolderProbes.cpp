#include "host/FolderProbes.h"

#include <windows.h>
#include <shlobj.h>
#include <userenv.h>

#include "host/RegistryText.h"
#include "host/ScopedHandles.h"

namespace
{

const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

CString ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return CString();
    return CString(path);
}

// The native registry view names both program-files folders, also to a 32-bit process.
void AddCurrentVersionFolders(CStringArray& folders)
{
    ScopedRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, KEY_READ | KEY_WOW64_64KEY, key.Receive()) != ERROR_SUCCESS)
        return;
    static const wchar_t* const names[] = {
        L"ProgramFilesDir", L"ProgramFilesDir (x86)", L"ProgramW6432Dir",
        L"CommonFilesDir", L"CommonFilesDir (x86)", L"CommonW6432Dir",
    };
    for (const wchar_t* name : names)
    {
        BYTE data[MAX_PATH * sizeof(wchar_t)];
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegQueryValueExW(key.Get(), name, nullptr, &type, data, &size) == ERROR_SUCCESS && type == REG_SZ)
            folders.Add(TextFromRegistryData(data, size));
    }
}

CString ProfilesFolder()
{
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    if (!GetProfilesDirectoryW(path, &size))
        return CString();
    return CString(path);
}

} // namespace

CString ExpandShortNames(const CString& path)
{
    wchar_t expanded[MAX_PATH];
    const DWORD length = GetLongPathNameW(path, expanded, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return path;
    return CString(expanded);
}

ProtectedFolders ReadProtectedFolders()
{
    ProtectedFolders folders;
    wchar_t windows[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        folders.windows = ExpandShortNames(windows);
    folders.profiles = ExpandShortNames(ProfilesFolder());

    CStringArray keep;
    static const int csidls[] = {
        CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA,
    };
    for (int csidl : csidls)
        keep.Add(ShellFolder(csidl));
    AddCurrentVersionFolders(keep);
    for (int i = 0; i < keep.GetSize(); ++i)
    {
        if (!keep[i].IsEmpty())
            folders.keep.Add(ExpandShortNames(keep[i]));
    }
    return folders;
}

bool PassesThroughLink(const CString& path)
{
    // Every folder from the first below the drive root to the last one's parent.
    for (int at = path.Find(L"\\", 3); at > 0; at = path.Find(L"\\", at + 1))
    {
        if (at == path.GetLength() - 1)
            break;
        const DWORD attributes = GetFileAttributesW(path.Left(at));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}
