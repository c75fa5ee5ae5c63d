// A link on the way to a place, as either road shows it.
#include "host/files/PlaceLineage.h"

#include <gtest/gtest.h>

// A folder on the way to a place is a link when either road shows one:
// Windows opens the link itself and its handle shows it; Wine follows it, so
// its handle shows the target, and only the parent's listing shows the link.
TEST(PlaceLineage, ALinkOnTheWayIsSeenByEitherRoad)
{
    const DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
    const DWORD kReparseFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    struct { const char* what; DWORD attributes; DWORD tag; bool listedAsLink; bool link; } const rows[] = {
        { "a plain folder, listed as one", kFolder, 0, false, false },
        { "Windows: the junction itself opened, listed as one", kReparseFolder, 0xA0000003, true, true },
        { "Windows: a symbolic link opened as itself", kReparseFolder, 0xA000000C, true, true },
        { "Wine: the target opened, the link only in the listing", kFolder, 0, true, true },
        { "a cloud-file placeholder folder, listed as no link", kReparseFolder, 0x9000001A, false, false },
    };
    for (const auto& row : rows)
    {
        HandleFacts opened;
        opened.attributes = row.attributes;
        opened.reparseTag = row.tag;
        EXPECT_EQ(row.link, IsLinkOnTheWay(opened, row.listedAsLink)) << row.what;
    }
}
