// Whether a key kept its shape while it was listed.
#include "host/registry/RegistryAnswers.h"

#include <gtest/gtest.h>

// A key listed by index is read whole only when it looked the same before
// and after: a user logging on or off, or a value set or deleted meanwhile,
// shifts the indexes.
TEST(RegistryAnswers, AKeyListedByIndexMustLookTheSameAfter)
{
    const FILETIME t1 = { 1, 0 };
    const FILETIME t2 = { 2, 0 };
    struct { const char* what; KeyShape before; KeyShape after; bool same; } const rows[] = {
        { "unchanged", { 3, 5, t1, true }, { 3, 5, t1, true }, true },
        { "a subkey added (a user logged on)", { 3, 5, t1, true }, { 4, 5, t2, true }, false },
        { "a value deleted within the same tick", { 3, 5, t1, true }, { 3, 4, t1, true }, false },
        { "a value changed in place", { 3, 5, t1, true }, { 3, 5, t2, true }, false },
        { "not read before", { 3, 5, t1, false }, { 3, 5, t1, true }, false },
        { "not read after", { 3, 5, t1, true }, { 3, 5, t1, false }, false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.same, IsSameShape(row.before, row.after)) << row.what;
}
