// Drive letters, drive paths and absolute paths as Win32 reads them.
#include "host/base/DrivePath.h"

#include <string>

#include <gtest/gtest.h>

TEST(DrivePath, HowATextNamesADrive)
{
    struct { const wchar_t* text; bool drivePath, absolute; const wchar_t* letter; const wchar_t* rest; } const rows[] = {
        { L"C:\\Users", true, true, L"C", L"\\Users" },
        { L"c:\\", true, true, L"c", L"\\" },
        { L"C:/Users", false, true, L"C", L"/Users" },      // Win32 reads the slash as a separator
        { L"C:Users", false, false, L"C", L"Users" },       // the drive's current folder
        { L"Q:", false, false, L"Q", L"" },
        { L"\\Users", false, false, nullptr, nullptr },     // the current drive's root
        { L"Users\\bob", false, false, nullptr, nullptr },
        { L"\\\\server\\share", false, true, nullptr, nullptr },
        { L"//server/share", false, true, nullptr, nullptr },
        { L"\\\\?\\Q:\\Docs", false, true, L"Q", L"\\Docs" },  // device and NT forms name the drive too
        { L"\\\\.\\Q:\\Docs", false, true, L"Q", L"\\Docs" },
        { L"\\??\\Q:\\Docs", false, false, L"Q", L"\\Docs" },
        { L"\\\\?\\UNC\\server\\share", false, true, nullptr, nullptr },
        { L"1:\\x", false, false, nullptr, nullptr },
        { L"", false, false, nullptr, nullptr },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(row.drivePath, IsDrivePath(row.text));
        EXPECT_EQ(row.absolute, IsAbsolutePath(row.text));
        wchar_t letter = L'#';
        CString rest = L"#";
        EXPECT_EQ(row.letter != nullptr, SplitDriveText(row.text, letter, rest));
        if (row.letter)
        {
            EXPECT_EQ(row.letter[0], letter);
            EXPECT_STREQ(row.rest, rest);
        }
    }
}

TEST(DrivePath, DriveIndexIgnoresCase)
{
    EXPECT_EQ(0, DriveIndex(L'A'));
    EXPECT_EQ(0, DriveIndex(L'a'));
    EXPECT_EQ(25, DriveIndex(L'z'));
    EXPECT_EQ(-1, DriveIndex(L'1'));
    EXPECT_EQ(-1, DriveIndex(L'\x00C4'));
}
