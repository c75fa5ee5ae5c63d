// The removal engine over findings of a real scan in the bench's prefix.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include <gtest/gtest.h>

#include "guard/ProtectedList.h"
#include "host/base/ScopedHandles.h"
#include "tests/bench/BenchHost.h"

namespace
{

struct Outcome
{
    bool keys = false, base = false, files = false;
};

Outcome Remove(ScanFindings& found, bool removeFiles)
{
    const GroupsRemoved removed = RemoveFound(found, removeFiles);
    return { removed.keys, removed.installBase, removed.files };
}

DWORD SubkeyCount(const wchar_t* key)
{
    ScopedRegKey opened;
    DWORD count = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | KEY_WOW64_64KEY, opened.Receive()) != ERROR_SUCCESS ||
        RegQueryInfoKeyW(opened.Get(), nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return count;
}

struct TimedRemoval
{
    ScanFindings* found;
    Outcome outcome;
};

DWORD WINAPI RemoveOnThread(void* param)
{
    auto* removal = static_cast<TimedRemoval*>(param);
    removal->outcome = Remove(*removal->found, true);
    return 0;
}

// A folder the rule refuses, registered as the location: the scan counts it as
// absent, and the removal, given it all the same, leaves it whole and fails.
// An incomplete list refuses every folder, so the refusal shows the rule only
// where the list was complete: the caller says which it must be.
void ExpectRefusedAsLocation(const std::wstring& folder, bool listComplete = true)
{
    EXPECT_EQ(listComplete, ReadProtectedFolders().complete)
        << (listComplete ? "the list is incomplete: any folder would be refused" : "the list counts as complete");
    SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", folder);
    ScanFindings scanned = ScanHost();
    EXPECT_STREQ(L"", scanned.registeredLocation);
    // Given it all the same, as if the scan had seen this very folder there.
    ScanFindings found = FindingsOf({ { kRegisteredLocation, folder } });
    EXPECT_FALSE(Remove(found, true).files);
    EXPECT_TRUE(PathExists(folder));
}

const wchar_t kBobProfile[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1001";

class RemovalEngine : public CleanPrefixTest
{
};

} // namespace

// What someone else removed between the scan and the removal is gone, as the
// user asked. A key counts as removed. A found folder is held from the scan on,
// so no Windows program can delete it meanwhile (FoundFoldersAreHeldUntilRemove);
// one that a program ignoring share modes deleted cannot be placed through its
// handle any more (Wine still names it by its old path): nothing can tell it
// from one moved away, so nothing is deleted for it and its group fails.
TEST_F(RemovalEngine, TargetsThatVanishedAfterTheScan)
{
    CreateKey(L"SOFTWARE\\VELTOR\\Installation");
    CreateKey(L"SOFTWARE\\Tessamir");
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log"));
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor.exe"));
    CreateFileWithText(Expand(L"{pf}\\VELTOR Neighbour\\keep.txt"));
    ScanFindings found = ScanHost();
    ASSERT_TRUE(found.productKeyFound && found.legacyKeyFound && found.installBaseFound && found.filesFound);
    DeleteKeyTree(L"SOFTWARE\\Tessamir");
    RemoveTree(Expand(L"{appdata}\\Dravenhal"));
    RemoveTree(Expand(L"{pf}\\VELTOR"));

    const Outcome o = Remove(found, true);
    EXPECT_TRUE(o.keys);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_FALSE(o.base);
    EXPECT_FALSE(o.files);
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR Neighbour\\keep.txt")));
    RemoveTree(Expand(L"{pf}\\VELTOR Neighbour"));
}

// Subkeys whose names Win32 cannot say, with a NUL at the start or in the
// middle (one holding another): the removal ends, deletes them and says so.
TEST_F(RemovalEngine, SubkeysNamedWithNulsAreDeletedAndTheRemovalEnds)
{
    CreateKey(L"SOFTWARE\\VELTOR\\Installation");
    CreateCountedSubkey(L"SOFTWARE\\VELTOR", kNulLeadingName);
    CreateCountedSubkey(L"SOFTWARE\\VELTOR", kNulInsideName);
    CreateCountedSubkey(L"SOFTWARE\\VELTOR\\Installation", kNulLeadingName);
    ASSERT_EQ(3u, SubkeyCount(L"SOFTWARE\\VELTOR")) << "the keys with NULs in their names were not made";
    ASSERT_EQ(1u, SubkeyCount(L"SOFTWARE\\VELTOR\\Installation"));
    ScanFindings found = ScanHost();
    ASSERT_TRUE(found.productKeyFound);

    TimedRemoval removal = { &found, {} };
    HANDLE thread = CreateThread(nullptr, 0, &RemoveOnThread, &removal, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    const DWORD waited = WaitForSingleObject(thread, 60000);
    CloseHandle(thread);
    ASSERT_EQ(WAIT_OBJECT_0, waited) << "the removal did not end within a minute";
    EXPECT_TRUE(removal.outcome.keys);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
}

// The product key cannot be deleted (a subkey refuses deletion to everyone):
// the legacy key still goes, and the group reports failure.
TEST_F(RemovalEngine, LegacyKeyStillRemovedWhenTheProductKeyFails)
{
    CreateKey(L"SOFTWARE\\VELTOR\\Locked");
    CreateKey(L"SOFTWARE\\Tessamir\\Installation");
    SetKeyDeletionDenied(L"SOFTWARE\\VELTOR\\Locked", true);
    ScanFindings found = ScanHost();
    ASSERT_TRUE(found.productKeyFound && found.legacyKeyFound);

    const Outcome o = Remove(found, true);
    EXPECT_FALSE(o.keys);
    EXPECT_TRUE(KeyExists(L"SOFTWARE\\VELTOR\\Locked"));
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\Tessamir"));
    SetKeyDeletionDenied(L"SOFTWARE\\VELTOR\\Locked", false);
}

// Registry links, the product key itself or one inside it: the link goes, as a
// link, and the key it points at keeps everything.
TEST_F(RemovalEngine, RegistryLinksAreDeletedAsLinks)
{
    struct { const char* what; const wchar_t* link; } const rows[] = {
        { "the product key is a link", L"SOFTWARE\\VELTOR" },
        { "a link inside the product key", L"SOFTWARE\\VELTOR\\Linked" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ClearVeltorTraces();
        CreateKey(L"SOFTWARE\\VELTOR Target\\Sub\\Deeper");
        SetStringValue(L"SOFTWARE\\VELTOR Target\\Sub", L"keep", L"x");
        CreateRegistryLink(row.link, L"SOFTWARE\\VELTOR Target");
        ASSERT_TRUE(KeyExists(std::wstring(row.link) + L"\\Sub\\Deeper")) << "the link does not lead to the target";
        ScanFindings found = ScanHost();
        ASSERT_TRUE(found.productKeyFound);

        const Outcome o = Remove(found, true);
        EXPECT_TRUE(o.keys);
        EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
        EXPECT_TRUE(KeyExists(L"SOFTWARE\\VELTOR Target\\Sub\\Deeper"));
        DeleteKeyTree(L"SOFTWARE\\VELTOR Target");
    }
}

// Folders that the rule refuses once they are opened: the scan counts each as
// absent, and the removal, given one all the same, leaves it whole and fails.
TEST_F(RemovalEngine, FoldersRefusedAfterOpeningAreLeftWhole)
{
    CreateFileWithText(L"C:\\windows\\VELTOR Guard\\keep.txt");
    CreateFileWithText(L"C:\\OtherProfiles\\bob\\keep.txt");
    SetStringValue(kBobProfile, L"ProfileImagePath", L"C:\\OtherProfiles\\bob");
    CreateFolders(L"C:\\VELTOR Test");
    MakeSymbolicLink(L"C:\\VELTOR Test\\Link", L"C:\\windows");
    MakeDriveAlias(L'k', L"C:\\windows");
    // Links to a folder nothing protects, at the top and three folders down:
    // only the open's refusal to pass a link keeps its content.
    CreateFileWithText(L"C:\\VELTOR Elsewhere\\VELTOR\\keep.txt");
    MakeSymbolicLink(L"C:\\VELTOR Linked", L"C:\\VELTOR Elsewhere");
    CreateFolders(L"C:\\VELTOR Test\\A\\B");
    MakeSymbolicLink(L"C:\\VELTOR Test\\A\\B\\Link", L"C:\\VELTOR Elsewhere");
    CreateFileWithText(Expand(L"{pf}\\VELTOR Witness\\keep.txt"));
    wchar_t shortName[MAX_PATH] = L"";
    GetShortPathNameW(Expand(L"{pf}").c_str(), shortName, MAX_PATH);
    ASSERT_STRNE(Expand(L"{pf}").c_str(), shortName) << "no short name to test with";
    struct { const char* what; std::wstring folder; const wchar_t* witness; } const rows[] = {
        { "a short name of the program-files folder", shortName, L"{pf}\\VELTOR Witness\\keep.txt" },
        { "a link among the ancestors", L"C:\\VELTOR Test\\Link\\VELTOR Guard", L"C:\\windows\\VELTOR Guard\\keep.txt" },
        { "a link as the first folder", L"C:\\VELTOR Linked\\VELTOR", L"C:\\VELTOR Elsewhere\\VELTOR\\keep.txt" },
        { "a link three folders down", L"C:\\VELTOR Test\\A\\B\\Link\\VELTOR", L"C:\\VELTOR Elsewhere\\VELTOR\\keep.txt" },
        { "a drive alias onto the Windows folder", L"K:\\VELTOR Guard", L"C:\\windows\\VELTOR Guard\\keep.txt" },
        { "a profile registered outside the profiles folder", L"C:\\OtherProfiles\\bob", L"C:\\OtherProfiles\\bob\\keep.txt" },
        { "the ancestor of such a profile", L"C:\\OtherProfiles", L"C:\\OtherProfiles\\bob\\keep.txt" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(PathExists(row.folder)) << "the fixture does not reach the folder";
        ExpectRefusedAsLocation(row.folder);
        EXPECT_TRUE(PathExists(Expand(row.witness)));
    }
    // A location inside such a profile is a per-user installation, and allowed.
    CreateFileWithText(L"C:\\OtherProfiles\\bob\\VELTOR\\veltor.exe");
    ScanFindings found = FindingsOf({ { kRegisteredLocation, L"C:\\OtherProfiles\\bob\\VELTOR" } });
    EXPECT_TRUE(Remove(found, true).files);
    EXPECT_FALSE(PathExists(L"C:\\OtherProfiles\\bob\\VELTOR"));

    RemoveDriveAlias(L'k');
    RemoveTree(L"C:\\VELTOR Linked");
    RemoveTree(L"C:\\VELTOR Elsewhere");
    DeleteKeyTree(kBobProfile);
    RemoveTree(L"C:\\OtherProfiles");
    RemoveTree(L"C:\\windows\\VELTOR Guard");
    RemoveTree(Expand(L"{pf}\\VELTOR Witness"));
}
TEST_F(RemovalEngine, LegacyKeyAloneIsRemovedAndTheProductKeyUntouched)
{
    CreateKey(L"SOFTWARE\\Tessamir\\Installation");
    ScanFindings found = ScanHost();
    CreateKey(L"SOFTWARE\\VELTOR");  // appears after the scan: not the removal's to delete

    const Outcome o = Remove(found, true);
    EXPECT_TRUE(o.keys);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\Tessamir"));
    EXPECT_TRUE(KeyExists(L"SOFTWARE\\VELTOR"));
}

TEST_F(RemovalEngine, VendorFoldersGoWhole)
{
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log"));
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\Licenses\\veltor.lic"));
    CreateFileWithText(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\old.log"));
    CreateFileWithText(Expand(L"{appdata}\\Neighbour\\keep.txt"));
    ScanFindings found = ScanHost();

    const Outcome o = Remove(found, true);
    EXPECT_TRUE(o.base);
    EXPECT_FALSE(o.keys);
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Dravenhal")));
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Tesamir")));
    EXPECT_TRUE(PathExists(Expand(L"{appdata}\\Neighbour\\keep.txt")));
    RemoveTree(Expand(L"{appdata}\\Neighbour"));
}

TEST_F(RemovalEngine, LegacyInstallationBaseAlone)
{
    CreateFileWithText(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\old.log"));
    ScanFindings found = ScanHost();
    ASSERT_TRUE(found.installBase.IsEmpty());

    EXPECT_TRUE(Remove(found, true).base);
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Tesamir")));
}

TEST_F(RemovalEngine, FirstBaseFailingDoesNotStopTheSecond)
{
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\held.log"));
    CreateFileWithText(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\old.log"));
    ScanFindings found = ScanHost();
    ScopedKernelHandle held = HoldOpen(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\held.log"));
    ASSERT_NE(INVALID_HANDLE_VALUE, held.Get());

    EXPECT_FALSE(Remove(found, true).base);
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Tesamir")));
}

TEST_F(RemovalEngine, ProgramFoldersAllAttemptedAndOneFailureCounts)
{
    if (!IsHost64())
        GTEST_SKIP() << "needs both program-files folders";
    CreateFileWithText(L"C:\\VELTOR Test\\Location\\veltor.exe");
    CreateFileWithText(Expand(L"{pfx86}\\VELTOR\\held.dll"));
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor64.exe"));
    SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", L"C:\\VELTOR Test\\Location");
    ScanFindings found = ScanHost();
    ASSERT_FALSE(found.registeredLocation.IsEmpty());
    ScopedKernelHandle held = HoldOpen(Expand(L"{pfx86}\\VELTOR\\held.dll"));
    ASSERT_NE(INVALID_HANDLE_VALUE, held.Get());

    const Outcome o = Remove(found, true);
    EXPECT_FALSE(o.files);
    EXPECT_TRUE(o.keys);
    EXPECT_FALSE(PathExists(L"C:\\VELTOR Test\\Location"));
    EXPECT_TRUE(PathExists(Expand(L"{pfx86}\\VELTOR\\held.dll")));
    EXPECT_FALSE(PathExists(Expand(L"{pf}\\VELTOR")));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test"));
}

TEST_F(RemovalEngine, LeavingFilesTouchesNoProgramFolder)
{
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor.exe"));
    CreateKey(L"SOFTWARE\\VELTOR");
    ScanFindings found = ScanHost();
    ASSERT_TRUE(found.filesFound);

    const Outcome o = Remove(found, false);
    EXPECT_FALSE(o.files);
    EXPECT_TRUE(o.keys);
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\veltor.exe")));
}

// Findings are checked again before deletion, whatever put them there.
TEST_F(RemovalEngine, ProtectedOrOddFoldersAreLeftAlone)
{
    CreateFileWithText(L"C:\\windows\\VELTOR Guard\\keep.txt");
    CreateFileWithText(L"C:\\VELTOR Data\\Dravenhal\\VELTOR\\InstallShell\\setup.log");
    CreateFileWithText(L"C:\\VELTOR Data\\keep.txt");

    ScanFindings found = FindingsOf({ { kRegisteredLocation, L"C:\\windows\\VELTOR Guard" },
                                      { kInstallBaseVendor, L"C:\\VELTOR Data\\Dravenhal" } });

    const Outcome o = Remove(found, true);
    EXPECT_FALSE(o.files);
    EXPECT_TRUE(PathExists(L"C:\\windows\\VELTOR Guard\\keep.txt"));
    EXPECT_TRUE(o.base);
    EXPECT_FALSE(PathExists(L"C:\\VELTOR Data\\Dravenhal"));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Data\\keep.txt"));

    RemoveTree(L"C:\\windows\\VELTOR Guard");
    RemoveTree(L"C:\\VELTOR Data");
}

TEST_F(RemovalEngine, NothingFoundTouchesNothing)
{
    ScanFindings found = ScanHost();
    const Outcome o = Remove(found, true);
    EXPECT_FALSE(o.keys || o.base || o.files);
}

namespace
{

const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kCarolSid[] = L"S-1-5-21-1-2-3-1002";
const wchar_t kCarolProfile[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1002";
const wchar_t kDaveProfile[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1003";

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring text;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        text = path;
    CoTaskMemFree(path);
    return text;
}

// A string value under root\key, made with the key; the old text, if any, returned.
// A value of a test user's own settings under HKEY_USERS, which the test's
// clean-up deletes with that user.
void SetUsersValue(const std::wstring& key, const wchar_t* name, const std::wstring& data)
{
    ScopedRegKey handle;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_USERS, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             handle.Receive(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(handle.Get(), name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))));
}

} // namespace

// Folders users keep data in, as the system names them, given as the
// registered location: the scan counts each as absent, the removal leaves it whole.
TEST_F(RemovalEngine, FoldersUsersKeepDataInAreLeftWhole)
{
    // A relocated Documents of the running user, outside the profile.
    const std::wstring relocated = L"C:\\Relocated Documents";
    CreateFolders(relocated);
    ScopedFolderSetting documents(L"Personal");
    ASSERT_NO_FATAL_FAILURE(documents.SetText(relocated, REG_EXPAND_SZ));
    // A registered profile whose settings are loaded and name its Favorites elsewhere.
    SetStringValue(kCarolProfile, L"ProfileImagePath", L"C:\\OtherProfiles\\carol");
    SetUsersValue(std::wstring(kCarolSid) + L"\\" + kUserShellFolders, L"Favorites", L"%USERPROFILE%\\Faves");
    CreateFolders(L"C:\\OtherProfiles\\carol\\Faves");
    // A registered profile whose bare Favorites is all there is to go by.
    SetStringValue(kBobProfile, L"ProfileImagePath", L"C:\\OtherProfiles\\bob");
    CreateFolders(L"C:\\OtherProfiles\\bob\\Favorites");
    // A registered profile deeper than MAX_PATH: its ancestors are protected too.
    CreateFolders(L"C:\\LongProfiles");
    const std::wstring deep = DeepPath(L"C:\\LongProfiles", L'p', L"dave");
    ASSERT_NO_FATAL_FAILURE(CreateDeepFolders(deep));
    SetStringValue(kDaveProfile, L"ProfileImagePath", deep);
    // A setting naming a folder that is not there yet, through the short name
    // of a folder that is: what holds it is protected where it really is.
    CreateFolders(L"C:\\Short Name Holder\\Inside");
    wchar_t shortHolder[MAX_PATH] = L"";
    ASSERT_NE(0u, GetShortPathNameW(L"C:\\Short Name Holder", shortHolder, MAX_PATH));
    ASSERT_EQ(std::wstring::npos, std::wstring(shortHolder).find(L"Short Name")) << "no short name to spell it with";
    ScopedFolderSetting music(L"My Music");
    ASSERT_NO_FATAL_FAILURE(music.SetText(std::wstring(shortHolder) + L"\\Inside\\Music", REG_EXPAND_SZ));

    struct { const char* what; std::wstring folder; } const rows[] = {
        { "the user's Favorites", KnownFolder(FOLDERID_Favorites) },
        { "the user's Links", KnownFolder(FOLDERID_Links) },
        { "the user's Saved Games", KnownFolder(FOLDERID_SavedGames) },
        { "the user's AppData\\LocalLow", KnownFolder(FOLDERID_LocalAppDataLow) },
        { "the user's Start Menu", KnownFolder(FOLDERID_StartMenu) },
        { "the public Documents", KnownFolder(FOLDERID_PublicDocuments) },
        { "the public Desktop", KnownFolder(FOLDERID_PublicDesktop) },
        { "the all-users Start Menu", KnownFolder(FOLDERID_CommonStartMenu) },
        { "the user's relocated Documents", relocated },
        { "a loaded profile's relocated Favorites", L"C:\\OtherProfiles\\carol\\Faves" },
        { "a registered profile's Favorites", L"C:\\OtherProfiles\\bob\\Favorites" },
        { "the ancestor of a profile deeper than MAX_PATH", L"C:\\LongProfiles" },
        { "what holds a folder not there yet, named through a short name", L"C:\\Short Name Holder\\Inside" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_FALSE(row.folder.empty()) << "the system names no such folder";
        CreateFolders(row.folder);
        ASSERT_TRUE(PathExists(row.folder)) << "the fixture does not reach the folder";
        ExpectRefusedAsLocation(row.folder);
    }
    EXPECT_TRUE(IsDeepFolderThere(deep));

    RemoveTree(L"C:\\Short Name Holder");
    RegDeleteTreeW(HKEY_USERS, kCarolSid);
    RegDeleteKeyW(HKEY_USERS, kCarolSid);
    DeleteKeyTree(kBobProfile);
    DeleteKeyTree(kCarolProfile);
    DeleteKeyTree(kDaveProfile);
    RemoveTree(L"C:\\OtherProfiles");
    RemoveTree(L"C:\\LongProfiles");
    RemoveTree(relocated);
}

namespace
{

// What another program tries against a found folder between the scan and Remove.
enum class Attack
{
    RenameIt,
    DeleteItOnceEmptied,
    RenameItsParent,
    RedirectItsDrive,  // the drive letter the folder was found through now leads to another folder
    TakeAwayItsDrive,
};

// Renames as a Windows program would; true when it was done.
bool TryRename(const std::wstring& from, const std::wstring& to)
{
    if (MoveFileExW(from.c_str(), to.c_str(), 0))
        return true;
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError()) << "refused for another reason";
    return false;
}

std::wstring ParentOf(const std::wstring& path)
{
    return path.substr(0, path.rfind(L'\\'));
}

// Deletes the installation's file inside folder, and the folders on its way,
// by path, as any program would; the folder itself stays.
void EmptyAsAProgram(const std::wstring& folder, const std::wstring& content)
{
    std::wstring path = folder + L"\\" + content;
    EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
    for (path = ParentOf(path); path != folder; path = ParentOf(path))
        EXPECT_TRUE(RemoveDirectoryW(path.c_str())) << GetLastError();
}

} // namespace

// The scan holds every folder it found until Remove. Another program that
// tries to rename, delete or replace one meanwhile is refused, as Windows
// refuses it for a folder in use; what leads to the folder changing (its
// drive letter) changes nothing. Remove deletes the very folder it found,
// where it now is, nothing put in its place, and the report says so.
TEST_F(RemovalEngine, FoundFoldersAreHeldUntilRemove)
{
    const wchar_t kLocation[] = L"C:\\VELTOR Test\\Location";
    struct
    {
        const char* what;
        const wchar_t* registered;  // the registered location, if any
        const wchar_t* folder;      // where the found folder is on the disk
        const wchar_t* content;     // a file of the installation inside it
        bool Outcome::*group;
        Attack attack;
    } const rows[] = {
        { "the location renamed", kLocation, kLocation, L"veltor.exe", &Outcome::files, Attack::RenameIt },
        { "the vendor folder renamed", nullptr, L"{appdata}\\Dravenhal", L"VELTOR\\InstallShell\\setup.log",
          &Outcome::base, Attack::RenameIt },
        { "the program-files folder renamed", nullptr, L"{pf}\\VELTOR", L"veltor.exe", &Outcome::files, Attack::RenameIt },
        { "the location deleted once emptied", kLocation, kLocation, L"bin\\veltor.exe", &Outcome::files,
          Attack::DeleteItOnceEmptied },
        { "the vendor folder deleted once emptied", nullptr, L"{appdata}\\Dravenhal", L"VELTOR\\InstallShell\\setup.log",
          &Outcome::base, Attack::DeleteItOnceEmptied },
        { "the program-files folder deleted once emptied", nullptr, L"{pf}\\VELTOR", L"veltor.exe", &Outcome::files,
          Attack::DeleteItOnceEmptied },
        { "the location's parent renamed", L"C:\\VELTOR Test\\Parent\\VELTOR", L"C:\\VELTOR Test\\Parent\\VELTOR",
          L"veltor.exe", &Outcome::files, Attack::RenameItsParent },
        { "the location's drive letter redirected", L"M:\\Apps\\VELTOR", L"C:\\VELTOR Test\\Disk\\Apps\\VELTOR",
          L"veltor.exe", &Outcome::files, Attack::RedirectItsDrive },
        { "the location's drive letter taken away", L"M:\\Apps\\VELTOR", L"C:\\VELTOR Test\\Disk\\Apps\\VELTOR",
          L"veltor.exe", &Outcome::files, Attack::TakeAwayItsDrive },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ClearVeltorTraces();
        const std::wstring folder = Expand(row.folder);
        CreateFileWithText(folder + L"\\" + row.content);
        CreateFileWithText(L"C:\\VELTOR Test\\Other\\Apps\\VELTOR\\keep.txt");
        if (row.registered)
            SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", row.registered);
        if (row.attack == Attack::RedirectItsDrive || row.attack == Attack::TakeAwayItsDrive)
            MakeDriveAlias(L'm', L"C:\\VELTOR Test\\Disk");
        ScanFindings found = ScanHost();
        ASSERT_TRUE(row.group == &Outcome::files ? found.filesFound : found.installBaseFound);

        // Where the attack succeeds, another program's folder stands at the
        // found folder's place: Remove must leave it whole.
        std::wstring decoy;
        std::wstring moved;  // where the found folder went, if it went
        switch (row.attack)
        {
        case Attack::RenameIt:
            if (TryRename(folder, folder + L" moved"))
            {
                moved = folder + L" moved";
                decoy = folder;
            }
            break;
        case Attack::DeleteItOnceEmptied:
            EmptyAsAProgram(folder, row.content);
            EXPECT_FALSE(PathExists(folder + L"\\" + row.content)) << "the fixture did not empty it";
            if (RemoveDirectoryW(folder.c_str()))
                decoy = folder;
            else
                EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
            break;
        case Attack::RenameItsParent:
            if (TryRename(ParentOf(folder), ParentOf(folder) + L" moved"))
            {
                moved = ParentOf(folder) + L" moved\\VELTOR";
                decoy = folder;
            }
            break;
        case Attack::RedirectItsDrive:
            MakeDriveAlias(L'm', L"C:\\VELTOR Test\\Other");
            ASSERT_TRUE(PathExists(L"M:\\Apps\\VELTOR\\keep.txt")) << "the drive letter was not redirected";
            break;
        case Attack::TakeAwayItsDrive:
            RemoveDriveAlias(L'm');
            ASSERT_FALSE(PathExists(L"M:\\Apps")) << "the drive is still there";
            break;
        }
        if (!decoy.empty())
        {
            ADD_FAILURE() << "another program changed a found folder while the dialog waited";
            CreateFileWithText(decoy + L"\\keep.txt");
        }

        const Outcome o = Remove(found, true);
        EXPECT_TRUE(o.*row.group) << "the found folder is gone, wherever it was";
        EXPECT_FALSE(PathExists(folder + L"\\" + row.content));
        EXPECT_FALSE(PathExists(moved.empty() ? folder : moved));
        if (!decoy.empty())
        {
            EXPECT_TRUE(PathExists(decoy + L"\\keep.txt")) << "what stood at the found folder's place was deleted";
        }
        EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Other\\Apps\\VELTOR\\keep.txt"));
        RemoveDriveAlias(L'm');
        RemoveTree(L"C:\\VELTOR Test");
        RemoveTree(folder);
        RemoveTree(folder + L" moved");
    }
}

// A program holds the found folder open without delete sharing at the scan,
// so the scan cannot hold it for deletion: Remove deletes it only if, by
// then, it can hold that very folder; never anything put at its place.
TEST_F(RemovalEngine, FoundFoldersInUseAtTheScanAreDeletedOnlyAsThemselves)
{
    const std::wstring location = L"C:\\VELTOR Test\\Busy";
    struct { const char* what; bool stillInUse; bool replaced; bool removed; } const rows[] = {
        { "let go before Remove", false, false, true },
        { "still in use at Remove", true, false, false },
        { "let go and replaced by another folder", false, true, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ClearVeltorTraces();
        CreateFileWithText(location + L"\\veltor.exe");
        SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", location);
        ScopedFileHandle program(CreateFileW(location.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        ASSERT_TRUE(program.IsValid()) << GetLastError();
        ScanFindings found = ScanHost();
        ASSERT_STREQ(location.c_str(), found.registeredLocation);
        ASSERT_EQ(Hold::Look, found.folders.HoldOf(kRegisteredLocation)) << "the scan could hold it after all";
        if (!row.stillInUse)
            program.Reset();
        if (row.replaced)
        {
            MoveFolder(location, location + L" moved");
            CreateFileWithText(location + L"\\keep.txt");
        }

        EXPECT_EQ(row.removed, Remove(found, true).files);
        EXPECT_EQ(row.removed, !PathExists(row.replaced ? location + L" moved" : location));
        if (row.replaced)
        {
            EXPECT_TRUE(PathExists(location + L"\\keep.txt"));
        }
        program.Reset();
        RemoveTree(L"C:\\VELTOR Test");
    }
}

// Found folders that lie inside one another: the outer one holds both, and
// one deletion takes both; a folder the user keeps holds nothing.
TEST_F(RemovalEngine, FoundFoldersInsideOneAnother)
{
    struct
    {
        const char* what;
        const wchar_t* location;
        const wchar_t* outer;
        bool removeFiles;
        Outcome expected;
    } const rows[] = {
        { "the location inside the program-files folder", L"{pf}\\VELTOR\\bin", L"{pf}\\VELTOR", true,
          { true, true, true } },
        { "the location inside the vendor folder", L"{appdata}\\Dravenhal\\VELTOR\\Programs", L"{appdata}\\Dravenhal",
          true, { true, true, true } },
        { "the location inside the vendor folder, files left", L"{appdata}\\Dravenhal\\VELTOR\\Programs",
          L"{appdata}\\Dravenhal", false, { true, true, false } },
        { "the location is the vendor folder", L"{appdata}\\Dravenhal", L"{appdata}\\Dravenhal", true,
          { true, true, true } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ClearVeltorTraces();
        CreateFileWithText(Expand(row.location) + L"\\veltor.exe");
        CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log"));
        CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor.exe"));
        SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", Expand(row.location));
        ScanFindings found = ScanHost();
        ASSERT_STREQ(Expand(row.location).c_str(), found.registeredLocation);
        ASSERT_EQ(Hold::Covered, found.folders.HoldOf(kRegisteredLocation));

        const Outcome o = Remove(found, row.removeFiles);
        EXPECT_EQ(row.expected.keys, o.keys);
        EXPECT_EQ(row.expected.base, o.base);
        EXPECT_EQ(row.expected.files, o.files);
        EXPECT_FALSE(PathExists(Expand(row.outer)));
        EXPECT_EQ(!row.removeFiles, PathExists(Expand(L"{pf}\\VELTOR")));
    }
}

// A registered profile spelt as Windows reads it but not as the folder's own
// name: the profile and its users' data folders are still protected.
TEST_F(RemovalEngine, ProfilesSpeltAnyWayAreLeftWhole)
{
    CreateFileWithText(L"C:\\OtherProfiles\\bob\\keep.txt");
    CreateFileWithText(L"C:\\OtherProfiles\\bob\\Documents\\letter.txt");
    CreateFolders(L"C:\\OtherProfiles\\elsewhere");
    const wchar_t* const spellings[] = {
        L"C:\\OtherProfiles\\.\\bob",
        L"C:\\OtherProfiles\\elsewhere\\..\\bob",
        L"C:\\OtherProfiles\\bob\\",
        L"C:\\OtherProfiles\\bob.",
        L"C:\\OTHERPROFILES\\BOB",
        L"C:/OtherProfiles/bob",
    };
    for (const wchar_t* spelling : spellings)
    {
        SetStringValue(kBobProfile, L"ProfileImagePath", spelling);
        for (const wchar_t* location : { L"C:\\OtherProfiles\\bob", L"C:\\OtherProfiles\\bob\\Documents" })
        {
            SCOPED_TRACE(std::string(spelling, spelling + wcslen(spelling)) + " / " +
                         std::string(location, location + wcslen(location)));
            ExpectRefusedAsLocation(location);
            EXPECT_TRUE(PathExists(L"C:\\OtherProfiles\\bob\\keep.txt"));
            EXPECT_TRUE(PathExists(L"C:\\OtherProfiles\\bob\\Documents\\letter.txt"));
        }
    }
    DeleteKeyTree(kBobProfile);
    RemoveTree(L"C:\\OtherProfiles");
}

namespace
{

// Carol's settings are loaded: her registered profile, her session's and her
// own variables, and her shell folders written with them.
class LoadedUser : public RemovalEngine
{
protected:
    void SetUp() override
    {
        RemovalEngine::SetUp();
        SetStringValue(kCarolProfile, L"ProfileImagePath", L"C:\\OtherProfiles\\carol");
        const std::wstring user = kCarolSid;
        SetUsersValue(user + L"\\Volatile Environment", L"USERNAME", L"carol-v");
        SetUsersValue(user + L"\\Volatile Environment", L"APPDATA", L"C:\\OtherProfiles\\carol\\AppData\\Roaming");
        SetUsersValue(user + L"\\Environment", L"VELTOR_PICTURES", L"C:\\Carol Pictures");
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_USERS, kCarolSid);
        RegDeleteKeyW(HKEY_USERS, kCarolSid);
        DeleteKeyTree(kCarolProfile);
        RemoveTree(L"C:\\OtherProfiles");
        RemoveTree(L"C:\\Carol Pictures");
        RemovalEngine::TearDown();
    }
    void SetShellFolder(const wchar_t* name, const std::wstring& value)
    {
        SetUsersValue(std::wstring(kCarolSid) + L"\\" + kUserShellFolders, name, value);
    }
};

} // namespace

// Her folders are where her variables say, not where the running user's would.
TEST_F(LoadedUser, FoldersNamedWithTheUsersOwnVariablesAreLeftWhole)
{
    struct { const wchar_t* value; const wchar_t* folder; } const rows[] = {
        { L"C:\\OtherProfiles\\%USERNAME%\\Faves", L"C:\\OtherProfiles\\carol-v\\Faves" },
        { L"%APPDATA%\\Tunes", L"C:\\OtherProfiles\\carol\\AppData\\Roaming\\Tunes" },
        { L"%USERPROFILE%\\..\\carol-docs", L"C:\\OtherProfiles\\carol-docs" },
        { L"%VELTOR_PICTURES%", L"C:\\Carol Pictures" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.value, row.value + wcslen(row.value)));
        SetShellFolder(L"Favorites", row.value);
        CreateFileWithText(std::wstring(row.folder) + L"\\keep.txt");
        ExpectRefusedAsLocation(row.folder);
        EXPECT_TRUE(PathExists(std::wstring(row.folder) + L"\\keep.txt"));
    }
}

// Her environment is composed as Windows composes it: her own variables over
// what ProfileList registers, and the folders they name (her profile, her
// temporary folders) are hers to keep even where no setting names them.
TEST_F(LoadedUser, HerOwnVariablesComeFirstAndNameHerFolders)
{
    const std::wstring environment = std::wstring(kCarolSid) + L"\\Environment";
    struct { const char* what; const wchar_t* name; const wchar_t* value; const wchar_t* setting; const wchar_t* folder; } const rows[] = {
        { "her own profile variable over ProfileList's", L"USERPROFILE", L"C:\\OtherProfiles\\carol-own",
          L"%USERPROFILE%\\Faves", L"C:\\OtherProfiles\\carol-own\\Faves" },
        { "her temporary folder, which no setting names", L"TEMP", L"C:\\Carol Temp", nullptr, L"C:\\Carol Temp" },
        { "her other temporary folder", L"TMP", L"C:\\Carol Tmp", nullptr, L"C:\\Carol Tmp" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        SetUsersValue(environment, row.name, row.value);
        if (row.setting)
            SetShellFolder(L"Favorites", row.setting);
        CreateFileWithText(std::wstring(row.folder) + L"\\keep.txt");
        ExpectRefusedAsLocation(row.folder);
        EXPECT_TRUE(PathExists(std::wstring(row.folder) + L"\\keep.txt"));
        RegDeleteKeyValueW(HKEY_USERS, environment.c_str(), row.name);
        RegDeleteKeyValueW(HKEY_USERS, (std::wstring(kCarolSid) + L"\\" + kUserShellFolders).c_str(), L"Favorites");
        RemoveTree(row.folder);
    }
}

// A name that belongs to each user is never the machine's for a user whose
// settings lack it (the machine's environment says USERNAME is SYSTEM on
// Windows): it is unknown, and every folder deletion is refused.
TEST_F(LoadedUser, HerOwnNamesAreNeverTheMachines)
{
    ScopedRegistryValue machineName(HKEY_LOCAL_MACHINE,
                                    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", L"USERNAME");
    ASSERT_NO_FATAL_FAILURE(machineName.SetText(L"SYSTEM"));
    SetShellFolder(L"Favorites", L"C:\\Redirect\\%USERNAME%\\Favorites");
    // With her own USERNAME the setting names one folder of hers, and the list is whole.
    ASSERT_TRUE(ReadProtectedFolders().complete) << "incomplete while her settings still name her";
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyValueW(HKEY_USERS, (std::wstring(kCarolSid) + L"\\Volatile Environment").c_str(),
                                                L"USERNAME"));
    const std::wstring location = L"C:\\VELTOR Test\\Location";
    CreateFileWithText(location + L"\\veltor.exe");
    ExpectRefusedAsLocation(location, false);
    EXPECT_TRUE(PathExists(location + L"\\veltor.exe"));
}

// A setting that cannot be resolved with certainty could name any folder:
// every folder deletion of that Remove is refused, and reported failed.
TEST_F(LoadedUser, UncertainSettingsRefuseEveryFolderDeletion)
{
    const std::wstring tooLong = L"C:\\" + std::wstring(40000, L'x');
    struct { const char* what; const wchar_t* name; std::wstring value; } const rows[] = {
        { "an unknown variable", L"Templates", L"%VELTOR_NOWHERE%\\Templates" },
        { "a value longer than any path", L"Cookies", tooLong },
        { "an empty value", L"NetHood", L"" },
    };
    const wchar_t location[] = L"C:\\VELTOR Test\\Location";
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        CreateFileWithText(std::wstring(location) + L"\\veltor.exe");
        SetShellFolder(row.name, row.value);
        ExpectRefusedAsLocation(location, false);
        EXPECT_TRUE(PathExists(std::wstring(location) + L"\\veltor.exe"));
        RegDeleteKeyValueW(HKEY_USERS, (std::wstring(kCarolSid) + L"\\" + kUserShellFolders).c_str(), row.name);
    }
    // Without them the same folder goes: the refusal was theirs.
    ScanFindings found = FindingsOf({ { kRegisteredLocation, location } });
    EXPECT_TRUE(Remove(found, true).files);
    EXPECT_FALSE(PathExists(location));
}

// A registered location that is a program-files VELTOR folder is deleted as
// that folder, which the scan holds without judging; Remove judges it when it
// takes it. A user who keeps a folder there keeps it, and the files fail.
TEST_F(RemovalEngine, ALocationThatIsAProgramFilesFolderIsJudgedWhenRemoveTakesIt)
{
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\report.doc"));
    SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", Expand(L"{pf}\\VELTOR"));
    ScopedFolderSetting reports(L"VELTOR Test Reports");
    ASSERT_NO_FATAL_FAILURE(reports.SetText(Expand(L"{pf}\\VELTOR"), REG_EXPAND_SZ));
    ASSERT_TRUE(ReadProtectedFolders().complete);
    ScanFindings found = ScanHost();
    ASSERT_TRUE(found.filesFound);

    const Outcome o = Remove(found, true);
    EXPECT_FALSE(o.files);
    EXPECT_TRUE(o.keys);
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\report.doc")));
}
