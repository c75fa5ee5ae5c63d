// Which road reads a user's settings file, from what the system answered.
#include <gtest/gtest.h>

#include "host/UserHive.h"

TEST(UserHive, RoadChosenFromWhatTheSystemAnswered)
{
    struct { const char* answers; LONG open, read; HiveRoad road; } const rows[] = {
        { "Windows: opened, and read through", ERROR_SUCCESS, ERROR_SUCCESS, HiveRoad::ApplicationHive },
        { "Wine: opened, and every read fails", ERROR_SUCCESS, ERROR_INVALID_HANDLE, HiveRoad::Mounted },
        { "opened, and the read fails otherwise", ERROR_SUCCESS, ERROR_ACCESS_DENIED, HiveRoad::Unknown },
        { "not a settings file", ERROR_BADDB, ERROR_BADDB, HiveRoad::Unknown },
        { "in use elsewhere", ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, HiveRoad::Unknown },
        { "not implemented", ERROR_CALL_NOT_IMPLEMENTED, ERROR_CALL_NOT_IMPLEMENTED, HiveRoad::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.answers);
        EXPECT_EQ(row.road, ChooseHiveRoad(row.open, row.read));
    }
}
