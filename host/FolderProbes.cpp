#include "host/FolderProbes.h"

#include <windows.h>
#include <shlobj.h>
#include <userenv.h>

#include "host/NtFiles.h"
#include "host/RegistryText.h"
#include "host/ScopedHandles.h"

namespace
{

const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// The folders of a profile that its user keeps data in.
const wchar_t* const kProfileDataFolders[] = {
    L"Desktop", L"Documents", L"Downloads", L"Pictures", L"Music", L"Videos",
    L"AppData", L"AppData\\Local", L"AppData\\Roaming",
};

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

// Every profile that Windows knows, wherever it lies, with its users' data folders.
void AddRegisteredProfiles(CStringArray& folders)
{
    ScopedRegKey list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ | KEY_WOW64_64KEY, list.Receive()) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index)
    {
        wchar_t sid[256];
        DWORD sidLength = 256;
        const LONG status = RegEnumKeyExW(list.Get(), index, sid, &sidLength, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            continue;
        ScopedRegKey profile;
        if (RegOpenKeyExW(list.Get(), sid, 0, KEY_READ | KEY_WOW64_64KEY, profile.Receive()) != ERROR_SUCCESS)
            continue;
        BYTE data[MAX_PATH * sizeof(wchar_t)];
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegQueryValueExW(profile.Get(), L"ProfileImagePath", nullptr, &type, data, &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            continue;
        wchar_t expanded[MAX_PATH];
        const DWORD expandedLength = ExpandEnvironmentStringsW(TextFromRegistryData(data, size), expanded, MAX_PATH);
        if (expandedLength == 0 || expandedLength > MAX_PATH || expanded[0] == L'\0')
            continue;
        const CString home(expanded);
        folders.Add(home);
        for (const wchar_t* dataFolder : kProfileDataFolders)
            folders.Add(home + L"\\" + dataFolder);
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

namespace
{

// Where a folder really is, as the deletion will see it: read from a handle,
// or the text with short names expanded when it cannot be opened.
CString ResolveFolder(const CString& path)
{
    if (path.IsEmpty())
        return path;
    ScopedFileHandle folder(CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder.IsValid())
    {
        const CString final = ReadFinalPath(folder.Get());
        if (!final.IsEmpty())
            return final;
    }
    return ExpandShortNames(path);
}

} // namespace

ProtectedFolders ReadProtectedFolders()
{
    ProtectedFolders folders;
    wchar_t windows[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        folders.windows = ResolveFolder(windows);
    folders.profiles = ResolveFolder(ProfilesFolder());

    CStringArray keep;
    static const int csidls[] = {
        CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA,
    };
    for (int csidl : csidls)
        keep.Add(ShellFolder(csidl));
    AddCurrentVersionFolders(keep);
    AddRegisteredProfiles(keep);
    for (int i = 0; i < keep.GetSize(); ++i)
    {
        if (!keep[i].IsEmpty())
            folders.keep.Add(ResolveFolder(keep[i]));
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
