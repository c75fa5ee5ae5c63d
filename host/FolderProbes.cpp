#include "host/FolderProbes.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <userenv.h>

#include "host/NameCompare.h"
#include "host/NtFiles.h"
#include "host/RegistryText.h"
#include "host/ScopedHandles.h"

namespace
{

const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const wchar_t kUserShellFoldersKey[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFoldersKey[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The folders of a profile that its user keeps data in, where Windows puts
// them unless the user moved them: for profiles whose own settings are not
// loaded, these names are all there is to go by.
const wchar_t* const kProfileDataFolders[] = {
    L"Desktop", L"Documents", L"Downloads", L"Pictures", L"Music", L"Videos", L"Favorites", L"Links",
    L"Contacts", L"Saved Games", L"Searches", L"OneDrive", L"3D Objects",
    L"AppData", L"AppData\\Local", L"AppData\\LocalLow", L"AppData\\Roaming",
    L"AppData\\Roaming\\Microsoft\\Windows\\Start Menu",
    L"AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
    L"AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
    L"AppData\\Roaming\\Microsoft\\Windows\\SendTo", L"AppData\\Roaming\\Microsoft\\Windows\\Templates",
};

void AddIfAny(CStringArray& folders, const CString& folder)
{
    if (!folder.IsEmpty())
        folders.Add(folder);
}

// A registry value's text, however long, when it is a string.
CString ReadStringValue(HKEY key, const wchar_t* name)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || size > 0x10000)
        return CString();
    BYTE* data = new BYTE[size];
    CString text;
    if (RegQueryValueExW(key, name, nullptr, &type, data, &size) == ERROR_SUCCESS)
        text = TextFromRegistryData(data, size);
    delete[] data;
    return text;
}

// text with environment variables expanded, however long; empty when it fails.
CString ExpandEnvironment(const CString& text)
{
    const DWORD needed = ExpandEnvironmentStringsW(text, nullptr, 0);
    if (needed == 0 || needed > 0x8000)
        return CString();
    wchar_t* expanded = new wchar_t[needed];
    const DWORD length = ExpandEnvironmentStringsW(text, expanded, needed);
    CString result = length > 0 && length <= needed ? CString(expanded) : CString();
    delete[] expanded;
    return result;
}

// A user's folder setting expanded against that user's profile, not the running user's.
CString ExpandForProfile(const CString& text, const CString& profile)
{
    static const wchar_t kVariable[] = L"%USERPROFILE%";
    const int variableLength = 13;
    if (!profile.IsEmpty() && text.GetLength() >= variableLength &&
        EqualIgnoringCase(text, variableLength, kVariable, variableLength))
        return ExpandEnvironment(profile + text.Mid(variableLength));
    return ExpandEnvironment(text);
}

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
        AddIfAny(folders, ReadStringValue(key.Get(), name));
}

// The profile folder that ProfileList registers for the user with this SID.
CString RegisteredProfile(HKEY list, const CString& sid)
{
    ScopedRegKey profile;
    if (RegOpenKeyExW(list, sid, 0, KEY_READ | KEY_WOW64_64KEY, profile.Receive()) != ERROR_SUCCESS)
        return CString();
    return ExpandEnvironment(ReadStringValue(profile.Get(), L"ProfileImagePath"));
}

// The name of subkey index of key (key names have at most 255 characters; an
// entry that does not fit comes back empty); false at the end.
bool SubkeyName(HKEY key, DWORD index, CString& name)
{
    wchar_t buffer[256];
    DWORD length = 256;
    const LONG status = RegEnumKeyExW(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    name = status == ERROR_SUCCESS ? CString(buffer, static_cast<int>(length)) : CString();
    return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
}

// Every profile that Windows knows, wherever it lies, with its users' data folders.
void AddRegisteredProfiles(CStringArray& folders)
{
    ScopedRegKey list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ | KEY_WOW64_64KEY, list.Receive()) != ERROR_SUCCESS)
        return;
    CString sid;
    for (DWORD index = 0; SubkeyName(list.Get(), index, sid); ++index)
    {
        const CString home = sid.IsEmpty() ? CString() : RegisteredProfile(list.Get(), sid);
        if (home.IsEmpty())
            continue;
        folders.Add(home);
        for (const wchar_t* dataFolder : kProfileDataFolders)
            folders.Add(home + L"\\" + dataFolder);
    }
}

