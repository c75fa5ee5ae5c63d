// The plain decisions of placing a protected folder: links, and known folders by their definitions.
#include "guard/FolderPlaces.h"
#include "guard/KnownFolders.h"
#include "host/system/KnownFolderManager.h"

#include <gtest/gtest.h>

// Which places protect a folder besides the one its opened entry shows, for
// what Windows answers (a link opened as itself) and what Wine answers (every
// link followed on open, shown as a link only by its folder's listing).
TEST(LinkPlaces, FromWhatTheOpenAndTheListingShowed)
{
    struct { const char* answers; bool opened, listed; bool target, listedPlace; } const rows[] = {
        { "Windows, a link: opened as itself and listed", true, true, true, false },
        { "Windows, a link replaced by a folder after the open", true, false, true, false },
        { "Windows, a link put there after the open", false, true, true, true },
        { "Wine, a link: followed on open, listed as a link", false, true, true, true },
        { "either, a plain folder", false, false, false, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.answers);
        const LinkPlaces places = LinkPlacesToProtect(row.opened, row.listed);
        EXPECT_EQ(row.target, places.target);
        EXPECT_EQ(row.listedPlace, places.listedPlace);
    }
}

// Where a known folder's definition with no parent puts it.
TEST(KnownFolders, PlacedByTheirParsingName)
{
    struct { const wchar_t* parsing; Answered expected; } const rows[] = {
        { L"C:\\ProgramData", Answered::Found },
        { L"\\\\files\\share\\Data", Answered::Found },
        { L"", Answered::None },
        { L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", Answered::None },  // a place in the shell's namespace
        { L"shell:Documents", Answered::Unknown },
        { L"ProgramData", Answered::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.parsing)));
        EXPECT_EQ(row.expected, JudgeParsingName(row.parsing).Kind());
    }
}

// Only the answers that mean "this Windows does not define it" say so.
TEST(KnownFolders, AManagerRefusalMeansNotDefinedOnlyInThoseWords)
{
    struct { HRESULT refusal; KnownDefinition::Kind expected; } const rows[] = {
        { HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), KnownDefinition::Kind::NotDefined },  // Windows
        { HRESULT_FROM_WIN32(ERROR_NOT_FOUND), KnownDefinition::Kind::NotDefined },
        { E_INVALIDARG, KnownDefinition::Kind::NotDefined },                              // Wine
        { E_OUTOFMEMORY, KnownDefinition::Kind::Unread },
        { E_ACCESSDENIED, KnownDefinition::Kind::Unread },
        { E_FAIL, KnownDefinition::Kind::Unread },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.refusal);
        EXPECT_EQ(row.expected, JudgeFolderRefusal(row.refusal));
    }
}

// One part of a name below a profile, judged from its folder's listing: a
// part it does not hold is certainly not there; a plain folder it holds may
// be looked into; a link, a file, or a part Win32 would rewrite is placed as
// any other name.
TEST(ProfileListing, APartNotListedIsCertainlyNotThere)
{
    PathTable<bool> listed;
    listed.Add(PathKey(L"AppData"), true);
    listed.Add(PathKey(L"Documents"), true);
    listed.Add(PathKey(L"DOCUME~1"), true);
    listed.Add(PathKey(L"Pictures"), false);  // a link (Windows lists its reparse point)
    listed.Add(PathKey(L"NTUSER.DAT"), false);
    struct { const char* what; const wchar_t* part; Answered listing; ListedPart expected; } const rows[] = {
        { "not listed", L"Videos", Answered::Found, ListedPart::Absent },
        { "listed", L"Documents", Answered::Found, ListedPart::PlainFolder },
        { "listed, in another case", L"documents", Answered::Found, ListedPart::PlainFolder },
        { "listed by its short name", L"docume~1", Answered::Found, ListedPart::PlainFolder },
        { "a link", L"Pictures", Answered::Found, ListedPart::PlacedAsAnyName },
        { "a file", L"NTUSER.DAT", Answered::Found, ListedPart::PlacedAsAnyName },
        { "a trailing dot, which Win32 drops", L"Videos.", Answered::Found, ListedPart::PlacedAsAnyName },
        { "a trailing space", L"Videos ", Answered::Found, ListedPart::PlacedAsAnyName },
        { "the folder not there", L"Documents", Answered::None, ListedPart::Absent },
        { "the listing did not answer", L"Videos", Answered::Unknown, ListedPart::PlacedAsAnyName },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, JudgeListedPart(row.part, row.listing, listed.Find(PathKey(row.part))));
    }
}

