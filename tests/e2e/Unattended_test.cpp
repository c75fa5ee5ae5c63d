// The unattended companion end to end: the real console program started with
// its standard output redirected, its bytes and exit code read, and the host
// afterwards.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "host/base/ScopedHandles.h"
#include "tests/bench/BenchHost.h"
#include "tests/e2e/CleanerWindow.h"
#include "tests/e2e/SampleInstallation.h"

namespace
{

const wchar_t kProgram[] = L"C:\\bench\\VELTORCleanerCli.exe";

struct ConsoleRun
{
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;           // standard output, as written
    std::string err;           // standard error
    bool windowShown = false;  // a visible window of the program's, ever
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM param)
{
    auto* run = reinterpret_cast<std::pair<DWORD, bool>*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == run->first && IsWindowVisible(window))
    {
        run->second = true;
        return FALSE;
    }
    return TRUE;
}

void ReadAvailable(HANDLE pipe, std::string& into)
{
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0)
    {
        char chunk[4096];
        DWORD read = 0;
        if (!ReadFile(pipe, chunk, available < sizeof chunk ? available : sizeof chunk, &read, nullptr) || read == 0)
            return;
        into.append(chunk, read);
    }
}

std::string ReadFileBytes(const wchar_t* path)
{
    ScopedKernelHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (file.IsValid() && ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    return bytes;
}

// Runs the program with arguments, its standard output to a pipe (or, with
// toFile, to a file), standard error to a pipe; watches for any window of it.
ConsoleRun RunUnattended(const std::wstring& arguments, bool toFile = false)
{
    ConsoleRun run;
    SECURITY_ATTRIBUTES inherit = { sizeof inherit, nullptr, TRUE };
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    const wchar_t kOutFile[] = L"C:\\bench\\unattended-out.txt";
    if (toFile)
        outWrite = CreateFileW(kOutFile, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    else
        CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    ScopedKernelHandle outReader(outRead), outWriter(outWrite), errReader(errRead), errWriter(errWrite);
    EXPECT_TRUE(outWriter.IsValid() && outWriter.Get() && errWriter.IsValid() && errWriter.Get()) << "no redirection";
    if (outRead)
        SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    std::wstring line = std::wstring(L"\"") + kProgram + L"\" " + arguments;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = outWriter.Get();
    si.hStdError = errWriter.Get();
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(kProgram, &line[0], nullptr, nullptr, TRUE, 0, nullptr, L"C:\\bench", &si, &process))
    {
        ADD_FAILURE() << "cannot start the program: " << GetLastError();
        return run;
    }
    ScopedKernelHandle child(process.hProcess), thread(process.hThread);
    outWriter.Reset();
    errWriter.Reset();
    std::pair<DWORD, bool> windows(process.dwProcessId, false);
    DWORD waited = 0;
    for (; waited < kPatienceMs; waited += 10)
    {
        EnumWindows(&FindVisibleWindow, reinterpret_cast<LPARAM>(&windows));
        if (outRead)
            ReadAvailable(outRead, run.out);
        ReadAvailable(errRead, run.err);
        if (WaitForSingleObject(child.Get(), 10) != WAIT_TIMEOUT)
            break;
    }
    EXPECT_LT(waited, kPatienceMs) << "the program did not end";
    if (waited >= kPatienceMs)
        TerminateProcess(child.Get(), 1);
    if (outRead)
        ReadAvailable(outRead, run.out);
    ReadAvailable(errRead, run.err);
    GetExitCodeProcess(child.Get(), &run.exitCode);
    run.windowShown = windows.second;
    if (toFile)
        run.out = ReadFileBytes(kOutFile);
    return run;
}

void ExpectInstallationUntouched()
{
    EXPECT_TRUE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Program\\bin\\veltor.exe"));
    EXPECT_TRUE(PathExists(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log")));
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\bin\\veltor64.exe")));
}

const char kFound[] = "VELTOR version 4.8 or later is found on this host!\r\n";

class Unattended : public CleanPrefixTest
{
};

} // namespace

// Everything found is removed, as the dialog removes it: the summary and the
// report on standard output without the sentences about buttons, exit 0, no
// window at any time.
TEST_F(Unattended, EverythingRemoved)
{
    FullInstallation();
    const ConsoleRun run = RunUnattended(L"/remove");
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ(std::string(kFound) +
                  "\r\n"
                  "VELTOR registry entries, installation base and files are successfully removed!\r\n\r\n"
                  "Please remove all VELTOR shortcuts from the desktop.\r\n",
              run.out);
    EXPECT_EQ("", run.err);
    EXPECT_FALSE(run.windowShown);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_FALSE(PathExists(L"C:\\VELTOR Test\\Program"));
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Dravenhal")));
    EXPECT_FALSE(PathExists(Expand(L"{pf}\\VELTOR")));
}

// A user's settings that cannot be read keep the folders: exit 2, each kept
// folder on standard output with why; the keys go.
TEST_F(Unattended, AKeptFolderIsToldWithWhy)
{
    RegisterUserWithUnreadableSettings();
    FullInstallation();
    const ConsoleRun run = RunUnattended(L"/remove");
    EXPECT_EQ(2u, run.exitCode) << run.out;
    const std::string why = ": not every folder users keep data in could be found (the settings of dave could not be read).";
    EXPECT_NE(std::string::npos, run.out.find("Found and kept, not to be removed:\r\nC:\\VELTOR Test\\Program" + why))
        << run.out;
    EXPECT_NE(std::string::npos, run.out.find("VELTOR registry entries are successfully removed!\r\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\\Dravenhal" + why)) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("running")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("Press")) << run.out;
    EXPECT_FALSE(run.windowShown);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Program\\bin\\veltor.exe"));
}

// /keepfiles: the registry entries and the installation base go, the files stay.
TEST_F(Unattended, KeepFilesLeavesTheFiles)
{
    FullInstallation();
    const ConsoleRun run = RunUnattended(L"/remove /keepfiles");
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ(std::string(kFound) + "\r\nVELTOR registry entries and installation base are successfully removed!\r\n",
              run.out);
    EXPECT_FALSE(KeyExists(L"SOFTWARE\\VELTOR"));
    EXPECT_FALSE(PathExists(Expand(L"{appdata}\\Dravenhal")));
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Program\\bin\\veltor.exe"));
    EXPECT_TRUE(PathExists(Expand(L"{pf}\\VELTOR\\bin\\veltor64.exe")));
}

// /scan tells and changes nothing: exit 3; a file and a pipe receive the same bytes.
TEST_F(Unattended, ScanChangesNothing)
{
    FullInstallation();
    const ConsoleRun piped = RunUnattended(L"-SCAN");
    EXPECT_EQ(3u, piped.exitCode);
    EXPECT_EQ(kFound, piped.out);
    EXPECT_FALSE(piped.windowShown);
    const ConsoleRun filed = RunUnattended(L"/scan", true);
    EXPECT_EQ(3u, filed.exitCode);
    EXPECT_EQ(piped.out, filed.out);
    ExpectInstallationUntouched();
}

// Arguments not understood change nothing: the usage, exit 87.
TEST_F(Unattended, ArgumentsNotUnderstoodChangeNothing)
{
    FullInstallation();
    for (const wchar_t* arguments : { L"/removeall", L"/keepfiles", L"/remove now" })
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(arguments)));
        const ConsoleRun run = RunUnattended(arguments);
        EXPECT_EQ(87u, run.exitCode);
        EXPECT_EQ(0u, run.out.find("VELTOR Cleaner, unattended")) << run.out;
        EXPECT_NE(std::string::npos, run.out.find("  87  the arguments were not understood; nothing changed\r\n"));
        EXPECT_FALSE(run.windowShown);
    }
    ExpectInstallationUntouched();
}
