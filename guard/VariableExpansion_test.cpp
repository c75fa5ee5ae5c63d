// Expansion of settings with a user's variables, names unknown and texts of any length.
#include "guard/VariableExpansion.h"

#include <windows.h>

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

// Values that each name many empty variables, nested as deep as allowed,
// would take longer than anyone waits while the text stays empty: the
// expansion gives up, and says it could not tell.
TEST(VariableExpansion, AFanOfEmptyVariablesEnds)
{
    VariableTable variables;
    variables.Add(L"E", L"");
    const wchar_t* const levels[] = { L"L1", L"L2", L"L3", L"L4", L"L5", L"L6", L"L7" };
    CString below = L"%E%";
    for (const wchar_t* name : levels)
    {
        CString fan;
        for (int i = 0; i < 100; ++i)
            fan += below;
        variables.Add(name, fan);
        below = CString(L"%") + name + L"%";
    }
    CString expanded(L"untouched");
    const DWORD start = GetTickCount();
    EXPECT_FALSE(ExpandVariables(L"C:\\%L7%", variables, expanded));
    EXPECT_STREQ(L"untouched", expanded);
    EXPECT_LT(GetTickCount() - start, 5000u);

    CString few;
    for (int i = 0; i < 100; ++i)
        few += L"%E%";
    variables.Add(L"FEW", few);
    EXPECT_TRUE(ExpandVariables(L"C:\\%FEW%Docs", variables, expanded)) << "a hundred empty values are no fan";
    EXPECT_STREQ(L"C:\\Docs", expanded);
}