// A profile's folder is placed from its parent's listing only where the
// listing shows a plain folder; anything else is opened and judged by itself.
TEST(ProfileListing, OnlyAPlainFolderIsPlacedFromItsParentsListing)
{
    struct { const char* what; DWORD attributes; bool plain; } const rows[] = {
        { "a folder", FILE_ATTRIBUTE_DIRECTORY, true },
        { "a read-only, hidden folder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, true },
        { "a link or junction (Windows lists its tag; Wine lists none)", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, false },
        { "a file", FILE_ATTRIBUTE_ARCHIVE, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.plain, IsPlainListedFolder(row.attributes));
    }
}

// Where a link leads by what it says: a local folder is placed as any name, a
// share by the share rule (never opened); a volume's own name (a folder
// mount, opened through instead) and anything else are unknown.
TEST(LinkTargets, JudgedByWhatTheLinkSays)
{
    auto says = [](const wchar_t* substitute, bool relative = false) {
        LinkText text;
        text.heldAsItself = true;
        text.tag = IO_REPARSE_TAG_SYMLINK;
        text.substitute = substitute;
        text.relative = relative;
        return text;
    };
    struct { const char* what; LinkText text; Answered expected; const wchar_t* leads; } const rows[] = {
        { "a local folder", says(L"\\??\\D:\\Moved Documents"), Answered::Found, L"D:\\Moved Documents" },
        { "a share of another machine", says(L"\\??\\UNC\\host\\share\\bob"), Answered::Found, L"\\\\host\\share\\bob" },
        { "relative, beside the link", says(L"Elsewhere", true), Answered::Found, L"C:\\Users\\bob\\Elsewhere" },
        { "relative, up and over", says(L"..\\..\\Data\\bob", true), Answered::Found, L"C:\\Data\\bob" },
        { "relative, above the root", says(L"..\\..\\..\\..\\Data", true), Answered::Found, L"C:\\Data" },
        { "relative, yet naming a drive", says(L"D:\\Data", true), Answered::Unknown, L"" },
        { "relative, yet rooted", says(L"\\Data", true), Answered::Unknown, L"" },
        { "a volume by its own name", says(L"\\??\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\"), Answered::Unknown, L"" },
        { "a share without its name", says(L"\\??\\UNC\\host"), Answered::Unknown, L"" },
        { "a device", says(L"\\Device\\HarddiskVolume2\\Data"), Answered::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Answer<CString> leads = JudgeLinkTarget(L"C:\\Users\\bob\\Documents", row.text);
        EXPECT_EQ(row.expected, leads.Kind());
        if (row.expected == Answered::Found)
        {
            EXPECT_STREQ(row.leads, leads.Value());
        }
    }
}

// Which road a link's target takes, for what Windows answers (a link held as
// itself, with its tag) and what Wine answers (every link followed on open).
TEST(LinkTargets, TheRoadFromWhatTheSystemAnswered)
{
    LinkText held;
    held.heldAsItself = true;
    LinkText mount;
    mount.heldAsItself = true;
    mount.tag = IO_REPARSE_TAG_MOUNT_POINT;
    mount.substitute = L"\\??\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\";
    const LinkText followed;
    struct { const char* answers; bool openedAsLink; LinkText says; LinkRoad expected; } const rows[] = {
        { "Windows: opened as itself, read as itself", true, held, LinkRoad::ByWhatItSays },
        { "Windows: a link put there after the first open", false, held, LinkRoad::ByWhatItSays },
        { "Wine: followed on both opens", false, followed, LinkRoad::OpenedThrough },
        { "Windows: a link, then none at the second open", true, followed, LinkRoad::Unknown },
        { "Windows: a folder mount, opened as itself", true, mount, LinkRoad::OpenedThrough },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.answers);
        EXPECT_EQ(row.expected, ChooseLinkRoad(row.openedAsLink, row.says));
    }
}
