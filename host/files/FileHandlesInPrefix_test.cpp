// Where an opened folder really is, by the two roads the program knows: the
// final path Windows gives, and the drive root's final path plus the folder's
// path on its volume, which has no length limit.
#include "host/files/FileHandles.h"

#include <string>

#include <gtest/gtest.h>

#include "guard/PathRules.h"
#include "host/base/ScopedHandles.h"
#include "tests/bench/BenchHost.h"

namespace
{

ScopedFileHandle OpenFolder(const std::wstring& path)
{
    return ScopedFileHandle(CreateFileW((L"\\\\?\\" + path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Whether place opens to the folder held by handle.
bool OpensTo(const CString& place, HANDLE handle)
{
    ScopedFileHandle reopened = OpenFolder(place.GetString());
    HandleFacts held, found;
    return reopened.IsValid() && ReadHandleFacts(handle, held) && ReadHandleFacts(reopened.Get(), found) &&
           held.id == found.id;
}

class FolderPlace : public CleanPrefixTest
{
protected:
    void TearDown() override
    {
        RemoveDriveAlias(L'p');
        CleanPrefixTest::TearDown();
    }
};

} // namespace

// Both roads give the same place wherever the final path answers, and the
// second one answers alone where a path is longer than the final path can be.
TEST_F(FolderPlace, BothRoadsLeadToTheSamePlace)
{
    CreateFolders(L"C:\\VELTOR Test\\Place\\Inner");
    const std::wstring deep = DeepPath(L"C:\\VELTOR Test\\Place", L'd', L"");
    ASSERT_NO_FATAL_FAILURE(CreateDeepFolders(deep));

    struct { const char* what; std::wstring opened; std::wstring place; } const rows[] = {
        { "the Windows folder", L"C:\\windows", L"C:\\windows" },
        { "a folder in it, spelt in capitals", L"C:\\WINDOWS\\FONTS", L"C:\\windows\\Fonts" },
        { "a folder of the test", L"C:\\VELTOR Test\\Place\\Inner", L"C:\\VELTOR Test\\Place\\Inner" },
        { "a folder deeper than MAX_PATH", deep, deep },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ScopedFileHandle folder = OpenFolder(row.opened);
        ASSERT_TRUE(folder.IsValid()) << "cannot open the folder";
        const Answer<CString> final = ReadFinalPath(folder.Get());
        const CString belowRoot = ReadPlaceBelowRoot(folder.Get(), row.opened.c_str());
        EXPECT_TRUE(IsSamePath(belowRoot, row.place.c_str())) << testing::PrintToString(std::wstring(belowRoot));
        if (final.Found())
        {
            EXPECT_TRUE(IsSamePath(final.Value(), belowRoot)) << testing::PrintToString(std::wstring(final.Value()));
        }
        EXPECT_TRUE(IsSamePath(ReadFolderPlace(folder.Get(), row.opened.c_str()).Value(), row.place.c_str()));
    }

    // Through a drive that is another name for a folder, Wine names a folder
    // under both by either drive, and not always the same one twice: each
    // road gives a place that opens to the folder, or none at all (a place
    // made on the wrong drive is caught by opening it).
    MakeDriveAlias(L'p', L"C:\\VELTOR Test\\Place");
    const std::wstring aliased[] = { L"P:\\Inner", L"C:\\VELTOR Test\\Place\\Inner" };
    for (const std::wstring& opened : aliased)
    {
        SCOPED_TRACE(testing::PrintToString(opened));
        ScopedFileHandle folder = OpenFolder(opened);
        ASSERT_TRUE(folder.IsValid()) << "cannot open the folder";
        const Answer<CString> final = ReadFinalPath(folder.Get());
        const CString belowRoot = ReadPlaceBelowRoot(folder.Get(), opened.c_str());
        EXPECT_TRUE(!final.Found() || OpensTo(final.Value(), folder.Get())) << testing::PrintToString(std::wstring(final.Value()));
        EXPECT_TRUE(belowRoot.IsEmpty() || OpensTo(belowRoot, folder.Get()))
            << testing::PrintToString(std::wstring(belowRoot));
        EXPECT_TRUE(ReadFolderPlace(folder.Get(), opened.c_str()).Found());
    }
}

// What the scan keeps of a folder tells it from any other, and stays the same
// however the folder's name is spelt or whatever it is renamed to.
TEST_F(FolderPlace, AFolderIsKnownByItsLineage)
{
    CreateFolders(L"C:\\VELTOR Test\\One\\Inner");
    CreateFolders(L"C:\\VELTOR Test\\Two");
    const FolderLineage one = LineageOf(L"C:\\VELTOR Test\\One");
    ASSERT_EQ(3u, one.ids.size()) << "the ids of C:\\, VELTOR Test and One";
    EXPECT_EQ(FolderRelation::Same, RelateFolders(one, LineageOf(L"c:\\veltor test\\ONE")));
    EXPECT_EQ(FolderRelation::Apart, RelateFolders(one, LineageOf(L"C:\\VELTOR Test\\Two")));
    EXPECT_EQ(FolderRelation::Holds, RelateFolders(one, LineageOf(L"C:\\VELTOR Test\\One\\Inner")));
    EXPECT_EQ(FolderRelation::Inside, RelateFolders(one, LineageOf(L"C:\\VELTOR Test")));
    EXPECT_EQ(FolderRelation::Apart, RelateFolders(one, FolderLineage()));
    MoveFolder(L"C:\\VELTOR Test\\One", L"C:\\VELTOR Test\\Renamed");
    EXPECT_EQ(FolderRelation::Same, RelateFolders(one, LineageOf(L"C:\\VELTOR Test\\Renamed")));
}

// The owner of a held folder is read on its handle, as the removal's hold
// opens it; Wine answers the running user.
TEST_F(FolderPlace, TheOwnerOfAHeldFolderIsRead)
{
    CreateFolders(L"C:\\VELTOR Test\\Owned");
    PinnedFolder held;
    ASSERT_EQ(PinResult::Pinned, PinFolder(L"C:\\VELTOR Test\\Owned", PinPurpose::Delete, held));
    const Answer<CString> owner = ReadOwnerSid(held.handle.Get());
    ASSERT_TRUE(owner.Found());
    EXPECT_EQ(0, owner.Value().Find(L"S-1-")) << "not a SID: " << testing::PrintToString(std::wstring(owner.Value()));
    const ScopedFileHandle looked = OpenFolder(L"C:\\VELTOR Test\\Owned");
    EXPECT_EQ(Answered::Unknown, ReadOwnerSid(looked.Get()).Kind()) << "read without READ_CONTROL";
}
