#include "host/FolderProbes.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <userenv.h>

#include <algorithm>
#include <memory>

#include "host/GrowingText.h"
#include "host/IdCollections.h"
#include "host/NameCompare.h"
#include "host/FileHandles.h"
#include "host/PathJoin.h"
#include "host/PlaceWay.h"
#include "host/RegistryText.h"
#include "host/UserHive.h"
#include "host/ScopedHandles.h"
#include "host/VariableExpansion.h"

namespace
{

const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const wchar_t kMachineEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Below a user's own root.
const wchar_t kUserShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kVolatileEnvironmentKey[] = L"Volatile Environment";
const wchar_t kUserEnvironmentKey[] = L"Environment";
// A user's settings file, in the profile.
const wchar_t kUserSettingsFile[] = L"NTUSER.DAT";
const wchar_t kSystemSid[] = L"S-1-5-18";
const wchar_t kSystemProfile[] = L"%SystemRoot%\\System32\\config\\systemprofile";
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
// A path value can be no longer than the longest path, with its terminator.
const DWORD kPathValueBytes = (kLongestPath + 1) * sizeof(wchar_t);

// What the sources name, and whether each answered completely. A source that
// could name a folder but could not be read with certainty leaves the list
// incomplete, which protects everything: never a shorter list.
struct Sources
{
    CStringArray texts;
    bool complete = true;

    void Add(const CString& text)
    {
        if (!text.IsEmpty())
            texts.Add(text);
    }
};

enum class StringRead
{
    Text,
    None,    // no such value: names no folder
    Failed,  // there, and not read, or not a string: what it names is unknown
};

// A string value's text, whatever its length up to the longest path.
StringRead ReadStringValue(HKEY key, const wchar_t* name, CString& text)
{
    RegistryData data;
    switch (ReadRegistryValue(key, name, kPathValueBytes, data))
    {
    case ValueRead::Absent:
        return StringRead::None;
    case ValueRead::TooLong:
    case ValueRead::Failed:
        return StringRead::Failed;
    case ValueRead::Read:
        break;
    }
    if (data.type != REG_SZ && data.type != REG_EXPAND_SZ)
        return StringRead::Failed;
    text = TextFromRegistryData(data.bytes.Data(), data.size);
    return StringRead::Text;
}

// Opens a key for reading in the native view: true when open, false when it is
// not there; a key that is there and cannot be read makes the list incomplete.
bool OpenKeyToRead(HKEY root, const CString& subkey, ScopedRegKey& key, Sources& sources)
{
    const LONG status = RegOpenKeyExW(root, subkey, 0, KEY_READ | KEY_WOW64_64KEY, key.Receive());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        sources.complete = false;
    return status == ERROR_SUCCESS;
}

// The name of subkey index of key (key names have at most 255 characters);
// false at the end, or when the listing fails, which leaves the list incomplete.
bool SubkeyName(HKEY key, DWORD index, CString& name, Sources& sources)
{
    wchar_t buffer[256];
    DWORD length = 256;
    const LONG status = RegEnumKeyExW(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS && status != ERROR_NO_MORE_ITEMS)
        sources.complete = false;
    name = status == ERROR_SUCCESS ? CString(buffer, static_cast<int>(length)) : CString();
    return status == ERROR_SUCCESS;
}

// What a value of another type than a string means in a key: nothing (an
// environment, where Windows skips it too), or an answer the program cannot
// read (a folder setting).
enum class OtherTypes
{
    Skipped,
    Unanswered,
};

// Calls visit(name, text, type) for every string value of key, each value read
// with its name in one call. A value longer than the longest path, or a
// listing that fails, leaves the list incomplete.
template <typename Visit>
void ForEachStringValue(HKEY key, OtherTypes otherTypes, Sources& sources, Visit visit)
{
    const DWORD kLongestValueName = 16383;
    WideBuffer name;
    ByteBuffer data;
    if (!name.Reserve(kLongestValueName + 1) || !data.Reserve(kPathValueBytes + 2))
    {
        sources.complete = false;
        return;
    }
    for (DWORD index = 0;; ++index)
    {
        DWORD nameLength = kLongestValueName + 1;
        DWORD size = kPathValueBytes;
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, name.Data(), &nameLength, nullptr, &type, data.Data(), &size);
        if (status == ERROR_NO_MORE_ITEMS)
            return;
        if (status == ERROR_MORE_DATA)
        {
            sources.complete = false;
            continue;
        }
        if (status != ERROR_SUCCESS || size > kPathValueBytes)
        {
            sources.complete = false;
            return;
        }
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            visit(CString(name.Data(), static_cast<int>(nameLength)), TextFromRegistryData(data.Data(), size), type);
        else if (otherTypes == OtherTypes::Unanswered)
            sources.complete = false;
    }
}

