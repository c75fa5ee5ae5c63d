// The benchmark's Windows side, built like the program:
//   TreeBench program DIR   deletes DIR as the program deletes a tree by path
//   TreeBench bare DIR      deletes DIR with the plainest loop of the same calls
//   TreeBench scan          runs the program's scan once, cold, as the dialog
//                           does before it shows
//   TreeBench sources       reads the protected-folder list once, cold, and
//                           says what each of its sources cost
//   TreeBench load PROFILES LENGTH [SETTING]
//                           reads the list once, cold, with PROFILES more
//                           registered profiles and one folder setting of
//                           LENGTH characters, or SETTING as it stands
//   TreeBench servers COUNT  names COUNT servers, veltor-silent-NNN.test, in
//                           folder settings of the running user (0 takes
//                           them away)
//   TreeBench profiles COUNT registers COUNT profiles with empty folders of
//                           their own (0 takes them away)
//   TreeBench programs COUNT registers COUNT programs, each with a folder
//                           (0 takes them away)
//   TreeBench realprofiles COUNT registers COUNT profiles shaped as real
//                           ones: a settings file each, and the usual folders
//   TreeBench floor COUNT   the bare loop any reading of those profiles pays
//   TreeBench twice         reads the list twice in one process, cold and
//                           then as Remove reads it again
//   TreeBench startup EXE CAPTION [status]
//                           starts EXE, waits until its window CAPTION is visible
//                           (and, with "status", until its status box has text),
//                           closes it again
// Each prints one line of key=value pairs for tools/bench.py.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>

#include "benchmarks/ProfileBench.h"
#include "guard/ProtectedList.h"
#include "host/system/HostProbes.h"
#include "removal/DirectoryTree.h"
#include "res/resource.h"
#include "scan/InstallationScan.h"
#include "tests/bench/TreeByPath.h"

namespace
{

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The floor: list, delete, recurse, with nothing checked beyond what the calls
// need. A read-only file cannot be deleted at all without clearing its bit, so
// that one call stays.
bool BareDelete(const wchar_t* path)
{
    wchar_t pattern[MAX_PATH];
    if (wcslen(path) + 3 > MAX_PATH)
        return false;
    wcscpy(pattern, path);
    wcscat(pattern, L"\\*");
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do
    {
        if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0)
            continue;
        wchar_t child[MAX_PATH];
        if (wcslen(path) + 1 + wcslen(entry.cFileName) + 1 > MAX_PATH)
        {
            ok = false;
            break;
        }
        wcscpy(child, path);
        wcscat(child, L"\\");
        wcscat(child, entry.cFileName);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = BareDelete(child);
        else
        {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(child, entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            ok = DeleteFileW(child) != FALSE;
        }
    } while (ok && FindNextFileW(search, &entry));
    FindClose(search);
    return ok && RemoveDirectoryW(path) != FALSE;
}

int DeleteTree(bool program, const wchar_t* path)
{
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const bool ok = program ? DeleteTreeAt(path) : BareDelete(path);
    QueryPerformanceCounter(&end);
    std::printf("ok=%d inproc_ms=%.3f\n", ok ? 1 : 0, Milliseconds(start, end));
    return ok ? 0 : 1;
}

int MeasureScan()
{
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    bool x86Host = false;
    ReadProcessorArchitecture(x86Host);
    const ScanFindings found = ScanInstallation(x86Host);
    QueryPerformanceCounter(&end);
    std::printf("ok=%d scan_ms=%.3f\n", found.anythingFound ? 1 : 0, Milliseconds(start, end));
    return 0;
}

// Milliseconds since mark, which moves on to now.
double Lap(LARGE_INTEGER& mark)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double elapsed = Milliseconds(mark, now);
    mark = now;
    return elapsed;
}

// The milliseconds each step of the list's reading took, in their order.
class StepTimes : public ReadingSteps
{
public:
    StepTimes() { QueryPerformanceCounter(&m_mark); }
    void Ended(ReadingStep step) override { m_ms[static_cast<int>(step)] = Lap(m_mark); }
    double Of(ReadingStep step) const { return m_ms[static_cast<int>(step)]; }

private:
    LARGE_INTEGER m_mark;
    double m_ms[kReadingStepCount] = {};
};

