// Name lookups against a name server that never answers: run only through
// tools/silent-name-server, which puts one on loopback, in a network of its
// own, and answers veltor-answered.test with 127.0.0.9 from its hosts file.
#include "guard/ProtectedList.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/PlaceLineage.h"
#include "tests/bench/BenchHost.h"

namespace
{

class LookupDeadline : public CleanPrefixTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetEnvironmentVariableW(L"VELTOR_SILENT_NAME_SERVER", nullptr, 0) > 0)
            << "run through tools/silent-name-server: without a name server that never answers this tests nothing";
        CleanPrefixTest::SetUp();
    }
};

struct TimedReading
{
    ProtectedFolders folders;
    ULONGLONG milliseconds;
};

TimedReading TimeReading()
{
    const ULONGLONG start = GetTickCount64();
    ProtectedFolders folders = ReadProtectedFolders();
    return { folders, GetTickCount64() - start };
}

} // namespace

// A name the hosts file answers is looked up on the same road as any other,
// and a path through it to this machine protects the local folder.
TEST_F(LookupDeadline, ANameThatIsAnsweredLeadsToThisMachine)
{
    CreateFolders(L"C:\\VELTOR Test\\Docs");
    const FolderLineage docs = LineageOf(L"C:\\VELTOR Test\\Docs");
    ASSERT_FALSE(docs.ids.empty());
    ScopedFolderSetting setting;
    ASSERT_NO_FATAL_FAILURE(setting.SetText(L"\\\\veltor-answered.test\\C$\\VELTOR Test\\Docs"));
    const ProtectedFolders folders = ReadProtectedFolders();
    EXPECT_TRUE(folders.complete);
    EXPECT_TRUE(IsProtectedFolder(docs, folders));
}

// Any user can name servers in their own settings. With 200 that no name
// server answers, a reading waits no longer than its one deadline (4 s) and
// says it cannot tell; a later reading in the same run asks none of them
// again.
TEST_F(LookupDeadline, TwoHundredServersThatNeverAnswerWaitOneDeadline)
{
    const TimedReading bare = TimeReading();
    ASSERT_TRUE(bare.folders.complete);
    std::vector<std::unique_ptr<ScopedFolderSetting>> settings;
    for (int i = 0; i < 200; ++i)
    {
        wchar_t name[64];
        wchar_t text[96];
        swprintf(name, 64, L"VELTOR Test Silent %03d", i);
        swprintf(text, 96, L"\\\\veltor-silent-%03d.test\\Docs", i);
        settings.emplace_back(new ScopedFolderSetting(name));
        ASSERT_NO_FATAL_FAILURE(settings.back()->SetText(text));
    }
    const ULONGLONG slack = 3000;

    const TimedReading first = TimeReading();
    EXPECT_FALSE(first.folders.complete) << "a server no one answered for is unknown";
    EXPECT_LT(first.milliseconds, bare.milliseconds + 4000 + slack);

    const TimedReading second = TimeReading();
    EXPECT_FALSE(second.folders.complete);
    EXPECT_LT(second.milliseconds, bare.milliseconds + slack) << "the names were asked again";
}
