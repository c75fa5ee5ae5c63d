// Registry data taken as text, terminated or not.
#include "host/registry/RegistryText.h"

#include <cstring>

#include <gtest/gtest.h>

TEST(RegistryText, WideTextStopsAtNullOrAtTheReturnedLength)
{
    // The bytes after the returned length are poison and must never be read.
    BYTE data[16];
    memset(data, 0xbd, sizeof data);
    memcpy(data, L"ab\0c", 8);

    EXPECT_STREQ(L"ab", TextFromRegistryData(data, 8));   // stops at the null
    EXPECT_STREQ(L"a", TextFromRegistryData(data, 2));    // no terminator within the data
    EXPECT_STREQ(L"a", TextFromRegistryData(data, 3));    // an odd byte is no code unit
    EXPECT_STREQ(L"", TextFromRegistryData(data, 1));
    EXPECT_STREQ(L"", TextFromRegistryData(data, 0));
}

TEST(RegistryText, ArchitectureIsX86InAnyCase)
{
    struct { const char* data; DWORD bytes; int expected; } const rows[] = {  // -1: no text
        { "x86", 4, 1 },
        { "X86", 4, 1 },
        { "x86", 3, 1 },        // no terminator returned
        { "AMD64", 6, 0 },
        { "ARM64", 6, 0 },
        { "x86a", 5, 0 },
        { "x86a", 3, 1 },       // only the returned bytes count
        { "", 1, -1 },
        { "x86", 0, -1 },
        { "\0x86", 4, -1 },     // empty before its first null
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.data);
        const std::optional<bool> isX86 = IsX86ArchitectureText(row.data, row.bytes);
        if (row.expected < 0)
            EXPECT_FALSE(isX86.has_value());
        else
        {
            ASSERT_TRUE(isX86.has_value());
            EXPECT_EQ(row.expected == 1, *isX86);
        }
    }
}