// The protected list read once, cold, each of its steps timed apart.
int MeasureSources()
{
    StepTimes times;
    const ProtectedFolders folders = ReadProtectedFolders(&times);
    std::printf("ok=%d folders=%d system_ms=%.3f current_version_ms=%.3f profiles_ms=%.3f loaded_users_ms=%.3f "
                "known_folders_ms=%.3f opening_ms=%.3f identities_ms=%.3f\n",
                folders.complete ? 1 : 0, folders.keep.GetSize(), times.Of(ReadingStep::SystemFolders),
                times.Of(ReadingStep::ProgramFolders), times.Of(ReadingStep::RegisteredProfiles),
                times.Of(ReadingStep::LoadedUsers), times.Of(ReadingStep::KnownFolders), times.Of(ReadingStep::Placing),
                times.Of(ReadingStep::Identities));
    return 0;
}

// Registers a profile under key (in ProfileList) at folder; false when it could not.
bool RegisterProfile(const CString& key, const CString& folder)
{
    HKEY profile;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &profile,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegSetValueExW(profile, L"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.GetString()),
                   static_cast<DWORD>((folder.GetLength() + 1) * sizeof(wchar_t)));
    RegCloseKey(profile);
    return true;
}

// The whole protected list read cold under a load: profiles registered
// profiles (folders that are not there) and, when length is not 0, one folder
// setting of the running user of that many characters naming folders that are
// not there. What was added is taken away again.
int MeasureListUnderLoad(int profiles, int length, const wchar_t* given)
{
    const wchar_t list[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    const wchar_t folders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    auto profileKey = [&](int i) {
        wchar_t number[16];
        wsprintfW(number, L"%d", i);
        return CString(list) + L"\\S-1-5-21-77-77-77-" + number;
    };
    for (int i = 0; i < profiles; ++i)
    {
        wchar_t number[16];
        wsprintfW(number, L"%d", i);
        if (!RegisterProfile(profileKey(i), CString(L"C:\\BenchProfiles\\user") + number))
            return 2;
    }
    HKEY user = nullptr;
    if (length > 0 || given)
    {
        CString setting(given ? given : L"C:\\BenchNowhere");
        while (!given && setting.GetLength() + 2 <= length)
            setting += L"\\a";
        while (!given && setting.GetLength() < length)
            setting += L"b";
        if (RegCreateKeyExW(HKEY_CURRENT_USER, folders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr) !=
            ERROR_SUCCESS)
            return 2;
        RegSetValueExW(user, L"VELTOR Bench", 0, REG_SZ, reinterpret_cast<const BYTE*>(setting.GetString()),
                       static_cast<DWORD>((setting.GetLength() + 1) * sizeof(wchar_t)));
    }
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    StepTimes times;
    const ProtectedFolders read = ReadProtectedFolders(&times);
    QueryPerformanceCounter(&end);
    if (user)
    {
        RegDeleteValueW(user, L"VELTOR Bench");
        RegCloseKey(user);
    }
    for (int i = 0; i < profiles; ++i)
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, profileKey(i), KEY_WOW64_64KEY, 0);
    std::printf("ok=1 complete=%d profiles=%d setting=%d folders=%d list_ms=%.3f profiles_ms=%.3f loaded_users_ms=%.3f "
                "known_folders_ms=%.3f opening_ms=%.3f identities_ms=%.3f\n",
                read.complete ? 1 : 0, profiles, length, read.keep.GetSize(), Milliseconds(start, end),
                times.Of(ReadingStep::RegisteredProfiles), times.Of(ReadingStep::LoadedUsers),
                times.Of(ReadingStep::KnownFolders), times.Of(ReadingStep::Placing), times.Of(ReadingStep::Identities));
    return 0;
}

const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const int kMostServers = 1000;

