// The protected folders as the bench's prefix names them.
#include "guard/ProtectedList.h"

#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/files/PlaceLineage.h"
#include "host/base/ScopedHandles.h"
#include "host/registry/ScopedPrivilege.h"
#include "host/registry/UserHive.h"
#include "tests/bench/BenchHost.h"

namespace
{

const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

bool Holds(const ProtectedFolders& folders, const std::wstring& folder)
{
    for (int i = 0; i < folders.keep.GetSize(); ++i)
    {
        if (IsSamePath(folders.keep[i], folder.c_str()))
            return true;
    }
    return false;
}

class ProtectedList : public CleanPrefixTest
{
};

} // namespace

// Every source of a fresh prefix answers: the list is complete, and names the
// running user's folders.
TEST_F(ProtectedList, EverySourceOfAFreshPrefixAnswers)
{
    const ProtectedFolders folders = ReadProtectedFolders();
    EXPECT_TRUE(folders.complete) << testing::PrintToString(std::wstring(folders.firstUnknown));
    EXPECT_FALSE(folders.windows.IsEmpty());
    EXPECT_FALSE(folders.profiles.IsEmpty());
    EXPECT_TRUE(Holds(folders, Expand(L"{appdata}")));
    EXPECT_TRUE(Holds(folders, Expand(L"{pf}")));
}

// A source whose value is of a type that names no folder did not answer: what
// it meant is unknown, so the list is incomplete; without that value it is
// complete again.
TEST_F(ProtectedList, SettingsOfAnotherTypeLeaveTheListIncomplete)
{
    const std::wstring profile = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1009";
    const DWORD number = 1;
    const BYTE bytes[] = { 'C', 0, ':', 0, '\\', 0, 0, 0 };
    struct { const char* what; HKEY root; std::wstring key; const wchar_t* name; DWORD type; const void* data; DWORD size; } const rows[] = {
        { "a shell folder setting that is a number", HKEY_CURRENT_USER, kUserShellFolders, L"VELTOR Test Folder", REG_DWORD,
          &number, sizeof number },
        { "a shell folder setting that is binary", HKEY_CURRENT_USER, kUserShellFolders, L"VELTOR Test Folder", REG_BINARY,
          bytes, sizeof bytes },
        { "a registered profile's path that is binary", HKEY_LOCAL_MACHINE, profile, L"ProfileImagePath", REG_BINARY,
          bytes, sizeof bytes },
    };
    ASSERT_TRUE(ReadProtectedFolders().complete) << "incomplete before any row";
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ScopedRegistryValue value(row.root, row.key, row.name);
        ASSERT_NO_FATAL_FAILURE(value.Set(row.type, row.data, row.size));
        EXPECT_FALSE(ReadProtectedFolders().complete);
        value.Restore();
        EXPECT_TRUE(ReadProtectedFolders().complete);
    }
}

// A folder users keep data in that is itself a link (a Documents folder moved
// with a link) is protected where the link is, which is where Windows opens
// it, as well as where it leads: judged by ids, as the removal judges.
TEST_F(ProtectedList, ALinkIsProtectedAtItsOwnPlaceAndAtItsTarget)
{
    const std::wstring target = L"C:\\VELTOR Test\\DocsTarget";
    const std::wstring link = L"C:\\VELTOR Test\\DocsLink";
    CreateFolders(target);
    MakeSymbolicLink(link, target);
    ASSERT_NE(0u, GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT)
        << "the link does not show as a reparse point";
    // The link's own ids where Windows opens it as itself; Wine follows it, and
    // there both are the target's.
    const FolderLineage atTarget = LineageOf(target);
    FolderLineage atLink;
    ASSERT_FALSE(atTarget.ids.empty());
    ASSERT_EQ(LineageRead::Whole, ReadLineageOfPlace(link.c_str(), atLink));
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        ASSERT_TRUE(folders.complete) << testing::PrintToString(std::wstring(folders.firstUnknown));
        ASSERT_FALSE(IsProtectedFolder(atTarget, folders)) << "protected before any setting names it";
        ASSERT_FALSE(IsProtectedFolder(atLink, folders)) << "protected before any setting names it";
    }
    ScopedFolderSetting setting;
    ASSERT_NO_FATAL_FAILURE(setting.SetText(link));

    const ProtectedFolders folders = ReadProtectedFolders();
    EXPECT_TRUE(folders.complete);
    EXPECT_TRUE(IsProtectedFolder(atTarget, folders));
    EXPECT_TRUE(IsProtectedFolder(atLink, folders));
}

// However a setting spells a folder, Win32 opens the same folder, and the list
// protects that folder by its ids, as it protects no other.
TEST_F(ProtectedList, EverySpellingOfAFolderProtectsThatFolder)
{
    CreateFolders(L"C:\\VELTOR Test\\Docs");
    // Taken before the drive alias: Wine then names what lies below the alias's target by the alias.
    const FolderLineage docs = LineageOf(L"C:\\VELTOR Test\\Docs");
    ASSERT_FALSE(docs.ids.empty());
    MakeSymbolicLink(L"C:\\VELTOR Link", L"C:\\VELTOR Test");
    struct Alias
    {
        Alias() { MakeDriveAlias(L'n', L"C:\\VELTOR Test"); }
        ~Alias() { RemoveDriveAlias(L'n'); }
    } const alias;
    ASSERT_TRUE(PathExists(L"N:\\Docs")) << "the drive alias does not lead to the folder";
    wchar_t shortName[MAX_PATH] = L"";
    ASSERT_NE(0u, GetShortPathNameW(L"C:\\VELTOR Test\\Docs", shortName, MAX_PATH));
    ASSERT_EQ(std::wstring::npos, std::wstring(shortName).find(L"VELTOR Test")) << "no short name to spell it with";
    ScopedFolderSetting setting;
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        ASSERT_TRUE(folders.complete);
        ASSERT_FALSE(IsProtectedFolder(docs, folders)) << "protected before any setting names it";
    }
    const std::wstring spellings[] = {
        L"C:\\VELTOR Test\\Docs",
        L"\\\\?\\C:\\VELTOR Test\\Docs",
        L"\\\\.\\C:\\VELTOR Test\\Docs",
        L"\\??\\C:\\VELTOR Test\\Docs",
        L"C:\\VELTOR Test\\Docs\\",
        L"c:\\veltor test\\DOCS",
        shortName,
        L"C:\\VELTOR Link\\Docs",
        L"N:\\Docs",
        L"C:\\VELTOR Test\\Other\\..\\Docs",
    };
    for (const std::wstring& spelling : spellings)
    {
        SCOPED_TRACE(std::string(spelling.begin(), spelling.end()));
        ASSERT_NO_FATAL_FAILURE(setting.SetText(spelling));
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete);
        EXPECT_TRUE(IsProtectedFolder(docs, folders));
    }
    RemoveTree(L"C:\\VELTOR Link");
}

