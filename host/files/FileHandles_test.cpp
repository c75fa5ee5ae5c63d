// What a handle's facts and final path say, for the answers of Windows and of Wine.
#include "host/files/FileHandles.h"

#include <gtest/gtest.h>

// Which reparse points are links that the deletion must never go through.
TEST(FileHandles, LinksAreNameSurrogatesOrUnknownReparsePoints)
{
    const DWORD kReparseFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    struct { const char* what; DWORD attributes; DWORD tag; bool link; } const rows[] = {
        { "plain folder", FILE_ATTRIBUTE_DIRECTORY, 0, false },
        { "plain file", FILE_ATTRIBUTE_ARCHIVE, 0, false },
        { "tag ignored without the reparse attribute", FILE_ATTRIBUTE_ARCHIVE, 0xA000000C, false },
        { "symbolic link", FILE_ATTRIBUTE_REPARSE_POINT, 0xA000000C, true },
        { "junction or mount point", kReparseFolder, 0xA0000003, true },
        { "folder link with no tag (as Wine lists it)", kReparseFolder, 0, true },
        { "deduplicated file", FILE_ATTRIBUTE_REPARSE_POINT, 0x80000013, false },
        { "cloud-file placeholder folder", kReparseFolder, 0x9000001A, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.link, IsLink(row.attributes, row.tag));
    }
}

// What an open answered: only "not there" is certainly nothing (a folder that
// is not there is looked for further up); an entry that is there and cannot
// be opened leaves whatever depends on it unknown.
TEST(OpenAnswer, OnlyNotThereIsCertainlyNothing)
{
    struct { const char* answer; bool opened; DWORD error; Answered expected; } const rows[] = {
        { "opened", true, ERROR_SUCCESS, Answered::Found },
        { "file not found", false, ERROR_FILE_NOT_FOUND, Answered::None },
        { "path not found", false, ERROR_PATH_NOT_FOUND, Answered::None },
        { "a file on the lineage", false, ERROR_DIRECTORY, Answered::None },
        { "access denied", false, ERROR_ACCESS_DENIED, Answered::Unknown },
        { "sharing violation", false, ERROR_SHARING_VIOLATION, Answered::Unknown },
        { "a link that cannot be followed", false, ERROR_CANT_RESOLVE_FILENAME, Answered::Unknown },
        { "a name nothing can have", false, ERROR_INVALID_NAME, Answered::None },
        { "a link of unknown kind", false, ERROR_CANT_ACCESS_FILE, Answered::Unknown },
        { "no memory", false, ERROR_NOT_ENOUGH_MEMORY, Answered::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.answer);
        EXPECT_EQ(row.expected, OpenAnswer(row.opened, row.error));
    }
}

// Only an answer that the system has no such class stops the one-query road
// for the rest of the run; a handle that failed it is read the other way
// and the next one asked again.
TEST(FileHandles, OnlyAClassTheSystemLacksStopsTheOneQueryRoad)
{
    struct { const char* answer; ULONG status; bool unavailable; } const rows[] = {
        { "STATUS_INVALID_INFO_CLASS", 0xC0000003, true },
        { "STATUS_NOT_IMPLEMENTED", 0xC0000002, true },
        { "STATUS_INVALID_PARAMETER", 0xC000000D, true },
        { "STATUS_NOT_SUPPORTED", 0xC00000BB, true },
        { "STATUS_ACCESS_DENIED", 0xC0000022, false },
        { "STATUS_INVALID_HANDLE", 0xC0000008, false },
        { "STATUS_BUFFER_TOO_SMALL", 0xC0000023, false },
        { "STATUS_SUCCESS", 0, false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.unavailable, IsClassUnavailable(static_cast<LONG>(row.status))) << row.answer;
}

// Windows names a folder on a drive or on a share; Wine names one it keeps
// outside every drive "\\?\unix\..."; a volume without a drive letter has no
// such name at all.
TEST(FileHandles, WhereAFinalPathSaysAFolderIs)
{
    struct { const wchar_t* final; Answered expected; const wchar_t* place; } const rows[] = {
        { L"\\\\?\\C:\\Users\\bob", Answered::Found, L"C:\\Users\\bob" },
        { L"\\\\?\\C:\\", Answered::Found, L"C:\\" },
        { L"\\\\?\\UNC\\files\\home\\bob", Answered::Found, L"\\\\files\\home\\bob" },
        { L"\\\\?\\unix\\home\\bob\\Pictures", Answered::None, L"" },
        { L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\Data", Answered::None, L"" },
        { L"C:\\Users", Answered::Unknown, L"" },
        { L"", Answered::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.final)));
        const Answer<CString> place = JudgeFinalPath(row.final);
        EXPECT_EQ(row.expected, place.Kind());
        if (row.expected == Answered::Found)
        {
            EXPECT_STREQ(row.place, place.Value());
        }
    }
}
