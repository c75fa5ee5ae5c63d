// An ordinary user who can write inside a tree being deleted swaps one of its
// folders for a link to somewhere else, as fast as a native process can: the
// deletion must never reach what the link points at.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "dialog/VELTORCleanerDlg.h"
#include "tests/bench/BenchHost.h"

namespace
{

const std::wstring kRoot = L"C:\\VELTOR Test";
const std::wstring kTree = L"C:\\VELTOR Test\\Tree";
const std::wstring kOutside = L"C:\\VELTOR Test\\Outside";
const int kFolders = 20;
const int kFilesPerFolder = 100;
const int kRuns = 12;

std::wstring FileName(int i)
{
    wchar_t name[16];
    swprintf(name, 16, L"\\f%04d.txt", i);
    return name;
}

void WriteText(const std::wstring& path, const std::string& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << GetLastError();
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The attacker: whenever a folder of the tree has lost a file (the deletion is
// inside it), it renames the folder away and puts a link to the outside folder,
// which holds files of the same names, in its place. Native rename(2) ignores
// the share modes that hold the folder on Windows' side.
std::string AttackerScript(const std::string& tree, const std::string& outside, const std::string& stop)
{
    return "cd '" + tree + "' || exit 1\n"
           "while [ ! -e '" + stop + "' ]; do\n"
           "  for d in Sub*; do\n"
           "    [ -L \"$d\" ] && continue\n"
           "    [ -d \"$d\" ] || continue\n"
           "    n=$(ls -f \"$d\" 2>/dev/null | wc -l)\n"
           "    if [ \"$n\" -lt " + std::to_string(kFilesPerFolder + 2) + " ]; then\n"
           "      mv \"$d\" \".gone-$d\" 2>/dev/null && ln -s '" + outside + "' \"$d\"\n"
           "    fi\n"
           "  done\n"
           "done\n"
           "rm -f '" + stop + "'\n";
}

class DeletionRace : public testing::Test
{
protected:
    void SetUp() override { RemoveTree(kRoot); }
    void TearDown() override { RemoveTree(kRoot); }
};

} // namespace

TEST_F(DeletionRace, FolderSwappedForALinkMidDeletion)
{
    for (int i = 0; i < kFilesPerFolder; ++i)
        CreateFileWithText(kOutside + FileName(i), "sentinel");
    const std::wstring script = L"C:\\VELTOR Test\\attacker.sh";
    const std::wstring stop = L"C:\\VELTOR Test\\stop";
    CreateFolders(kTree);
    WriteText(script, AttackerScript(UnixPath(kTree), UnixPath(kOutside), UnixPath(stop)));

    int swapped = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        SCOPED_TRACE(testing::Message() << "run " << run);
        RemoveTree(kTree);
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kFilesPerFolder; ++i)
                CreateFileWithText(kTree + L"\\Sub" + std::to_wstring(f) + FileName(i));

        ASSERT_TRUE(StartShellInBackground("sh '" + UnixPath(script) + "'"));
        const bool deleted = CVELTORCleanerDlg::DeleteDirectoryTree(kTree.c_str());
        CreateFileWithText(stop);
        for (int waited = 0; waited < 30000 && PathExists(stop); waited += 10)
            Sleep(10);
        ASSERT_FALSE(PathExists(stop)) << "the attacker did not stop";

        const std::string links = ShellOutput("find '" + UnixPath(kTree) + "' -type l 2>/dev/null | wc -l");
        if (!links.empty() && links[0] != '0')
            ++swapped;
        for (int i = 0; i < kFilesPerFolder; ++i)
            ASSERT_TRUE(PathExists(kOutside + FileName(i))) << "a sentinel was deleted through a swapped link";
        EXPECT_EQ(deleted, !PathExists(kTree)) << "the result tells whether the tree is gone";
    }
    std::printf("the attacker planted a link in %d of %d runs\n", swapped, kRuns);
    EXPECT_GT(swapped, 0) << "the attack never landed: the test shows nothing";
}
