// The folders users keep data in, as their own settings, variables and registered profiles name them.
#include "guard/UserFolders.h"

#include <windows.h>

#include "guard/FolderPlaces.h"
#include "guard/NetworkPaths.h"
#include "guard/NetworkPlaces.h"
#include "guard/OthersFolders.h"
#include "guard/UserVariables.h"
#include "host/base/DrivePath.h"
#include "host/files/FolderAnswers.h"
#include "host/base/NameCompare.h"
#include "host/base/PathJoin.h"
#include "host/base/ScopedHandles.h"
#include "host/system/SystemFolders.h"
#include "host/registry/UserHive.h"

namespace
{

const wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// Below a user's own root.
const wchar_t kUserShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kNetworkKey[] = L"Network";
// The sync client's accounts: each one's UserFolder is where it keeps the
// user's synced files, wherever the user moved it.
const wchar_t kOneDriveAccountsKey[] = L"Software\\Microsoft\\OneDrive\\Accounts";
// A user's settings files, in the profile: a mandatory profile's (NTUSER.MAN),
// which Windows loads where it is there, and the ordinary one; both are read
// where both are there.
const wchar_t* const kUserSettingsFiles[] = { L"NTUSER.MAN", L"NTUSER.DAT" };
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

// The profile folder that ProfileList registers for the user with this SID,
// expanded with the machine's variables; empty when none is registered.
CString RegisteredProfile(HKEY list, const CString& sid, const VariableTable& machine, FolderNames& names)
{
    ScopedRegKey profile;
    CString expanded;
    if (!names.Take(OpenKeyToRead(list, sid, profile)))
        return CString();
    const Answer<CString> text = ReadStringValue(profile.Get(), L"ProfileImagePath");
    if (!names.Take(text))
        return CString();
    if (text.Value().IsEmpty() || !ExpandVariables(text.Value(), machine, expanded))
    {
        names.Take(Answered::Unknown);
        return CString();
    }
    return expanded;
}

void AddUserSettings(HKEY user, const CString& profile, const VariableTable& machine, bool ownSession,
                     FolderNames& names);

// A user, in words: the name of the profile's folder, which is the user's
// name unless someone chose another; the SID where there is no profile.
CString UserInWords(const CString& profile, const CString& sid)
{
    int separator = profile.GetLength() - 1;
    while (separator >= 0 && profile[separator] != L'\\' && profile[separator] != L'/')
        --separator;
    const CString name = profile.Mid(separator + 1);
    return name.IsEmpty() ? sid : name;
}

// Whether sid is the user this program runs as, in a session whose drive
// letters are that user's own: not an elevated token split from the desktop's,
// whose letters are the elevated session's.
bool IsInThisSession(const CString& sid)
{
    const Answer<CString> running = RunningUserSid();
    return running.Found() && EqualIgnoringCase(running.Value(), running.Value().GetLength(), sid, sid.GetLength()) &&
           SharesTheDesktopsLetters(RunningElevationType());
}

// Where a user's profile folder is on this machine's own disks, for its
// settings files to be read there: a drive of this session's own, or, on a
// share (named so, or through a drive this session maps), where this
// machine's share of that name leads (throughShare then says so). Unknown for
// a profile on a drive that is not here or on a share this machine does not
// have: its settings files cannot be read here and are never opened over the
// network.
Answer<CString> LocalProfileFolder(const CString& home, FolderNames& names, bool& throughShare)
{
    throughShare = false;
    // Made whole as Win32 makes a path it opens: a trailing dot or space goes.
    const Answer<CString> whole = IsAbsolutePath(home) ? FullPathOf(home) : Answer<CString>::Unknown();
    if (!whole.Found())
        return Answer<CString>::Unknown();
    CString place = whole.Value();
    for (int hop = 0; hop < 2; ++hop)
    {
        NetworkPath network;
        if (SplitNetworkPath(place, network))
        {
            const Answer<CString> folder = JudgeShare(network, CString(), ReadShare(network.share));
            if (!folder.Found())
                return Answer<CString>::Unknown();
            place = network.rest.IsEmpty() ? folder.Value() : JoinPath(folder.Value(), network.rest);
            throughShare = true;
        }
        wchar_t letter;
        CString rest;
        if (!SplitDriveText(place, letter, rest))
            return Answer<CString>::Of(place);
        const Answer<CString>& device = names.drives.Of(letter);
        if (!device.Found())
            return Answer<CString>::Unknown();
        const Answer<CString> mapped =
            device.Value().IsEmpty() ? Answer<CString>::None() : NetworkPathOfDevice(device.Value());
        if (mapped.Kind() == Answered::None)
            return Answer<CString>::Of(place);
        if (!mapped.Found())
            return Answer<CString>::Unknown();
        place = rest.GetLength() > 1 ? JoinPath(mapped.Value(), rest.Mid(1)) : mapped.Value();
    }
    return Answer<CString>::Unknown();
}

// The folders that a registered user's own settings name: where they are
// loaded, read there now (a user who logs off before the loaded users are
// listed is read all the same), otherwise from the user's settings files. A
// profile without one has nothing more to protect; one whose file is there
// and cannot be read, or a loaded user's key that does not answer, leaves the
// list incomplete.
void AddSettingsFileFolders(const CString& sid, const CString& home, const VariableTable& machine, FolderNames& names)
{
    ScopedRegKey loaded;
    switch (OpenKeyToRead(HKEY_USERS, sid, loaded))
    {
    case Answered::Found:
        AddUserSettings(loaded.Get(), home, machine, IsInThisSession(sid), names);
        names.loadedUsersRead.Add(sid);
        return;
    case Answered::Unknown:
        names.Take(Answered::Unknown);
        return;
    case Answered::None:
        break;
    }
    bool throughShare = false;
    const Answer<CString> placed = LocalProfileFolder(home, names, throughShare);
    if (!names.Take(placed))
        return;
    // A link on the way is followed by what it says: a settings file is
    // never mounted from another machine's share.
    const Answer<CString> local = PlainWayTo(placed.Value(), &names.ways);
    if (!names.Take(local))
        return;
    bool anyFile = false;
    for (const wchar_t* file : kUserSettingsFiles)
    {
        UserHive hive;
        if (names.Take(hive.Open(JoinPath(local.Value(), file))))
        {
            AddUserSettings(hive.Root(), home, machine, false, names);
            anyFile = true;
        }
    }
    // A share of this machine by that name need not be the one the profile
    // is kept on: no settings file in it says nothing of the user's.
    if (throughShare && !anyFile)
        names.Take(Answered::Unknown);
}

// What a user's variables name besides the settings: the profile (also for a
// hive that no ProfileList entry registers), the temporary folders, and the
// synced folders the sync client records there, wherever the user moved them.
void AddUserVariableFolders(const VariableTable& variables, FolderNames& names)
{
    for (const wchar_t* name : { L"USERPROFILE", L"TEMP", L"TMP", L"OneDrive", L"OneDriveConsumer", L"OneDriveCommercial" })
    {
        CString folder;
        if (variables.Find(name, -1) && ExpandVariables(CString(L"%") + name + L"%", variables, folder))
            names.Add(folder);
        else if (variables.Find(name, -1))
            names.Take(Answered::Unknown);
    }
}

// The network paths that each drive letter may stand for in a user's
// session (Network\<letter>: RemotePath, and the home drive's share), by
// letter; empty where nothing explains the letter. Every record is kept: the
// letter may lead to any of them.
struct MappedDrives
{
    CStringArray remote[26];
};

void ReadMappedDrives(HKEY user, MappedDrives& drives, FolderNames& names)
{
    ScopedRegKey network;
    if (!names.Take(OpenKeyToRead(user, kNetworkKey, network)))
        return;
    ForEachSubkey(network.Get(), names.reading, names, [&](const CString& letter) {
        const int slot = letter.GetLength() == 1 ? DriveIndex(letter[0]) : -1;
        ScopedRegKey drive;
        if (slot < 0 || !names.Take(OpenKeyToRead(network.Get(), letter, drive)))
            return;
        const Answer<CString> remote = ReadStringValue(drive.Get(), L"RemotePath");
        if (names.Take(remote))
            drives.remote[slot].Add(remote.Value());
    });
}

// The libraries an account syncs from its tenants: under Tenants\<tenant>,
// each value is named by the folder it keeps a library in; and the places
// the client mounted them, by scope (ScopeIdToMountPointPathCache).
void AddSyncedLibraries(HKEY account, const VariableTable& variables, FolderNames& names)
{
    ScopedRegKey tenants;
    if (names.Take(OpenKeyToRead(account, L"Tenants", tenants)))
    {
        ForEachSubkey(tenants.Get(), names.reading, names, [&](const CString& name) {
            ScopedRegKey tenant;
            if (names.Take(OpenKeyToRead(tenants.Get(), name, tenant)))
                ForEachStringValue(tenant.Get(), OtherTypes::Named, names.complete,
                                   [&](const CString& folder, const CString&, DWORD) { names.Add(folder); });
        });
    }
    ScopedRegKey mounted;
    if (names.Take(OpenKeyToRead(account, L"ScopeIdToMountPointPathCache", mounted)))
        ForEachStringValue(mounted.Get(), OtherTypes::Unanswered, names.complete,
                           [&](const CString&, const CString& folder, DWORD type) {
                               AddTypedSetting(folder, type, variables, names);
                           });
}

// Every folder each of the user's sync accounts keeps in sync, as the client
// records it: the account's own folder and the libraries it syncs.
void AddSyncedFolders(HKEY user, const VariableTable& variables, FolderNames& names)
{
    ScopedRegKey accounts;
    if (!names.Take(OpenKeyToRead(user, kOneDriveAccountsKey, accounts)))
        return;
    ForEachSubkey(accounts.Get(), names.reading, names, [&](const CString& name) {
        ScopedRegKey account;
        if (!names.Take(OpenKeyToRead(accounts.Get(), name, account)))
            return;
        AddStringSetting(account.Get(), L"UserFolder", variables, names);
        AddSyncedLibraries(account.Get(), variables, names);
    });
}

// A user's home drive is mapped by the logon to the home share, with no
// record of its own under Network.
void AddHomeDrive(const VariableTable& variables, MappedDrives& drives)
{
    const CString* drive = variables.Find(L"HOMEDRIVE", -1);
    const CString* share = variables.Find(L"HOMESHARE", -1);
    if (!drive || !share || share->IsEmpty() || drive->GetLength() != 2 || !StartsWithDrive(*drive))
        return;
    drives.remote[DriveIndex((*drive)[0])].Add(*share);
}

// A user's folders on a drive letter that user's settings map are where the
// letter leads for that user: the same names below every network path its
// records give, whether the text names the letter plainly or through a device
// form. A letter nothing explains for that user is this session's only in
// the user's own session, or where it is a volume every session shares;
// otherwise (a subst or a logon script's mapping in that user's own session,
// or one of this session's own) it could lead anywhere: the list is
// incomplete. The folders named from first on are this user's.
void AddMappedPlaces(const MappedDrives& drives, int first, bool ownSession, FolderNames& names)
{
    const int end = names.texts.GetSize();
    for (int i = first; i < end; ++i)
    {
        wchar_t letter;
        CString rest;
        if (!SplitDriveText(names.texts[i], letter, rest))
            continue;
        const int slot = DriveIndex(letter);
        const CStringArray& remotes = drives.remote[slot];
        for (int j = 0; j < remotes.GetSize(); ++j)
        {
            const CString& remote = remotes[j];
            names.Add(rest.IsEmpty() || rest[0] == L'\\' ? remote + rest : JoinPath(remote, rest));
        }
        if (remotes.GetSize() > 0)
            continue;
        names.Take(JudgeUnexplainedLetter(names.drives.Of(letter), ownSession));
    }
}

// The folders a user's settings name (user is the root of them: that user's
// key under HKEY_USERS, or the user's settings file), expanded with that
// user's own variables: wherever a user moved a folder, it is protected there.
void AddUserSettings(HKEY user, const CString& profile, const VariableTable& machine, bool ownSession,
                     FolderNames& names)
{
    const VariableTable variables = UserVariables(user, profile, machine, names);
    const int first = names.texts.GetSize();
    names.readingUsersOwn = true;
    AddUserVariableFolders(variables, names);
    for (const wchar_t* keyName : { kUserShellFoldersKey, kShellFoldersKey })
    {
        ScopedRegKey key;
        if (!names.Take(OpenKeyToRead(user, keyName, key)))
            continue;
        ForEachStringValue(key.Get(), OtherTypes::Unanswered, names.complete,
                           [&](const CString&, const CString& setting, DWORD type) {
                               AddTypedSetting(setting, type, variables, names);
                           });
    }
    AddSyncedFolders(user, variables, names);
    AddRegisteredPrograms(user, KEY_WOW64_64KEY, variables, names);
    MappedDrives drives;
    ReadMappedDrives(user, drives, names);
    AddHomeDrive(variables, drives);
    AddMappedPlaces(drives, first, ownSession, names);
    // The folder each mapped letter leads to is where the user keeps data
    // too, where it is on this machine.
    for (const CStringArray& remotes : drives.remote)
    {
        for (int i = 0; i < remotes.GetSize(); ++i)
            names.Add(remotes[i]);
    }
    names.readingUsersOwn = false;
}

} // namespace

