// An ordinary user who can write inside a tree being deleted swaps one of its
// folders for a link to somewhere else, as fast as the system lets them: the
// deletion must never reach what the link points at.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "removal/DirectoryTree.h"
#include "removal/RemovalEngine.h"
#include "scan/FoundFolders.h"
#include "tests/bench/BenchHost.h"
#include "tests/bench/TreeByPath.h"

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

// The attacker: once the deletion has begun inside the tree, it renames every
// folder of the tree it can away and puts a link to the outside folder, which
// holds files of the same names, in its place. It renames as a Windows program
// must, so the share modes of the folders the deletion holds bind it as they
// would on Windows; only the link is made natively (Wine cannot make one).
// A native rename would ignore those share modes, and Wine deletes a file at
// close by its stored name after checking that the name still reaches the same
// file: a native rename between that check and the unlink sends it to a
// same-named file elsewhere, whoever asked for the deletion. Windows deletes
// the object itself and refuses the rename.
struct Attacker
{
    std::wstring tree;
    std::string unixTree;
    std::string unixOutside;
    FILETIME made[kFolders] = {};
    volatile LONG stop = 0;
    int swapped = 0;
    int refusedWhileHeld = 0;
};

std::wstring SubFolder(const std::wstring& tree, int index, const wchar_t* prefix = L"")
{
    return tree + L"\\" + prefix + L"Sub" + std::to_wstring(index);
}

bool LastWriteTime(const std::wstring& path, FILETIME* time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    *time = data.ftLastWriteTime;
    return true;
}

bool DeletionHasBegun(const Attacker& attacker)
{
    for (int f = 0; f < kFolders; ++f)
    {
        FILETIME now;
        if (!LastWriteTime(SubFolder(attacker.tree, f), &now) || CompareFileTime(&now, &attacker.made[f]) != 0)
            return true;
    }
    return false;
}

DWORD WINAPI Attack(void* parameter)
{
    Attacker& attacker = *static_cast<Attacker*>(parameter);
    while (!attacker.stop && !DeletionHasBegun(attacker))
        Sleep(0);
    bool done[kFolders] = {};
    while (!attacker.stop)
    {
        for (int f = 0; f < kFolders; ++f)
        {
            if (done[f])
                continue;
            const std::wstring folder = SubFolder(attacker.tree, f);
            if (MoveFileExW(folder.c_str(), SubFolder(attacker.tree, f, L".gone-").c_str(), 0))
            {
                const std::string name = "Sub" + std::to_string(f);
                StartShellInBackground("ln -s '" + attacker.unixOutside + "' '" + attacker.unixTree + "/" + name + "'");
                DWORD seen = INVALID_FILE_ATTRIBUTES;
                for (int waited = 0; waited < 10000 && (seen = GetFileAttributesW(folder.c_str())) == INVALID_FILE_ATTRIBUTES;
                     waited += 1)
                    Sleep(1);
                // A swap counts only once its link stands at the folder's place.
                if (seen != INVALID_FILE_ATTRIBUTES && (seen & FILE_ATTRIBUTE_REPARSE_POINT))
                    ++attacker.swapped;
                done[f] = true;
            }
            else if (GetLastError() == ERROR_SHARING_VIOLATION)
                ++attacker.refusedWhileHeld;
            else
                done[f] = true; // already deleted
        }
        Sleep(0);
    }
    return 0;
}

// The attacker of a folder above a held location, as a Windows program: it
// moves that folder away and back, over and over, until told to stop, so
// that a link could be put in its place. Windows refuses to rename a folder
// while a folder below it is held without delete sharing; Wine refuses a
// Windows program so too.
struct Mover
{
    std::wstring folder;
    std::wstring away;
    std::wstring inside;  // the held location's name inside folder
    volatile LONG stop = 0;
    volatile LONG moved = 0;  // moves that took the location with them
    int refused = 0;          // moves refused for sharing: what a hold answers
    int failedOtherwise = 0;
};

