// Real-shaped profiles for the bench, and the floor loop over them.
#include "benchmarks/ProfileBench.h"

#include <windows.h>

#include <cstdio>

#include "afx/afxstr.h"
#include "host/base/ScopedHandles.h"
#include "host/registry/UserHive.h"
#include "host/registry/ScopedPrivilege.h"

namespace
{

const wchar_t kRoot[] = L"C:\\BenchReal";
const wchar_t kTemplate[] = L"C:\\BenchReal\\template.dat";
const wchar_t kTemplateSource[] = L"SOFTWARE\\VELTOR Bench Settings";
const wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-79-79-79-";
const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const int kMostProfiles = 100000;

// The folders a profile has, parents before children.
const wchar_t* const kProfileFolders[] = {
    L"Desktop", L"Documents", L"Downloads", L"Favorites", L"Music", L"Pictures", L"Videos", L"Links", L"Contacts",
    L"Saved Games", L"Searches", L"OneDrive - Corp", L"AppData", L"AppData\\Roaming", L"AppData\\Local",
    L"AppData\\Local\\Temp", L"AppData\\LocalLow", L"AppData\\Roaming\\Microsoft",
    L"AppData\\Roaming\\Microsoft\\Windows", L"AppData\\Roaming\\Microsoft\\Windows\\Start Menu",
};

// What the settings file holds: (key, value, type, data).
struct Setting
{
    const wchar_t* key;
    const wchar_t* name;
    DWORD type;
    const wchar_t* data;
};
const Setting kSettings[] = {
    { kUserShellFolders, L"Desktop", REG_EXPAND_SZ, L"%USERPROFILE%\\Desktop" },
    { kUserShellFolders, L"Personal", REG_EXPAND_SZ, L"%USERPROFILE%\\Documents" },
    { kUserShellFolders, L"My Music", REG_EXPAND_SZ, L"%USERPROFILE%\\Music" },
    { kUserShellFolders, L"My Pictures", REG_EXPAND_SZ, L"%USERPROFILE%\\Pictures" },
    { kUserShellFolders, L"My Video", REG_EXPAND_SZ, L"%USERPROFILE%\\Videos" },
    { kUserShellFolders, L"Favorites", REG_EXPAND_SZ, L"%USERPROFILE%\\Favorites" },
    { kUserShellFolders, L"AppData", REG_EXPAND_SZ, L"%USERPROFILE%\\AppData\\Roaming" },
    { kUserShellFolders, L"Local AppData", REG_EXPAND_SZ, L"%USERPROFILE%\\AppData\\Local" },
    { kUserShellFolders, L"{374DE290-123F-4565-9164-39C4925E467B}", REG_EXPAND_SZ, L"%USERPROFILE%\\Downloads" },
    { kUserShellFolders, L"Start Menu", REG_EXPAND_SZ, L"%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu" },
    { kShellFolders, L"Personal", REG_SZ, L"C:\\BenchReal\\template\\Documents" },
    { L"Environment", L"TEMP", REG_EXPAND_SZ, L"%USERPROFILE%\\AppData\\Local\\Temp" },
    { L"Environment", L"TMP", REG_EXPAND_SZ, L"%USERPROFILE%\\AppData\\Local\\Temp" },
    { L"Environment", L"OneDriveCommercial", REG_EXPAND_SZ, L"%USERPROFILE%\\OneDrive - Corp" },
    { L"Network\\Z", L"RemotePath", REG_SZ, L"\\\\fileserver.example\\home" },
    { L"Software\\Microsoft\\OneDrive\\Accounts\\Business1", L"UserFolder", REG_SZ, L"C:\\BenchReal\\template\\OneDrive - Corp" },
};

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

CString Numbered(const wchar_t* text, int i)
{
    wchar_t number[16];
    wsprintfW(number, L"%d", i);
    return CString(text) + number;
}

CString ProfileFolder(int i)
{
    return Numbered(L"C:\\BenchReal\\user", i);
}

// The settings file every profile gets a copy of, saved once.
bool WriteTemplate()
{
    for (const Setting& setting : kSettings)
    {
        HKEY key;
        const CString path = CString(kTemplateSource) + L"\\" + setting.key;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        RegSetValueExW(key, setting.name, 0, setting.type, reinterpret_cast<const BYTE*>(setting.data),
                       static_cast<DWORD>((wcslen(setting.data) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    ScopedRegKey source;
    bool saved = false;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTemplateSource, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, source.Receive()) ==
        ERROR_SUCCESS)
    {
        const ScopedPrivilege backup(SE_BACKUP_NAME);
        DeleteFileW(kTemplate);
        saved = RegSaveKeyW(source.Get(), kTemplate, nullptr) == ERROR_SUCCESS;
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTemplateSource);
    return saved;
}

bool RegisterOne(int i)
{
    const CString folder = ProfileFolder(i);
    CreateDirectoryW(folder, nullptr);
    for (const wchar_t* below : kProfileFolders)
        CreateDirectoryW(folder + L"\\" + below, nullptr);
    if (!CopyFileW(kTemplate, folder + L"\\NTUSER.DAT", FALSE))
        return false;
    HKEY profile;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Numbered(kProfileList, i), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                        nullptr, &profile, nullptr) != ERROR_SUCCESS)
        return false;
    RegSetValueExW(profile, L"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.GetString()),
                   static_cast<DWORD>((folder.GetLength() + 1) * sizeof(wchar_t)));
    RegCloseKey(profile);
    return true;
}

// Takes profile i away; false when there was nothing of it.
bool RemoveOne(int i)
{
    const bool had = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Numbered(kProfileList, i), KEY_WOW64_64KEY, 0) == ERROR_SUCCESS;
    const CString folder = ProfileFolder(i);
    const bool folderHad = DeleteFileW(folder + L"\\NTUSER.DAT") != FALSE;
    for (int j = static_cast<int>(sizeof kProfileFolders / sizeof kProfileFolders[0]) - 1; j >= 0; --j)
        RemoveDirectoryW(folder + L"\\" + kProfileFolders[j]);
    DeleteFileW(folder + L"\\NTUSER.DAT.LOG1");
    DeleteFileW(folder + L"\\NTUSER.DAT.LOG2");
    RemoveDirectoryW(folder);
    return had || folderHad;
}

