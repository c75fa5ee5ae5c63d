// The Remove command through the real window: confirmation, removal, report,
// and the host afterwards, with sentinels beside every target.
#include <functional>

#include <gtest/gtest.h>

#include "words/RemovalReport.h"
#include "host/base/ScopedHandles.h"
#include "res/resource.h"
#include "tests/ExpectedTexts.h"
#include "tests/bench/BenchHost.h"
#include "tests/e2e/CleanerWindow.h"
#include "tests/e2e/SampleInstallation.h"

namespace
{

const wchar_t kAllOk[] = L"VELTOR registry entries, installation base and files are successfully removed!\r\n\r\n"
                         L"Please remove all VELTOR shortcuts from the desktop.\r\n\r\nPress Exit button to quit.";
const wchar_t kKeysAndBaseOk[] = L"VELTOR registry entries and installation base are successfully removed!\r\n\r\n"
                                 L"Press Exit button to quit.";
const wchar_t kFilesFailed[] = L"VELTOR files are failed to be removed!\r\n\r\nPlease verify no VELTOR program is running "
                               L"and retry\r\nor perform the operation manually.\r\n\r\nPress Exit button to quit.";
const wchar_t kKeysOkBaseFailed[] = L"VELTOR registry entries are successfully removed!\r\n\r\nVELTOR installation base is "
                                    L"failed to be removed!\r\n\r\nPlease verify no VELTOR program is running and retry\r\n"
                                    L"or perform the operation manually.\r\n\r\nPress Exit button to quit.";

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t ch : text)
        out += ch == L'\r' ? std::string("\\r") : ch == L'\n' ? std::string("\\n") : std::string(1, static_cast<char>(ch));
    return out;
}

// Folders beside every target that no removal may touch.
const wchar_t* const kSentinels[] = {
    L"{appdata}\\Dravenhal Neighbour\\keep.txt",
    L"{appdata}\\VELTOR\\keep.txt",
    L"{pf}\\VELTOR Neighbour\\keep.txt",
    L"C:\\VELTOR Test\\Sentinel\\keep.txt",
};

void MakeSentinels()
{
    for (const wchar_t* file : kSentinels)
        CreateFileWithText(Expand(file));
}

void ExpectSentinels()
{
    for (const wchar_t* file : kSentinels)
        EXPECT_TRUE(PathExists(Expand(file))) << "removed a sentinel";
}

void RemoveSentinels()
{
    RemoveTree(Expand(L"{appdata}\\Dravenhal Neighbour"));
    RemoveTree(Expand(L"{appdata}\\VELTOR"));
    RemoveTree(Expand(L"{pf}\\VELTOR Neighbour"));
}

class RemoveCommand : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearVeltorTraces();
        MakeSentinels();
    }
    void TearDown() override
    {
        ExpectSentinels();
        RemoveSentinels();
        ClearVeltorTraces();
    }

    // Clicks Remove, checks the confirmation and answers it.
    static void Confirm(CleanerWindow& window, int answer)
    {
        window.Click(IDC_REMOVE_BUTTON);
        HWND box = window.WaitForMessageBox(EXPECTED_CONFIRMATION_CAPTION);
        ASSERT_NE(nullptr, box) << "no confirmation";
        EXPECT_EQ(Narrow(EXPECTED_CONFIRMATION_MESSAGE), Narrow(MessageBoxText(box)));
        EXPECT_EQ(window.Dialog(), GetWindow(box, GW_OWNER)) << "the dialog owns the box";
        PressMessageBoxButton(box, answer);
        for (DWORD waited = 0; waited < kPatienceMs && IsWindow(box); waited += 25)
            Sleep(25);
    }

    static void ExpectFinalState(CleanerWindow& window, const std::wstring& report)
    {
        ASSERT_TRUE(window.WaitForRemoval());
        EXPECT_EQ(Narrow(report), Narrow(window.Text(IDC_STATUS_EDIT)));
        EXPECT_FALSE(window.IsEnabled(IDC_REMOVE_FILES_RADIO));
        EXPECT_FALSE(window.IsEnabled(IDC_LEAVE_FILES_RADIO));
        EXPECT_FALSE(window.IsEnabled(IDC_REMOVE_BUTTON));
        EXPECT_EQ(L"Exit", window.Text(IDC_CLOSE_BUTTON));
        EXPECT_TRUE(window.IsEnabled(IDC_CLOSE_BUTTON));
        window.Click(IDC_CLOSE_BUTTON);
        EXPECT_TRUE(window.WaitForExit());
    }
};

} // namespace