// Every string value of key as a variable.
void AddVariablesOfKey(HKEY root, const CString& subkey, VariableTable& variables, Sources& sources)
{
    ScopedRegKey key;
    if (!OpenKeyToRead(root, subkey, key, sources))
        return;
    ForEachStringValue(key.Get(), OtherTypes::Skipped, sources,
                       [&](const CString& name, const CString& value, DWORD) { variables.Add(name, value); });
}

CString ProcessVariable(const wchar_t* name)
{
    CString value;
    ReadGrowingText([name](wchar_t* buffer, DWORD capacity) { return GetEnvironmentVariableW(name, buffer, capacity); },
                    value);
    return value;
}

// The variables that are the same for every user of the machine: the system's
// own folders (as the native side names them, also to a 32-bit process) and
// the machine's environment.
VariableTable MachineVariables(const CString& windows, Sources& sources)
{
    VariableTable variables;
    variables.Add(L"SystemRoot", windows);
    variables.Add(L"windir", windows);
    if (windows.GetLength() >= 2)
        variables.Add(L"SystemDrive", windows.Left(2));
    const CString nativeProgramFiles = ProcessVariable(L"ProgramW6432");
    const CString nativeCommonFiles = ProcessVariable(L"CommonProgramW6432");
    variables.Add(L"ProgramFiles", nativeProgramFiles.IsEmpty() ? ProcessVariable(L"ProgramFiles") : nativeProgramFiles);
    variables.Add(L"CommonProgramFiles", nativeCommonFiles.IsEmpty() ? ProcessVariable(L"CommonProgramFiles") : nativeCommonFiles);
    for (const wchar_t* name : { L"ProgramFiles(x86)", L"CommonProgramFiles(x86)", L"ProgramW6432",
                                 L"CommonProgramW6432", L"ProgramData", L"ALLUSERSPROFILE", L"PUBLIC" })
    {
        const CString value = ProcessVariable(name);
        if (!value.IsEmpty())
            variables.Add(name, value);
    }
    AddVariablesOfKey(HKEY_LOCAL_MACHINE, kMachineEnvironmentKey, variables, sources);
    return variables;
}

// A folder named by a setting: expanded with the given variables, or, where a
// name is unknown or the setting is empty, no certain answer.
void AddSetting(const CString& text, const VariableTable& variables, Sources& sources)
{
    CString expanded;
    if (text.IsEmpty() || !ExpandVariables(text, variables, expanded))
    {
        sources.complete = false;
        return;
    }
    sources.Add(expanded);
}

// A folder setting as its type says: one to expand (REG_EXPAND_SZ), or a
// plain string, which may be taken as it stands or expanded all the same:
// both folders are protected, and a name it holds that is unknown leaves the
// text as it stands, as Windows' expansion does.
void AddTypedSetting(const CString& text, DWORD type, const VariableTable& variables, Sources& sources)
{
    if (type == REG_EXPAND_SZ)
    {
        AddSetting(text, variables, sources);
        return;
    }
    if (text.IsEmpty())
    {
        sources.complete = false;
        return;
    }
    sources.Add(text);
    CString expanded;
    if (ExpandVariables(text, variables, expanded) && expanded != text)
        sources.Add(expanded);
}

void AddStringSetting(HKEY key, const wchar_t* name, const VariableTable& variables, Sources& sources)
{
    CString text;
    switch (ReadStringValue(key, name, text))
    {
    case StringRead::Failed:
        sources.complete = false;
        break;
    case StringRead::None:
        break;
    case StringRead::Text:
        AddSetting(text, variables, sources);
        break;
    }
}

// The native registry view names both program-files folders, also to a 32-bit process.
void AddCurrentVersionFolders(const VariableTable& machine, Sources& sources)
{
    ScopedRegKey key;
    if (!OpenKeyToRead(HKEY_LOCAL_MACHINE, kCurrentVersionKey, key, sources))
        return;
    static const wchar_t* const names[] = {
        L"ProgramFilesDir", L"ProgramFilesDir (x86)", L"ProgramW6432Dir",
        L"CommonFilesDir", L"CommonFilesDir (x86)", L"CommonW6432Dir",
    };
    for (const wchar_t* name : names)
        AddStringSetting(key.Get(), name, machine, sources);
}

