// Tree deletion on real files in the bench's prefix.
#include <gtest/gtest.h>

#include "dialog/VELTORCleanerDlg.h"
#include "host/ScopedHandles.h"
#include "tests/bench/BenchHost.h"

namespace
{

const std::wstring kRoot = L"C:\\VELTOR Test";
const std::wstring kTree = L"C:\\VELTOR Test\\Tree";

bool Delete(const std::wstring& path)
{
    return CVELTORCleanerDlg::DeleteDirectoryTree(path.c_str());
}

class DirectoryTree : public testing::Test
{
protected:
    void SetUp() override { RemoveTree(kRoot); CreateFolders(kTree); }
    void TearDown() override { RemoveTree(kRoot); }
};

} // namespace

TEST_F(DirectoryTree, EmptyFolder)
{
    EXPECT_TRUE(Delete(kTree));
    EXPECT_FALSE(PathExists(kTree));
    EXPECT_TRUE(PathExists(kRoot));
}

TEST_F(DirectoryTree, ThreeLevelsWithFilesEverywhere)
{
    for (const wchar_t* file : { L"\\a.txt", L"\\One\\b.txt", L"\\One\\Two\\c.txt", L"\\One\\Two\\Three\\d.txt",
                                 L"\\Other\\e.txt", L"\\.hidden-dotfile" })
        CreateFileWithText(kTree + file);
    CreateFolders(kTree + L"\\One\\Empty");
    EXPECT_TRUE(Delete(kTree));
    EXPECT_FALSE(PathExists(kTree));
}

TEST_F(DirectoryTree, ReadOnlyHiddenAndSystemFiles)
{
    struct { const wchar_t* name; DWORD attributes; } const files[] = {
        { L"\\readonly.txt", FILE_ATTRIBUTE_READONLY },
        { L"\\hidden.txt", FILE_ATTRIBUTE_HIDDEN },
        { L"\\system.txt", FILE_ATTRIBUTE_SYSTEM },
        { L"\\Sub\\all.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM },
    };
    for (const auto& file : files)
    {
        CreateFileWithText(kTree + file.name);
        ASSERT_TRUE(SetFileAttributesW((kTree + file.name).c_str(), file.attributes));
    }
    ASSERT_FALSE(DeleteFileW((kTree + L"\\readonly.txt").c_str())) << "a read-only file resists deletion";
    EXPECT_TRUE(Delete(kTree));
    EXPECT_FALSE(PathExists(kTree));
}

TEST_F(DirectoryTree, MissingPathOrAFileChangesNothing)
{
    EXPECT_FALSE(Delete(kRoot + L"\\Missing"));
    CreateFileWithText(kTree + L"\\file.txt");
    EXPECT_FALSE(Delete(kTree + L"\\file.txt"));
    EXPECT_TRUE(PathExists(kTree + L"\\file.txt"));
    EXPECT_FALSE(Delete(L""));
}

// Another process holds a file open without delete sharing.
TEST_F(DirectoryTree, FileInUseStopsTheDeletion)
{
    CreateFileWithText(kTree + L"\\Deep\\Busy\\held.txt");
    CreateFileWithText(kTree + L"\\Deep\\Busy\\other.txt");
    ScopedKernelHandle held = HoldOpen(kTree + L"\\Deep\\Busy\\held.txt");
    ASSERT_NE(INVALID_HANDLE_VALUE, held.Get());

    EXPECT_FALSE(Delete(kTree));
    EXPECT_TRUE(PathExists(kTree + L"\\Deep\\Busy\\held.txt"));
    EXPECT_TRUE(PathExists(kTree + L"\\Deep\\Busy"));
    EXPECT_TRUE(PathExists(kTree + L"\\Deep"));
    EXPECT_TRUE(PathExists(kTree));

    held.Reset();
    EXPECT_TRUE(Delete(kTree)) << "with the file closed the rest goes";
    held.Release();
}

// A link inside the tree is removed or left, never followed: what it points at
// stays. (Links to files cannot be made faithfully here: Wine lists a Unix link
// to a file as a plain file and deletes its target.)
TEST_F(DirectoryTree, LinksAreNeverFollowed)
{
    const std::wstring outside = kRoot + L"\\Outside";
    CreateFileWithText(outside + L"\\keep.txt");
    CreateFileWithText(kTree + L"\\own.txt");
    MakeSymbolicLink(kTree + L"\\LinkToOutside", outside);

    const bool deleted = Delete(kTree);
    EXPECT_TRUE(PathExists(outside + L"\\keep.txt"));
    EXPECT_EQ(deleted, !PathExists(kTree));

    // The given folder itself a link: only the link may go.
    const std::wstring link = kRoot + L"\\LinkedTree";
    MakeSymbolicLink(link, outside);
    Delete(link);
    EXPECT_TRUE(PathExists(outside + L"\\keep.txt"));
    EXPECT_TRUE(PathExists(outside));
}

// Paths longer than MAX_PATH fail cleanly where they would not fit.
TEST_F(DirectoryTree, PathsBeyondMaxPathFailCleanly)
{
    const std::wstring longName(120, L'n');
    const std::wstring deep = L"\\\\?\\" + kTree + L"\\" + longName + L"\\" + longName;  // about 270 characters
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + kTree + L"\\" + longName).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));

    EXPECT_FALSE(Delete(kTree));
    EXPECT_TRUE(PathExists(kTree));
    EXPECT_FALSE(Delete(kTree + L"\\" + longName + L"\\" + longName));  // the given path itself too long

    ASSERT_TRUE(RemoveDirectoryW(deep.c_str())) << GetLastError();
    EXPECT_TRUE(Delete(kTree));
}