DWORD WINAPI MoveAwayAndBack(void* parameter)
{
    Mover& mover = *static_cast<Mover*>(parameter);
    while (!mover.stop)
    {
        if (!MoveFileExW(mover.folder.c_str(), mover.away.c_str(), 0))
        {
            ++(GetLastError() == ERROR_SHARING_VIOLATION ? mover.refused : mover.failedOtherwise);
            continue;
        }
        // Once Remove has deleted the location and let its folders go, a
        // move is no one's business; one that took the location along was
        // made while it was held.
        if (GetFileAttributesW((mover.away + L"\\" + mover.inside).c_str()) != INVALID_FILE_ATTRIBUTES)
            InterlockedIncrement(&mover.moved);
        MoveFileExW(mover.away.c_str(), mover.folder.c_str(), 0);
    }
    return 0;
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
    const std::string made = ShellOutput(MakeFiles(UnixPath(kOutside)));
    ASSERT_EQ(kFilesPerFolder, CountFiles(kOutside)) << "no sentinels made: " << made;
    Attacker attacker;
    attacker.tree = kTree;
    attacker.unixTree = UnixPath(kTree);
    attacker.unixOutside = UnixPath(kOutside);

    int swappedRuns = 0, robbed = 0, refusedWhileHeld = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        SCOPED_TRACE(testing::Message() << "run " << run);
        RemoveTree(kTree);
        for (int f = 0; f < kFolders; ++f)
        {
            ShellOutput(MakeFiles(attacker.unixTree + "/Sub" + std::to_string(f)));
            ASSERT_TRUE(LastWriteTime(SubFolder(kTree, f), &attacker.made[f]));
        }
        ASSERT_EQ(kFilesPerFolder, CountFiles(kTree + L"\\Sub0")) << "no tree made";

        attacker.stop = 0;
        attacker.swapped = 0;
        attacker.refusedWhileHeld = 0;
        HANDLE thread = CreateThread(nullptr, 0, &Attack, &attacker, 0, nullptr);
        ASSERT_NE(nullptr, thread);
        const bool deleted = DeleteTreeAt(kTree.c_str());
        InterlockedExchange(&attacker.stop, 1);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 30000)) << "the attacker did not stop";
        CloseHandle(thread);
        swappedRuns += attacker.swapped > 0;
        refusedWhileHeld += attacker.refusedWhileHeld;

        const int sentinels = CountFiles(kOutside);
        EXPECT_EQ(kFilesPerFolder, sentinels) << "sentinels were deleted through a swapped link";
        if (sentinels != kFilesPerFolder)
        {
            ++robbed;
            ShellOutput(MakeFiles(attacker.unixOutside));
        }
        EXPECT_EQ(deleted, !PathExists(kTree)) << "the result tells whether the tree is gone";
    }
    std::printf("a folder was swapped for a link during %d of %d runs; renaming a folder the deletion held was "
                "refused %d times; sentinels were lost in %d\n", swappedRuns, kRuns, refusedWhileHeld, robbed);
    EXPECT_GT(swappedRuns, 0) << "the attack never landed: the test shows nothing";
}

