// Where the minimised dialog draws its icon.
#include "dialog/VELTORCleanerDlg.h"

#include <gtest/gtest.h>

TEST(IconOrigin, CentresAndTruncatesTowardZero)
{
    struct { RECT client; int icon; LONG x, y; } const rows[] = {
        { { 0, 0, 160, 100 }, 32, 64, 34 },   // (160 - 32 + 1) / 2 = 64
        { { 0, 0, 0, 0 }, 32, -15, -15 },     // -31 / 2 truncates to -15, not -16
        { { 10, 20, 43, 53 }, 32, 1, 1 },     // width and height from right - left, bottom - top
    };
    for (const auto& row : rows)
    {
        const POINT at = CVELTORCleanerDlg::IconOrigin(row.client, row.icon, row.icon);
        EXPECT_EQ(row.x, at.x);
        EXPECT_EQ(row.y, at.y);
    }
}