// Keys in the native view are found and deleted there; a key that only the
// 32-bit view holds is no trace of this installation and stays. On a 64-bit
// host both program-files folders go.
TEST_F(RemoveCommand, EverythingRemoved)
{
    FullInstallation();
    if (IsHost64())
    {
        CreateKey(L"SOFTWARE\\Tessamir\\Installation", true);
        CreateFileWithText(Expand(L"{pfx86}\\VELTOR\\bin\\veltor32.exe"));
    }
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    Confirm(window, IDOK);
    ExpectFinalState(window, kAllOk);

    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Dravenhal")));
    EXPECT_FALSE(PathExists(Expand(L"{pf}\\VELTOR")));
    EXPECT_FALSE(PathExists(L"C:\\VELTOR Test\\Program"));
    if (IsHost64())
    {
        EXPECT_FALSE(PathExists(Expand(L"{pfx86}\\VELTOR")));
        ScopedRegKey view32;
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessamir", 0, KEY_READ | KEY_WOW64_32KEY,
                                               view32.Receive()))
            << "the 32-bit view's key is not the program's to delete";
    }
}

// The same in a prefix as Wine makes it: the running user's profile folders
// are links to a folder outside every drive, and the known folders Windows
// places below them (screenshots below Pictures, say) lie through a link.
// Everything of VELTOR's is removed, and the folder behind the links stays.
TEST_F(RemoveCommand, EverythingRemovedWithTheProfileFoldersLinkedAsWineMakesThem)
{
    const ScopedProfileLinks links;
    ASSERT_TRUE(links.Made());
    FullInstallation();
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    Confirm(window, IDOK);
    ExpectFinalState(window, kAllOk);

    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Dravenhal")));
    EXPECT_FALSE(PathExists(Expand(L"{pf}\\VELTOR")));
    EXPECT_FALSE(PathExists(L"C:\\VELTOR Test\\Program"));
}

// A user's settings that cannot be read leave the protected folders unknown:
// the scan keeps the registered location and Remove keeps the installation
// base and the program folder. Both say which folder was kept and why, and
// the report gives no advice about running programs, which have nothing to do
// with it; the keys, which no user keeps data in, go.
TEST_F(RemoveCommand, KeptFoldersAreNamedWithWhy)
{
    RegisterUserWithUnreadableSettings();
    FullInstallation();
    const std::wstring why = L"not every folder users keep data in could be found (the settings of dave could not be read).";
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    const std::wstring summary = window.Text(IDC_STATUS_EDIT);
    EXPECT_NE(std::wstring::npos,
              summary.find(L"\r\n\r\nFound and kept, not to be removed:\r\nC:\\VELTOR Test\\Program: " + why))
        << Narrow(summary);
    Confirm(window, IDOK);
    ASSERT_TRUE(window.WaitForRemoval());
    const std::wstring report = window.Text(IDC_STATUS_EDIT);
    EXPECT_EQ(0u, report.find(L"VELTOR registry entries are successfully removed!\r\n\r\n"
                              L"VELTOR installation base and files are kept:\r\n"))
        << Narrow(report);
    EXPECT_NE(std::wstring::npos, report.find(L"Dravenhal: " + why)) << Narrow(report);
    EXPECT_NE(std::wstring::npos, report.find(L"VELTOR: " + why)) << Narrow(report);
    EXPECT_NE(std::wstring::npos, report.find(L"\r\nC:\\VELTOR Test\\Program: " + why))
        << "the location the scan kept is told after Remove too: " << Narrow(report);
    EXPECT_EQ(std::wstring::npos, report.find(L"running")) << Narrow(report);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_TRUE(PathExists(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log")));
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\bin\\veltor64.exe")));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Program\\bin\\veltor.exe"));
    window.Click(IDC_CLOSE_BUTTON);
    EXPECT_TRUE(window.WaitForExit());
}