// A folder is placed when its name is opened, and its ids are read after:
// a folder put at its place in between is not the one that was placed, and
// the list is incomplete instead of protecting the newcomer alone.
TEST_F(ProtectedList, AFolderReplacedWhileTheListIsReadLeavesItIncomplete)
{
    const std::wstring docs = L"C:\\VELTOR Test\\Docs";
    CreateFolders(docs);
    ScopedFolderSetting setting;
    ASSERT_NO_FATAL_FAILURE(setting.SetText(docs));
    // Puts another folder at the place once every name has been placed.
    struct Replacer : ReadingSteps
    {
        explicit Replacer(const std::wstring& place) : place(place) {}
        void Ended(ReadingStep step) override
        {
            if (step != ReadingStep::Placing)
                return;
            MoveFolder(place, place + L" Before");
            CreateFolders(place);
            replaced = true;
        }
        const std::wstring& place;
        bool replaced = false;
    };
    ASSERT_TRUE(ReadProtectedFolders().complete) << "incomplete with the folder left as it was";
    Replacer replacer(docs);
    const ProtectedFolders folders = ReadProtectedFolders(&replacer);
    ASSERT_TRUE(replacer.replaced);
    EXPECT_FALSE(folders.complete);
}

// The same, for a folder above the place: moved away, and a link to where it
// went put at its place. Windows still reaches the folder by the place,
// through the link: the list follows the link as Windows would, and protects
// the folder where it now is, as well as the link.
TEST_F(ProtectedList, AFolderAbovePlaceReplacedByALinkIsFollowed)
{
    const std::wstring above = L"C:\\VELTOR Test\\Above";
    const std::wstring docs = above + L"\\Docs";
    const std::wstring moved = L"C:\\VELTOR Test\\Elsewhere\\Above";
    CreateFolders(docs);
    CreateFolders(L"C:\\VELTOR Test\\Elsewhere");
    ScopedFolderSetting setting;
    ASSERT_NO_FATAL_FAILURE(setting.SetText(docs));
    struct Replacer : ReadingSteps
    {
        Replacer(const std::wstring& above, const std::wstring& moved) : above(above), moved(moved) {}
        void Ended(ReadingStep step) override
        {
            if (step != ReadingStep::Placing)
                return;
            MoveFolder(above, moved);
            replaced = ShellOutput("ln -s '" + UnixPath(moved) + "' '" + UnixPath(L"C:\\VELTOR Test") +
                                   "/Above' && echo link") == "link\n";
        }
        const std::wstring& above;
        const std::wstring& moved;
        bool replaced = false;
    };
    ASSERT_TRUE(ReadProtectedFolders().complete) << "incomplete with the folders left as they were";
    Replacer replacer(above, moved);
    const ProtectedFolders folders = ReadProtectedFolders(&replacer);
    ASSERT_TRUE(replacer.replaced) << "no link made";
    EXPECT_TRUE(folders.complete);
    const FolderLineage docsNow = LineageOf(moved + L"\\Docs");
    ASSERT_FALSE(docsNow.ids.empty());
    EXPECT_TRUE(IsProtectedFolder(docsNow, folders));
    RemoveTree(L"C:\\VELTOR Test\\Above");
}

// A folder users keep data in below a link (a profile folder moved elsewhere
// and left behind as a link, as Wine makes a new prefix's profile folders):
// the list follows the link as Windows does when it opens the name. The
// folder the link leads to is protected as the nearest one there on the way,
// and the list is complete, whether the link leads to a folder on a drive or
// to one outside every drive, which the removal never reaches.
TEST_F(ProtectedList, AFolderBelowALinkIsPlacedThroughIt)
{
    const std::wstring pics = L"C:\\VELTOR Test\\Pics";
    const std::wstring link = L"C:\\VELTOR Test\\Pictures";
    CreateFolders(pics);
    const FolderLineage target = LineageOf(pics);
    ASSERT_FALSE(target.ids.empty());
    const std::string outside = MakeFolderOutsideEveryDrive("veltor-outside");
    ASSERT_FALSE(outside.empty());
    ScopedFolderSetting setting;
    ASSERT_NO_FATAL_FAILURE(setting.SetText(link + L"\\Screenshots"));
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        ASSERT_TRUE(folders.complete) << "incomplete with no link on the way";
        ASSERT_FALSE(IsProtectedFolder(target, folders)) << "protected before the link leads there";
    }
    for (const bool onADrive : { true, false })
    {
        SCOPED_TRACE(onADrive ? "a link to a folder on drive C:" : "a link to a folder outside every drive");
        if (onADrive)
        {
            ASSERT_NO_FATAL_FAILURE(MakeSymbolicLink(link, pics));
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(MakeLinkOutside(link, outside));
        }
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete);
        EXPECT_EQ(onADrive, IsProtectedFolder(target, folders));
        EXPECT_EQ("gone\n", ShellOutput("rm '" + UnixPath(link) + "' && echo gone"));
    }
}

