// The dialog's questions to the host, on a real Win32 host (the bench's Wine prefix).
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "dialog/VELTORCleanerDlg.h"
#include "host/HostProbes.h"
#include "host/RegistryText.h"
#include "host/ScopedHandles.h"
#include "tests/bench/BenchHost.h"

namespace
{

const wchar_t kEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// Puts PROCESSOR_ARCHITECTURE back as the prefix had it.
class ArchitectureValue
{
public:
    // Remembers the value at construction. Size is given in bytes, as the registry functions
    // expect, not in characters.
    ArchitectureValue()
    {
        DWORD size = sizeof m_saved;
        m_had = RegGetValueW(HKEY_LOCAL_MACHINE, kEnvironmentKey, L"PROCESSOR_ARCHITECTURE",
                             RRF_RT_REG_SZ | 0x00010000 /* RRF_SUBKEY_WOW6464KEY */, nullptr, m_saved, &size) == ERROR_SUCCESS;
    }
    // Runs when the test's scope ends, also after failed expectations, so later tests see the
    // machine's own value again. A value that could not be read at the start is deleted rather
    // than written back as empty text.
    ~ArchitectureValue()
    {
        if (m_had)
            SetStringValue(kEnvironmentKey, L"PROCESSOR_ARCHITECTURE", m_saved);
        else
            Remove();
    }
    // Serves the destructor and also the table row that needs the value to be missing. Deleting a
    // value that is not there does no harm, as the result is not looked at.
    void Remove()
    {
        ScopedRegKey key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, key.Receive()) == ERROR_SUCCESS)
            RegDeleteValueW(key.Get(), L"PROCESSOR_ARCHITECTURE");
    }

private:
    wchar_t m_saved[128] = L"";
    bool m_had = false;
};

} // namespace

TEST(ReadProcessorArchitecture, ReadsTheNativeValue)
{
    // Stands outside the loop, so the original value is saved before the first row writes and put
    // back once after the last.
    ArchitectureValue restore;
    const std::wstring long80(79, L'A');   // 79 letters and the terminator: exactly 80 bytes
    const std::wstring long81(80, L'A');
    // Where the value should be taken, before is the opposite of after, so the change shows. For
    // the 81-byte and empty rows before is true: had the text been taken as some other
    // architecture, the flag would have turned false.
    struct { const char* what; const wchar_t* value; bool before; bool after; } const rows[] = {
        { "x86 in upper case", L"X86", false, true },
        { "x86", L"x86", false, true },
        { "AMD64", L"AMD64", true, false },
        { "exactly 80 bytes is read", long80.c_str(), true, false },
        { "81 bytes is refused", long81.c_str(), true, true },
        { "empty text leaves it", L"", true, true },
        { "missing value leaves it", nullptr, false, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.value)
            SetStringValue(kEnvironmentKey, L"PROCESSOR_ARCHITECTURE", row.value);
        else
            restore.Remove();
        // A new dialog for each row keeps one row's flag from reaching the next. No window is
        // created, since the method needs only the member.
        CVELTORCleanerDlg dlg;
        dlg.m_bX86Host = row.before;
        dlg.ReadProcessorArchitecture();
        EXPECT_EQ(row.after, dlg.m_bX86Host);
    }
}

TEST(ReadProcessorArchitecture, MatchesTheHost)
{
    // Reads the value the machine really has, so it depends on the test above having put it back.
    CVELTORCleanerDlg dlg;
    EXPECT_EQ(ERROR_SUCCESS, dlg.ReadProcessorArchitecture());
    EXPECT_EQ(!IsHost64(), dlg.m_bX86Host);
}

TEST(GetSpecialFolderPath, ResolvesOrYieldsEmpty)
{
    // With false the lookup switches redirection off and on around itself, with true it leaves
    // redirection alone. Both must give the same paths.
    for (bool x86Host : { false, true })
    {
        CVELTORCleanerDlg dlg;
        dlg.m_bX86Host = x86Host;
        EXPECT_STREQ(HostFolders().appData.c_str(), dlg.GetCommonAppDataPath());
        wchar_t expected[MAX_PATH] = L"";
        SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, expected);
        EXPECT_STREQ(expected, dlg.GetSpecialFolderPath(CSIDL_PROGRAM_FILES).get());
        EXPECT_STREQ(L"", dlg.GetSpecialFolderPath(0x7e).get());  // no such folder
    }
}

// A 32-bit process on 64-bit Windows: system32 is redirected, except while the
// lookup has redirection off. After the lookup it must be on again.
TEST(GetSpecialFolderPath, LeavesRedirectionOn)
{
#ifdef _WIN64
    GTEST_SKIP() << "a 64-bit process has no file-system redirection";
#else
    if (!IsHost64())
        GTEST_SKIP() << "an x86 host has no file-system redirection";
    PVOID old = nullptr;
    ASSERT_TRUE(Wow64DisableWow64FsRedirection(&old));
    // Written with redirection off, so the file lands in the native system32 and not in the folder
    // that 32-bit processes are sent to.
    CreateFileWithText(L"C:\\windows\\system32\\veltor-native-only.txt");
    ASSERT_TRUE(Wow64RevertWow64FsRedirection(old));
    // Proves that the file is hidden while redirection is on. Without this, the same check after
    // the lookup would say nothing.
    ASSERT_FALSE(FileExists(L"C:\\windows\\system32\\veltor-native-only.txt"));

    // The constructor sets m_bX86Host to false, so this lookup takes the path that switches
    // redirection.
    CVELTORCleanerDlg dlg;
    dlg.GetCommonAppDataPath();
    EXPECT_FALSE(FileExists(L"C:\\windows\\system32\\veltor-native-only.txt")) << "redirection stayed off";

    // The file can be reached for deletion only with redirection off again.
    ASSERT_TRUE(Wow64DisableWow64FsRedirection(&old));
    DeleteFileW(L"C:\\windows\\system32\\veltor-native-only.txt");
    Wow64RevertWow64FsRedirection(old);
#endif
}