TEST_F(RemoveCommand, FilesLeft)
{
    FullInstallation();
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    window.Click(IDC_LEAVE_FILES_RADIO);
    Confirm(window, IDOK);
    ExpectFinalState(window, kKeysAndBaseOk);

    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Dravenhal")));
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\bin\\veltor64.exe")));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Program\\bin\\veltor.exe"));
}

TEST_F(RemoveCommand, FilesOnlyAndInUse)
{
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor.exe"));
    ScopedKernelHandle held = HoldOpen(Expand(L"{pf}\\VELTOR\\veltor.exe"));
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    EXPECT_TRUE(window.IsChecked(IDC_REMOVE_FILES_RADIO));
    EXPECT_FALSE(window.IsEnabled(IDC_LEAVE_FILES_RADIO));
    Confirm(window, IDOK);
    ExpectFinalState(window, kFilesFailed);
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\veltor.exe")));
}

TEST_F(RemoveCommand, InstallationBaseInUse)
{
    CreateKey(L"SOFTWARE\\Tessamir\\Installation");
    CreateFileWithText(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\setup.log"));
    ScopedKernelHandle held = HoldOpen(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\setup.log"));
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    Confirm(window, IDOK);
    ExpectFinalState(window, kKeysOkBaseFailed);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\Tessamir"));
    EXPECT_TRUE(PathExists(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell\\setup.log")));
}

// A link inside a program folder points outside it: what it points at stays.
TEST_F(RemoveCommand, LinkTargetOutsideStays)
{
    CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor.exe"));
    CreateFileWithText(L"C:\\VELTOR Test\\Outside\\keep.txt");
    MakeSymbolicLink(Expand(L"{pf}\\VELTOR\\Data"), L"C:\\VELTOR Test\\Outside");
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    Confirm(window, IDOK);
    ASSERT_TRUE(window.WaitForRemoval());
    // Windows removes the link itself; Wine cannot, and the group then fails.
    const bool gone = !PathExists(Expand(L"{pf}\\VELTOR"));
    const std::wstring report = window.Text(IDC_STATUS_EDIT);
    EXPECT_EQ(gone, report.find(L"successfully removed!") != std::wstring::npos) << Narrow(report);
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Outside\\keep.txt"));
    window.Click(IDC_CLOSE_BUTTON);
    EXPECT_TRUE(window.WaitForExit());
}

// A program-files VELTOR folder that is a link cannot be held as a plain
// folder: the scan does not hold it and Remove does not follow it. The report
// says it was kept and why, tells what else of the files went, and gives no
// advice about running programs; the folder behind the link stays whole.
// (Windows opens the link as itself and deletes the link alone, which the
// report then tells as removed.)
TEST_F(RemoveCommand, AProgramFilesFolderThatIsALinkIsKeptWithWhy)
{
    FullInstallation();
    RemoveTree(Expand(L"{pf}\\VELTOR"));
    CreateFileWithText(L"C:\\VELTOR Test\\Behind\\bin\\veltor64.exe");
    MakeSymbolicLink(Expand(L"{pf}\\VELTOR"), L"C:\\VELTOR Test\\Behind");
    ASSERT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\bin\\veltor64.exe"))) << "the link was not made";
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    Confirm(window, IDOK);
    ASSERT_TRUE(window.WaitForRemoval());
    const std::wstring report = window.Text(IDC_STATUS_EDIT);
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Behind\\bin\\veltor64.exe")) << "the folder behind the link was touched";
    EXPECT_FALSE(PathExists(L"C:\\VELTOR Test\\Program"));
    EXPECT_EQ(std::wstring::npos, report.find(L"running")) << Narrow(report);
    if (PathExists(Expand(L"{pf}\\VELTOR")))
    {
        EXPECT_EQ(Narrow(L"VELTOR registry entries and installation base are successfully removed!\r\n\r\n"
                         L"VELTOR files are removed in part:\r\nC:\\VELTOR Test\\Program: removed.\r\n\r\n"
                         L"VELTOR files are kept:\r\n" + Expand(L"{pf}\\VELTOR") +
                         L": it cannot be opened from its drive as a plain folder (a link lies on the way, or it is "
                         L"locked).\r\n\r\nPress Exit button to quit."),
                  Narrow(report));
    }
    else
    {
        EXPECT_EQ(Narrow(kAllOk), Narrow(report));
    }
    RemoveTree(Expand(L"{pf}\\VELTOR"));
    window.Click(IDC_CLOSE_BUTTON);
    EXPECT_TRUE(window.WaitForExit());
}

// A registered location that holds another program's registered folder (here
// in the 32-bit view) is that program's too: the summary and the report name
// it with the program, the rest of VELTOR goes, and the neighbour stays whole.
TEST_F(RemoveCommand, ALocationHoldingAnotherProgramIsKeptWithItsName)
{
    FullInstallation();
    SetStringValue(L"SOFTWARE\\VELTOR\\Installation", L"VELTORLocation", L"C:\\VELTOR Test\\Apps\\Suite");
    CreateFileWithText(L"C:\\VELTOR Test\\Apps\\Suite\\veltor.exe");
    CreateFileWithText(L"C:\\VELTOR Test\\Apps\\Suite\\Neighbour\\neighbour.exe");
    const std::wstring entry = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Neighbour Editor Test";
    ScopedRegistryValue location(HKEY_LOCAL_MACHINE, entry, L"InstallLocation");
    ScopedRegistryValue name(HKEY_LOCAL_MACHINE, entry, L"DisplayName");
    ASSERT_NO_FATAL_FAILURE(location.SetText(L"C:\\VELTOR Test\\Apps\\Suite\\Neighbour"));
    ASSERT_NO_FATAL_FAILURE(name.SetText(L"Neighbour Editor"));
    const std::wstring kept =
        L"C:\\VELTOR Test\\Apps\\Suite: it holds C:\\VELTOR Test\\Apps\\Suite\\Neighbour, the folder of Neighbour Editor.";
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    const std::wstring summary = window.Text(IDC_STATUS_EDIT);
    EXPECT_NE(std::wstring::npos, summary.find(L"Found and kept, not to be removed:\r\n" + kept)) << Narrow(summary);
    Confirm(window, IDOK);
    ASSERT_TRUE(window.WaitForRemoval());
    const std::wstring report = window.Text(IDC_STATUS_EDIT);
    EXPECT_EQ(Narrow(L"VELTOR registry entries and installation base are successfully removed!\r\n\r\n"
                     L"VELTOR files are removed in part:\r\n" + Expand(L"{pf}\\VELTOR") + L": removed.\r\n\r\n"
                     L"VELTOR files are kept:\r\n" + kept + L"\r\n\r\nPress Exit button to quit."),
              Narrow(report));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Apps\\Suite\\Neighbour\\neighbour.exe"));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Apps\\Suite\\veltor.exe"));
    EXPECT_FALSE(PathExists(Expand(L"{pf}\\VELTOR")));
    window.Click(IDC_CLOSE_BUTTON);
    EXPECT_TRUE(window.WaitForExit());
}

TEST_F(RemoveCommand, CancelChangesNothing)
{
    FullInstallation();
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    const std::wstring summary = window.Text(IDC_STATUS_EDIT);
    Confirm(window, IDCANCEL);
    window.Sync();
    EXPECT_EQ(summary, window.Text(IDC_STATUS_EDIT));
    EXPECT_TRUE(window.IsEnabled(IDC_REMOVE_BUTTON));
    EXPECT_EQ(L"Cancel", window.Text(IDC_CLOSE_BUTTON));
    EXPECT_TRUE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_TRUE(PathExists(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log")));
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\bin\\veltor64.exe")));

    // Remove is still available: a second press asks again.
    Confirm(window, IDCANCEL);
    window.PressKey(VK_ESCAPE);
    EXPECT_TRUE(window.WaitForExit());
}
