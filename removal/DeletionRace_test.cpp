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

// The attacker: it swaps every folder of the tree for a link to the outside
// folder, which holds files of the same names, and back again, over and over,
// so that any deletion that goes by path lands outside sooner or later. Native
// rename(2) ignores the share modes that hold a folder on Windows' side. The
// loop uses only the shell's own tests besides mv and ln, to be fast.
std::string AttackerScript(const std::string& tree, const std::string& outside, const std::string& stop)
{
    return "cd '" + tree + "' || exit 1\n"
           "while [ ! -e '" + stop + "' ]; do\n"
           "  for d in Sub*; do\n"
           "    if [ -L \"$d\" ]; then\n"
           "      rm -f \"$d\" && mv \".gone-$d\" \"$d\" 2>/dev/null\n"
           "    elif [ -d \"$d\" ]; then\n"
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

        const std::string moved = ShellOutput("ls -a '" + UnixPath(kTree) + "' 2>/dev/null | grep -c gone");
        if (!moved.empty() && moved[0] != '0')
            ++swapped;
        for (int i = 0; i < kFilesPerFolder; ++i)
            ASSERT_TRUE(PathExists(kOutside + FileName(i))) << "a sentinel was deleted through a swapped link";
        EXPECT_EQ(deleted, !PathExists(kTree)) << "the result tells whether the tree is gone";
    }
    std::printf("the attacker had a folder swapped at the end of %d of %d runs\n", swapped, kRuns);
    EXPECT_GT(swapped, 0) << "the attack never landed: the test shows nothing";
}
