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
