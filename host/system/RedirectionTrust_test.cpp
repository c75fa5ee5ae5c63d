// The redirection-trust policy judged from what Windows 10, Windows 7 and Wine read back.
#include "host/system/HostProbes.h"

#include <gtest/gtest.h>

// What the process's redirection-trust policy is, from what Windows (or Wine)
// answered when asked for it.
TEST(RedirectionTrust, JudgedFromThePolicyReadBack)
{
    struct { const char* platform; bool queried; DWORD flags; RedirectionTrust judged; } const rows[] = {
        { "Windows 10 2004 and later, switched on", true, 0x1, RedirectionTrust::InForce },
        { "Windows 10 2004 and later, audit only", true, 0x2, RedirectionTrust::NotInForce },
        { "Windows 10 2004 and later, enforce and audit", true, 0x3, RedirectionTrust::InForce },
        { "Wine: the query answers and fills in nothing", true, 0x0, RedirectionTrust::NotInForce },
        { "Windows 7 and 8: the policy is unknown, the query fails", false, 0x0, RedirectionTrust::NotOffered },
        { "a failed query's flags are not read", false, 0x1, RedirectionTrust::NotOffered },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.platform);
        EXPECT_EQ(row.judged, JudgeRedirectionTrust(row.queried, row.flags));
    }
}