// A network path reaches a local folder only through a share of this
// machine's: whatever its server is called (a name, an address, another
// machine's), in a device or NT form, or through a drive letter that the
// user's settings map to one. That folder is protected where it is on the
// local disk, and no server is asked anything.
TEST_F(ProtectedList, ANetworkPathThroughAShareOfThisMachineProtectsTheLocalFolder)
{
    CreateFolders(L"C:\\VELTOR Test\\Docs");
    const FolderLineage docs = LineageOf(L"C:\\VELTOR Test\\Docs");
    ASSERT_FALSE(docs.ids.empty());
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = L"";
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &length));
    const ScopedShareRecord share(L"VELTOR Share", L"C:\\VELTOR Test");
    // A record named like an administrative share says where that share is.
    const ScopedShareRecord administrative(L"R$", L"C:\\VELTOR Test");
    ScopedFolderSetting setting;
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        ASSERT_TRUE(folders.complete);
        ASSERT_FALSE(IsProtectedFolder(docs, folders)) << "protected before any setting names it";
    }
    struct { std::wstring setting; const wchar_t* mappedQ; } const rows[] = {
        { L"\\\\localhost\\C$\\VELTOR Test\\Docs", nullptr },
        { L"\\\\LOCALHOST\\c$\\veltor test\\Docs\\", nullptr },
        { L"//localhost/C$/VELTOR Test/Docs", nullptr },
        { L"\\\\127.0.0.1\\C$\\VELTOR Test\\Docs", nullptr },
        { L"\\\\--1.ipv6-literal.net\\C$\\VELTOR Test\\Docs", nullptr },
        { std::wstring(L"\\\\") + computer + L"\\C$\\VELTOR Test\\Docs", nullptr },
        { L"\\\\?\\UNC\\localhost\\C$\\VELTOR Test\\Docs", nullptr },
        { L"\\??\\UNC\\localhost\\C$\\VELTOR Test\\Docs", nullptr },
        { L"\\\\localhost\\VELTOR Share\\Docs", nullptr },
        { L"\\\\files.corp.example\\VELTOR Share\\Docs", nullptr },
        { L"\\\\203.0.113.9\\C$\\VELTOR Test\\Docs", nullptr },
        { L"\\\\veltor-no-such-server.invalid\\R$\\Docs", nullptr },
        { L"Q:\\Docs", L"\\\\localhost\\C$\\VELTOR Test" },
        { L"Q:\\VELTOR Test\\Docs", L"\\\\127.0.0.1\\C$" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.setting.begin(), row.setting.end()));
        std::unique_ptr<ScopedDriveMapping> mapped;
        if (row.mappedQ)
        {
            ASSERT_NO_FATAL_FAILURE(mapped.reset(new ScopedDriveMapping(L'Q', row.mappedQ)));
        }
        ASSERT_NO_FATAL_FAILURE(setting.SetText(row.setting));
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete);
        EXPECT_TRUE(IsProtectedFolder(docs, folders));
    }
}

// A user's setting on a drive letter this session does not have leads where
// that letter leads for that user: the home drive to the home share, a letter
// the user's settings map (named plainly or through a device form) to its
// network path. A letter nothing explains could lead anywhere (a subst or a
// logon script's mapping in that user's session): the list is incomplete.
TEST_F(ProtectedList, DriveLettersOfAUsersSessionAreExplainedOrUnknown)
{
    CreateFolders(L"C:\\VELTOR Test\\Docs");
    const FolderLineage docs = LineageOf(L"C:\\VELTOR Test\\Docs");
    ASSERT_FALSE(docs.ids.empty());
    const DWORD here = GetLogicalDrives();
    for (const wchar_t letter : { L'H', L'J', L'Q' })
        ASSERT_EQ(0u, here & (1u << (letter - L'A'))) << "drive " << static_cast<char>(letter) << ": is there in this session";
    ScopedRegistryValue homeDrive(HKEY_CURRENT_USER, L"Volatile Environment", L"HOMEDRIVE");
    ScopedRegistryValue homeShare(HKEY_CURRENT_USER, L"Volatile Environment", L"HOMESHARE");
    ASSERT_NO_FATAL_FAILURE(homeDrive.SetText(L"H:"));
    ASSERT_NO_FATAL_FAILURE(homeShare.SetText(L"\\\\localhost\\C$\\VELTOR Test"));
    const ScopedDriveMapping mapped(L'Q', L"\\\\localhost\\C$\\VELTOR Test");
    ScopedFolderSetting setting;
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        ASSERT_TRUE(folders.complete);
        ASSERT_FALSE(IsProtectedFolder(docs, folders)) << "protected before any setting names it";
    }
    struct { const wchar_t* setting; bool explained; } const rows[] = {
        { L"H:\\Docs", true },              // the home drive
        { L"Q:\\Docs", true },              // mapped in the user's settings
        { L"\\\\?\\Q:\\Docs", true },
        { L"\\\\.\\Q:\\Docs", true },
        { L"\\??\\Q:\\Docs", true },
        { L"J:\\Docs", false },             // nothing explains it
        { L"\\\\?\\J:\\Docs", false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.setting)));
        ASSERT_NO_FATAL_FAILURE(setting.SetText(row.setting));
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_EQ(row.explained, folders.complete);
        if (row.explained)
        {
            EXPECT_TRUE(IsProtectedFolder(docs, folders));
        }
    }

    // The home drive and an older record of the same letter: the letter may
    // lead to either, and both are protected.
    CreateFolders(L"C:\\VELTOR Test\\Other\\Docs");
    const FolderLineage other = LineageOf(L"C:\\VELTOR Test\\Other\\Docs");
    ASSERT_FALSE(other.ids.empty());
    const ScopedShareRecord share(L"VELTOR Other", L"C:\\VELTOR Test\\Other");
    const ScopedDriveMapping recordOfH(L'H', L"\\\\localhost\\VELTOR Other");
    ASSERT_NO_FATAL_FAILURE(setting.SetText(L"H:\\Docs"));
    const ProtectedFolders folders = ReadProtectedFolders();
    EXPECT_TRUE(folders.complete);
    EXPECT_TRUE(IsProtectedFolder(docs, folders)) << "the home share";
    EXPECT_TRUE(IsProtectedFolder(other, folders)) << "the letter's own record";
}