// The folders of every user whose settings are loaded, as those settings name
// them: wherever a user moved a folder, it is protected there.
void AddLoadedUsersFolders(CStringArray& folders)
{
    ScopedRegKey list;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ | KEY_WOW64_64KEY, list.Receive());
    wchar_t defaultProfile[MAX_PATH] = L"";
    DWORD defaultLength = MAX_PATH;
    if (!GetDefaultUserProfileDirectoryW(defaultProfile, &defaultLength))
        defaultProfile[0] = L'\0';
    CString sid;
    for (DWORD index = 0; SubkeyName(HKEY_USERS, index, sid); ++index)
    {
        if (sid.IsEmpty())
            continue;
        const CString profile = sid == L".DEFAULT" ? CString(defaultProfile)
                                                   : (list.IsValid() ? RegisteredProfile(list.Get(), sid) : CString());
        for (const wchar_t* keyName : { kUserShellFoldersKey, kShellFoldersKey })
        {
            ScopedRegKey key;
            if (RegOpenKeyExW(HKEY_USERS, sid + keyName, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
                continue;
            for (DWORD value = 0;; ++value)
            {
                wchar_t name[16384];
                DWORD nameLength = 16384;
                if (RegEnumValueW(key.Get(), value, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                    break;
                AddIfAny(folders, ExpandForProfile(ReadStringValue(key.Get(), name), profile));
            }
        }
    }
}

// Every known folder id that Windows defines, for a platform whose known-folder
// manager cannot list them; ids of virtual folders name no path and add nothing.
const KNOWNFOLDERID* const kAllKnownFolders[] = {
    &FOLDERID_AccountPictures, &FOLDERID_AddNewPrograms, &FOLDERID_AdminTools, &FOLDERID_AllAppMods,
    &FOLDERID_AppCaptures, &FOLDERID_AppDataDesktop, &FOLDERID_AppDataDocuments,
    &FOLDERID_AppDataFavorites, &FOLDERID_AppDataProgramData, &FOLDERID_AppUpdates,
    &FOLDERID_ApplicationShortcuts, &FOLDERID_AppsFolder, &FOLDERID_CDBurning, &FOLDERID_CameraRoll,
    &FOLDERID_CameraRollLibrary, &FOLDERID_ChangeRemovePrograms, &FOLDERID_CommonAdminTools,
    &FOLDERID_CommonOEMLinks, &FOLDERID_CommonPrograms, &FOLDERID_CommonStartMenu,
    &FOLDERID_CommonStartMenuPlaces, &FOLDERID_CommonStartup, &FOLDERID_CommonTemplates,
    &FOLDERID_ComputerFolder, &FOLDERID_ConflictFolder, &FOLDERID_ConnectionsFolder, &FOLDERID_Contacts,
    &FOLDERID_ControlPanelFolder, &FOLDERID_Cookies, &FOLDERID_CurrentAppMods, &FOLDERID_Desktop,
    &FOLDERID_DevelopmentFiles, &FOLDERID_Device, &FOLDERID_DeviceMetadataStore, &FOLDERID_Documents,
    &FOLDERID_DocumentsLibrary, &FOLDERID_Downloads, &FOLDERID_Favorites, &FOLDERID_Fonts,
    &FOLDERID_GameTasks, &FOLDERID_Games, &FOLDERID_History, &FOLDERID_HomeGroup,
    &FOLDERID_HomeGroupCurrentUser, &FOLDERID_ImplicitAppShortcuts, &FOLDERID_InternetCache,
    &FOLDERID_InternetFolder, &FOLDERID_Libraries, &FOLDERID_Links, &FOLDERID_LocalAppData,
    &FOLDERID_LocalAppDataLow, &FOLDERID_LocalDocuments, &FOLDERID_LocalDownloads, &FOLDERID_LocalMusic,
    &FOLDERID_LocalPictures, &FOLDERID_LocalVideos, &FOLDERID_LocalizedResourcesDir, &FOLDERID_Music,
    &FOLDERID_MusicLibrary, &FOLDERID_NetHood, &FOLDERID_NetworkFolder, &FOLDERID_Objects3D,
    &FOLDERID_OneDrive, &FOLDERID_OriginalImages, &FOLDERID_PhotoAlbums, &FOLDERID_Pictures,
    &FOLDERID_PicturesLibrary, &FOLDERID_Playlists, &FOLDERID_PrintHood, &FOLDERID_PrintersFolder,
    &FOLDERID_Profile, &FOLDERID_ProgramData, &FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesCommon,
    &FOLDERID_ProgramFilesCommonX64, &FOLDERID_ProgramFilesCommonX86, &FOLDERID_ProgramFilesX64,
    &FOLDERID_ProgramFilesX86, &FOLDERID_Programs, &FOLDERID_Public, &FOLDERID_PublicDesktop,
    &FOLDERID_PublicDocuments, &FOLDERID_PublicDownloads, &FOLDERID_PublicGameTasks,
    &FOLDERID_PublicLibraries, &FOLDERID_PublicMusic, &FOLDERID_PublicPictures, &FOLDERID_PublicRingtones,
    &FOLDERID_PublicUserTiles, &FOLDERID_PublicVideos, &FOLDERID_QuickLaunch, &FOLDERID_Recent,
    &FOLDERID_RecordedCalls, &FOLDERID_RecordedTVLibrary, &FOLDERID_RecycleBinFolder,
    &FOLDERID_ResourceDir, &FOLDERID_RetailDemo, &FOLDERID_Ringtones, &FOLDERID_RoamedTileImages,
    &FOLDERID_RoamingAppData, &FOLDERID_RoamingTiles, &FOLDERID_SEARCH_CSC, &FOLDERID_SEARCH_MAPI,
    &FOLDERID_SampleMusic, &FOLDERID_SamplePictures, &FOLDERID_SamplePlaylists, &FOLDERID_SampleVideos,
    &FOLDERID_SavedGames, &FOLDERID_SavedPictures, &FOLDERID_SavedPicturesLibrary, &FOLDERID_SavedSearches,
    &FOLDERID_Screenshots, &FOLDERID_SearchHistory, &FOLDERID_SearchHome, &FOLDERID_SearchTemplates,
    &FOLDERID_SendTo, &FOLDERID_SidebarDefaultParts, &FOLDERID_SidebarParts, &FOLDERID_SkyDrive,
    &FOLDERID_SkyDriveCameraRoll, &FOLDERID_SkyDriveDocuments, &FOLDERID_SkyDriveMusic,
    &FOLDERID_SkyDrivePictures, &FOLDERID_StartMenu, &FOLDERID_StartMenuAllPrograms, &FOLDERID_Startup,
    &FOLDERID_SyncManagerFolder, &FOLDERID_SyncResultsFolder, &FOLDERID_SyncSetupFolder, &FOLDERID_System,
    &FOLDERID_SystemX86, &FOLDERID_Templates, &FOLDERID_UserPinned, &FOLDERID_UserProfiles,
    &FOLDERID_UserProgramFiles, &FOLDERID_UserProgramFilesCommon, &FOLDERID_UsersFiles,
    &FOLDERID_UsersLibraries, &FOLDERID_Videos, &FOLDERID_VideosLibrary, &FOLDERID_Windows
};

void AddKnownFolder(CStringArray& folders, REFKNOWNFOLDERID id)
{
    const HANDLE kDefaultUser = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    for (HANDLE token : { static_cast<HANDLE>(nullptr), kDefaultUser })
    {
        PWSTR path = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, token, &path)) && path)
            AddIfAny(folders, CString(path));
        CoTaskMemFree(path);
    }
}

