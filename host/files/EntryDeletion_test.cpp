// The plain decisions of deleting an entry: which handle is the listed entry, and the roads of the read-only flag.
#include "host/files/EntryDeletion.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace
{

// One deletion's system answers, and what the deletion did with them.
struct FakeFile
{
    bool clearWorks, markWorks, restoreWorks;
    DWORD names;
    DWORD attributes;
    bool deleteOnClose = false;
    int attributeWrites = 0;
    DWORD ignoringReadOnlyAnswer = ERROR_INVALID_PARAMETER;  // Wine's answer: no such road
    int ignoringReadOnlyAsked = 0;
};
FakeFile* g_file = nullptr;

bool FakeSetAttributes(HANDLE, DWORD attributes)
{
    const bool works = ++g_file->attributeWrites == 1 ? g_file->clearWorks : g_file->restoreWorks;
    if (works)
        g_file->attributes = attributes;
    return works;
}

bool FakeSetDeletion(HANDLE, bool deleteOnClose)
{
    if (deleteOnClose && !g_file->markWorks)
        return false;
    g_file->deleteOnClose = deleteOnClose;
    return true;
}

DWORD FakeCountNames(HANDLE)
{
    return g_file->names;
}

DWORD FakeSetDeletionIgnoringReadOnly(HANDLE)
{
    ++g_file->ignoringReadOnlyAsked;
    if (g_file->ignoringReadOnlyAnswer == ERROR_SUCCESS)
        g_file->deleteOnClose = true;
    return g_file->ignoringReadOnlyAnswer;
}

const DeletionCalls kFakeCalls = { &FakeSetAttributes, &FakeSetDeletion, &FakeCountNames, &FakeSetDeletionIgnoringReadOnly };

} // namespace

// A read-only file's other names keep the attribute, or its deletion is
// called off and reported failed; a name count the system cannot give counts
// as other names.
TEST(EntryDeletion, OtherNamesKeepReadOnlyOrTheDeletionFails)
{
    const DWORD ro = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
    const DWORD roFolder = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY;
    const DWORD cleared = FILE_ATTRIBUTE_ARCHIVE;
    struct
    {
        const char* what;
        DWORD attributes, names;
        bool clearWorks, markWorks, restoreWorks;
        bool deleted, deleteOnClose;
        DWORD attributesAfter;
    } const rows[] = {
        { "a plain file", FILE_ATTRIBUTE_ARCHIVE, 1, true, true, true, true, true, FILE_ATTRIBUTE_ARCHIVE },
        { "read-only, one name", ro, 1, true, true, false, true, true, cleared },
        { "read-only, two names", ro, 2, true, true, true, true, true, ro },
        { "read-only, two names, restore fails", ro, 2, true, true, false, false, false, cleared },
        { "read-only, names unknown", ro, 0, true, true, true, true, true, ro },
        { "read-only, names unknown, restore fails", ro, 0, true, true, false, false, false, cleared },
        { "read-only folder", roFolder, 0, true, true, false, true, true, FILE_ATTRIBUTE_DIRECTORY },
        { "clearing refused", ro, 2, false, true, true, false, false, ro },
        { "deletion refused", ro, 1, true, false, true, false, false, ro },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        FakeFile file = { row.clearWorks, row.markWorks, row.restoreWorks, row.names, row.attributes };
        g_file = &file;
        HandleFacts facts;
        facts.attributes = row.attributes;
        bool ignoreReadOnlyAnswers = true;
        EXPECT_EQ(row.deleted, DeleteThroughHandle(nullptr, facts, kFakeCalls, ignoreReadOnlyAnswers));
        EXPECT_EQ(row.deleteOnClose, file.deleteOnClose);
        EXPECT_EQ(row.attributesAfter, file.attributes);
        // Refused once, the deletion that ignores read-only is not asked again.
        const bool readOnly = (row.attributes & FILE_ATTRIBUTE_READONLY) != 0;
        EXPECT_EQ(readOnly ? 1 : 0, file.ignoringReadOnlyAsked);
        EXPECT_EQ(!readOnly, ignoreReadOnlyAnswers);
        file = FakeFile{ row.clearWorks, row.markWorks, row.restoreWorks, row.names, row.attributes };
        EXPECT_EQ(row.deleted, DeleteThroughHandle(nullptr, facts, kFakeCalls, ignoreReadOnlyAnswers));
        EXPECT_EQ(0, file.ignoringReadOnlyAsked);
        g_file = nullptr;
    }
}