// The profile folder that ProfileList registers for the user with this SID,
// expanded with the machine's variables; empty when none is registered.
CString RegisteredProfile(HKEY list, const CString& sid, const VariableTable& machine, Sources& sources)
{
    ScopedRegKey profile;
    CString text, expanded;
    if (!OpenKeyToRead(list, sid, profile, sources))
        return CString();
    switch (ReadStringValue(profile.Get(), L"ProfileImagePath", text))
    {
    case StringRead::None:
        return CString();
    case StringRead::Failed:
        sources.complete = false;
        return CString();
    case StringRead::Text:
        break;
    }
    if (text.IsEmpty() || !ExpandVariables(text, machine, expanded))
    {
        sources.complete = false;
        return CString();
    }
    return expanded;
}

void AddUserSettings(HKEY user, const CString& profile, const VariableTable& machine, Sources& sources);

// The folders that the settings file of a registered user who is not logged
// on names (a logged-on user's settings are read where they are loaded). A
// profile without one has nothing more to protect; one whose file is there
// and cannot be read leaves the list incomplete.
void AddSettingsFileFolders(const CString& sid, const CString& home, const VariableTable& machine, Sources& sources)
{
    ScopedRegKey loaded;
    const LONG status = RegOpenKeyExW(HKEY_USERS, sid, 0, KEY_READ, loaded.Receive());
    if (status == ERROR_SUCCESS)
        return;
    UserHive hive;
    switch (status == ERROR_FILE_NOT_FOUND ? hive.Open(JoinPath(home, kUserSettingsFile)) : HiveOpen::Failed)
    {
    case HiveOpen::Opened:
        AddUserSettings(hive.Root(), home, machine, sources);
        break;
    case HiveOpen::NotThere:
        break;
    case HiveOpen::Failed:
        sources.complete = false;
        break;
    }
}

// What a key's subkeys look like as a whole: an enumeration by index is
// whole only when the key looks the same before and after it (users who log
// on or off meanwhile shift the indexes).
struct KeyShape
{
    DWORD subkeys = 0;
    FILETIME written = {};
    bool read = false;
};

KeyShape ReadKeyShape(HKEY key)
{
    KeyShape shape;
    shape.read = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &shape.subkeys, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, &shape.written) == ERROR_SUCCESS;
    return shape;
}

void RequireSameShape(HKEY key, const KeyShape& before, Sources& sources)
{
    const KeyShape after = ReadKeyShape(key);
    if (!before.read || !after.read || before.subkeys != after.subkeys ||
        CompareFileTime(&before.written, &after.written) != 0)
        sources.complete = false;
}

// Every profile that Windows knows, wherever it lies, with its users' data folders.
void AddRegisteredProfiles(const VariableTable& machine, Sources& sources)
{
    ScopedRegKey list;
    if (!OpenKeyToRead(HKEY_LOCAL_MACHINE, kProfileListKey, list, sources))
        return;
    const KeyShape shape = ReadKeyShape(list.Get());
    CString sid;
    for (DWORD index = 0; SubkeyName(list.Get(), index, sid, sources); ++index)
    {
        const CString home = RegisteredProfile(list.Get(), sid, machine, sources);
        if (home.IsEmpty())
            continue;
        sources.Add(home);
        for (const wchar_t* dataFolder : kProfileDataFolders)
            sources.Add(JoinPath(home, dataFolder));
        AddSettingsFileFolders(sid, home, machine, sources);
    }
    RequireSameShape(list.Get(), shape, sources);
}

// Names whose values belong to one user: a user whose settings do not define
// them has none of the machine's (whose USERNAME, on Windows, is SYSTEM).
const wchar_t* const kPerUserNames[] = { L"USERNAME", L"USERDOMAIN", L"USERPROFILE", L"HOMEDRIVE", L"HOMEPATH",
                                         L"HOMESHARE", L"APPDATA", L"LOCALAPPDATA", nullptr };

// The variables a loaded user's settings were written for, as Windows composes
// that user's environment: the session's over the user's own, over the
// registered profile, over the machine's.
VariableTable UserVariables(HKEY user, const CString& profile, const VariableTable& machine, Sources& sources)
{
    VariableTable variables;
    AddVariablesOfKey(user, kVolatileEnvironmentKey, variables, sources);
    AddVariablesOfKey(user, kUserEnvironmentKey, variables, sources);
    if (!profile.IsEmpty())
        variables.Add(L"USERPROFILE", profile);
    variables.AddAll(machine, kPerUserNames);
    return variables;
}

