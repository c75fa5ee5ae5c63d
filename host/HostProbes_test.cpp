// The probes on a real Win32 host (the bench's Wine prefix).
#include "host/HostProbes.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "host/RegistryText.h"
#include "host/ScopedHandles.h"
#include "tests/bench/BenchHost.h"

TEST(IsUserAdmin, WineRunsAsAnAdministrator)
{
    EXPECT_TRUE(IsUserAdmin());
}

TEST(FileExists, FilesAndFoldersAlike)
{
    ClearVeltorTraces();
    CreateFileWithText(L"C:\\VELTOR Test\\file.txt");
    EXPECT_TRUE(FileExists(L"C:\\VELTOR Test\\file.txt"));
    EXPECT_TRUE(FileExists(L"C:\\VELTOR Test"));
    EXPECT_FALSE(FileExists(L"C:\\VELTOR Test\\missing"));
    EXPECT_FALSE(FileExists(L""));
    ClearVeltorTraces();
}

// A registry value is read whole at any length up to the caller's limit,
// whether it fits the first buffer or has to be asked for again; a longer one
// is reported as such, never cut short.
TEST(ReadRegistryValue, WholeUpToTheLimit)
{
    const wchar_t key[] = L"SOFTWARE\\VELTOR Test Values";
    const DWORD limit = 1000;
    struct { DWORD bytes; ValueRead read; } const rows[] = {
        { 0, ValueRead::Read },       { 1, ValueRead::Read },       { 511, ValueRead::Read },
        { 512, ValueRead::Read },     { 513, ValueRead::Read },     { 999, ValueRead::Read },
        { 1000, ValueRead::Read },    { 1001, ValueRead::TooLong }, { 70000, ValueRead::TooLong },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.bytes);
        std::string data(row.bytes, '\0');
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
        EXPECT_EQ(0, read.bytes.Data()[read.size]);
        EXPECT_EQ(0, read.bytes.Data()[read.size + 1]);
    }
    ScopedRegKey opened;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | KEY_WOW64_64KEY, opened.Receive()));
    RegistryData read;
    EXPECT_EQ(ValueRead::Absent, ReadRegistryValue(opened.Get(), L"No Such Value", limit, read));
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY, 0);
}