// A folder the machine's settings, or the list of profiles, name on a drive
// letter this session does not have could be there in another session, or
// once the drive comes: unknown, where it was read as nothing before. The
// same names on a drive that is here, and not there, protect their text.
TEST_F(ProtectedList, AMachineSettingOnADriveNotHereIsUnknown)
{
    ASSERT_EQ(0u, GetLogicalDrives() & (1u << (L'M' - L'A'))) << "drive M: is there in this session";
    const std::wstring profileKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1019";
    ScopedRegistryValue machine(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"CommonW6432Dir");
    ScopedRegistryValue profile(HKEY_LOCAL_MACHINE, profileKey, L"ProfileImagePath");
    ASSERT_TRUE(ReadProtectedFolders().complete) << "incomplete before any row";
    struct { const char* what; ScopedRegistryValue* value; const wchar_t* text; bool complete; } const rows[] = {
        { "a machine setting on a drive not here", &machine, L"M:\\Common Files", false },
        { "a machine setting through a device form", &machine, L"\\\\?\\M:\\Common Files", false },
        { "control: a machine setting on a drive here", &machine, L"C:\\VELTOR Test\\Common Files", true },
        { "a registered profile on a drive not here", &profile, L"M:\\Profiles\\grace", false },
        { "control: a registered profile on a drive here", &profile, L"C:\\VELTOR Test\\Profiles\\grace", true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(row.value->SetText(row.text));
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_EQ(row.complete, folders.complete);
        if (!row.complete)
        {
            EXPECT_NE(-1, folders.firstUnknown.Find(L"M:")) << "the first unknown names the drive";
        }
    }
}

// What the host keeps for others is protected and named for what it is: a
// folder this machine shares, another program's registered folder (in the
// 32-bit view too) and the folder of the uninstaller another program
// registered; a folder that holds one is kept too. VELTOR's own registration
// protects nothing.
TEST_F(ProtectedList, WhatTheHostKeepsForOthersIsProtected)
{
    const std::wstring base = L"C:\\VELTOR Test\\";
    for (const wchar_t* folder : { L"Srv\\Team", L"Apps\\Suite\\Neighbour", L"Apps\\Tools\\Neighbour", L"Apps\\Own" })
        CreateFolders(base + folder);
    auto judge = [&](const ProtectedFolders& folders, const wchar_t* folder) {
        const FolderLineage lineage = LineageOf(base + folder);
        EXPECT_FALSE(lineage.ids.empty()) << "no lineage";
        return JudgeFolder(lineage, folders);
    };
    const std::wstring uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const std::wstring uninstall32 = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        ASSERT_TRUE(folders.complete);
        ASSERT_EQ(Refusal::Why::Allowed, judge(folders, L"Srv").why) << "protected before any record names it";
        ASSERT_EQ(Refusal::Why::Allowed, judge(folders, L"Apps\\Suite").why) << "protected before any record names it";
    }
    const ScopedShareRecord share(L"VELTOR Team", base + L"Srv\\Team");
    ScopedRegistryValue location(HKEY_LOCAL_MACHINE, uninstall32 + L"Neighbour Editor Test", L"InstallLocation");
    ScopedRegistryValue name(HKEY_LOCAL_MACHINE, uninstall32 + L"Neighbour Editor Test", L"DisplayName");
    ScopedRegistryValue uninstaller(HKEY_LOCAL_MACHINE, uninstall + L"Neighbour Tools Test", L"UninstallString");
    ScopedRegistryValue own(HKEY_LOCAL_MACHINE, uninstall + L"VELTOR", L"InstallLocation");
    ASSERT_NO_FATAL_FAILURE(location.SetText(base + L"Apps\\Suite\\Neighbour"));
    ASSERT_NO_FATAL_FAILURE(name.SetText(L"Neighbour Editor"));
    ASSERT_NO_FATAL_FAILURE(uninstaller.SetText(L"\"" + base + L"Apps\\Tools\\Neighbour\\uninstall.exe\" /S"));
    ASSERT_NO_FATAL_FAILURE(own.SetText(base + L"Apps\\Own"));
    const ProtectedFolders folders = ReadProtectedFolders();
    ASSERT_TRUE(folders.complete) << testing::PrintToString(std::wstring(folders.firstUnknown));
    using Why = Refusal::Why;
    struct { const wchar_t* folder; Why why; const wchar_t* place; const wchar_t* source; } const rows[] = {
        { L"Srv\\Team", Why::IsProtected, L"Srv\\Team", L"shared as VELTOR Team" },
        { L"Srv", Why::HoldsProtected, L"Srv\\Team", L"shared as VELTOR Team" },
        { L"Apps\\Suite", Why::HoldsProtected, L"Apps\\Suite\\Neighbour", L"the folder of Neighbour Editor" },
        { L"Apps\\Tools\\Neighbour", Why::IsProtected, L"Apps\\Tools\\Neighbour", L"the folder of Neighbour Tools Test" },
        { L"Apps\\Own", Why::Allowed, nullptr, nullptr },  // control: VELTOR's own
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.folder)));
        const Refusal refusal = judge(folders, row.folder);
        EXPECT_EQ(static_cast<int>(row.why), static_cast<int>(refusal.why));
        if (row.place)
        {
            EXPECT_TRUE(IsSamePath(refusal.place, (base + row.place).c_str())) << testing::PrintToString(std::wstring(refusal.place));
            EXPECT_STREQ(row.source, refusal.source);
        }
    }
}

// A network path through a share name this machine does not have names
// nothing here, where the removal never reaches, and leaves the list
// complete; a name the program cannot place (a server without a share, what
// a web server serves, a device that is no drive) leaves it incomplete.
TEST_F(ProtectedList, NamesThatLeadNowhereLocalAndNamesThatCannotBePlaced)
{
    CreateFolders(L"C:\\VELTOR Test\\Docs");
    const FolderLineage docs = LineageOf(L"C:\\VELTOR Test\\Docs");
    ASSERT_FALSE(docs.ids.empty());
    ScopedFolderSetting setting;
    ASSERT_TRUE(ReadProtectedFolders().complete) << "incomplete before any row";
    struct { const wchar_t* setting; bool complete; } const rows[] = {
        { L"\\\\203.0.113.9\\Docs\\VELTOR Test\\Docs", true },  // no share of that name here
        { L"\\\\localhost\\IPC$", true },                          // a share that is no folder
        { L"\\\\localhost\\VELTOR No Such Share\\Docs", true },
        { L"\\\\veltor-no-such-server.invalid\\Docs", true },
        { L"\\\\localhost", false },
        { L"\\\\localhost@SSL\\DavWWWRoot\\Docs", false },   // what this machine's web server serves
        { L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\Docs", false },
        { L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Docs", false },
        // Texts that are not absolute: this process's own current folder says nothing of the user's.
        { L"VELTOR Test\\Docs", false },
        { L"C:VELTOR Test\\Docs", false },
        { L"\\VELTOR Test\\Docs", false },
        { L"%VELTOR_UNDEFINED%\\Docs", false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.setting)));
        ASSERT_NO_FATAL_FAILURE(setting.SetText(row.setting));
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_EQ(row.complete, folders.complete);
        if (row.complete)
        {
            EXPECT_FALSE(IsProtectedFolder(docs, folders)) << "a folder here protected by a name of none";
        }
    }
}