void AddRegisteredProfiles(const VariableTable& machine, FolderNames& names)
{
    for (const wchar_t* dataFolder : kProfileDataFolders)
        names.belowProfiles.Add(dataFolder);
    ScopedRegKey list;
    if (!names.Take(OpenKeyToRead(HKEY_LOCAL_MACHINE, kProfileListKey, list)))
        return;
    ForEachSubkey(list.Get(), L"the list of registered profiles", names, [&](const CString& sid) {
        names.reading = L"the registered profile of " + sid;
        const CString home = RegisteredProfile(list.Get(), sid, machine, names);
        if (home.IsEmpty())
            return;
        names.reading = L"the settings of " + UserInWords(home, sid);
        names.Add(home);
        names.profiles.Add(home);
        names.profileSources.Add(L"named by " + names.reading);
        AddSettingsFileFolders(sid, home, machine, names);
    });
}

namespace
{

bool WasRead(const CStringArray& sids, const CString& sid)
{
    for (int i = 0; i < sids.GetSize(); ++i)
    {
        if (EqualIgnoringCase(sids[i], sids[i].GetLength(), sid, sid.GetLength()))
            return true;
    }
    return false;
}

} // namespace

void AddLoadedUsersFolders(const VariableTable& machine, FolderNames& names)
{
    ScopedRegKey list;
    names.Take(OpenKeyToRead(HKEY_LOCAL_MACHINE, kProfileListKey, list));
    ForEachSubkey(HKEY_USERS, L"the list of users logged on", names, [&](const CString& sid) {
        // The default hive is the local system account's, whose profile lies
        // where Windows puts it unless registered elsewhere.
        const bool systemHive = EqualIgnoringCase(sid, sid.GetLength(), L".DEFAULT", 8);
        names.reading = L"the registered profile of " + sid;
        CString profile = list.IsValid() ? RegisteredProfile(list.Get(), systemHive ? CString(kSystemSid) : sid, machine, names)
                                         : CString();
        if (profile.IsEmpty() && systemHive)
            ExpandVariables(kSystemProfile, machine, profile);
        names.reading = L"the settings of " + UserInWords(profile, sid);
        ScopedRegKey user;
        if (!WasRead(names.loadedUsersRead, sid) && names.Take(OpenKeyToRead(HKEY_USERS, sid, user)))
            AddUserSettings(user.Get(), profile, machine, IsInThisSession(sid), names);
    });
}