// What a user's variables name besides the settings: the profile (also for a
// hive that no ProfileList entry registers) and the temporary folders.
void AddUserVariableFolders(const VariableTable& variables, Sources& sources)
{
    for (const wchar_t* name : { L"USERPROFILE", L"TEMP", L"TMP" })
    {
        CString folder;
        if (variables.Find(name, -1) && ExpandVariables(CString(L"%") + name + L"%", variables, folder))
            sources.Add(folder);
        else if (variables.Find(name, -1))
            sources.complete = false;
    }
}

// The folders a user's settings name (user is the root of them: that user's
// key under HKEY_USERS, or the user's settings file), expanded with that
// user's own variables: wherever a user moved a folder, it is protected there.
void AddUserSettings(HKEY user, const CString& profile, const VariableTable& machine, Sources& sources)
{
    const VariableTable variables = UserVariables(user, profile, machine, sources);
    AddUserVariableFolders(variables, sources);
    for (const wchar_t* keyName : { kUserShellFoldersKey, kShellFoldersKey })
    {
        ScopedRegKey key;
        if (!OpenKeyToRead(user, keyName, key, sources))
            continue;
        ForEachStringValue(key.Get(), OtherTypes::Unanswered, sources,
                           [&](const CString&, const CString& setting, DWORD type) {
                               AddTypedSetting(setting, type, variables, sources);
                           });
    }
}

// The folders of every user whose settings are loaded, as those settings name them.
void AddLoadedUsersFolders(const VariableTable& machine, Sources& sources)
{
    ScopedRegKey list;
    OpenKeyToRead(HKEY_LOCAL_MACHINE, kProfileListKey, list, sources);
    const KeyShape shape = ReadKeyShape(HKEY_USERS);
    CString sid;
    for (DWORD index = 0; SubkeyName(HKEY_USERS, index, sid, sources); ++index)
    {
        // The default hive is the local system account's, whose profile lies
        // where Windows puts it unless registered elsewhere.
        const bool systemHive = EqualIgnoringCase(sid, sid.GetLength(), L".DEFAULT", 8);
        CString profile = list.IsValid() ? RegisteredProfile(list.Get(), systemHive ? CString(kSystemSid) : sid, machine, sources)
                                         : CString();
        if (profile.IsEmpty() && systemHive)
            ExpandVariables(kSystemProfile, machine, profile);
        ScopedRegKey user;
        if (OpenKeyToRead(HKEY_USERS, sid, user, sources))
            AddUserSettings(user.Get(), profile, machine, sources);
    }
    RequireSameShape(HKEY_USERS, shape, sources);
}

// Every known folder id that Windows defines, asked for whether or not the
// known-folder manager lists it; ids of virtual folders name no path and add nothing.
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

enum class KnownAnswer
{
    Path,
    NoPath,   // a virtual folder, or one this Windows does not define
    Unknown,  // a folder this Windows defines, with a place, that nothing could name
};

KnownAnswer KnownFolderPath(IKnownFolderManager* manager, REFKNOWNFOLDERID id, HANDLE token, int depth, CString& path);
bool IsDrivePath(const CString& path);

// Where a folder's definition puts it: below its parent (which has no place
// when its parent has none), or at its parsing name where that is a drive
// path; a definition that says neither (Wine leaves some without a parent)
// gives it no place on disk.
KnownAnswer PlaceFromDefinition(IKnownFolderManager* manager, const KNOWNFOLDER_DEFINITION& definition, HANDLE token,
                                int depth, CString& path)
{
    if (!IsEqualGUID(definition.fidParent, GUID_NULL))
    {
        if (!definition.pszRelativePath || !*definition.pszRelativePath)
            return KnownAnswer::Unknown;
        CString parent;
        const KnownAnswer answer = KnownFolderPath(manager, definition.fidParent, token, depth + 1, parent);
        if (answer == KnownAnswer::Path)
            path = JoinPath(parent, CString(definition.pszRelativePath));
        return answer;
    }
    const CString parsing = definition.pszParsingName ? CString(definition.pszParsingName) : CString();
    if (IsDrivePath(parsing))
    {
        path = parsing;
        return KnownAnswer::Path;
    }
    return KnownAnswer::NoPath;
}

