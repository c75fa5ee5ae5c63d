// The removal engine over findings of a real scan in the bench's prefix.
#include <gtest/gtest.h>

#include "dialog/VELTORCleanerDlg.h"
#include "host/ScopedHandles.h"
#include "tests/bench/BenchHost.h"

namespace
{

struct Outcome
{
    bool keys = false, base = false, files = false;
};

Outcome Remove(CVELTORCleanerDlg& dlg, bool removeFiles)
{
    Outcome o;
    dlg.RemoveInstallation(removeFiles, o.keys, o.base, o.files);
    return o;
}

void Scan(CVELTORCleanerDlg& dlg)
{
    dlg.ReadProcessorArchitecture();
    dlg.DetectInstallation();
}

class RemovalEngine : public testing::Test
{
protected:
    void SetUp() override { ClearVeltorTraces(); }
    void TearDown() override { ClearVeltorTraces(); }
};

} // namespace

TEST_F(RemovalEngine, KeyGroupFailsWhenOneKeyVanishedAfterTheScan)
{
    CreateKey(L"SOFTWARE\\VELTOR\\Installation");
    CreateKey(L"SOFTWARE\\Tessamir");
    CVELTORCleanerDlg dlg;
    Scan(dlg);
    ASSERT_TRUE(dlg.m_bProductKeyFound && dlg.m_bLegacyKeyFound);
    DeleteKeyTree(L"SOFTWARE\\Tessamir");

    const Outcome o = Remove(dlg, true);
    EXPECT_FALSE(o.keys);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
}

TEST_F(RemovalEngine, LegacyKeyAloneIsRemovedAndTheProductKeyUntouched)
{
    CreateKey(L"SOFTWARE\\Tessamir\\Installation");
    CVELTORCleanerDlg dlg;
    Scan(dlg);
    CreateKey(L"SOFTWARE\\VELTOR");  // appears after the scan: not the removal's to delete

    const Outcome o = Remove(dlg, true);
    EXPECT_TRUE(o.keys);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\Tessamir"));
    EXPECT_TRUE(KeyExists(L"SOFTWARE\\VELTOR"));
}

TEST_F(RemovalEngine, VendorFoldersGoWhole)
{
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log"));
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\Licenses\\veltor.lic"));
    CreateFileWithText(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\old.log"));
    CreateFileWithText(Expand(L"{appdata}\\Neighbour\\keep.txt"));
    CVELTORCleanerDlg dlg;
    Scan(dlg);

    const Outcome o = Remove(dlg, true);
    EXPECT_TRUE(o.base);
    EXPECT_FALSE(o.keys);
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Dravenhal")));
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Tesamir")));
    EXPECT_TRUE(PathExists(Expand(L"{appdata}\\Neighbour\\keep.txt")));
    RemoveTree(Expand(L"{appdata}\\Neighbour"));
}

TEST_F(RemovalEngine, LegacyInstallationBaseAlone)
{
    CreateFileWithText(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\old.log"));
    CVELTORCleanerDlg dlg;
    Scan(dlg);
    ASSERT_TRUE(dlg.m_strInstallBase.IsEmpty());

    EXPECT_TRUE(Remove(dlg, true).base);
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Tesamir")));
}

TEST_F(RemovalEngine, FirstBaseFailingDoesNotStopTheSecond)
{
    CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\held.log"));
    CreateFileWithText(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\old.log"));
    CVELTORCleanerDlg dlg;
    Scan(dlg);
    ScopedKernelHandle held = HoldOpen(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\held.log"));
    ASSERT_NE(INVALID_HANDLE_VALUE, held.Get());

    EXPECT_FALSE(Remove(dlg, true).base);
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Tesamir")));
}

TEST_F(RemovalEngine, ProgramFoldersAllAttemptedAndOneFailureCounts)
{
    if (!IsHost64())
        GTEST_SKIP() << "needs both program-files folders";
    CreateFileWithText(L"C:\\VELTOR Test\\Location\\veltor.exe");
    CreateFileWithText(Expand(L"{pfx86}\\VELTOR\\held.dll"));
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor64.exe"));
    SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", L"C:\\VELTOR Test\\Location");
    CVELTORCleanerDlg dlg;
    Scan(dlg);
    ASSERT_FALSE(dlg.m_strRegisteredLocation.IsEmpty());
    ScopedKernelHandle held = HoldOpen(Expand(L"{pfx86}\\VELTOR\\held.dll"));
    ASSERT_NE(INVALID_HANDLE_VALUE, held.Get());

    const Outcome o = Remove(dlg, true);
    EXPECT_FALSE(o.files);
    EXPECT_TRUE(o.keys);
    EXPECT_FALSE(PathExists(L"C:\\VELTOR Test\\Location"));
    EXPECT_TRUE(PathExists(Expand(L"{pfx86}\\VELTOR\\held.dll")));
    EXPECT_FALSE(PathExists(Expand(L"{pf}\\VELTOR")));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test"));
}

TEST_F(RemovalEngine, LeavingFilesTouchesNoProgramFolder)
{
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor.exe"));
    CreateKey(L"SOFTWARE\\VELTOR");
    CVELTORCleanerDlg dlg;
    Scan(dlg);
    ASSERT_TRUE(dlg.m_bFilesFound);

    const Outcome o = Remove(dlg, false);
    EXPECT_FALSE(o.files);
    EXPECT_TRUE(o.keys);
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\veltor.exe")));
}

// Findings are checked again before deletion, whatever put them there.
TEST_F(RemovalEngine, ProtectedOrOddFoldersAreLeftAlone)
{
    CreateFileWithText(L"C:\\windows\\VELTOR Guard\\keep.txt");
    CreateFileWithText(L"C:\\VELTOR Data\\Dravenhal\\VELTOR\\InstallShell\\setup.log");
    CreateFileWithText(L"C:\\VELTOR Data\\keep.txt");

    CVELTORCleanerDlg dlg;
    dlg.m_bFilesFound = true;
    dlg.m_strRegisteredLocation = L"C:\\windows\\VELTOR Guard";
    dlg.m_bInstallBaseFound = true;
    dlg.m_strInstallBase = L"C:\\VELTOR Data\\Dravenhal\\VELTOR\\InstallShell";  // "VELTOR" inside the data folder's name

    const Outcome o = Remove(dlg, true);
    EXPECT_FALSE(o.files);
    EXPECT_TRUE(PathExists(L"C:\\windows\\VELTOR Guard\\keep.txt"));
    EXPECT_TRUE(o.base);
    EXPECT_FALSE(PathExists(L"C:\\VELTOR Data\\Dravenhal"));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Data\\keep.txt"));

    RemoveTree(L"C:\\windows\\VELTOR Guard");
    RemoveTree(L"C:\\VELTOR Data");
}

TEST_F(RemovalEngine, NothingFoundTouchesNothing)
{
    CVELTORCleanerDlg dlg;
    Scan(dlg);
    const Outcome o = Remove(dlg, true);
    EXPECT_FALSE(o.keys || o.base || o.files);
}
