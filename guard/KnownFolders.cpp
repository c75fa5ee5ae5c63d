// The shell's known folders, each placed by the shell or by its definition.
#include "guard/KnownFolders.h"

#include <windows.h>
#include <knownfolders.h>

#include "host/base/DrivePath.h"
#include "host/base/IdCollections.h"
#include "host/system/KnownFolderManager.h"
#include "host/base/NameCompare.h"
#include "host/base/PathJoin.h"
#include "host/registry/RegistryAnswers.h"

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

// Where Windows keeps the definitions of the known folders, those programs
// registered among them.
const wchar_t kFolderDescriptionsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FolderDescriptions";

// Where a known folder is: its path; None for a virtual folder, or one this
// Windows does not define; Unknown for a folder this Windows defines, with a
// place, that nothing could name.
using KnownPlace = Answer<CString>;

// The shell's and the manager's answers for one reading of the list, each
// asked once: many folders are placed below the same parents.
class KnownFolderAsker
{
public:
    explicit KnownFolderAsker(const KnownFolderManager& manager) : m_manager(manager) {}

    // A definition as Windows keeps it, for a folder the manager does not define.
    void AddRegistered(REFKNOWNFOLDERID id, const KnownDefinition& definition);

    // Where the known folder id is for user: the shell's answer, or, where
    // the shell cannot name a folder that is not virtual (Wine names some it
    // defines for no one), its definition's parent, asked the same way, and
    // its path relative to it.
    KnownPlace Path(REFKNOWNFOLDERID id, KnownFolderUser user, int depth);

    // The path below a user's profile where the definition of id puts the
    // folder (its parents' relative paths down from the profile's); None for
    // one whose definition does not put it below the profile.
    Answer<CString> BelowProfile(REFKNOWNFOLDERID id, int depth);

private:
    KnownPlace AskShell(REFKNOWNFOLDERID id, KnownFolderUser user, int depth);
    KnownDefinition Definition(REFKNOWNFOLDERID id);
    KnownPlace PlaceFromDefinition(const KnownDefinition& definition, KnownFolderUser user, int depth);

    const KnownFolderManager& m_manager;
    PathTable<KnownPlace> m_places;
    PathTable<KnownDefinition> m_definitions;
    PathTable<KnownDefinition> m_registered;
};

CString KeyOf(REFKNOWNFOLDERID id)
{
    wchar_t text[40] = L"";
    StringFromGUID2(id, text, 40);
    return CString(text);
}

KnownPlace KnownFolderAsker::Path(REFKNOWNFOLDERID id, KnownFolderUser user, int depth)
{
    const CString key = KeyOf(id) + (user == KnownFolderUser::New ? L"new" : L"");
    if (const KnownPlace* known = m_places.Find(key))
        return *known;
    const KnownPlace place = AskShell(id, user, depth);
    // An answer cut short by depth is not kept: asked from higher up, it may be whole.
    if (depth == 0 || place.Kind() != Answered::Unknown)
        m_places.Add(key, place);
    return place;
}

KnownPlace KnownFolderAsker::AskShell(REFKNOWNFOLDERID id, KnownFolderUser user, int depth)
{
    const KnownPlace shell = m_manager.AskShell(id, user);
    if (shell.Kind() != Answered::Unknown)
        return shell;
    const KnownDefinition definition = Definition(id);
    switch (definition.kind)
    {
    case KnownDefinition::Kind::Unread:
        return KnownPlace::Unknown();
    case KnownDefinition::Kind::NotDefined:
    case KnownDefinition::Kind::Virtual:
        return KnownPlace::None();
    case KnownDefinition::Kind::Defined:
        break;
    }
    return depth < 8 ? PlaceFromDefinition(definition, user, depth) : KnownPlace::Unknown();
}

Answer<CString> KnownFolderAsker::BelowProfile(REFKNOWNFOLDERID id, int depth)
{
    const KnownDefinition definition = Definition(id);
    if (definition.kind != KnownDefinition::Kind::Defined || IsEqualGUID(definition.parent, GUID_NULL) ||
        definition.relative.IsEmpty() || depth >= 8)
        return Answer<CString>::None();
    if (IsEqualGUID(definition.parent, FOLDERID_Profile))
        return Answer<CString>::Of(definition.relative);
    const Answer<CString> parent = BelowProfile(definition.parent, depth + 1);
    return parent.Found() ? Answer<CString>::Of(JoinPath(parent.Value(), definition.relative)) : parent;
}