// Settings naming count servers, each its own; those beyond count are taken away.
int NameServers(int count)
{
    HKEY user = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr) !=
        ERROR_SUCCESS)
        return 2;
    for (int i = 0; i < kMostServers; ++i)
    {
        wchar_t name[64];
        wchar_t text[96];
        wsprintfW(name, L"VELTOR Bench Server %03d", i);
        wsprintfW(text, L"\\\\veltor-silent-%03d.test\\Docs", i);
        if (i < count)
            RegSetValueExW(user, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(user, name);
    }
    RegCloseKey(user);
    std::printf("ok=1 servers=%d\n", count);
    return 0;
}

// count registered profiles, each with a folder of its own that holds
// nothing (C:\BenchProfiles\userN); 0 takes them and their folders away.
int RegisterProfiles(int count)
{
    const CString list = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-78-78-78-";
    CreateDirectoryW(L"C:\\BenchProfiles", nullptr);
    const int kMostProfiles = 100000;
    for (int i = 0; i < kMostProfiles; ++i)
    {
        wchar_t number[16];
        wsprintfW(number, L"%d", i);
        const CString key = list + number;
        const CString folder = CString(L"C:\\BenchProfiles\\user") + number;
        if (i >= count)
        {
            const bool had = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY, 0) == ERROR_SUCCESS;
            const bool folderHad = RemoveDirectoryW(folder) != FALSE;
            if (!had && !folderHad)
                break;
            continue;
        }
        if (!RegisterProfile(key, folder))
            return 2;
        CreateDirectoryW(folder, nullptr);
    }
    if (count == 0)
        RemoveDirectoryW(L"C:\\BenchProfiles");
    std::printf("ok=1 profiles=%d\n", count);
    return 0;
}

// Registers count programs as installers register them, each with a folder
// of its own under C:\BenchPrograms: the even ones in the 64-bit view by
// their InstallLocation, the odd ones in the 32-bit view by their uninstaller
// only; every fifth with an App Paths entry. 0 takes them away.
int RegisterPrograms(int count)
{
    const CString uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\BenchProgram";
    const CString appPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\benchprogram";
    CreateDirectoryW(L"C:\\BenchPrograms", nullptr);
    auto set = [](HKEY key, const wchar_t* name, const CString& text) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                       static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t)));
    };
    const int kMostPrograms = 10000;
    for (int i = 0; i < kMostPrograms; ++i)
    {
        wchar_t number[16];
        wsprintfW(number, L"%d", i);
        const REGSAM view = i % 2 == 0 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
        const CString folder = CString(L"C:\\BenchPrograms\\Program") + number;
        const CString program = folder + L"\\program" + number + L".exe";
        if (i >= count)
        {
            const bool had = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, uninstall + number, view, 0) == ERROR_SUCCESS;
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, appPaths + number + L".exe", KEY_WOW64_64KEY, 0);
            const bool folderHad = RemoveDirectoryW(folder) != FALSE;
            if (!had && !folderHad)
                break;
            continue;
        }
        HKEY entry;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, uninstall + number, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &entry,
                            nullptr) != ERROR_SUCCESS)
            return 2;
        set(entry, L"DisplayName", CString(L"Bench Program ") + number);
        if (i % 2 == 0)
            set(entry, L"InstallLocation", folder);
        set(entry, L"UninstallString", L"\"" + folder + L"\\uninstall.exe\" /S");
        set(entry, L"DisplayIcon", program + L",0");
        RegCloseKey(entry);
        if (i % 5 == 0)
        {
            HKEY path;
            if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, appPaths + number + L".exe", 0, nullptr, 0,
                                KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &path, nullptr) != ERROR_SUCCESS)
                return 2;
            set(path, nullptr, program);
            set(path, L"Path", folder);
            RegCloseKey(path);
        }
        CreateDirectoryW(folder, nullptr);
    }
    if (count == 0)
        RemoveDirectoryW(L"C:\\BenchPrograms");
    std::printf("ok=1 programs=%d\n", count);
    return 0;
}

