// Where the road of one placing must end: a text seen on it already, or one step too many.
#include "guard/PlacingRoad.h"

#include <vector>

#include <gtest/gtest.h>

// Roads that come back to where they were, as the host's records can make
// them, end as unknown; a road that only goes on does not.
TEST(PlacingRoad, ACycleOrARoadTooLongIsUnknown)
{
    struct { const char* road; std::vector<const wchar_t*> steps; Answered last; } const rows[] = {
        { "a letter mapped to its own administrative share",
          { L"Q:\\Docs", L"\\\\fileserver\\Q$\\Docs", L"Q:\\Docs" }, Answered::Unknown },
        { "the same, spelt in another case",
          { L"Q:\\Docs", L"\\\\fileserver\\Q$\\Docs", L"q:\\DOCS" }, Answered::Unknown },
        { "a share whose folder lies on a letter that maps back to it",
          { L"\\\\server\\Loop\\Docs", L"P:\\Data\\Docs", L"\\\\fileserver\\Loop\\Docs", L"P:\\Data\\Docs" },
          Answered::Unknown },
        { "a link that leads through a letter to itself",
          { L"C:\\Users\\bob\\Documents", L"Q:\\Users\\bob\\Documents", L"\\\\server\\C$\\Users\\bob\\Documents",
            L"C:\\Users\\bob\\Documents" },
          Answered::Unknown },
        { "a letter mapped to a share of another folder",
          { L"Q:\\Docs", L"\\\\localhost\\C$\\Test\\Docs", L"C:\\Test\\Docs" }, Answered::Found },
        { "a device form of a drive path",
          { L"\\\\?\\C:\\Docs", L"C:\\Docs" }, Answered::Found },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.road);
        PlacingRoad road;
        for (size_t i = 0; i + 1 < row.steps.size(); ++i)
            ASSERT_EQ(Answered::Found, road.Enter(row.steps[i])) << "step " << i;
        EXPECT_EQ(row.last, road.Enter(row.steps.back()));
    }
}

// A road may take 32 steps and no more, and a step left frees its place.
TEST(PlacingRoad, EndsAfterItsMostStepsAndLeavesWhatItLeft)
{
    PlacingRoad road;
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(Answered::Found, road.Enter(CString(L"C:\\Step") + static_cast<wchar_t>(L'A' + i % 26) +
                                              static_cast<wchar_t>(L'a' + i / 26)));
    EXPECT_EQ(Answered::Unknown, road.Enter(L"C:\\One Too Many"));
    road.Leave();
    EXPECT_EQ(Answered::Found, road.Enter(L"C:\\One Too Many"));

    PlacingRoad again;
    {
        const RoadStep step(again, L"Q:\\Docs");
        ASSERT_EQ(Answered::Found, step.Answer());
        const RoadStep inner(again, L"Q:\\Docs");
        EXPECT_EQ(Answered::Unknown, inner.Answer());
    }
    EXPECT_EQ(0, again.Length());
    const RoadStep later(again, L"Q:\\Docs");
    EXPECT_EQ(Answered::Found, later.Answer()) << "the same text on a later road of its own";
}
