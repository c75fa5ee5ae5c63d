// Expansion of settings with a user's variables, names unknown and texts of any length.
#include "guard/VariableExpansion.h"

#include <gtest/gtest.h>

TEST(VariableExpansion, AUsersSettingsExpandWithTheirOwnVariables)
{
    VariableTable user;
    user.Add(L"USERPROFILE", L"C:\\Users\\carol");
    user.Add(L"USERNAME", L"carol");
    user.Add(L"APPDATA", L"%USERPROFILE%\\AppData\\Roaming");
    user.Add(L"username", L"someone else");  // the first definition wins
    user.Add(L"LOOP", L"%LOOP%");
    struct { const wchar_t* text; bool expands; const wchar_t* expanded; } const rows[] = {
        { L"%USERPROFILE%\\Documents", true, L"C:\\Users\\carol\\Documents" },
        { L"C:\\Profiles\\%UserName%\\Faves", true, L"C:\\Profiles\\carol\\Faves" },
        { L"%APPDATA%\\Music", true, L"C:\\Users\\carol\\AppData\\Roaming\\Music" },
        { L"%USERPROFILE%\\..", true, L"C:\\Users\\carol\\.." },
        { L"C:\\Plain", true, L"C:\\Plain" },
        { L"C:\\100%\\Docs", true, L"C:\\100%\\Docs" },            // a lone '%' is text
        { L"%UNKNOWN%\\Docs", false, L"" },                        // could name anything
        { L"C:\\a%b%c", false, L"" },
        { L"%%", false, L"" },
        { L"%LOOP%", false, L"" },                                  // never ends
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        CString expanded(L"untouched");
        EXPECT_EQ(row.expands, ExpandVariables(row.text, user, expanded));
        EXPECT_STREQ(row.expands ? row.expanded : L"untouched", expanded);
    }
}

TEST(VariableExpansion, NoResultLongerThanAnyPath)
{
    VariableTable variables;
    CString chunk;
    for (int i = 0; i < 20000; ++i)
        chunk += L'x';
    variables.Add(L"HALF", chunk);
    CString expanded;
    EXPECT_TRUE(ExpandVariables(L"C:\\%HALF%", variables, expanded));
    EXPECT_EQ(20003, expanded.GetLength());
    EXPECT_FALSE(ExpandVariables(L"C:\\%HALF%\\%HALF%", variables, expanded));
}