// Every known folder the shell can name, for the running user and for new
// users; the all-users ones come with them.
void AddKnownFolders(CStringArray& folders)
{
    // A multithreaded apartment needs no window (under Wine a first window
    // brings up the desktop, and a process's exit waits for it); the
    // in-process manager works in either kind.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bool listed = false;
    IKnownFolderManager* manager = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_IKnownFolderManager,
                                   reinterpret_cast<void**>(&manager))))
    {
        KNOWNFOLDERID* ids = nullptr;
        UINT count = 0;
        if (SUCCEEDED(manager->GetFolderIds(&ids, &count)) && ids)
        {
            for (UINT i = 0; i < count; ++i)
                AddKnownFolder(folders, ids[i]);
            listed = true;
        }
        CoTaskMemFree(ids);
        manager->Release();
    }
    if (!listed)
    {
        for (const KNOWNFOLDERID* id : kAllKnownFolders)
            AddKnownFolder(folders, *id);
    }
    if (SUCCEEDED(initialised))
        CoUninitialize();
}

CString ProfilesFolder()
{
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    if (!GetProfilesDirectoryW(path, &size))
        return CString();
    return CString(path);
}

// text with 8.3 short names expanded as far as it exists; text itself otherwise.
CString ExpandShortNames(const CString& text)
{
    const DWORD needed = GetLongPathNameW(text, nullptr, 0);
    if (needed == 0 || needed > 0x8000)
        return text;
    wchar_t* expanded = new wchar_t[needed];
    const DWORD length = GetLongPathNameW(text, expanded, needed);
    const CString result = length > 0 && length < needed ? CString(expanded) : text;
    delete[] expanded;
    return result;
}