void KnownFolderAsker::AddRegistered(REFKNOWNFOLDERID id, const KnownDefinition& definition)
{
    m_registered.Add(KeyOf(id), definition);
}

KnownDefinition KnownFolderAsker::Definition(REFKNOWNFOLDERID id)
{
    const CString key = KeyOf(id);
    if (const KnownDefinition* known = m_definitions.Find(key))
        return *known;
    KnownDefinition read = m_manager.ReadDefinition(id);
    // Wine's manager does not hand out what programs registered; the
    // definition Windows keeps is the record of it.
    const KnownDefinition* registered = m_registered.Find(key);
    if (registered && (read.kind == KnownDefinition::Kind::NotDefined || read.kind == KnownDefinition::Kind::Unread))
        read = *registered;
    m_definitions.Add(key, read);
    return read;
}

// Where a folder's definition puts it: below its parent (which has no place
// when its parent has none), or at its parsing name where that is a path
// (a drive or network path, placed as any other name); one that says neither
// (Wine leaves some without a parent) or names a place in the shell's
// namespace ("::{...}") gives it no place on disk; any other parsing name
// cannot be read.
KnownPlace KnownFolderAsker::PlaceFromDefinition(const KnownDefinition& definition, KnownFolderUser user, int depth)
{
    if (!IsEqualGUID(definition.parent, GUID_NULL))
    {
        if (definition.relative.IsEmpty())
            return KnownPlace::Unknown();
        const KnownPlace parent = Path(definition.parent, user, depth + 1);
        return parent.Found() ? KnownPlace::Of(JoinPath(parent.Value(), definition.relative)) : parent;
    }
    return JudgeParsingName(definition.parsing);
}

} // namespace

Answer<CString> JudgeParsingName(const CString& parsing)
{
    if (parsing.IsEmpty() || (parsing.GetLength() >= 2 && parsing[0] == L':' && parsing[1] == L':'))
        return Answer<CString>::None();
    return IsAbsolutePath(parsing) ? Answer<CString>::Of(parsing) : Answer<CString>::Unknown();
}