// Where the known folder id is for token: the shell's answer, or, where the
// shell cannot name a folder that is not virtual (Wine names some it
// defines for no one), its definition's parent, asked the same way, and its
// path relative to it.
KnownAnswer KnownFolderPath(IKnownFolderManager* manager, REFKNOWNFOLDERID id, HANDLE token, int depth, CString& path)
{
    PWSTR named = nullptr;
    const HRESULT shell = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, token, &named);
    if (SUCCEEDED(shell))
    {
        if (named && *named)
            path = named;
        CoTaskMemFree(named);
        return path.IsEmpty() ? KnownAnswer::NoPath : KnownAnswer::Path;
    }
    CoTaskMemFree(named);
    IKnownFolder* folder = nullptr;
    if (!manager || FAILED(manager->GetFolder(id, &folder)) || !folder)
        return manager ? KnownAnswer::NoPath : KnownAnswer::Unknown;
    KnownAnswer answer = KnownAnswer::Unknown;
    KF_CATEGORY category;
    KNOWNFOLDER_DEFINITION definition = {};
    if (SUCCEEDED(folder->GetCategory(&category)) && category == KF_CATEGORY_VIRTUAL)
        answer = KnownAnswer::NoPath;
    else if (depth < 8 && SUCCEEDED(folder->GetFolderDefinition(&definition)))
    {
        answer = PlaceFromDefinition(manager, definition, token, depth, path);
        FreeKnownFolderDefinitionFields(&definition);
    }
    folder->Release();
    return answer;
}

// A known folder for the running user and for new users; one that this
// Windows defines and nothing could name leaves the list incomplete.
void AddKnownFolder(IKnownFolderManager* manager, Sources& sources, REFKNOWNFOLDERID id)
{
    const HANDLE kDefaultUser = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    for (HANDLE token : { static_cast<HANDLE>(nullptr), kDefaultUser })
    {
        CString path;
        switch (KnownFolderPath(manager, id, token, 0, path))
        {
        case KnownAnswer::Path:
            sources.Add(path);
            break;
        case KnownAnswer::NoPath:
            break;
        case KnownAnswer::Unknown:
            sources.complete = false;
            break;
        }
    }
}

bool IsDefinedKnownFolder(REFKNOWNFOLDERID id)
{
    for (const KNOWNFOLDERID* defined : kAllKnownFolders)
    {
        if (IsEqualGUID(*defined, id))
            return true;
    }
    return false;
}

// Every known folder the shell can name, for the running user and for new
// users; the all-users ones come with them. Every id Windows defines, and
// whatever else the known-folder manager lists (folders that programs
// registered), so that neither source alone decides.
void AddKnownFolders(Sources& sources)
{
    // A multithreaded apartment needs no window (under Wine a first window
    // brings up the desktop, and a process's exit waits for it); the
    // in-process manager works in either kind.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Without the manager, folders that programs registered are unknown.
    IKnownFolderManager* manager = nullptr;
    if (FAILED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_IKnownFolderManager,
                                reinterpret_cast<void**>(&manager))))
    {
        manager = nullptr;
        sources.complete = false;
    }
    for (const KNOWNFOLDERID* id : kAllKnownFolders)
        AddKnownFolder(manager, sources, *id);
    if (manager)
    {
        KNOWNFOLDERID* ids = nullptr;
        UINT count = 0;
        if (SUCCEEDED(manager->GetFolderIds(&ids, &count)) && ids)
        {
            for (UINT i = 0; i < count; ++i)
            {
                if (!IsDefinedKnownFolder(ids[i]))
                    AddKnownFolder(manager, sources, ids[i]);
            }
        }
        else
            sources.complete = false;
        CoTaskMemFree(ids);
        manager->Release();
    }
    if (SUCCEEDED(initialised))
        CoUninitialize();
}

// The full path Windows makes of text: "." and ".." resolved, "/" read as a
// separator, trailing dots and spaces dropped, as every Win32 open does.
bool FullPathOf(const CString& text, CString& full)
{
    return ReadGrowingText([&](wchar_t* buffer, DWORD capacity) {
        return GetFullPathNameW(text, capacity, buffer, nullptr);
    }, full);
}

bool IsDrivePath(const CString& path)
{
    return path.GetLength() >= 3 && path[1] == L':' && path[2] == L'\\';
}

// A path as a key that ignores case, as Windows compares paths. A key that
// matched a path Windows would tell apart costs a lookup, never protection:
// every protected place is opened again when its ids are read.
CString PathKey(const CString& path)
{
    WideBuffer upper;
    const int length = path.GetLength();
    if (length == 0 || !upper.Reserve(static_cast<DWORD>(length)) ||
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path, length, upper.Data(), length, nullptr, nullptr, 0) !=
            length)
        return path;
    return CString(upper.Data(), length);
}

