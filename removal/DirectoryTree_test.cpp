// Tree deletion on real files in the bench's prefix.
#include <cwchar>

#include <gtest/gtest.h>

#include "removal/DirectoryTree.h"
#include "host/base/ScopedHandles.h"
#include "host/files/FileHandles.h"
#include "tests/bench/BenchHost.h"
#include "tests/bench/TreeByPath.h"

namespace
{

const std::wstring kRoot = L"C:\\VELTOR Test";
const std::wstring kTree = L"C:\\VELTOR Test\\Tree";

bool Delete(const std::wstring& path)
{
    return DeleteTreeAt(path.c_str());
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

// A folder its parent says is not there is gone, as asked; a path nothing
// answers for, a file, or no path at all is a failure.
TEST_F(DirectoryTree, MissingPathOrAFileChangesNothing)
{
    EXPECT_TRUE(Delete(kRoot + L"\\Missing"));
    EXPECT_TRUE(Delete(kRoot + L"\\Missing\\Deeper"));
    EXPECT_FALSE(Delete(L"Q:\\VELTOR"));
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

// Links already in the tree, to a folder and to a file, at the top and deep
// down: what they point at stays. Windows removes a link itself; Wine follows
// every link, so there the link stays and the deletion reports failure.
TEST_F(DirectoryTree, LinksAreNeverFollowed)
{
    const std::wstring outside = kRoot + L"\\Outside";
    CreateFileWithText(outside + L"\\keep.txt");
    CreateFileWithText(outside + L"\\Sub\\deep.txt");
    struct { const char* what; const wchar_t* link; const wchar_t* target; } const rows[] = {
        { "folder link at the top", L"\\LinkToOutside", L"" },
        { "folder link deep down", L"\\One\\Two\\LinkToOutside", L"" },
        { "file link at the top", L"\\keep.txt", L"\\keep.txt" },
        { "file link deep down", L"\\One\\Two\\deep.txt", L"\\Sub\\deep.txt" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        RemoveTree(kTree);
        CreateFileWithText(kTree + L"\\own.txt");
        CreateFileWithText(kTree + L"\\One\\Two\\own.txt");
        MakeSymbolicLink(kTree + row.link, outside + row.target);
        const bool removable = kBenchOpensLinksAsThemselves;

        EXPECT_EQ(removable, Delete(kTree)) << (removable ? "the link goes as a link" : "the link stays, and that fails");
        EXPECT_EQ(removable, !PathExists(kTree));
        EXPECT_TRUE(PathExists(outside + L"\\keep.txt"));
        EXPECT_TRUE(PathExists(outside + L"\\Sub\\deep.txt"));
    }

    // The given folder itself a link: only the link may go.
    const std::wstring link = kRoot + L"\\LinkedTree";
    MakeSymbolicLink(link, outside);
    const bool removable = kBenchOpensLinksAsThemselves;
    EXPECT_EQ(removable, Delete(link));
    EXPECT_EQ(removable, !PathExists(link));
    EXPECT_TRUE(PathExists(outside + L"\\keep.txt"));
    EXPECT_TRUE(PathExists(outside + L"\\Sub\\deep.txt"));
}

// Nothing is reached by a full path, so no path limit applies.
TEST_F(DirectoryTree, TreeDeeperThanMaxPathIsDeletedWhole)
{
    const std::wstring longName(120, L'n');
    std::wstring deep = L"\\\\?\\" + kTree;
    for (int level = 0; level < 4; ++level)  // about 500 characters
    {
        deep += L"\\" + longName;
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
    }
    CreateFileWithText(deep + L"\\file.txt");
    ASSERT_TRUE(PathExists(deep + L"\\file.txt"));

    EXPECT_TRUE(Delete(kTree));
    EXPECT_FALSE(PathExists(kTree));
    EXPECT_TRUE(PathExists(kRoot));
}

// Names that Windows would read as another folder are not followed there.
TEST_F(DirectoryTree, NamesWindowsRewritesAreRefused)
{
    CreateFileWithText(kTree + L"\\keep.txt");
    for (const wchar_t* alias : { L"\\Tree.", L"\\Tree ", L"\\Tree. . " })
    {
        SCOPED_TRACE(std::string(alias, alias + wcslen(alias)));
        EXPECT_FALSE(Delete(kRoot + alias));
        EXPECT_TRUE(PathExists(kTree + L"\\keep.txt"));
    }
}

// A folder given by its short (8.3) name is the folder itself, and goes.
TEST_F(DirectoryTree, FolderGivenByItsShortName)
{
    const std::wstring folder = kTree + L"\\A Long Folder Name";
    CreateFileWithText(folder + L"\\file.txt");
    wchar_t shortPath[MAX_PATH] = L"";
    ASSERT_NE(0u, GetShortPathNameW(folder.c_str(), shortPath, MAX_PATH));
    const std::wstring shortName = wcsrchr(shortPath, L'\\') + 1;
    ASSERT_NE(L"A Long Folder Name", shortName) << "no short name to test with";

    EXPECT_TRUE(Delete(kTree + L"\\" + shortName));
    EXPECT_FALSE(PathExists(folder));
    EXPECT_TRUE(PathExists(kTree));
}

// Deleting a name inside the tree leaves the file's other names as they were:
// the read-only attribute belongs to the file, and a name outside keeps it.
TEST_F(DirectoryTree, HardLinkToAReadOnlyFileOutsideKeepsItsAttribute)
{
    const std::wstring outside = kRoot + L"\\outside.txt";
    CreateFileWithText(outside, "kept");
    ASSERT_TRUE(SetFileAttributesW(outside.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateHardLinkW((kTree + L"\\link.txt").c_str(), outside.c_str(), nullptr)) << "no hard link made";
    ASSERT_TRUE(GetFileAttributesW((kTree + L"\\link.txt").c_str()) & FILE_ATTRIBUTE_READONLY);

    EXPECT_TRUE(Delete(kTree));
    EXPECT_FALSE(PathExists(kTree));
    EXPECT_EQ(FILE_ATTRIBUTE_READONLY, GetFileAttributesW(outside.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ("kept", ShellOutput("cat '" + UnixPath(outside) + "'"));
}

// Windows refuses to remove a read-only folder: the attribute is cleared
// through the folder's own handle first, at the top and below. Wine keeps no
// read-only attribute a program sets on a folder, but shows one for a folder
// without write permission, so the folders are made that way.
TEST_F(DirectoryTree, ReadOnlyFoldersAreDeleted)
{
    CreateFileWithText(kTree + L"\\Inner\\file.txt");
    for (const std::wstring& folder : { kTree + L"\\Inner", kTree })
    {
        ASSERT_EQ("done\n", ShellOutput("chmod a-w '" + UnixPath(folder) + "' && echo done"));
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
        ASSERT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY), attributes & FILE_ATTRIBUTE_READONLY)
            << "the folder does not read as read-only";
    }
    EXPECT_TRUE(Delete(kTree));
    EXPECT_FALSE(PathExists(kTree));
}

namespace
{

// Stands for the owner a Windows that installed a folder answers (Wine
// answers the running user for every file): keeps every folder named
// "Accessories", wherever it is.
Refusal::Why KeepAccessories(HANDLE folder)
{
    const CString path = ReadVolumePath(folder);
    const int length = path.GetLength();
    const int nameLength = static_cast<int>(wcslen(L"\\Accessories"));
    const bool accessories = length >= nameLength && _wcsicmp(path.Mid(length - nameLength), L"\\Accessories") == 0;
    return accessories ? Refusal::Why::WindowsOwned : Refusal::Why::Allowed;
}

TreeDeletion DeleteJudged(const std::wstring& path, InnerFolderJudge judge)
{
    PinnedFolder pinned;
    if (PinFolder(path.c_str(), PinPurpose::Delete, pinned) != PinResult::Pinned)
        return TreeDeletion();
    return DeletePinnedTree(pinned, judge);
}

} // namespace

// A folder inside that Windows put there stays whole, with every folder that
// holds it; everything else goes, and the first kept folder is named. The
// control, with nothing kept, deletes the same tree whole.
TEST_F(DirectoryTree, AFolderWindowsInstalledInsideIsKeptWithItsHolders)
{
    auto layTree = [] {
        for (const wchar_t* file : { L"\\own.txt", L"\\Sub\\own.txt", L"\\Sub\\Accessories\\wordpad.exe",
                                     L"\\Sub\\Accessories\\Deeper\\a.txt", L"\\Sub\\Later\\own.txt", L"\\Other\\own.txt" })
            CreateFileWithText(kTree + file);
    };
    layTree();
    const TreeDeletion kept = DeleteJudged(kTree, KeepAccessories);
    EXPECT_FALSE(kept.removed);
    EXPECT_EQ(L"Sub\\Accessories", std::wstring(kept.keptInside.GetString()));
    EXPECT_EQ(Refusal::Why::WindowsOwned, kept.keptWhy);
    EXPECT_TRUE(PathExists(kTree + L"\\Sub\\Accessories\\wordpad.exe"));
    EXPECT_TRUE(PathExists(kTree + L"\\Sub\\Accessories\\Deeper\\a.txt"));
    for (const wchar_t* gone : { L"\\own.txt", L"\\Sub\\own.txt", L"\\Sub\\Later", L"\\Other" })
        EXPECT_FALSE(PathExists(kTree + gone)) << gone;

    RemoveTree(kTree);
    layTree();
    const TreeDeletion control = DeleteJudged(kTree, [](HANDLE) { return Refusal::Why::Allowed; });
    EXPECT_TRUE(control.removed);
    EXPECT_TRUE(control.keptInside.IsEmpty());
    EXPECT_FALSE(PathExists(kTree));
}

// The owner of every folder met is read on its held handle: here, where the
// running user owns them all, nothing is kept for it.
TEST_F(DirectoryTree, TheOwnerOfEveryFolderMetIsRead)
{
    CreateFileWithText(kTree + L"\\Sub\\Deeper\\a.txt");
    const TreeDeletion deletion = DeleteJudged(kTree, JudgeInnerFolderOwner);
    EXPECT_TRUE(deletion.removed);
    EXPECT_TRUE(deletion.keptInside.IsEmpty());
    EXPECT_FALSE(PathExists(kTree));
}