// A folder setting that is a plain string (REG_SZ) may be taken as it stands:
// that folder is protected, and so is what it expands to; a name in it that
// no variable defines leaves it as it stands, and the list complete.
TEST_F(ProtectedList, PlainStringSettingsProtectTheTextAsItStands)
{
    const std::wstring literal = L"C:\\VELTOR Test\\%VELTOR_UNDEFINED%";
    CreateFolders(literal);
    CreateFolders(L"C:\\VELTOR Test\\%USERPROFILE%\\VELTOR Sz");
    wchar_t profile[MAX_PATH] = L"";
    ASSERT_NE(0u, GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH));
    CreateFolders(std::wstring(profile) + L"\\VELTOR Sz");
    ScopedFolderSetting setting(L"VELTOR Test Sz");
    struct { const char* what; std::wstring value; std::wstring folder; } const rows[] = {
        { "a name no variable defines", literal, literal },
        { "a variable: the text as it stands", L"C:\\VELTOR Test\\%USERPROFILE%\\VELTOR Sz",
          L"C:\\VELTOR Test\\%USERPROFILE%\\VELTOR Sz" },
        { "a variable: what it expands to", L"%USERPROFILE%\\VELTOR Sz", std::wstring(profile) + L"\\VELTOR Sz" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const FolderLineage folder = LineageOf(row.folder);
        ASSERT_FALSE(folder.ids.empty()) << "the fixture does not reach the folder";
        ASSERT_FALSE(IsProtectedFolder(folder, ReadProtectedFolders())) << "protected before the setting names it";
        ASSERT_NO_FATAL_FAILURE(setting.SetText(row.value));
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete);
        EXPECT_TRUE(IsProtectedFolder(folder, folders));
        setting.Restore();
    }
    RemoveTree(std::wstring(profile) + L"\\VELTOR Sz");
}

namespace
{

// Writes a user's settings file at file whose folder settings name documents.
void WriteSettingsFile(const std::wstring& file, const std::wstring& documents)
{
    const wchar_t source[] = L"SOFTWARE\\VELTOR Hive Source";
    struct Source
    {
        ~Source() { DeleteKeyTree(L"SOFTWARE\\VELTOR Hive Source"); }
    } const removeSource;
    SetRawValue(std::wstring(source) + L"\\" + kUserShellFolders, L"Personal", REG_EXPAND_SZ, documents.c_str(),
                static_cast<DWORD>((documents.size() + 1) * sizeof(wchar_t)));
    ScopedRegKey root;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, source, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, root.Receive()));
    const ScopedPrivilege backup(SE_BACKUP_NAME);
    ASSERT_TRUE(backup.Held()) << "the backup privilege cannot be enabled";
    ASSERT_EQ(ERROR_SUCCESS, RegSaveKeyW(root.Get(), file.c_str(), nullptr));
}

bool KeyOfUsers(const std::wstring& name)
{
    ScopedRegKey key;
    return RegOpenKeyExW(HKEY_USERS, name.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

bool AnySettingsFileLeftMounted()
{
    wchar_t name[256];
    for (DWORD index = 0;; ++index)
    {
        DWORD length = 256;
        if (RegEnumKeyExW(HKEY_USERS, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        if (std::wstring(name).find(L"VELTOR") != std::wstring::npos)
            return true;
    }
}

} // namespace

// A registered user who is not logged on keeps folders wherever that user's
// own settings file says: it is read, and left as it was, nothing mounted and
// no privilege left enabled. One that is there and cannot be read leaves the
// list incomplete.
TEST_F(ProtectedList, TheSettingsFileOfAUserNotLoggedOnIsRead)
{
    const std::wstring profileKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1010";
    const std::wstring home = L"C:\\VELTOR Test\\Profiles\\erin";
    const std::wstring documents = L"C:\\VELTOR Test\\Erin Documents";
    CreateFolders(home);
    CreateFolders(documents);
    SetStringValue(profileKey, L"ProfileImagePath", home);
    const FolderLineage folder = LineageOf(documents);
    ASSERT_FALSE(folder.ids.empty());
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        ASSERT_TRUE(folders.complete) << "a profile without a settings file has nothing more to protect";
        ASSERT_FALSE(IsProtectedFolder(folder, folders)) << "protected before the settings file names it";
    }
    ASSERT_NO_FATAL_FAILURE(WriteSettingsFile(home + L"\\NTUSER.DAT", L"%USERPROFILE%\\..\\..\\Erin Documents"));
    ASSERT_FALSE(IsPrivilegeEnabled(SE_BACKUP_NAME)) << "enabled before the reading";
    ASSERT_FALSE(IsPrivilegeEnabled(SE_RESTORE_NAME)) << "enabled before the reading";
    // The profile service reads the path as Win32 reads it, and so loads the same file.
    for (const wchar_t* spelling : { L"C:\\VELTOR Test\\Profiles\\erin", L"C:\\VELTOR Test\\Profiles\\\\erin",
                                     L"C:/VELTOR Test/Profiles/erin" })
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(spelling)));
        SetStringValue(profileKey, L"ProfileImagePath", spelling);
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete);
        EXPECT_TRUE(IsProtectedFolder(folder, folders));
        EXPECT_FALSE(AnySettingsFileLeftMounted());
        EXPECT_FALSE(IsPrivilegeEnabled(SE_BACKUP_NAME)) << "left enabled for every later open";
        EXPECT_FALSE(IsPrivilegeEnabled(SE_RESTORE_NAME)) << "left enabled for every later open";
    }
    SetStringValue(profileKey, L"ProfileImagePath", home);
    RemoveTree(home + L"\\NTUSER.DAT");
    // A mandatory profile's settings file is read as well.
    ASSERT_NO_FATAL_FAILURE(WriteSettingsFile(home + L"\\NTUSER.MAN", L"%USERPROFILE%\\..\\..\\Erin Documents"));
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete);
        EXPECT_TRUE(IsProtectedFolder(folder, folders)) << "a mandatory profile's settings file was not read";
    }
    RemoveTree(home + L"\\NTUSER.MAN");
    CreateFileWithText(home + L"\\NTUSER.DAT", "not a settings file");
    EXPECT_FALSE(ReadProtectedFolders().complete);
    EXPECT_FALSE(AnySettingsFileLeftMounted());
}

