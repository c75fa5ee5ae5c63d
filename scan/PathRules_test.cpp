#include "scan/PathRules.h"

#include <gtest/gtest.h>

TEST(PathRules, SamePathAsWindowsComparesIt)
{
    struct { const wchar_t* a; const wchar_t* b; bool same; } const rows[] = {
        { L"C:\\Program Files (x86)\\VELTOR", L"C:\\Program Files (x86)\\VELTOR", true },
        { L"C:\\Program Files (x86)\\VELTOR", L"c:\\program files (X86)\\veltor", true },
        { L"C:\\Program Files (x86)\\VELTOR\\", L"C:\\Program Files (x86)\\VELTOR", true },
        { L"C:\\VELTOR", L"C:\\VELTOR\\\\", false },     // only one trailing backslash is ignored
        { L"C:\\VELTOR", L"C:\\VELTOR2", false },
        { L"C:\\VELTOR", L"D:\\VELTOR", false },
        { L"C:\\\x00C4RGER", L"C:\\\x00E4rger", true },  // ordinal case folding beyond ASCII
        { L"", L"C:\\VELTOR", false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.a << " | " << row.b);
        EXPECT_EQ(row.same, IsSamePath(row.a, row.b));
        EXPECT_EQ(row.same, IsSamePath(row.b, row.a));
    }
}

TEST(PathRules, AbsoluteLocalPathShapes)
{
    struct { const wchar_t* path; bool accepted; } const rows[] = {
        { L"C:\\VELTOR", true },
        { L"d:\\Apps\\VELTOR 4.8", true },
        { L"C:\\Apps\\VELTOR\\", true },
        { L"C:\\", false },                      // a drive root
        { L"C:", false },
        { L"C:VELTOR", false },                  // relative to the drive's current folder
        { L"\\VELTOR", false },                  // relative to the current drive
        { L"..\\x", false },
        { L"VELTOR", false },
        { L"C:\\Apps\\..\\Windows", false },
        { L"C:\\Apps\\.\\VELTOR", false },
        { L"C:\\Apps\\\\VELTOR", false },        // an empty component
        { L"C:\\Apps/VELTOR", false },
        { L"\\\\server\\share\\VELTOR", false },  // UNC
        { L"\\\\?\\C:\\VELTOR", false },
        { L"\\\\.\\C:\\VELTOR", false },
        { L"1:\\VELTOR", false },
        { L"", false },
        // Texts that Windows rewrites or reads as something else.
        { L"C:\\windows.", false },                  // a trailing dot is dropped: the Windows folder
        { L"C:\\windows.\\VELTOR", false },          // a dot ending a middle component
        { L"C:\\Program Files (x86) ", false },      // a trailing space is dropped too
        { L"C:\\users \\Public", false },
        { L"C:\\PROGRA~1.\\VELTOR", false },         // a short name with a dot
        { L"C:\\VELTOR Test\\Tree:stream", false },  // an alternate data stream
        { L"C:\\VELTOR Test\\a*", false },           // reserved characters
        { L"C:\\VELTOR Test\\a?", false },
        { L"C:\\VELTOR Test\\a<b", false },
        { L"C:\\VELTOR Test\\a>b", false },
        { L"C:\\VELTOR Test\\a|b", false },
        { L"C:\\VELTOR Test\\a\"b", false },
        { L"C:\\VELTOR Test\\a\tb", false },         // control characters
        { L"C:\\VELTOR Test\\a\x01", false },
        { L"C:\\VELTOR 4.8\\.config", true },         // dots elsewhere are ordinary
        { L"C:\\VELTOR Test\\ lead", true },          // so is a leading space
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(row.accepted, IsAbsoluteLocalPath(row.path));
    }
}

// A folder's way (the ids from its drive's root down) against the protected
// set. The ids of one drive: C:\ 1, Windows 2, System32 3, Program Files 4,
// VELTOR in it 5, Users 6, alice 7, her Documents 8 (protected), her VELTOR 9,
// Apps 10, VELTOR in it 11.
TEST(PathRules, ProtectedFolders)
{
    ProtectedFolders folders;
    folders.complete = true;
    folders.windowsId = 2;
    folders.profilesId = 6;
    // Program Files and alice's Documents, with every folder above them.
    folders.kept = { 1, 4, 6, 7, 8, 2 };
    struct { const char* what; FolderWay way; bool protectedFolder; } const rows[] = {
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
        { "nothing known of it", FolderWay(), true },
        { "a folder inside program files", { L"C:\\", { 1, 4, 5 } }, false },
        { "a folder inside a profile", { L"C:\\", { 1, 6, 7, 9 } }, false },
        { "an unrelated folder", { L"C:\\", { 1, 10, 11 } }, false },
        { "another volume's folder", { L"D:\\", { 30, 31 } }, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.protectedFolder, IsProtectedFolder(row.way, folders));
    }
    // A list that a source could not complete may lack any folder: it protects every one.
    folders.complete = false;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(IsProtectedFolder(row.way, folders));
    }
    // Nor does a list that was never read.
    EXPECT_TRUE(IsProtectedFolder(FolderWay{ L"D:\\", { 30, 31 } }, ProtectedFolders()));
}

TEST(PathRules, ProgramFilesBases)
{
    struct { const wchar_t* reported; const wchar_t* x86; const wchar_t* native; } const rows[] = {
        { L"C:\\Program Files (x86)", L"C:\\Program Files (x86)", L"C:\\Program Files" },  // 32-bit program, 64-bit host
        { L"C:\\Program Files", L"C:\\Program Files (x86)", L"C:\\Program Files" },        // x86 host, or a 64-bit program
        { L"D:\\Apps (x86)", L"D:\\Apps (x86)", L"D:\\Apps" },
        { L"C:\\x86apps", L"C:\\x86apps", L"" },          // "x86" without " (x86)": no native folder
        { L"C:\\Program Files (X86)", L"C:\\Program Files (X86) (x86)", L"C:\\Program Files (X86)" },  // the test is case-sensitive
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.reported);
        const ProgramFilesBases bases = ChooseProgramFilesBases(row.reported);
        EXPECT_STREQ(row.x86, bases.x86);
        EXPECT_STREQ(row.native, bases.native);
    }
}
