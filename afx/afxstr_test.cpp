// The class library's string against the cases the program relies on.
#include "afx/afxstr.h"

#include <gtest/gtest.h>

TEST(CString, ComposesAndComparesByCodeUnit)
{
    CString path(L"C:\\ProgramData");
    path += L'\\';
    path += path;  // appending itself reads the old text, not the growing one
    EXPECT_STREQ(L"C:\\ProgramData\\C:\\ProgramData\\", path);
    EXPECT_EQ(30, path.GetLength());

    EXPECT_TRUE(CString(L"VELTOR") == L"VELTOR");
    EXPECT_TRUE(CString(L"VELTOR") != L"veltor");
    EXPECT_TRUE(CString(L"ab", 1) == L"a");
    EXPECT_TRUE(CString() == L"");
    EXPECT_TRUE(CString(nullptr).IsEmpty());
    EXPECT_STREQ(L"", CString().GetString());

    const CString text(L"a\\VELTOR\\InstallShell");
    EXPECT_EQ(1, text.Find(L"\\VELTOR"));
    EXPECT_EQ(-1, text.Find(L"\\VELTOR", 2));
    EXPECT_EQ(0, text.Find(L""));
    EXPECT_EQ(-1, CString(L"ab").Find(L"abc"));
    EXPECT_STREQ(L"a", text.Left(1));
    EXPECT_STREQ(L"", text.Left(-1));
    EXPECT_STREQ(text, text.Left(100));
    EXPECT_STREQ(L"InstallShell", text.Mid(9));
    EXPECT_STREQ(L"", text.Mid(100));
    EXPECT_STREQ(text, text.Mid(-3));

    CString moved(static_cast<CString&&>(path));
    EXPECT_TRUE(path.IsEmpty());
    path = moved;
    EXPECT_TRUE(path == moved);
}

TEST(CStringArray, KeepsEveryItemInOrderAsItGrows)
{
    CStringArray items;
    CString expected[40];
    for (int i = 0; i < 40; ++i)
    {
        expected[i] = CString(L"folder ") + static_cast<wchar_t>(L'A' + i);
        items.Add(expected[i]);
    }
    const CStringArray copy = items;
    ASSERT_EQ(40, copy.GetSize());
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(copy[i] == expected[i]) << i;
}
