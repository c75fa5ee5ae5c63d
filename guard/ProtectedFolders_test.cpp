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
