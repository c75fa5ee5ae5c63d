// Which road reads a user's settings file, from what the system answered.
#include <string>

#include <gtest/gtest.h>

#include "host/registry/UserHive.h"

TEST(UserHive, RoadChosenFromWhatTheSystemAnswered)
{
    struct { const char* answers; LONG open, read; HiveRoad road; } const rows[] = {
        { "Windows: opened, and read through", ERROR_SUCCESS, ERROR_SUCCESS, HiveRoad::ApplicationHive },
        { "Wine: opened, and every read fails", ERROR_SUCCESS, ERROR_INVALID_HANDLE, HiveRoad::Mounted },
        { "opened, and the read fails otherwise", ERROR_SUCCESS, ERROR_ACCESS_DENIED, HiveRoad::Unknown },
        { "not a settings file", ERROR_BADDB, ERROR_BADDB, HiveRoad::Unknown },
        { "in use elsewhere", ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, HiveRoad::Unknown },
        { "not implemented", ERROR_CALL_NOT_IMPLEMENTED, ERROR_CALL_NOT_IMPLEMENTED, HiveRoad::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.answers);
        EXPECT_EQ(row.road, ChooseHiveRoad(row.open, row.read));
    }
}

// Only names of the program's own making are ever unloaded as stale.
TEST(UserHive, MountNamesOfTheProgramsOwnMaking)
{
    struct { const wchar_t* name; bool ours; DWORD processId; } const rows[] = {
        { L"VELTOR Cleaner 1234-1", true, 1234 },
        { L"VELTOR Cleaner 4294967295-12", true, 4294967295u },
        { L"VELTOR Cleaner 4294967296-1", false, 0 },  // no process has an id that large
        { L"VELTOR Cleaner 1234", false, 0 },
        { L"VELTOR Cleaner 1234-", false, 0 },
        { L"VELTOR Cleaner -1", false, 0 },
        { L"VELTOR Cleaner 12a4-1", false, 0 },
        { L"VELTOR Cleaner 1234-1 x", false, 0 },
        { L"veltor cleaner 1234-1", false, 0 },        // a user's key that merely looks alike
        { L"S-1-5-21-1-2-3-1001", false, 0 },
        { L"", false, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        DWORD processId = 0xbdbdbdbd;
        EXPECT_EQ(row.ours, IsProgramMountName(row.name, processId));
        if (row.ours)
        {
            EXPECT_EQ(row.processId, processId);
        }
    }
}

// A profile's path is read as Win32 reads an absolute path, as the profile
// service does; a text that is not absolute would be read against this
// process's own current folder, and is refused.
TEST(UserHive, SettingsFilePathsReadAsWin32ReadsThem)
{
    struct { const wchar_t* given; const wchar_t* read; } const rows[] = {
        { L"C:\\Profiles\\bob\\NTUSER.DAT", L"C:\\Profiles\\bob\\NTUSER.DAT" },
        { L"C:\\Profiles\\\\bob\\NTUSER.DAT", L"C:\\Profiles\\bob\\NTUSER.DAT" },  // a doubled separator
        { L"C:/Profiles/bob/NTUSER.DAT", L"C:\\Profiles\\bob\\NTUSER.DAT" },
        { L"C:\\Profiles\\x\\..\\bob\\.\\NTUSER.DAT", L"C:\\Profiles\\bob\\NTUSER.DAT" },
        { L"\\\\server\\share\\bob\\NTUSER.DAT", L"\\\\server\\share\\bob\\NTUSER.DAT" },
        { L"Profiles\\bob\\NTUSER.DAT", L"" },   // relative
        { L"C:Profiles\\bob\\NTUSER.DAT", L"" },  // relative to the drive's current folder
        { L"\\Profiles\\bob\\NTUSER.DAT", L"" },  // relative to the current drive
        { L"", L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.given)));
        EXPECT_STREQ(row.read, NormaliseAbsolutePath(row.given));
    }
}
