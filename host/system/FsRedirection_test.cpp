// The WOW64 redirection switch, late-bound.
#include "host/system/HostProbes.h"

#include <gtest/gtest.h>

namespace
{

int g_enableCalls;
int g_disableCalls;
BOOLEAN WINAPI FakeEnable(BOOLEAN enable)
{
    ++g_enableCalls;
    return enable;
}
BOOL WINAPI FakeDisable(PVOID* oldValue)
{
    ++g_disableCalls;
    return oldValue && *oldValue == nullptr;  // the old value starts out null
}
BOOL WINAPI FailingDisable(PVOID*)
{
    return FALSE;
}

} // namespace

// A 32-bit Windows without WOW64 support lacks the entry points: nothing is called.
TEST(FsRedirection, MissingEntryPointsFailBothDirections)
{
    g_enableCalls = g_disableCalls = 0;
    for (bool enable : { false, true })
    {
        EXPECT_FALSE(SwitchFsRedirection(enable, nullptr, nullptr));
        EXPECT_FALSE(SwitchFsRedirection(enable, &FakeEnable, nullptr));
        EXPECT_FALSE(SwitchFsRedirection(enable, nullptr, &FakeDisable));
    }
    EXPECT_EQ(0, g_enableCalls);
    EXPECT_EQ(0, g_disableCalls);
}

TEST(FsRedirection, CallsTheEntryPointOfTheDirection)
{
    g_enableCalls = g_disableCalls = 0;
    EXPECT_TRUE(SwitchFsRedirection(false, &FakeEnable, &FakeDisable));
    EXPECT_EQ(0, g_enableCalls);
    EXPECT_EQ(1, g_disableCalls);
    EXPECT_TRUE(SwitchFsRedirection(true, &FakeEnable, &FakeDisable));
    EXPECT_EQ(1, g_enableCalls);
    EXPECT_FALSE(SwitchFsRedirection(false, &FakeEnable, &FailingDisable));
}
