// The guard's judgement over ids, and the reason it gives for a refusal.
#include "guard/ProtectedFolders.h"

#include <gtest/gtest.h>

// A folder's lineage (the ids from its drive's root down) against the protected
// set. The ids of one drive: C:\ 1, Windows 2, System32 3, Program Files 4,
// VELTOR in it 5, Users 6, alice 7, her Documents 8 (protected), her VELTOR 9,
// Apps 10, VELTOR in it 11.
TEST(ProtectedFolders, JudgedByTheIdsOfItsLineage)
{
    ProtectedFolders folders;
    folders.complete = true;
    folders.windowsId = 2;
    folders.profilesId = 6;
    // Program Files and alice's Documents, with every folder above them.
    folders.kept = { 1, 4, 6, 7, 8, 2 };
    struct { const char* what; FolderLineage lineage; bool protectedFolder; } const rows[] = {
        { "the Windows folder", { L"C:\\", { 1, 2 } }, true },
        { "inside the Windows folder", { L"C:\\", { 1, 2, 3 } }, true },
        { "deep inside the Windows folder", { L"C:\\", { 1, 2, 3, 12, 13 } }, true },
        { "a protected folder", { L"C:\\", { 1, 4 } }, true },
        { "the ancestor of a protected folder", { L"C:\\", { 1, 6, 7 } }, true },
        { "the profiles folder", { L"C:\\", { 1, 6 } }, true },
        { "a user's whole profile", { L"C:\\", { 1, 6, 14 } }, true },
        { "a protected folder reached through a drive alias", { L"K:\\", { 7, 8 } }, true },
        { "the Windows folder's content through a drive alias", { L"K:\\", { 2, 3 } }, true },
        { "an id of another volume that coincides with a protected one", { L"D:\\", { 30, 8 } }, true },
        { "nothing known of it", FolderLineage(), true },
        { "a folder inside program files", { L"C:\\", { 1, 4, 5 } }, false },
        { "a folder inside a profile", { L"C:\\", { 1, 6, 7, 9 } }, false },
        { "an unrelated folder", { L"C:\\", { 1, 10, 11 } }, false },
        { "another volume's folder", { L"D:\\", { 30, 31 } }, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.protectedFolder, IsProtectedFolder(row.lineage, folders));
    }
    // A list that a source could not complete may lack any folder: it protects every one.
    folders.complete = false;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(IsProtectedFolder(row.lineage, folders));
    }
    // Nor does a list that was never read.
    EXPECT_TRUE(IsProtectedFolder(FolderLineage{ L"D:\\", { 30, 31 } }, ProtectedFolders()));
}

// Why a folder is refused, with the protected folder it is or holds and who
// named that folder, on the same drive as above.
TEST(ProtectedFolders, ARefusalSaysWhy)
{
    ProtectedFolders folders;
    folders.complete = true;
    folders.windows = L"C:\\Windows";
    folders.profiles = L"C:\\Users";
    folders.windowsId = 2;
    folders.profilesId = 6;
    folders.keep.Add(L"C:\\Program Files");
    folders.keepSources.Add(L"the machine's program-files settings");
    folders.keep.Add(L"C:\\Users\\alice\\Documents");
    folders.keepSources.Add(L"the settings of alice");
    folders.Keep(1, ProtectedFolders::kWindows, false);
    folders.Keep(2, ProtectedFolders::kWindows, true);
    folders.Keep(1, 0, false);
    folders.Keep(4, 0, true);
    for (const ULONGLONG id : { 1, 6, 7 })
        folders.Keep(id, 1, false);
    folders.Keep(8, 1, true);
    folders.kept.Seal();
    using Why = Refusal::Why;
    struct { const char* what; FolderLineage lineage; Why why; const wchar_t* place; const wchar_t* source; } const rows[] = {
        { "inside the Windows folder", { L"C:\\", { 1, 2, 3 } }, Why::InsideWindows, L"C:\\Windows", L"" },
        { "a protected folder", { L"C:\\", { 1, 4 } }, Why::IsProtected, L"C:\\Program Files",
          L"the machine's program-files settings" },
        { "alice's Documents", { L"C:\\", { 1, 6, 7, 8 } }, Why::IsProtected, L"C:\\Users\\alice\\Documents",
          L"the settings of alice" },
        { "alice's profile, which holds them", { L"C:\\", { 1, 6, 7 } }, Why::HoldsProtected,
          L"C:\\Users\\alice\\Documents", L"the settings of alice" },
        { "another user's whole profile", { L"C:\\", { 1, 6, 14 } }, Why::WholeProfile, L"C:\\Users", L"" },
        { "nothing known of it", FolderLineage(), Why::NotPlaced, L"", L"" },
        { "a folder inside a profile", { L"C:\\", { 1, 6, 7, 9 } }, Why::Allowed, L"", L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Refusal refusal = JudgeFolder(row.lineage, folders);
        EXPECT_EQ(static_cast<int>(row.why), static_cast<int>(refusal.why));
        EXPECT_STREQ(row.place, refusal.place);
        EXPECT_STREQ(row.source, refusal.source);
    }
    // An incomplete list names what it could not read.
    folders.reading = L"the settings of dave";
    folders.Take(Answered::Unknown);
    ASSERT_FALSE(folders.complete);
    const Refusal refusal = JudgeFolder(FolderLineage{ L"C:\\", { 1, 10, 11 } }, folders);
    EXPECT_EQ(static_cast<int>(Why::ListIncomplete), static_cast<int>(refusal.why));
    EXPECT_STREQ(L"the settings of dave", refusal.source);
}

// The first thing that could not be read is the one named.
TEST(ProtectedFolders, TheFirstUnknownIsKept)
{
    ProtectedFolders folders;
    folders.complete = true;
    folders.reading = L"the settings of dave";
    EXPECT_TRUE(folders.Take(Answered::Found));
    EXPECT_TRUE(folders.firstUnknown.IsEmpty());
    EXPECT_FALSE(folders.Take(Answered::Unknown));
    folders.reading = L"the settings of erin";
    EXPECT_FALSE(folders.Take(Answered::Unknown));
    EXPECT_STREQ(L"the settings of dave", folders.firstUnknown);
}

// What Windows itself installed is known by its owner, as the system
// answered it: Windows' servicing account. Wine answers the running user for
// every file and keeps no other owner, so this is a table.
TEST(ProtectedFolders, WhatWindowsInstalledIsKnownByItsOwner)
{
    using Why = Refusal::Why;
    struct { const char* owner; Answer<CString> sid; Why expected; } const rows[] = {
        { "TrustedInstaller",
          Answer<CString>::Of(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"), Why::WindowsOwned },
        { "the Administrators group", Answer<CString>::Of(L"S-1-5-32-544"), Why::Allowed },
        { "SYSTEM", Answer<CString>::Of(L"S-1-5-18"), Why::Allowed },
        { "a user", Answer<CString>::Of(L"S-1-5-21-1-2-3-1001"), Why::Allowed },
        { "another service's account", Answer<CString>::Of(L"S-1-5-80-1-2-3-4-5"), Why::Allowed },
        { "not read", Answer<CString>::Unknown(), Why::OwnerNotRead },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.owner);
        EXPECT_EQ(static_cast<int>(row.expected), static_cast<int>(JudgeOwner(row.sid)));
    }
}