// Every value of key (below root) read, as the list reads a key's settings.
void ReadAllValues(HKEY root, const wchar_t* name)
{
    ScopedRegKey key;
    if (RegOpenKeyExW(root, name, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return;
    wchar_t valueName[256];
    BYTE data[2048];
    for (DWORD index = 0;; ++index)
    {
        DWORD nameLength = 256;
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegEnumValueW(key.Get(), index, valueName, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
    }
}

// Each subkey of key, and every value of each.
void ReadSubkeys(HKEY root, const wchar_t* name)
{
    ScopedRegKey key;
    if (RegOpenKeyExW(root, name, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return;
    wchar_t subkey[256];
    for (DWORD index = 0;; ++index)
    {
        DWORD length = 256;
        if (RegEnumKeyExW(key.Get(), index, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        ReadAllValues(key.Get(), subkey);
    }
}

// The keys the list reads from a user's settings.
void ReadNeededKeys(HKEY user)
{
    ReadAllValues(user, L"Environment");
    ReadAllValues(user, L"Volatile Environment");
    ReadAllValues(user, kUserShellFolders);
    ReadAllValues(user, kShellFolders);
    ReadSubkeys(user, L"Network");
    ReadSubkeys(user, L"Software\\Microsoft\\OneDrive\\Accounts");
    ReadSubkeys(user, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    ReadSubkeys(user, L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths");
}

// Lists folder once, and opens it once for its id.
void ListAndOpen(const CString& folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW(folder + L"\\*", FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (search != INVALID_HANDLE_VALUE)
    {
        while (FindNextFileW(search, &entry))
        {
        }
        FindClose(search);
    }
    const HANDLE opened = CreateFileW(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened != INVALID_HANDLE_VALUE)
    {
        BY_HANDLE_FILE_INFORMATION info;
        GetFileInformationByHandle(opened, &info);
        CloseHandle(opened);
    }
}

} // namespace

int RegisterRealProfiles(int count)
{
    if (count > 0)
    {
        CreateDirectoryW(kRoot, nullptr);
        if (!WriteTemplate())
        {
            std::printf("ok=0 why=the-settings-file-could-not-be-saved\n");
            return 2;
        }
    }
    for (int i = 0; i < kMostProfiles; ++i)
    {
        if (i >= count)
        {
            if (!RemoveOne(i))
                break;
            continue;
        }
        if (!RegisterOne(i))
        {
            std::printf("ok=0 why=profile-%d-could-not-be-made\n", i);
            return 2;
        }
    }
    if (count == 0)
    {
        DeleteFileW(kTemplate);
        RemoveDirectoryW(kRoot);
    }
    std::printf("ok=1 realprofiles=%d\n", count);
    return 0;
}

int MeasureProfileFloor(int count)
{
    LARGE_INTEGER start, mounted, floor;
    int opened = 0;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < count; ++i)
    {
        UserHive hive;
        opened += hive.Open(ProfileFolder(i) + L"\\NTUSER.DAT") == Answered::Found ? 1 : 0;
    }
    QueryPerformanceCounter(&mounted);
    for (int i = 0; i < count; ++i)
    {
        const CString folder = ProfileFolder(i);
        {
            UserHive hive;
            if (hive.Open(folder + L"\\NTUSER.DAT") == Answered::Found)
                ReadNeededKeys(hive.Root());
        }
        ListAndOpen(folder);
    }
    QueryPerformanceCounter(&floor);
    std::printf("ok=%d opened=%d mount_ms=%.3f floor_ms=%.3f\n", opened == count ? 1 : 0, opened,
                Milliseconds(start, mounted), Milliseconds(mounted, floor));
    return opened == count ? 0 : 1;
}
