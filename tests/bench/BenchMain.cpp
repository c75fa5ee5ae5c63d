// Entry point of the test programs that change the host: they run only inside
// a throwaway prefix of the bench.
#include <cstdio>

#include <gtest/gtest.h>

#include "tests/bench/BenchHost.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!IsBenchPrefix())
    {
        std::fprintf(stderr, "Refusing to run: these tests write HKLM and C:\\ and run only under Wine, "
                             "in a prefix made by tools/wine-run.\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
