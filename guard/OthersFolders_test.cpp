// Which registrations are VELTOR's own, and which folder a registration's command names.
#include "guard/OthersFolders.h"

#include <gtest/gtest.h>

TEST(OthersFolders, VeltorsOwnRegistrationsByTheWord)
{
    struct { const wchar_t* key; const wchar_t* displayName; bool own; } const rows[] = {
        { L"VELTOR", L"", true },
        { L"{8A6C1E2F-0000-4000-8000-000000000001}", L"VELTOR 4.8", true },
        { L"{8A6C1E2F-0000-4000-8000-000000000001}", L"veltor virtual machines", true },
        { L"VELTOR_is1", L"", true },                                  // an installer's key: the word, then "_is1"
        { L"Neighbour Editor", L"Neighbour Editor 2.1", false },
        { L"VELTORIAN Suite", L"VELTORIAN Suite", false },           // the letters inside another word
        { L"Neveltor", L"Neveltor Tools", false },
        { L"{8A6C1E2F-0000-4000-8000-000000000002}", L"", false },
        { L"Tools", L"Tools for VELTOR-2 hosts", true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.key) + L" / " + row.displayName));
        EXPECT_EQ(row.own, IsVeltorsOwn(row.key, row.displayName));
    }
}

// A command read as Windows would run or load it, to the folder of its program.
TEST(OthersFolders, TheFolderACommandNames)
{
    struct { const wchar_t* command; Answered expected; const wchar_t* folder; } const rows[] = {
        { L"\"C:\\Apps\\Tools\\Neighbour\\uninstall.exe\" /S", Answered::Found, L"C:\\Apps\\Tools\\Neighbour" },
        { L"C:\\Program Files\\Neighbour Editor\\unins000.exe /SILENT", Answered::Found, L"C:\\Program Files\\Neighbour Editor" },
        { L"C:\\Apps\\Neighbour\\app.exe,0", Answered::Found, L"C:\\Apps\\Neighbour" },
        { L"\"C:\\Apps\\Neighbour\\app.exe\",-101", Answered::Found, L"C:\\Apps\\Neighbour" },
        { L"C:\\Apps\\Neighbour\\neighbour.ico", Answered::Found, L"C:\\Apps\\Neighbour" },
        { L"  \"D:\\Neighbour\\setup.exe\"  ", Answered::Found, L"D:\\Neighbour" },
        { L"C:\\uninstall.exe", Answered::Found, L"C:\\" },
        { L"\\\\fileserver\\apps\\neighbour\\uninstall.exe", Answered::Found, L"\\\\fileserver\\apps\\neighbour" },
        // Windows Installer's own program names no folder of the product's.
        { L"MsiExec.exe /X{8A6C1E2F-0000-4000-8000-000000000003}", Answered::None, L"" },
        { L"C:\\Windows\\System32\\msiexec.exe /I{8A6C1E2F-0000-4000-8000-000000000003}", Answered::None, L"" },
        // A bare program name is found in Windows' own folders.
        { L"rundll32.exe shell32.dll,Control_RunDLL", Answered::None, L"" },
        { L"", Answered::None, L"" },
        { L"Neighbour\\uninstall.exe", Answered::Unknown, L"" },
        { L"%UNKNOWN%\\Neighbour\\uninstall.exe", Answered::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.command)));
        const Answer<CString> folder = FolderOfCommand(row.command);
        EXPECT_EQ(row.expected, folder.Kind());
        if (row.expected == Answered::Found)
        {
            EXPECT_STREQ(row.folder, folder.Value());
        }
    }
}
