#include "guard/KnownFolders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "guard/FolderPlaces.h"
#include "host/PathJoin.h"

namespace
{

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
void AddKnownFolder(IKnownFolderManager* manager, FolderNames& names, REFKNOWNFOLDERID id)
{
    const HANDLE kDefaultUser = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    for (HANDLE token : { static_cast<HANDLE>(nullptr), kDefaultUser })
    {
        CString path;
        switch (KnownFolderPath(manager, id, token, 0, path))
        {
        case KnownAnswer::Path:
            names.Add(path);
            break;
        case KnownAnswer::NoPath:
            break;
        case KnownAnswer::Unknown:
            names.complete = false;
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

} // namespace

void AddKnownFolders(FolderNames& names)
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
        names.complete = false;
    }
    for (const KNOWNFOLDERID* id : kAllKnownFolders)
        AddKnownFolder(manager, names, *id);
    if (manager)
    {
        KNOWNFOLDERID* ids = nullptr;
        UINT count = 0;
        if (SUCCEEDED(manager->GetFolderIds(&ids, &count)) && ids)
        {
            for (UINT i = 0; i < count; ++i)
            {
                if (!IsDefinedKnownFolder(ids[i]))
                    AddKnownFolder(manager, names, ids[i]);
            }
        }
        else
            names.complete = false;
        CoTaskMemFree(ids);
        manager->Release();
    }
    if (SUCCEEDED(initialised))
        CoUninitialize();
}