namespace
{

// The attacker of a folder above the location: it owns that folder and
// exchanges it, atomically and over and over, with a link to another folder
// that holds a same-named subfolder (renameat2 with RENAME_EXCHANGE, which
// needs no privilege), until told to stop; then it writes how many exchanges
// it made and puts the real folder back under its name. The count file,
// written at the first exchange, tells that they have begun.
// With watched given, the exchanges begin only once a file has gone from
// that folder (the deletion has begun), and the count file is written then.
std::string ExchangerScript(const std::string& folder, const std::string& link, const std::string& stop,
                            const std::string& count, const std::string& watched = std::string())
{
    const std::string waitForDeletion =
        watched.empty() ? std::string()
                        : "def left():\n"
                          "    try:\n"
                          "        return len(os.listdir('" + watched + "'))\n"
                          "    except OSError:\n"
                          "        return -1\n"
                          "full = left()\n"
                          "while left() >= full and not os.path.exists('" + stop + "'):\n"
                          "    pass\n"
                          "open('" + count + "', 'w').write('0')\n";
    return "import ctypes, os\n"
           "libc = ctypes.CDLL(None, use_errno=True)\n"
           "a, b = b'" + folder + "', b'" + link + "'\n" + waitForDeletion +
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

// Where the exchange races play: the attacker's folder, which holds the
// location, and a folder elsewhere whose VELTOR holds the sentinels, with a
// link to it beside the attacker's folder.
struct ExchangeScene
{
    std::wstring owned = kRoot + L"\\Owned";
    std::wstring location = owned + L"\\VELTOR";
    std::wstring elsewhere = kRoot + L"\\Elsewhere\\VELTOR";
    std::wstring script = kRoot + L"\\exchanger.py";
    std::wstring stop = kRoot + L"\\stop";
    std::wstring count = kRoot + L"\\count";
    int exchanges = 0;
    int robbed = 0;  // rounds in which sentinels were lost
};

// The sentinels, the link and the exchanger's script; with watchLocation, it
// begins exchanging once the deletion has begun in the location.
void SetUpScene(ExchangeScene& scene, bool watchLocation)
{
    CreateFolders(scene.owned);
    CreateFolders(scene.elsewhere);
    const std::string sentinels = ShellOutput(MakeFiles(UnixPath(scene.elsewhere)));
    ASSERT_EQ(kFilesPerFolder, CountFiles(scene.elsewhere)) << "no sentinels made: " << sentinels;
    const std::string link = UnixPath(kRoot) + "/Swap";
    ASSERT_EQ("link\n", ShellOutput("ln -s '" + UnixPath(kRoot + L"\\Elsewhere") + "' '" + link + "' && test -L '" +
                                    link + "' && echo link"));
    WriteText(scene.script, ExchangerScript(UnixPath(scene.owned), link, UnixPath(scene.stop), UnixPath(scene.count),
                                            watchLocation ? UnixPath(scene.location) : std::string()));
}

void StartExchanger(const ExchangeScene& scene)
{
    DeleteFileW(scene.count.c_str());
    ASSERT_TRUE(StartShellInBackground("python3 '" + UnixPath(scene.script) + "'"));
}

// Stops the exchanger, counts its exchanges, and checks that the sentinels
// are all there (made again when they were not).
void EndRound(ExchangeScene& scene)
{
    CreateFileWithText(scene.stop);
    for (int waited = 0; waited < 30000 && PathExists(scene.stop); waited += 10)
        Sleep(10);
    ASSERT_FALSE(PathExists(scene.stop)) << "the exchanger did not stop";
    scene.exchanges += std::atoi(ShellOutput("cat '" + UnixPath(scene.count) + "' 2>/dev/null").c_str());
    const int left = CountFiles(scene.elsewhere);
    EXPECT_EQ(kFilesPerFolder, left) << "the link's side was deleted";
    if (left != kFilesPerFolder)
    {
        ++scene.robbed;
        ShellOutput(MakeFiles(UnixPath(scene.elsewhere)));
    }
}

} // namespace

// The location's parent is exchanged with a link while the removal opens the
// location: whatever it meets, it deletes nothing the link leads to, and says
// true only when the real location is gone.
TEST_F(DeletionRace, FolderAboveTheLocationExchangedWithALink)
{
    ExchangeScene scene;
    ASSERT_NO_FATAL_FAILURE(SetUpScene(scene, false));
    int deleted = 0;
    const int kExchangeRuns = 30;
    for (int run = 0; run < kExchangeRuns; ++run)
    {
        SCOPED_TRACE(testing::Message() << "run " << run);
        CreateFileWithText(scene.location + L"\\veltor.exe");
        ASSERT_TRUE(PathExists(scene.location + L"\\veltor.exe"));
        ASSERT_NO_FATAL_FAILURE(StartExchanger(scene));
        for (int waited = 0; waited < 30000 && !PathExists(scene.count); waited += 5)
            Sleep(5);
        ASSERT_TRUE(PathExists(scene.count)) << "the exchanges did not begin";
        const bool removed = DeleteTreeAt(scene.location.c_str());
        ASSERT_NO_FATAL_FAILURE(EndRound(scene));
        EXPECT_EQ(removed, !PathExists(scene.location)) << "the result tells whether the real location is gone";
        deleted += removed;
    }
    std::printf("%d exchanges in %d runs; the real location was deleted in %d and refused in the others; sentinels "
                "were lost in %d\n", scene.exchanges, kExchangeRuns, deleted, scene.robbed);
    EXPECT_GT(scene.exchanges, 0) << "the exchanges never ran: the test shows nothing";
}

// The same exchange by a native process, begun once Remove has begun deleting
// a location the scan found and holds, whose files are named as those of the
// folder the link leads to. Not run with the others: it shows a limit of
// Wine, not of the program. Wine's server deletes a file at close by the path
// it was opened at: it checks that the path still reaches the same file, then
// unlinks the path; an exchange between the two sends the unlink through the
// link (about one round in twenty here). Windows deletes the object itself,
// and no Windows program can move the folder while it is held
// (FolderAboveAHeldLocationCannotBeMovedByAWindowsProgram). Run it with
// --gtest_also_run_disabled_tests.
TEST_F(DeletionRace, DISABLED_FolderAboveAHeldLocationExchangedByANativeProcess)
{
    ExchangeScene scene;
    ASSERT_NO_FATAL_FAILURE(SetUpScene(scene, true));
    int removedRounds = 0;
    const int kRounds = 20;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        CreateFolders(scene.location);
        const std::string made = ShellOutput(MakeFiles(UnixPath(scene.location)));
        ASSERT_EQ(kFilesPerFolder, CountFiles(scene.location)) << "no location made: " << made;
        ScanFindings found = FindingsOf({ { kRegisteredLocation, scene.location } });
        ASSERT_TRUE(found.filesFound) << "the location was not found and held";
        ASSERT_NO_FATAL_FAILURE(StartExchanger(scene));
        Sleep(200);  // the exchanger has listed the location whole
        const GroupsRemoved removed = RemoveFound(found, true);
        ASSERT_NO_FATAL_FAILURE(EndRound(scene));
        EXPECT_EQ(removed.files, !PathExists(scene.location)) << "the result tells whether the location is gone";
        removedRounds += removed.files;
        RemoveTree(scene.location);
    }
    std::printf("%d exchanges in %d rounds; the location was removed in %d; sentinels were lost in %d\n",
                scene.exchanges, kRounds, removedRounds, scene.robbed);
    EXPECT_GT(scene.exchanges, 0) << "the exchanges never ran: the test shows nothing";
}