// What one reading of the list learnt of folders that are not there, so that
// what the folders of many settings share is looked up once: under Wine a
// name that is not there is searched for through its whole folder. Looked up
// by key, so that the cost grows with the number of folders, not its square.
struct Lookups
{
    PathTable<bool> missing;         // full paths seen not there
    PathTable<CString> foundPlace;   // full paths seen there, and where each really is

    bool IsMissing(const CString& path) const { return missing.Find(PathKey(path)) != nullptr; }
    void AddMissing(const CString& path) { missing.Add(PathKey(path), true); }
};

bool HasMissingAncestor(const CString& full, const Lookups& lookups)
{
    for (int cut = full.GetLength() - 1; cut > 2; --cut)
    {
        if (full[cut] == L'\\' && lookups.IsMissing(full.Left(cut)))
            return true;
    }
    return false;
}

void ResolveInto(const CString& text, ProtectedFolders& folders, Lookups& lookups, CStringArray& out);

// Whether the folder's parent lists a link under its name: false, and the
// list incomplete, when nothing answers for the name.
bool ReadListedAsLink(const CString& full, bool& link, ProtectedFolders& folders)
{
    const DWORD attributes = GetFileAttributesW(L"\\\\?\\" + full);
    link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        folders.complete = false;
    return attributes != INVALID_FILE_ATTRIBUTES;
}

// A link's own place as its folder lists it: where its parent really is, and
// its own long name.
void AddListedPlace(const CString& full, ProtectedFolders& folders, Lookups& lookups, CStringArray& out)
{
    WIN32_FIND_DATAW listed;
    ScopedFindHandle find(FindFirstFileW(L"\\\\?\\" + full, &listed));
    if (!find.IsValid())
    {
        folders.complete = false;
        return;
    }
    int separator = full.GetLength() - 1;
    while (separator > 2 && full[separator] != L'\\')
        --separator;
    CStringArray parent;
    ResolveInto(full.Left(separator > 2 ? separator : 3), folders, lookups, parent);
    for (int i = 0; i < parent.GetSize(); ++i)
        out.Add(JoinPath(parent[i], listed.cFileName));
}