// Where the system deletes a read-only entry as it stands (Windows 10 1809
// and later), its attribute is never touched: its other names keep it
// whatever their count.
TEST(EntryDeletion, ReadOnlyDeletedAsItStandsWhereTheSystemCan)
{
    const DWORD ro = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
    struct { const char* what; DWORD attributes, names; } const rows[] = {
        { "read-only, one name", ro, 1 },
        { "read-only, two names", ro, 2 },
        { "read-only, names unknown", ro, 0 },
        { "read-only folder", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        FakeFile file = { false, false, false, row.names, row.attributes };
        file.ignoringReadOnlyAnswer = ERROR_SUCCESS;
        g_file = &file;
        HandleFacts facts;
        facts.attributes = row.attributes;
        bool ignoreReadOnlyAnswers = true;
        EXPECT_TRUE(DeleteThroughHandle(nullptr, facts, kFakeCalls, ignoreReadOnlyAnswers));
        EXPECT_TRUE(file.deleteOnClose);
        EXPECT_EQ(0, file.attributeWrites);
        EXPECT_EQ(row.attributes, file.attributes);
        EXPECT_TRUE(ignoreReadOnlyAnswers);
        g_file = nullptr;
    }
}

// Only a refusal that says the system has no such road turns the road off
// for the run; any other concerns the one entry, which then goes the other
// road, and the next read-only entry is asked again.
TEST(EntryDeletion, OnlyNoSuchRoadTurnsTheReadOnlyRoadOff)
{
    struct { const char* what; DWORD answer; bool off; } const rows[] = {
        { "Wine, and Windows before 10 1809", ERROR_INVALID_PARAMETER, true },
        { "not implemented", ERROR_INVALID_FUNCTION, true },
        { "not supported", ERROR_NOT_SUPPORTED, true },
        { "a sharing violation", ERROR_SHARING_VIOLATION, false },
        { "access denied", ERROR_ACCESS_DENIED, false },
    };
    const DWORD ro = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        FakeFile file = { true, true, true, 1, ro };
        file.ignoringReadOnlyAnswer = row.answer;
        g_file = &file;
        HandleFacts facts;
        facts.attributes = ro;
        bool ignoreReadOnlyAnswers = true;
        EXPECT_TRUE(DeleteThroughHandle(nullptr, facts, kFakeCalls, ignoreReadOnlyAnswers)) << "the other road";
        EXPECT_EQ(!row.off, ignoreReadOnlyAnswers);
        g_file = nullptr;
    }
}

// What an opened entry must show to be the listed one, for the answers Windows
// gives (a link opened as itself) and those Wine gives (every link followed).
TEST(EntryDeletion, AnOpenedEntryIsTheListedOneOnlyAsListed)
{
    const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
    const DWORD folderLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    const DWORD symlink = 0xA000000C;     // IO_REPARSE_TAG_SYMLINK
    const DWORD junction = 0xA0000003;    // IO_REPARSE_TAG_MOUNT_POINT
    const DWORD dedup = 0x80000013;       // IO_REPARSE_TAG_DEDUP: data, no link
    struct
    {
        const char* what;
        bool listedLink;
        DWORD attributes, tag;
        ULONGLONG id;
        bool matches;
    } const rows[] = {
        { "Windows: a symbolic link opened as itself", true, folderLink, symlink, 5, true },
        { "Windows: a junction opened as itself", true, folderLink, junction, 5, true },
        { "Wine: a link followed to its target", true, folder, 0, 9, false },
        { "Windows: a link put at a listed folder's name", false, folderLink, symlink, 8, false },
        { "a reparse point of unknown kind opened as itself", true, folderLink, 0, 5, false },
        { "a folder as listed", false, folder, 0, 5, true },
        { "a folder exchanged since the listing", false, folder, 0, 6, false },
        { "a deduplicated file, which is data", false, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, dedup, 5, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const ExpectedEntry expected = { L"\\Tree", 5, L"Entry", 5, 5, row.listedLink };
        HandleFacts opened;
        opened.attributes = row.attributes;
        opened.reparseTag = row.tag;
        opened.id = row.id;
        EXPECT_EQ(row.matches, MatchesListing(expected, opened));
    }

    struct { const wchar_t* path; bool atPlace; } const places[] = {
        { L"\\Tree\\Entry", true },
        { L"\\TREE\\entry", true },             // the file system ignores case
        { L"\\Outside\\Entry", false },         // Wine followed a link to a file elsewhere
        { L"\\Tree\\Entry\\Deeper", false },
        { L"\\Tree\\Entr", false },
        { L"\\TreeXEntry", false },
    };
    const ExpectedEntry expected = { L"\\Tree", 5, L"Entry", 5, 5, false };
    for (const auto& place : places)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(place.path)));
        EXPECT_EQ(place.atPlace, IsAtListedPlace(expected, place.path, static_cast<DWORD>(wcslen(place.path))));
    }
    const ExpectedEntry atRoot = { L"\\", 1, L"Entry", 5, 5, false };
    EXPECT_TRUE(IsAtListedPlace(atRoot, L"\\Entry", 6));
}