// The folder above a held location, moved by a Windows program while Remove
// runs: the program is refused until the location is gone, and Remove deletes
// the location whole.
TEST_F(DeletionRace, FolderAboveAHeldLocationCannotBeMovedByAWindowsProgram)
{
    const std::wstring folder = kRoot + L"\\Owned";
    const std::wstring location = folder + L"\\VELTOR";
    CreateFolders(location);
    const std::string made = ShellOutput(MakeFiles(UnixPath(location)));
    ASSERT_EQ(kFilesPerFolder, CountFiles(location)) << "no location made: " << made;
    auto run = [&](Mover& mover, DWORD milliseconds, GroupsRemoved* removed, ScanFindings* found) {
        mover.folder = folder;
        mover.away = kRoot + L"\\Owned Away";
        mover.inside = L"VELTOR";
        HANDLE thread = CreateThread(nullptr, 0, &MoveAwayAndBack, &mover, 0, nullptr);
        ASSERT_NE(nullptr, thread);
        Sleep(milliseconds);
        if (removed)
            *removed = RemoveFound(*found, true);
        const LONG movedMeanwhile = mover.moved;
        InterlockedExchange(&mover.stop, 1);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        mover.moved = movedMeanwhile;
    };

    // The control round: with nothing held, the mover takes the folder away, location and all.
    Mover control;
    ASSERT_NO_FATAL_FAILURE(run(control, 300, nullptr, nullptr));
    EXPECT_GT(control.moved, 0) << "the folder could not be moved even with nothing held: the test shows nothing";
    ASSERT_TRUE(PathExists(location)) << "the control round left the location away";

    ScanFindings found = FindingsOf({ { kRegisteredLocation, location } });
    ASSERT_TRUE(found.filesFound) << "the location was not found and held";
    // The hold itself: the folder above the location refuses to move, for sharing.
    ASSERT_FALSE(MoveFileExW(folder.c_str(), (kRoot + L"\\Owned Away").c_str(), 0)) << "the held location was moved";
    ASSERT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());

    Mover mover;
    GroupsRemoved removed;
    ASSERT_NO_FATAL_FAILURE(run(mover, 100, &removed, &found));
    EXPECT_GT(mover.refused, 0) << "no move was refused for sharing while Remove ran";
    EXPECT_EQ(0, mover.moved) << "a held location's parent was moved";
    EXPECT_TRUE(removed.files);
    EXPECT_FALSE(PathExists(location));
}
