// The answer shape and where an answer meets a list.
#include "host/base/Answer.h"

#include <gtest/gtest.h>

// Every answer meets the list in one place: only a certain answer leaves it
// whole, and only a found thing is added.
TEST(Answer, OnlyAnAnswerThatCannotTellLeavesTheListIncomplete)
{
    struct { Answered answered; bool added; bool stillComplete; } const rows[] = {
        { Answered::Found, true, true },
        { Answered::None, false, true },
        { Answered::Unknown, false, false },
    };
    for (const auto& row : rows)
    {
        bool complete = true;
        EXPECT_EQ(row.added, Take(row.answered, complete)) << static_cast<int>(row.answered);
        EXPECT_EQ(row.stillComplete, complete) << static_cast<int>(row.answered);
        // An incomplete list never becomes complete again.
        complete = false;
        Take(row.answered, complete);
        EXPECT_FALSE(complete);
    }
    bool complete = true;
    EXPECT_TRUE(Take(Answer<int>::Of(7), complete));
    EXPECT_FALSE(Take(Answer<int>::Unknown(), complete));
    EXPECT_FALSE(complete);
}
