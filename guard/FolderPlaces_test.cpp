// The plain decisions of placing a protected folder.
#include "guard/FolderPlaces.h"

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

// Where a folder that is not there would be, from the open of an ancestor:
// only "not there" sends the search further up, and an ancestor that is there
// and cannot be opened leaves the list incomplete instead of the text alone.
TEST(MissingFolderAncestor, JudgedFromItsOpen)
{
    struct { const char* answer; bool opened, placed; DWORD error; AncestorAnswer expected; } const rows[] = {
        { "opened and placed", true, true, ERROR_SUCCESS, AncestorAnswer::Placed },
        { "opened, on no local drive", true, false, ERROR_SUCCESS, AncestorAnswer::OnNoDrive },
        { "file not found", false, false, ERROR_FILE_NOT_FOUND, AncestorAnswer::NotThere },
        { "path not found", false, false, ERROR_PATH_NOT_FOUND, AncestorAnswer::NotThere },
        { "a file on the lineage", false, false, ERROR_DIRECTORY, AncestorAnswer::NotThere },
        { "access denied", false, false, ERROR_ACCESS_DENIED, AncestorAnswer::Unknown },
        { "sharing violation", false, false, ERROR_SHARING_VIOLATION, AncestorAnswer::Unknown },
        { "a link that cannot be followed", false, false, ERROR_CANT_RESOLVE_FILENAME, AncestorAnswer::Unknown },
        { "a link of unknown kind", false, false, ERROR_CANT_ACCESS_FILE, AncestorAnswer::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.answer);
        EXPECT_EQ(row.expected, JudgeAncestor(row.opened, row.placed, row.error));
    }
}