namespace
{

// What the known folders were asked for: the ids, and where each is for the
// running user and for new users.
struct AskedKnownFolders
{
    GrowingList<KNOWNFOLDERID> ids;
    CStringArray running;
    CStringArray newUser;
};

// A known folder for the running user and for new users; one that this
// Windows defines and nothing could name leaves the list incomplete.
void AddKnownFolder(KnownFolderAsker& asker, FolderNames& names, REFKNOWNFOLDERID id, AskedKnownFolders& asked)
{
    asked.ids.push_back(id);
    for (const KnownFolderUser user : { KnownFolderUser::Running, KnownFolderUser::New })
    {
        const KnownPlace place = asker.Path(id, user, 0);
        if (!names.Take(place))
            continue;
        names.Add(place.Value());
        (user == KnownFolderUser::Running ? asked.running : asked.newUser).Add(place.Value());
    }
}

// A name below every profile, once: each is joined to every profile.
void AddBelowOnce(const CString& relative, PathTable<bool>& added, FolderNames& names)
{
    const CString key = PathKey(relative);
    if (added.Find(key))
        return;
    added.Add(key, true);
    names.belowProfiles.Add(relative);
}

// Those of places that lie below profile, by their names relative to it.
void AddBelow(const KnownPlace& profile, const CStringArray& places, PathTable<bool>& added, FolderNames& names)
{
    if (!profile.Found())
        return;
    const CString& own = profile.Value();
    const int length = own.GetLength();
    for (int i = 0; i < places.GetSize(); ++i)
    {
        const CString& place = places[i];
        if (place.GetLength() > length + 1 && place[length] == L'\\' && EqualIgnoringCase(place, length, own, length))
            AddBelowOnce(place.Mid(length + 1), added, names);
    }
}

// Every user has the known folders Windows puts below a profile: below every
// registered profile go the names relative to the profile that the
// definitions give, and those where the running user's and a new user's
// folders are now (another user's own settings, read as a source of their
// own, name where that user moved them). A folder the running user moved
// elsewhere is still below every other profile where its definition puts it.
void AddBelowEveryProfile(KnownFolderAsker& asker, const AskedKnownFolders& asked, FolderNames& names)
{
    PathTable<bool> added;
    for (int i = 0; i < names.belowProfiles.GetSize(); ++i)
        added.Add(PathKey(names.belowProfiles[i]), true);
    for (const KNOWNFOLDERID& id : asked.ids)
    {
        const Answer<CString> below = asker.BelowProfile(id, 0);
        if (below.Found())
            AddBelowOnce(below.Value(), added, names);
    }
    AddBelow(asker.Path(FOLDERID_Profile, KnownFolderUser::Running, 0), asked.running, added, names);
    AddBelow(asker.Path(FOLDERID_Profile, KnownFolderUser::New, 0), asked.newUser, added, names);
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

// One definition as Windows keeps it under FolderDescriptions: its
// category, its parent and path below it, and its parsing name.
KnownDefinition ReadRegisteredDefinition(HKEY key, FolderNames& names)
{
    KnownDefinition definition;
    const Answer<DWORD> category = ReadNumberValue(key, L"Category");
    const Answer<CString> parent = ReadStringValue(key, L"ParentFolder");
    const Answer<CString> relative = ReadStringValue(key, L"RelativePath");
    const Answer<CString> parsing = ReadStringValue(key, L"ParsingName");
    if (category.Kind() == Answered::Unknown || parent.Kind() == Answered::Unknown ||
        relative.Kind() == Answered::Unknown || parsing.Kind() == Answered::Unknown ||
        (parent.Found() && FAILED(IIDFromString(parent.Value(), &definition.parent))))
    {
        names.Take(Answered::Unknown);
        return KnownDefinition();
    }
    definition.kind = category.Found() && category.Value() == KF_CATEGORY_VIRTUAL ? KnownDefinition::Kind::Virtual
                                                                                 : KnownDefinition::Kind::Defined;
    definition.relative = relative.Value();
    definition.parsing = parsing.Value();
    return definition;
}

// The ids Windows keeps definitions of, each with its definition; a subkey
// not named by an id is none.
void ReadRegisteredDefinitions(KnownFolderAsker& asker, GrowingList<KNOWNFOLDERID>& ids, FolderNames& names)
{
    ScopedRegKey list;
    if (!names.Take(OpenKeyToRead(HKEY_LOCAL_MACHINE, kFolderDescriptionsKey, list)))
        return;
    ForEachSubkey(list.Get(), names.reading, names, [&](const CString& name) {
        KNOWNFOLDERID id;
        ScopedRegKey key;
        if (FAILED(IIDFromString(name, &id)) || !names.Take(OpenKeyToRead(list.Get(), name, key)))
            return;
        asker.AddRegistered(id, ReadRegisteredDefinition(key.Get(), names));
        ids.push_back(id);
    });
}

bool IsIn(const GrowingList<KNOWNFOLDERID>& ids, REFKNOWNFOLDERID id)
{
    for (const KNOWNFOLDERID& listed : ids)
    {
        if (IsEqualGUID(listed, id))
            return true;
    }
    return false;
}

} // namespace

void AddKnownFolders(FolderNames& names)
{
    const KnownFolderManager manager;
    KnownFolderAsker asker(manager);
    GrowingList<KNOWNFOLDERID> registered;
    ReadRegisteredDefinitions(asker, registered, names);
    AskedKnownFolders asked;
    for (const KNOWNFOLDERID* id : kAllKnownFolders)
        AddKnownFolder(asker, names, *id, asked);
    GrowingList<KNOWNFOLDERID> listed;
    if (!manager.ListIds(listed))
    {
        names.Take(Answered::Unknown);
        AddBelowEveryProfile(asker, asked, names);
        return;
    }
    for (const KNOWNFOLDERID& id : listed)
    {
        if (!IsDefinedKnownFolder(id))
            AddKnownFolder(asker, names, id, asked);
    }
    for (const KNOWNFOLDERID& id : registered)
    {
        if (!IsDefinedKnownFolder(id) && !IsIn(listed, id))
            AddKnownFolder(asker, names, id, asked);
    }
    AddBelowEveryProfile(asker, asked, names);
}