// Where the folder held by handle and named by path really is. Where Windows
// cannot say a final path that long, the drive's own final path and the
// folder's path on its volume, which has no length limit, make it.
CString FinalPathOf(HANDLE handle, const CString& path)
{
    const CString final = ReadFinalPath(handle);
    if (!final.IsEmpty() || path.GetLength() < 3 || path[1] != L':')
        return final;
    ScopedFileHandle root(CreateFileW(path.Left(3), FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!root.IsValid())
        return CString();
    CString rootFinal = ReadFinalPath(root.Get());
    const CString rootVolume = ReadVolumePath(root.Get());
    const CString volume = ReadVolumePath(handle);
    int prefix = rootVolume.GetLength();
    if (prefix > 0 && rootVolume[prefix - 1] == L'\\')
        --prefix;
    if (rootFinal.IsEmpty() || volume.GetLength() <= prefix + 1 || volume[prefix] != L'\\' ||
        !EqualIgnoringCase(volume, prefix, rootVolume, prefix))
        return CString();
    if (rootFinal[rootFinal.GetLength() - 1] != L'\\')
        rootFinal += L'\\';
    return rootFinal + volume.Mid(prefix + 1);
}

// Where a folder really is, as the deletion will see it: read from a handle
// (every link on the way followed), or the text with short names expanded
// when it cannot be opened.
CString ResolveFolder(const CString& path)
{
    if (path.GetLength() < 3)
        return path;
    // The long-path form opens folders deeper than MAX_PATH too.
    const CString openable = path[1] == L':' && path[2] == L'\\' ? L"\\\\?\\" + path : path;
    ScopedFileHandle folder(CreateFileW(openable, FILE_READ_ATTRIBUTES, kShareAll,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder.IsValid())
    {
        const CString final = FinalPathOf(folder.Get(), path);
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
        AddIfAny(keep, ShellFolder(csidl));
    AddCurrentVersionFolders(keep);
    AddRegisteredProfiles(keep);
    AddLoadedUsersFolders(keep);
    AddKnownFolders(keep);
    for (int i = 0; i < keep.GetSize(); ++i)
        folders.keep.Add(ResolveFolder(keep[i]));
    return folders;
}
