// The probes on a real Win32 host (the bench's Wine prefix).
#include "host/system/HostProbes.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "host/registry/RegistryText.h"
#include "host/base/ScopedHandles.h"
#include "tests/bench/BenchHost.h"

// Checks the probes against live Windows state: the tests write real registry values and files,
// call the code and compare what comes back. The registry limits are driven by tables, with
// SCOPED_TRACE naming the row that failed. Expected folders and architecture are taken from the
// host itself, and the redirection test is skipped where there is no redirection to observe.
TEST(IsUserAdmin, WineRunsAsAnAdministrator)
{
    EXPECT_TRUE(IsUserAdmin());
}

class FileExistsTest : public CleanPrefixTest
{
};

TEST_F(FileExistsTest, FilesAndFoldersAlike)
{
    CreateFileWithText(L"C:\\VELTOR Test\\file.txt");
    EXPECT_TRUE(FileExists(L"C:\\VELTOR Test\\file.txt"));
    EXPECT_TRUE(FileExists(L"C:\\VELTOR Test"));
    EXPECT_FALSE(FileExists(L"C:\\VELTOR Test\\missing"));
    EXPECT_FALSE(FileExists(L""));
}

// A registry value is read whole at any length up to the caller's limit,
// whether it fits the first buffer or has to be asked for again; a longer one
// is reported as such, never cut short.
TEST(ReadRegistryValue, WholeUpToTheLimit)
{
    const wchar_t key[] = L"SOFTWARE\\VELTOR Test Values";
    const DWORD limit = 1000;
    // The limit is inclusive: 1000 bytes must be read and 1001 refused. The row of 0 bytes shows
    // that an empty value still counts as Read, not as Absent.
    struct { DWORD bytes; ValueRead read; } const rows[] = {
        { 0, ValueRead::Read },       { 1, ValueRead::Read },       { 511, ValueRead::Read },
        { 512, ValueRead::Read },     { 513, ValueRead::Read },     { 999, ValueRead::Read },
        { 1000, ValueRead::Read },    { 1001, ValueRead::TooLong }, { 70000, ValueRead::TooLong },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.bytes);
        std::string data(row.bytes, '\0');
        // A repeating alphabet exposes a piece that was dropped or read twice, which a single fill
        // byte would hide: 512 is no multiple of 26, so a repeated block of 512 bytes would not
        // line up.
        for (DWORD i = 0; i < row.bytes; ++i)
            data[i] = static_cast<char>('a' + i % 26);
        SetRawValue(key, L"Value", REG_BINARY, data.data(), row.bytes);
        ScopedRegKey opened;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | KEY_WOW64_64KEY, opened.Receive()));
        RegistryData read;
        ASSERT_EQ(row.read, ReadRegistryValue(opened.Get(), L"Value", limit, read));
        if (row.read != ValueRead::Read)
            continue;
        EXPECT_EQ(static_cast<DWORD>(REG_BINARY), read.type);
        ASSERT_EQ(row.bytes, read.size);
        EXPECT_EQ(data, std::string(reinterpret_cast<const char*>(read.bytes.Data()), read.size));
        // Two zero bytes must follow the data, outside the reported size, so that a value stored
        // without a terminator can still be read as wide text.
        EXPECT_EQ(0, read.bytes.Data()[read.size]);
        EXPECT_EQ(0, read.bytes.Data()[read.size + 1]);
    }
    ScopedRegKey opened;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | KEY_WOW64_64KEY, opened.Receive()));
    RegistryData read;
    EXPECT_EQ(ValueRead::Absent, ReadRegistryValue(opened.Get(), L"No Such Value", limit, read));
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY, 0);
}

namespace
{

const wchar_t kEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

} // namespace

TEST(ReadProcessorArchitecture, ReadsTheNativeValue)
{
    ScopedRegistryValue architecture(HKEY_LOCAL_MACHINE, kEnvironmentKey, L"PROCESSOR_ARCHITECTURE");
    const std::wstring long80(79, L'A');   // 79 letters and the terminator: exactly 80 bytes
    // 80 letters and the terminator need 81 bytes, one more than the probe's buffer holds.
    const std::wstring long81(80, L'A');
    // Where the probe must write the flag, before is the opposite of after, so an untouched flag
    // fails; where it must leave the flag, the two are equal. In the 81-byte row, judging a
    // cut-off run of letters would give false and miss the expected true.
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
            ASSERT_NO_FATAL_FAILURE(architecture.SetText(row.value));
        else
            ASSERT_NO_FATAL_FAILURE(architecture.Delete());
        bool x86Host = row.before;
        ReadProcessorArchitecture(x86Host);
        EXPECT_EQ(row.after, x86Host);
    }
}

TEST(ReadProcessorArchitecture, MatchesTheHost)
{
    bool x86Host = false;
    EXPECT_EQ(ERROR_SUCCESS, ReadProcessorArchitecture(x86Host));
    EXPECT_EQ(!IsHost64(), x86Host);
}

TEST(GetSpecialFolderPath, ResolvesOrYieldsEmpty)
{
    for (bool x86Host : { false, true })
    {
        EXPECT_STREQ(HostFolders().appData.c_str(), GetCommonAppDataPath(x86Host));
        wchar_t expected[MAX_PATH] = L"";
        SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, expected);
        EXPECT_STREQ(expected, GetSpecialFolderPath(CSIDL_PROGRAM_FILES, x86Host).get());
        EXPECT_STREQ(L"", GetSpecialFolderPath(0x7e, x86Host).get());  // no such folder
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
    // With redirection off the file lands in the native system32. Once redirection is on again, a
    // 32-bit process is sent to SysWOW64 and must not see it, which makes the file's visibility a
    // gauge of the redirection state.
    CreateFileWithText(L"C:\\windows\\system32\\veltor-native-only.txt");
    ASSERT_TRUE(Wow64RevertWow64FsRedirection(old));
    ASSERT_FALSE(FileExists(L"C:\\windows\\system32\\veltor-native-only.txt"));

    // Passing false claims a 64-bit host, the path that switches redirection off and on again.
    GetCommonAppDataPath(false);
    EXPECT_FALSE(FileExists(L"C:\\windows\\system32\\veltor-native-only.txt")) << "redirection stayed off";

    // The delete needs redirection off again, or it would look in SysWOW64 and leave the native
    // file behind.
    ASSERT_TRUE(Wow64DisableWow64FsRedirection(&old));
    DeleteFileW(L"C:\\windows\\system32\\veltor-native-only.txt");
    Wow64RevertWow64FsRedirection(old);
#endif
}