// A registered user's settings file is read only where this machine keeps
// it: a profile on a share is read where this machine's share of that name
// is, whatever the server is called. A profile on a share this machine does
// not have, or on a drive that is not here, cannot be read here, and is not
// opened over the network: the list is incomplete instead of taking "not
// there" for "no settings".
TEST_F(ProtectedList, ASettingsFileIsReadOnlyWhereThisMachineKeepsIt)
{
    const std::wstring profileKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1011";
    const std::wstring home = L"C:\\VELTOR Test\\Profiles\\frank";
    const std::wstring documents = L"C:\\VELTOR Test\\Frank Documents";
    CreateFolders(home);
    CreateFolders(documents);
    ASSERT_EQ(0u, GetLogicalDrives() & (1u << (L'M' - L'A'))) << "drive M: is there in this session";
    const FolderLineage folder = LineageOf(documents);
    ASSERT_FALSE(folder.ids.empty());
    ASSERT_NO_FATAL_FAILURE(WriteSettingsFile(home + L"\\NTUSER.DAT", documents));
    const ScopedShareRecord share(L"VELTOR Profiles", L"C:\\VELTOR Test\\Profiles");
    struct { const wchar_t* profile; bool complete; } const rows[] = {
        { L"\\\\fileserver.corp.example\\VELTOR Profiles\\frank", true },
        { L"\\\\?\\UNC\\fileserver\\VELTOR Profiles\\frank", true },
        { L"\\\\fileserver\\VELTOR No Such Share\\frank", false },
        { L"M:\\Profiles\\frank", false },
        // This machine's share of that name holds no settings file of the
        // user's: the profile may be kept on another machine's share.
        { L"\\\\fileserver\\VELTOR Profiles\\nobody", false },
        // Made whole as Win32 makes it: the same folder as frank's.
        { L"C:\\VELTOR Test\\Profiles\\frank.", true },
        { L"C:\\VELTOR Test\\Profiles\\frank ", true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.profile)));
        SetStringValue(profileKey, L"ProfileImagePath", row.profile);
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_EQ(row.complete, folders.complete);
        EXPECT_TRUE(IsProtectedFolder(folder, folders)) << "the folder the settings file names";
        EXPECT_FALSE(AnySettingsFileLeftMounted());
    }
    DeleteKeyTree(profileKey);
}

// A user's synced folder, moved out of the profile, is recorded only in that
// user's variables and in the sync client's accounts: both are protected, and
// so is every library an account syncs from its tenants, named by the value
// that records it or where the client mounted it.
TEST_F(ProtectedList, SyncedFoldersAreProtectedWhereverTheyWereMoved)
{
    const std::wstring synced = L"C:\\VELTOR Test\\Synced";
    CreateFolders(synced);
    const FolderLineage folder = LineageOf(synced);
    ASSERT_FALSE(folder.ids.empty());
    ASSERT_FALSE(IsProtectedFolder(folder, ReadProtectedFolders())) << "protected before any setting names it";
    struct { const wchar_t* key; const wchar_t* name; } const rows[] = {
        { L"Environment", L"OneDrive" },
        { L"Environment", L"OneDriveConsumer" },
        { L"Environment", L"OneDriveCommercial" },
        { L"Software\\Microsoft\\OneDrive\\Accounts\\Personal", L"UserFolder" },
        { L"Software\\Microsoft\\OneDrive\\Accounts\\Business1", L"UserFolder" },
        { L"Software\\Microsoft\\OneDrive\\Accounts\\Business1\\ScopeIdToMountPointPathCache", L"0123abcd" },
        { L"Software\\Microsoft\\OneDrive\\Accounts\\Business1\\Tenants\\VELTOR Test Tenant", nullptr },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.key) + L"\\" + (row.name ? row.name : L"(the folder)")));
        // A tenant's library is the name of its value; its data says nothing of where.
        ScopedRegistryValue value(HKEY_CURRENT_USER, row.key, row.name ? row.name : synced.c_str());
        const DWORD none = 0;
        if (row.name)
        {
            ASSERT_NO_FATAL_FAILURE(value.SetText(synced));
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(value.Set(REG_DWORD, &none, sizeof none));
        }
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete);
        EXPECT_TRUE(IsProtectedFolder(folder, folders));
    }
}

// A user who logs off between the reading of the registered profiles and
// that of the loaded users is read all the same, where her settings were loaded.
TEST_F(ProtectedList, AUserWhoLogsOffWhileTheListIsReadIsReadAllTheSame)
{
    const std::wstring sid = L"S-1-5-21-1-2-3-1011";
    const std::wstring documents = L"C:\\VELTOR Test\\Fay Documents";
    CreateFolders(L"C:\\VELTOR Test\\Profiles\\fay");
    CreateFolders(documents);
    SetStringValue(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\" + sid, L"ProfileImagePath",
                   L"C:\\VELTOR Test\\Profiles\\fay");
    {
        ScopedRegKey folders;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_USERS, (sid + L"\\" + kUserShellFolders).c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, folders.Receive(), nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(folders.Get(), L"Personal", 0, REG_SZ,
                                                reinterpret_cast<const BYTE*>(documents.c_str()),
                                                static_cast<DWORD>((documents.size() + 1) * sizeof(wchar_t))));
    }
    const FolderLineage folder = LineageOf(documents);
    ASSERT_FALSE(folder.ids.empty());
    // Her settings leave no file behind here: only where they were loaded are they read.
    struct LogOff : ReadingSteps
    {
        explicit LogOff(const std::wstring& sid) : sid(sid) {}
        void Ended(ReadingStep step) override
        {
            if (step != ReadingStep::RegisteredProfiles)
                return;
            RegDeleteTreeW(HKEY_USERS, sid.c_str());
            RegDeleteKeyW(HKEY_USERS, sid.c_str());
            ScopedRegKey gone;
            loggedOff = RegOpenKeyExW(HKEY_USERS, sid.c_str(), 0, KEY_READ, gone.Receive()) == ERROR_FILE_NOT_FOUND;
        }
        const std::wstring& sid;
        bool loggedOff = false;
    } logOff(sid);
    const ProtectedFolders folders = ReadProtectedFolders(&logOff);
    ASSERT_TRUE(logOff.loggedOff) << "her loaded settings could not be taken away";
    EXPECT_TRUE(folders.complete);
    EXPECT_TRUE(IsProtectedFolder(folder, folders)) << "read by neither step";
}

