/*
 * Checks IsLink against a table of attribute and tag pairs, where the tag counts only beside the
 * reparse attribute and a missing tag there still means a link.
 */
#include "host/FileHandles.h"

#include <gtest/gtest.h>

// Which reparse points are links that the deletion must never go through.
TEST(FileHandles, LinksAreNameSurrogatesOrUnknownReparsePoints)
{
    const DWORD kReparseFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    // The name-surrogate bit is 0x20000000: 0xA000000C and 0xA0000003 carry it, 0x80000013 and
    // 0x9000001A do not.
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
        // Names the failing row, since EXPECT_EQ lets the loop go on.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.link, IsLink(row.attributes, row.tag));
    }
}
