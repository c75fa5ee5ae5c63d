// An ordinary user who can write inside a tree being deleted swaps one of its
// folders for a link to somewhere else, as fast as a native process can: the
// deletion must never reach what the link points at.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "dialog/VELTORCleanerDlg.h"
#include "tests/bench/BenchHost.h"

namespace
{

const std::wstring kRoot = L"C:\\VELTOR Test";
const std::wstring kTree = L"C:\\VELTOR Test\\Tree";
const std::wstring kOutside = L"C:\\VELTOR Test\\Outside";
const int kFolders = 4;
const int kFilesPerFolder = 1000;
const int kRuns = 10;

void WriteText(const std::wstring& path, const std::string& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << GetLastError();
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The attacker: as soon as a folder of the tree has changed since the tree was
// made (the deletion has begun inside it), it renames the folder away and puts
// a link to the outside folder, which holds files of the same names, in its
// place. Native rename(2) ignores the share modes that hold a folder on
// Windows' side. The loop uses only the shell's own tests besides mv and ln.
std::string AttackerScript(const std::string& tree, const std::string& outside, const std::string& stamp,
                           const std::string& stop)
{
    return "cd '" + tree + "' || exit 1\n"
           "while [ ! -e '" + stop + "' ]; do\n"
           "  for d in Sub*; do\n"
           "    if [ ! -L \"$d\" ] && [ \"$d\" -nt '" + stamp + "' ]; then\n"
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

// Files f0000.txt ... in folder, made by the machine's shell (fast).
std::string MakeFiles(const std::string& folder)
{
    return "mkdir -p '" + folder + "' && cd '" + folder + "' && seq 10000 " + std::to_string(10000 + kFilesPerFolder - 1) +
           " | sed 's/^1/f/; s/$/.txt/' | xargs touch";
}

int CountFiles(const std::wstring& folder)
{
    return std::atoi(ShellOutput("ls '" + UnixPath(folder) + "' | wc -l").c_str());
}

TEST_F(DeletionRace, FolderSwappedForALinkMidDeletion)
{
    CreateFolders(kTree);
    CreateFolders(kOutside);
    const std::string outside = UnixPath(kOutside);
    const std::string tree = UnixPath(kTree);
    const std::wstring script = L"C:\\VELTOR Test\\attacker.sh";
    const std::wstring stop = L"C:\\VELTOR Test\\stop";
    const std::string stamp = UnixPath(L"C:\\VELTOR Test") + "/stamp";
    const std::string made = ShellOutput(MakeFiles(outside));
    ASSERT_EQ(kFilesPerFolder, CountFiles(kOutside)) << "no sentinels made: " << made;
    WriteText(script, AttackerScript(tree, outside, stamp, UnixPath(stop)));

    int swapped = 0, robbed = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        SCOPED_TRACE(testing::Message() << "run " << run);
        RemoveTree(kTree);
        for (int f = 0; f < kFolders; ++f)
            ShellOutput(MakeFiles(tree + "/Sub" + std::to_string(f)));
        ASSERT_EQ(kFilesPerFolder, CountFiles(kTree + L"\\Sub0")) << "no tree made";
        ShellOutput("sleep 0.05; touch '" + stamp + "'");

        ASSERT_TRUE(StartShellInBackground("sh '" + UnixPath(script) + "'"));
        const bool deleted = CVELTORCleanerDlg::DeleteDirectoryTree(kTree.c_str());
        CreateFileWithText(stop);
        for (int waited = 0; waited < 30000 && PathExists(stop); waited += 10)
            Sleep(10);
        ASSERT_FALSE(PathExists(stop)) << "the attacker did not stop";

        const std::string moved = ShellOutput("ls -a '" + tree + "' 2>/dev/null | grep -c gone");
        if (!moved.empty() && moved[0] != '0')
            ++swapped;
        const int sentinels = CountFiles(kOutside);
        EXPECT_EQ(kFilesPerFolder, sentinels) << "sentinels were deleted through a swapped link";
        if (sentinels != kFilesPerFolder)
        {
            ++robbed;
            ShellOutput(MakeFiles(outside));
        }
        EXPECT_EQ(deleted, !PathExists(kTree)) << "the result tells whether the tree is gone";
    }
    std::printf("a folder was swapped at the end of %d of %d runs; sentinels were lost in %d\n", swapped, kRuns, robbed);
    EXPECT_GT(swapped, 0) << "the attack never landed: the test shows nothing";
}

namespace
{

// The attacker of a folder above the location: it owns that folder and
// exchanges it, atomically and over and over, with a link to another folder
// that holds a same-named subfolder (renameat2 with RENAME_EXCHANGE, which
// needs no privilege), until told to stop; then it writes how many exchanges
// it made and puts the real folder back under its name. The count file,
// written at the first exchange, tells that they have begun.
std::string ExchangerScript(const std::string& folder, const std::string& link, const std::string& stop,
                            const std::string& count)
{
    return "import ctypes, os\n"
           "libc = ctypes.CDLL(None, use_errno=True)\n"
           "a, b = b'" + folder + "', b'" + link + "'\n"
           "n = 0\n"
           "while not os.path.exists('" + stop + "'):\n"
           "    if libc.renameat2(-100, a, -100, b, 2) == 0:\n"
           "        n += 1\n"
           "        if n == 1:\n"
           "            open('" + count + "', 'w').write('0')\n"
           "if os.path.islink(a):\n"
           "    libc.renameat2(-100, a, -100, b, 2)\n"
           "open('" + count + "', 'w').write(str(n))\n"
           "os.remove('" + stop + "')\n";
}

} // namespace

// The location's parent is exchanged with a link while the removal opens the
// location: whatever it meets, it deletes nothing the link leads to, and says
// true only when the real location is gone.
TEST_F(DeletionRace, FolderAboveTheLocationExchangedWithALink)
{
    const std::wstring owned = kRoot + L"\\Owned";
    const std::wstring location = owned + L"\\VELTOR";
    const std::wstring elsewhere = kRoot + L"\\Elsewhere\\VELTOR";
    CreateFolders(owned);
    CreateFolders(elsewhere);
    const std::string sentinels = ShellOutput(MakeFiles(UnixPath(elsewhere)));
    ASSERT_EQ(kFilesPerFolder, CountFiles(elsewhere)) << "no sentinels made: " << sentinels;
    const std::string link = UnixPath(kRoot) + "/Swap";
    ASSERT_EQ("link\n", ShellOutput("ln -s '" + UnixPath(kRoot + L"\\Elsewhere") + "' '" + link + "' && test -L '" +
                                    link + "' && echo link"));
    const std::wstring script = kRoot + L"\\exchanger.py";
    const std::wstring stop = kRoot + L"\\stop";
    const std::wstring count = kRoot + L"\\count";
    WriteText(script, ExchangerScript(UnixPath(owned), link, UnixPath(stop), UnixPath(count)));

    int exchanges = 0, deleted = 0, robbed = 0;
    const int kExchangeRuns = 30;
    for (int run = 0; run < kExchangeRuns; ++run)
    {
        SCOPED_TRACE(testing::Message() << "run " << run);
        CreateFileWithText(location + L"\\veltor.exe");
        ASSERT_TRUE(PathExists(location + L"\\veltor.exe"));
        DeleteFileW(count.c_str());
        ASSERT_TRUE(StartShellInBackground("python3 '" + UnixPath(script) + "'"));
        for (int waited = 0; waited < 30000 && !PathExists(count); waited += 5)
            Sleep(5);
        ASSERT_TRUE(PathExists(count)) << "the exchanges did not begin";
        const bool removed = CVELTORCleanerDlg::DeleteDirectoryTree(location.c_str());
        CreateFileWithText(stop);
        for (int waited = 0; waited < 30000 && PathExists(stop); waited += 10)
            Sleep(10);
        ASSERT_FALSE(PathExists(stop)) << "the exchanger did not stop";
        exchanges += std::atoi(ShellOutput("cat '" + UnixPath(count) + "'").c_str());

        const int sentinels = CountFiles(elsewhere);
        EXPECT_EQ(kFilesPerFolder, sentinels) << "the link's side was deleted";
        if (sentinels != kFilesPerFolder)
        {
            ++robbed;
            ShellOutput(MakeFiles(UnixPath(elsewhere)));
        }
        EXPECT_EQ(removed, !PathExists(location)) << "the result tells whether the real location is gone";
        deleted += removed;
    }
    std::printf("%d exchanges in %d runs; the real location was deleted in %d and refused in the others; sentinels "
                "were lost in %d\n", exchanges, kExchangeRuns, deleted, robbed);
    EXPECT_GT(exchanges, 0) << "the exchanges never ran: the test shows nothing";
}