// A run ended while it had a settings file mounted leaves the mount behind;
// the next run unloads it. A mount of a process that still runs stays.
TEST_F(ProtectedList, AMountLeftByAnEndedRunIsUnloaded)
{
    const std::wstring file = L"C:\\VELTOR Test\\Stale\\NTUSER.DAT";
    CreateFolders(L"C:\\VELTOR Test\\Stale");
    ASSERT_NO_FATAL_FAILURE(WriteSettingsFile(file, L"C:\\VELTOR Test\\Stale Documents"));
    // No process has the id 4294967292 (ids are multiples of four, and no system hands out that many).
    const std::wstring ended = L"VELTOR Cleaner 4294967292-1";
    // A process that runs while the mounts are judged: a copy of this program, started suspended.
    wchar_t self[MAX_PATH] = L"";
    ASSERT_NE(0u, GetModuleFileNameW(nullptr, self, MAX_PATH));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION child = {};
    ASSERT_TRUE(CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &child))
        << "no child process to hold a mount";
    struct EndChild
    {
        ~EndChild()
        {
            TerminateProcess(info.hProcess, 0);
            WaitForSingleObject(info.hProcess, 5000);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        PROCESS_INFORMATION info;
    } const endChild{ child };
    const std::wstring running = L"VELTOR Cleaner " + std::to_wstring(child.dwProcessId) + L"-77";
    // This process's own id is no running program's mount at start-up: a new run that reuses an ended one's id.
    const std::wstring reused = L"VELTOR Cleaner " + std::to_wstring(GetCurrentProcessId()) + L"-78";
    {
        const ScopedPrivilege backup(SE_BACKUP_NAME);
        const ScopedPrivilege restore(SE_RESTORE_NAME);
        ASSERT_TRUE(backup.Held() && restore.Held()) << "the privileges to mount cannot be enabled";
        ASSERT_EQ(ERROR_SUCCESS, RegLoadKeyW(HKEY_USERS, ended.c_str(), file.c_str()));
    }
    struct Unmount
    {
        ~Unmount()
        {
            const ScopedPrivilege backup(SE_BACKUP_NAME);
            const ScopedPrivilege restore(SE_RESTORE_NAME);
            for (const std::wstring& name : names)
                RegUnLoadKeyW(HKEY_USERS, name.c_str());
        }
        std::vector<std::wstring> names;
    } unmount{ { ended } };
    // A second mount of the same file is refused: this process's own name holds a copy.
    CreateFolders(L"C:\\VELTOR Test\\Stale Copy");
    ASSERT_TRUE(CopyFileW(file.c_str(), L"C:\\VELTOR Test\\Stale Copy\\NTUSER.DAT", TRUE));
    {
        const ScopedPrivilege backup(SE_BACKUP_NAME);
        const ScopedPrivilege restore(SE_RESTORE_NAME);
        ASSERT_EQ(ERROR_SUCCESS, RegLoadKeyW(HKEY_USERS, running.c_str(), L"C:\\VELTOR Test\\Stale Copy\\NTUSER.DAT"));
    }
    unmount.names.push_back(running);
    CreateFolders(L"C:\\VELTOR Test\\Stale Reused");
    ASSERT_TRUE(CopyFileW(file.c_str(), L"C:\\VELTOR Test\\Stale Reused\\NTUSER.DAT", TRUE));
    {
        const ScopedPrivilege backup(SE_BACKUP_NAME);
        const ScopedPrivilege restore(SE_RESTORE_NAME);
        ASSERT_EQ(ERROR_SUCCESS, RegLoadKeyW(HKEY_USERS, reused.c_str(), L"C:\\VELTOR Test\\Stale Reused\\NTUSER.DAT"));
    }
    unmount.names.push_back(reused);
    ASSERT_TRUE(KeyOfUsers(ended) && KeyOfUsers(running) && KeyOfUsers(reused)) << "the mounts are not there";

    UnloadStaleMounts();
    EXPECT_FALSE(KeyOfUsers(ended)) << "the ended run's mount stayed";
    EXPECT_FALSE(KeyOfUsers(reused)) << "a mount named with this process's own id stayed";
    EXPECT_TRUE(KeyOfUsers(running)) << "a running process's mount was taken away";
    EXPECT_FALSE(IsPrivilegeEnabled(SE_RESTORE_NAME)) << "left enabled after the unloading";
}

// A known folder that this Windows defines, with a place, that the shell
// cannot name (Wine names some it defines for no one) is protected where its
// definition puts it: below its parent, at its relative path.
TEST_F(ProtectedList, KnownFoldersTheShellCannotNameArePlacedByTheirDefinition)
{
    PWSTR local = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)) && local);
    const std::wstring programs = std::wstring(local) + L"\\Programs";  // the user's own program files
    CoTaskMemFree(local);
    CreateFolders(programs);
    // Wine defines the user's program files below LocalAppData and names them for no one;
    // Windows names them, and there this road is not taken.
    PWSTR named = nullptr;
    const HRESULT naming = SHGetKnownFolderPath(FOLDERID_UserProgramFiles, 0, nullptr, &named);
    CoTaskMemFree(named);
    ASSERT_TRUE(FAILED(naming)) << "the shell names the folder: its definition is not what places it here";
    const ProtectedFolders folders = ReadProtectedFolders();
    EXPECT_TRUE(folders.complete);
    EXPECT_TRUE(IsProtectedFolder(LineageOf(programs), folders));
    RemoveTree(programs);
}

// A known folder a program registered where Windows keeps the definitions
// (FolderDescriptions) is placed by that definition, whether or not the
// known-folder manager lists it (Wine's does not).
TEST_F(ProtectedList, KnownFoldersRegisteredByProgramsArePlacedByTheirDefinition)
{
    PWSTR local = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)) && local);
    const std::wstring registered = std::wstring(local) + L"\\VELTOR Test Registered";
    CoTaskMemFree(local);
    CreateFolders(registered);
    const FolderLineage folder = LineageOf(registered);
    ASSERT_FALSE(folder.ids.empty());
    ASSERT_FALSE(IsProtectedFolder(folder, ReadProtectedFolders())) << "protected before it is registered";
    const std::wstring key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FolderDescriptions\\"
                             L"{5E1D0A44-7C0B-4E54-9C38-6D2A1B4F0E11}";
    ScopedRegistryValue parent(HKEY_LOCAL_MACHINE, key, L"ParentFolder");
    ScopedRegistryValue relative(HKEY_LOCAL_MACHINE, key, L"RelativePath");
    ScopedRegistryValue name(HKEY_LOCAL_MACHINE, key, L"Name");
    ScopedRegistryValue category(HKEY_LOCAL_MACHINE, key, L"Category");
    const DWORD perUser = 4;  // KF_CATEGORY_PERUSER
    ASSERT_NO_FATAL_FAILURE(category.Set(REG_DWORD, &perUser, sizeof perUser));
    ASSERT_NO_FATAL_FAILURE(parent.SetText(L"{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}"));  // the user's local application data
    ASSERT_NO_FATAL_FAILURE(relative.SetText(L"VELTOR Test Registered"));
    ASSERT_NO_FATAL_FAILURE(name.SetText(L"VELTOR Test Registered"));
    const ProtectedFolders folders = ReadProtectedFolders();
    EXPECT_TRUE(folders.complete);
    EXPECT_TRUE(IsProtectedFolder(folder, folders));
    name.Restore();
    relative.Restore();
    parent.Restore();
    category.Restore();
    RemoveTree(registered);
}