// The list read cold, then again in the same process, as Remove reads it.
int MeasureTwoReadings()
{
    LARGE_INTEGER start, first, second;
    QueryPerformanceCounter(&start);
    const ProtectedFolders cold = ReadProtectedFolders();
    QueryPerformanceCounter(&first);
    const ProtectedFolders again = ReadProtectedFolders();
    QueryPerformanceCounter(&second);
    // The peak with both lists held, as the dialog holds nothing of them after.
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    const bool measured = GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory) != FALSE;
    std::printf("ok=1 complete=%d again_complete=%d list_ms=%.3f again_ms=%.3f peak_ws_kib=%lu\n", cold.complete ? 1 : 0,
                again.complete ? 1 : 0, Milliseconds(start, first), Milliseconds(first, second),
                measured ? static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024) : 0ul);
    return 0;
}

struct Found
{
    DWORD processId;
    const wchar_t* caption;
    HWND window;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param)
{
    Found* found = reinterpret_cast<Found*>(param);
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    wchar_t caption[64];
    if (processId == found->processId && IsWindowVisible(hwnd) && GetWindowTextW(hwnd, caption, 64) &&
        wcscmp(caption, found->caption) == 0)
    {
        found->window = hwnd;
        return FALSE;
    }
    return TRUE;
}

int MeasureStartup(const wchar_t* exe, const wchar_t* caption, bool waitForStatus)
{
    wchar_t commandLine[MAX_PATH];
    if (wcslen(exe) + 1 > MAX_PATH)
        return 2;
    wcscpy(commandLine, exe);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    LARGE_INTEGER start, visible;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(exe, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 2;
    Found found = { pi.dwProcessId, caption, nullptr };
    for (int spin = 0; spin < 200000; ++spin)
    {
        found.window = nullptr;
        EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&found));
        if (found.window &&
            (!waitForStatus || SendDlgItemMessageW(found.window, IDC_STATUS_EDIT, WM_GETTEXTLENGTH, 0, 0) > 0))
            break;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_TIMEOUT)
            break;
        Sleep(0);
    }
    QueryPerformanceCounter(&visible);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    const bool haveMemory = GetProcessMemoryInfo(pi.hProcess, &memory, sizeof memory) != FALSE;
    if (found.window)
        PostMessageW(found.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_TIMEOUT)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::printf("ok=%d startup_ms=%.3f peak_ws_kib=%lu\n", found.window ? 1 : 0, Milliseconds(start, visible),
                haveMemory ? static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024) : 0ul);
    return found.window ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && wcscmp(argv[1], L"program") == 0)
        return DeleteTree(true, argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"bare") == 0)
        return DeleteTree(false, argv[2]);
    if (argc == 2 && wcscmp(argv[1], L"scan") == 0)
        return MeasureScan();
    if (argc == 2 && wcscmp(argv[1], L"sources") == 0)
        return MeasureSources();
    if ((argc == 4 || argc == 5) && wcscmp(argv[1], L"load") == 0)
        return MeasureListUnderLoad(_wtoi(argv[2]), _wtoi(argv[3]), argc == 5 ? argv[4] : nullptr);
    if (argc == 3 && wcscmp(argv[1], L"servers") == 0)
        return NameServers(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"profiles") == 0)
        return RegisterProfiles(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"realprofiles") == 0)
        return RegisterRealProfiles(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"floor") == 0)
        return MeasureProfileFloor(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"programs") == 0)
        return RegisterPrograms(_wtoi(argv[2]));
    if (argc == 2 && wcscmp(argv[1], L"twice") == 0)
        return MeasureTwoReadings();
    if ((argc == 4 || argc == 5) && wcscmp(argv[1], L"startup") == 0)
        return MeasureStartup(argv[2], argv[3], argc == 5 && wcscmp(argv[4], L"status") == 0);
    std::fprintf(stderr, "usage: TreeBench program|bare DIR | scan | sources | load PROFILES SETTING-LENGTH [SETTING] | servers COUNT | profiles COUNT | programs COUNT | realprofiles COUNT | floor COUNT | twice | startup EXE CAPTION [status]\n");
    return 2;
}