// Where a folder that is not there would be: its nearest ancestor that is
// there, where that really is (links, drive aliases and short names
// resolved), followed by the rest of its names; GetLongPathNameW expands
// nothing of a path that is not there. The text itself where no ancestor is
// there; where one is and cannot be opened, the list is left incomplete.
// Looked for from the drive's root down, so that a long path of folders that
// are not there costs a few opens, not one for each of its names.
CString PlaceOfMissing(const CString& full, ProtectedFolders& folders, Lookups& lookups)
{
    CString nearestPlace;
    int nearestCut = -1;
    for (int cut = 3; cut < full.GetLength();)
    {
        const CString ancestor = full.Left(cut);
        if (lookups.IsMissing(ancestor))
            break;
        const CString* known = lookups.foundPlace.Find(PathKey(ancestor));
        CString place;
        if (known)
            place = *known;
        else
        {
            ScopedFileHandle folder(CreateFileW(L"\\\\?\\" + ancestor, FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            const DWORD error = folder.IsValid() ? ERROR_SUCCESS : GetLastError();
            place = folder.IsValid() ? ReadFolderPlace(folder.Get(), ancestor) : CString();
            const AncestorAnswer answer = JudgeAncestor(folder.IsValid(), !place.IsEmpty(), error);
            if (answer == AncestorAnswer::NotThere)
            {
                lookups.AddMissing(ancestor);
                break;
            }
            if (answer == AncestorAnswer::Unknown)
                folders.complete = false;
            if (answer != AncestorAnswer::Placed)
                return full;
            lookups.foundPlace.Add(PathKey(ancestor), place);
        }
        nearestPlace = place;
        nearestCut = cut;
        const int separator = full.Find(L"\\", cut == 3 ? 3 : cut + 1);
        if (separator < 0)
            break;  // the next one is the folder itself, which is not there
        cut = separator;
    }
    if (nearestCut < 0)
        return full;
    return JoinPath(nearestPlace, full.Mid(nearestCut == 3 ? 3 : nearestCut + 1));
}

// Opens the folder full names; a link at its name is opened as itself where
// the platform allows. On failure the list is left incomplete, or the text
// protects a folder that is not there.
bool OpenProtected(const CString& full, DWORD flags, ProtectedFolders& folders, Lookups& lookups, CStringArray& out,
                   ScopedFileHandle& folder)
{
    // The long-path form opens folders deeper than MAX_PATH too, and reads the
    // full path as it stands. Below a folder seen not there nothing is.
    bool missing = HasMissingAncestor(full, lookups);
    if (!missing)
    {
        folder = ScopedFileHandle(CreateFileW(L"\\\\?\\" + full, FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
        if (folder.IsValid())
            return true;
        missing = IsNotThere(GetLastError());
    }
    if (missing)
    {
        // Its text too: a link on the way is judged where the link is.
        out.Add(full);
        lookups.AddMissing(full);
        const CString place = PlaceOfMissing(full, folders, lookups);
        if (place != full)
            out.Add(place);
    }
    else
        folders.complete = false;
    return false;
}

// Where the folder that text names really is, from its entry opened once (a
// link as itself where the platform allows, so that what is judged is what
// was opened), and, for a link, where it leads too. A folder that is not
// there is protected by its full path; one that is there and cannot be
// opened leaves the list incomplete.
// The drive path that a device or NT form of a local path spells ("\\?\C:\...",
// "\\.\C:\...", "\??\C:\..."), which Win32 opens as that local folder; empty
// for any other text.
CString DrivePathOfDeviceForm(const CString& text)
{
    if (text.GetLength() < 7 || text[0] != L'\\' || text[3] != L'\\')
        return CString();
    const bool device = text[1] == L'\\' && (text[2] == L'?' || text[2] == L'.');
    const bool nt = text[1] == L'?' && text[2] == L'?';
    const CString rest = text.Mid(4);
    return (device || nt) && IsDrivePath(rest) ? rest : CString();
}

// A device or NT form of a local path, opened as Win32 opens it: the folder is
// protected where it really is, with everything that a drive path gets.
void ResolveDeviceForm(const CString& text, const CString& drivePath, ProtectedFolders& folders, Lookups& lookups,
                       CStringArray& out)
{
    ScopedFileHandle entry(CreateFileW(text, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry.IsValid())
    {
        // Not there: where it would be, as its drive path says.
        if (IsNotThere(GetLastError()))
            ResolveInto(drivePath, folders, lookups, out);
        else
            folders.complete = false;
        return;
    }
    const CString place = ReadFolderPlace(entry.Get(), drivePath);
    entry.Reset();
    if (place.IsEmpty())
        folders.complete = false;
    else
        ResolveInto(place, folders, lookups, out);
}

void ResolveInto(const CString& text, ProtectedFolders& folders, Lookups& lookups, CStringArray& out)
{
    const CString drivePath = DrivePathOfDeviceForm(text);
    if (!drivePath.IsEmpty())
    {
        ResolveDeviceForm(text, drivePath, folders, lookups, out);
        return;
    }
    CString full;
    if (!FullPathOf(text, full))
    {
        folders.complete = false;
        return;
    }
    // A folder named with a trailing separator is the folder itself.
    if (full.GetLength() > 3 && full[full.GetLength() - 1] == L'\\')
        full = full.Left(full.GetLength() - 1);
    // A network or device path is no place the removal reaches; its text stands for it.
    if (!IsDrivePath(full))
    {
        out.Add(full);
        return;
    }
    ScopedFileHandle entry;
    if (!OpenProtected(full, FILE_FLAG_OPEN_REPARSE_POINT, folders, lookups, out, entry))
        return;
    HandleFacts facts;
    if (!ReadHandleFacts(entry.Get(), facts))
    {
        folders.complete = false;
        return;
    }
    // A folder Windows names on no local drive is no place the removal reaches.
    const CString place = ReadFolderPlace(entry.Get(), full);
    out.Add(place.IsEmpty() ? full : place);
    const bool openedAsLink = IsLink(facts.attributes, facts.reparseTag);
    entry.Reset();
    if (full.GetLength() == 3)
        return;  // a drive's root is listed by no folder, and is no link
    bool listedAsLink = false;
    if (!ReadListedAsLink(full, listedAsLink, folders))
        return;
    const LinkPlaces places = LinkPlacesToProtect(openedAsLink, listedAsLink);
    if (places.listedPlace)
        AddListedPlace(full, folders, lookups, out);
    if (!places.target)
        return;
    ScopedFileHandle target;
    if (!OpenProtected(full, 0, folders, lookups, out, target))
        return;
    const CString targetPlace = ReadFolderPlace(target.Get(), full);
    if (!targetPlace.IsEmpty())
        out.Add(targetPlace);
}

// The texts in a stable order without repeats (case ignored), so that each is opened once.
void SortUnique(CStringArray& texts, CStringArray& unique)
{
    const int count = texts.GetSize();
    std::unique_ptr<int[]> order(new int[count]);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    auto compare = [&](int a, int b) {
        return CompareStringOrdinal(texts[a], texts[a].GetLength(), texts[b], texts[b].GetLength(), TRUE) == CSTR_LESS_THAN;
    };
    std::sort(order.get(), order.get() + count, compare);
    for (int i = 0; i < count; ++i)
    {
        if (i > 0 && !compare(order[i - 1], order[i]))
            continue;
        unique.Add(texts[order[i]]);
    }
}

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

// The one place a folder must resolve to: the first answer, or nothing.
CString ResolveOne(const CString& text, ProtectedFolders& folders, Lookups& lookups)
{
    CStringArray places;
    if (!text.IsEmpty())
        ResolveInto(text, folders, lookups, places);
    if (places.GetSize() == 0)
    {
        folders.complete = false;
        return CString();
    }
    return places[0];
}

// The ids along a protected place: the folder (or, when it is not there yet,
// the nearest folder on its way that is) and every folder above it. A place
// on no local drive is none the removal reaches.
void KeepWay(const CString& place, ProtectedFolders& folders, WayCache& cache, ULONGLONG* last)
{
    if (!IsDrivePath(place))
        return;
    FolderWay way;
    const WayRead read = ReadWayAlongPlace(place, way, &cache);
    if (read == WayRead::Failed || (last && read != WayRead::Whole))
    {
        folders.complete = false;
        return;
    }
    for (const ULONGLONG id : way.ids)
        folders.kept.Add(id);
    if (last)
        *last = way.ids.back();
}

// What the guard compares: the ids of every protected folder and of the
// folders above it, and those of the Windows and profiles folders, which must be there.
void KeepIdentities(ProtectedFolders& folders)
{
    WayCache cache;
    KeepWay(folders.windows, folders, cache, &folders.windowsId);
    KeepWay(folders.profiles, folders, cache, &folders.profilesId);
    if (!IsDrivePath(folders.windows) || !IsDrivePath(folders.profiles))
        folders.complete = false;
    for (int i = 0; i < folders.keep.GetSize(); ++i)
        KeepWay(folders.keep[i], folders, cache, nullptr);
    folders.kept.Seal();
}

} // namespace

AncestorAnswer JudgeAncestor(bool opened, bool placed, DWORD openError)
{
    if (opened)
        return placed ? AncestorAnswer::Placed : AncestorAnswer::OnNoDrive;
    return IsNotThere(openError) ? AncestorAnswer::NotThere : AncestorAnswer::Unknown;
}

LinkPlaces LinkPlacesToProtect(bool openedAsLink, bool listedAsLink)
{
    LinkPlaces places;
    places.target = openedAsLink || listedAsLink;
    places.listedPlace = listedAsLink && !openedAsLink;
    return places;
}

ProtectedFolders ReadProtectedFolders()
{
    ProbeCosts costs;
    return ReadProtectedFolders(costs);
}

namespace
{

// Milliseconds since mark, which moves on to now.
double Lap(LARGE_INTEGER& mark)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const double elapsed = 1000.0 * static_cast<double>(now.QuadPart - mark.QuadPart) / static_cast<double>(frequency.QuadPart);
    mark = now;
    return elapsed;
}

} // namespace

ProtectedFolders ReadProtectedFolders(ProbeCosts& costs)
{
    LARGE_INTEGER mark;
    QueryPerformanceCounter(&mark);
    ProtectedFolders folders;
    folders.complete = true;  // until a source fails to answer
    Sources sources;
    const CString windows = SystemWindowsFolder();
    Lookups lookups;
    folders.windows = ResolveOne(windows, folders, lookups);
    folders.profiles = ResolveOne(ProfilesFolder(), folders, lookups);
    const VariableTable machine = MachineVariables(windows, sources);
    costs.system = Lap(mark);
    AddCurrentVersionFolders(machine, sources);
    costs.currentVersion = Lap(mark);
    AddRegisteredProfiles(machine, sources);
    costs.profiles = Lap(mark);
    AddLoadedUsersFolders(machine, sources);
    costs.loadedUsers = Lap(mark);
    AddKnownFolders(sources);
    costs.knownFolders = Lap(mark);

    CStringArray unique;
    SortUnique(sources.texts, unique);
    CStringArray keep;
    for (int i = 0; i < unique.GetSize(); ++i)
        ResolveInto(unique[i], folders, lookups, keep);
    folders.keep = keep;
    folders.complete = folders.complete && sources.complete;
    costs.opening = Lap(mark);
    KeepIdentities(folders);
    costs.identities = Lap(mark);
    return folders;
}