// Every user has the known folders the running user has: another user's own
// program files (below the profile, where Windows puts them for the running
// user) are protected like the running user's, though that user is not
// logged on and has no settings to say so.
TEST_F(ProtectedList, EveryProfileGetsTheKnownFoldersOfTheRunningUser)
{
    const std::wstring profileKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1012";
    const std::wstring programs = L"C:\\VELTOR Test\\Profiles\\grace\\AppData\\Local\\Programs";
    CreateFolders(programs);
    const FolderLineage folder = LineageOf(programs);
    ASSERT_FALSE(folder.ids.empty());
    ASSERT_FALSE(IsProtectedFolder(folder, ReadProtectedFolders())) << "protected before the profile is registered";
    SetStringValue(profileKey, L"ProfileImagePath", L"C:\\VELTOR Test\\Profiles\\grace");
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete);
        EXPECT_TRUE(IsProtectedFolder(folder, folders));
    }

    // The running user moved his own Local AppData out of his profile: where
    // the definitions and a new user's folders put it, below every other
    // profile, is protected all the same.
    CreateFolders(L"C:\\VELTOR Test\\Moved Local");
    ScopedFolderSetting moved(L"Local AppData");
    ASSERT_NO_FATAL_FAILURE(moved.SetText(L"C:\\VELTOR Test\\Moved Local"));
    const ProtectedFolders folders = ReadProtectedFolders();
    EXPECT_TRUE(folders.complete) << testing::PrintToString(std::wstring(folders.firstUnknown));
    EXPECT_TRUE(IsProtectedFolder(folder, folders));
    DeleteKeyTree(profileKey);
}

// A name below a profile is placed only where the listings along it hold
// every part: a profile whose AppData\Roaming lists nothing has nothing of
// the Start Menu's placed, while its AppData\Roaming is. The control: with
// the folders there, the Start Menu is placed and protected.
TEST_F(ProtectedList, ANameBelowAProfileIsPlacedOnlyWhereEveryPartIsListed)
{
    const std::wstring profileKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-1-2-3-1013";
    const std::wstring home = L"C:\\VELTOR Test\\Profiles\\heidi";
    const std::wstring roaming = home + L"\\AppData\\Roaming";
    const std::wstring startMenu = roaming + L"\\Microsoft\\Windows\\Start Menu";
    CreateFolders(roaming);
    SetStringValue(profileKey, L"ProfileImagePath", home.c_str());
    auto keeps = [](const ProtectedFolders& folders, const std::wstring& prefix) {
        for (int i = 0; i < folders.keep.GetSize(); ++i)
        {
            if (_wcsnicmp(folders.keep[i], prefix.c_str(), prefix.size()) == 0)
                return true;
        }
        return false;
    };
    {
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_TRUE(folders.complete) << testing::PrintToString(std::wstring(folders.firstUnknown));
        EXPECT_TRUE(keeps(folders, roaming)) << "the profile's AppData\\Roaming is placed";
        EXPECT_FALSE(keeps(folders, roaming + L"\\Microsoft")) << "nothing below what AppData\\Roaming lists";
    }

    CreateFolders(startMenu);
    const FolderLineage menu = LineageOf(startMenu);
    ASSERT_FALSE(menu.ids.empty());
    const ProtectedFolders folders = ReadProtectedFolders();
    EXPECT_TRUE(folders.complete);
    EXPECT_TRUE(keeps(folders, startMenu));
    EXPECT_TRUE(IsProtectedFolder(menu, folders));
    DeleteKeyTree(profileKey);
}

// A placing that comes back to where it was, through a letter of this
// session and a share, ends: such a place is unknown and the list is
// incomplete, where before the placing went round until the stack ran out.
// The same letter mapped to a share of this machine that leads elsewhere is
// placed there, and the list is complete. A machine setting names the place:
// it is placed as this session sees it.
TEST_F(ProtectedList, APlacingThatComesBackToItselfEnds)
{
    CreateFolders(L"C:\\VELTOR Test\\Docs");
    const FolderLineage docs = LineageOf(L"C:\\VELTOR Test\\Docs");
    ASSERT_FALSE(docs.ids.empty());
    ASSERT_EQ(0u, GetLogicalDrives() & (1u << (L'Q' - L'A'))) << "drive Q: is there in this session";
    const ScopedShareRecord other(L"VELTOR Other", L"C:\\VELTOR Test");
    ScopedRegistryValue setting(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"CommonW6432Dir");
    ASSERT_TRUE(ReadProtectedFolders().complete) << "incomplete before any row";
    // A shared folder is protected itself, so this record is placed in every
    // row too: through the letter mapped in that row.
    const ScopedShareRecord loop(L"VELTOR Loop", L"Q:\\Data");
    const wchar_t kRedirector[] = L"\\Device\\LanmanRedirector\\;Q:0000000000012345";
    struct { const char* road; const wchar_t* share; const wchar_t* setting; bool complete; } const rows[] = {
        { "the letter mapped to its own administrative share", L"\\fileserver\\Q$", L"Q:\\Docs", false },
        { "a share whose folder lies on the letter that maps to it", L"\\fileserver\\VELTOR Loop", L"Q:\\Docs", false },
        { "the same, named through the share", L"\\fileserver\\VELTOR Loop", L"\\\\fileserver\\VELTOR Loop\\Docs", false },
        { "control: a share that leads to a folder of this machine", L"\\fileserver\\VELTOR Other", L"Q:\\Docs", true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.road);
        std::unique_ptr<ScopedSessionDrive> drive;
        ASSERT_NO_FATAL_FAILURE(drive.reset(new ScopedSessionDrive(L'Q', std::wstring(kRedirector) + row.share)));
        ASSERT_NO_FATAL_FAILURE(setting.SetText(row.setting));
        const ProtectedFolders folders = ReadProtectedFolders();
        EXPECT_EQ(row.complete, folders.complete);
        if (row.complete)
        {
            EXPECT_TRUE(IsProtectedFolder(docs, folders));
        }
    }
}
