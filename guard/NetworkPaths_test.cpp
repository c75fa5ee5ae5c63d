// The plain decisions over network paths: how one is read, whether its server
// is this machine, and which local folder a share of this machine serves.
#include "guard/NetworkPaths.h"

#include <gtest/gtest.h>

TEST(NetworkPaths, ReadAsWin32ReadsThem)
{
    struct { const wchar_t* text; bool network; const wchar_t* server; const wchar_t* share; const wchar_t* rest; } const rows[] = {
        { L"\\\\host\\share\\a\\b", true, L"host", L"share", L"a\\b" },
        { L"\\\\host\\share", true, L"host", L"share", L"" },
        { L"\\\\host\\share\\", true, L"host", L"share", L"" },
        { L"\\\\?\\UNC\\host\\C$\\Users", true, L"host", L"C$", L"Users" },
        { L"\\\\?\\unc\\host\\C$", true, L"host", L"C$", L"" },
        { L"\\\\.\\UNC\\host\\share\\x", true, L"host", L"share", L"x" },
        { L"\\??\\UNC\\host\\share\\x", true, L"host", L"share", L"x" },
        { L"\\\\host", false, L"", L"", L"" },             // a server, no share
        { L"\\\\host\\", false, L"", L"", L"" },
        { L"\\\\host\\\\share", false, L"", L"", L"" },     // an empty share name
        { L"\\\\?\\C:\\Users", false, L"", L"", L"" },      // a local device form
        { L"\\\\.\\pipe\\name", false, L"", L"", L"" },
        { L"\\\\?\\Volume{1}\\x", false, L"", L"", L"" },
        { L"C:\\Users", false, L"", L"", L"" },
        { L"\\Users", false, L"", L"", L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        NetworkPath path;
        ASSERT_EQ(row.network, SplitNetworkPath(row.text, path));
        if (!row.network)
            continue;
        EXPECT_STREQ(row.server, path.server);
        EXPECT_STREQ(row.share, path.share);
        EXPECT_STREQ(row.rest, path.rest);
    }
}

// This machine is "HOST" (host.corp.example), at 10.0.0.5 and fe80::5.
TEST(NetworkPaths, TheServerIsThisMachineOnlyByItsNamesOrAddresses)
{
    ThisMachine machine;
    for (const wchar_t* name : { L"localhost", L"HOST", L"host.corp.example", L"FILES-ALIAS" })
        machine.names.Add(name);
    machine.addresses.Add(L"10.0.0.5");
    machine.addresses.Add(L"fe80::5");
    machine.complete = true;
    auto answered = [](NameLookup lookup, std::initializer_list<const wchar_t*> addresses) {
        ServerAddresses resolved;
        resolved.lookup = lookup;
        for (const wchar_t* address : addresses)
            resolved.addresses.Add(address);
        return resolved;
    };
    struct { const char* what; const wchar_t* server; ServerAddresses resolved; ServerAnswer expected; } const rows[] = {
        { "localhost", L"LocalHost", answered(NameLookup::Failed, {}), ServerAnswer::ThisMachine },
        { "its NetBIOS name in another case", L"host", answered(NameLookup::Failed, {}), ServerAnswer::ThisMachine },
        { "its DNS name with the root's dot", L"HOST.corp.example.", answered(NameLookup::Failed, {}), ServerAnswer::ThisMachine },
        { "another name its server takes", L"files-alias", answered(NameLookup::Failed, {}), ServerAnswer::ThisMachine },
        { "an IPv4 loopback address", L"127.0.0.1", answered(NameLookup::Addresses, { L"127.0.0.1" }), ServerAnswer::ThisMachine },
        { "any of 127/8", L"127.9.9.9", answered(NameLookup::Addresses, { L"127.9.9.9" }), ServerAnswer::ThisMachine },
        { "the IPv6 loopback", L"--1.ipv6-literal.net", answered(NameLookup::Addresses, { L"::1" }), ServerAnswer::ThisMachine },
        { "the unspecified address", L"0.0.0.0", answered(NameLookup::Addresses, { L"0.0.0.0" }), ServerAnswer::ThisMachine },
        { "its own address", L"10.0.0.5", answered(NameLookup::Addresses, { L"10.0.0.5" }), ServerAnswer::ThisMachine },
        { "an alias that leads to it", L"www", answered(NameLookup::Addresses, { L"10.9.9.9", L"fe80::5" }), ServerAnswer::ThisMachine },
        { "another machine's address", L"10.0.0.6", answered(NameLookup::Addresses, { L"10.0.0.6" }), ServerAnswer::Another },
        { "another machine's name", L"fileserver", answered(NameLookup::Addresses, { L"10.0.0.7" }), ServerAnswer::Another },
        { "a name nothing answers to", L"nosuch", answered(NameLookup::NoSuchName, {}), ServerAnswer::Another },
        { "a lookup without a certain answer", L"slow", answered(NameLookup::Failed, {}), ServerAnswer::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, JudgeServer(row.server, machine, row.resolved));
    }
    // Where a name or an address of this machine could not be read, no server
    // is another machine: it may be this one by what was not read.
    machine.complete = false;
    EXPECT_EQ(ServerAnswer::Unknown, JudgeServer(L"fileserver", machine, answered(NameLookup::Addresses, { L"10.0.0.7" })));
    EXPECT_EQ(ServerAnswer::Unknown, JudgeServer(L"nosuch", machine, answered(NameLookup::NoSuchName, {})));
    EXPECT_EQ(ServerAnswer::ThisMachine, JudgeServer(L"HOST", machine, answered(NameLookup::Failed, {})));
}

TEST(NetworkPaths, TheFolderAShareServes)
{
    auto record = [](ShareRecord::State state, std::initializer_list<const wchar_t*> lines) {
        ShareRecord made;
        made.state = state;
        for (const wchar_t* line : lines)
            made.lines.Add(line);
        return made;
    };
    const ShareRecord absent = record(ShareRecord::State::Absent, {});
    struct { const wchar_t* share; ShareRecord record; ShareAnswer expected; const wchar_t* folder; } const rows[] = {
        { L"C$", absent, ShareAnswer::Folder, L"C:\\" },
        { L"d$", absent, ShareAnswer::Folder, L"d:\\" },
        { L"ADMIN$", absent, ShareAnswer::Folder, L"C:\\windows" },
        { L"admin$", absent, ShareAnswer::Folder, L"C:\\windows" },
        { L"IPC$", absent, ShareAnswer::NoFolder, L"" },
        { L"Data", record(ShareRecord::State::Read, { L"MaxUses=4294967295", L"Path=D:\\Shared Data", L"Type=0" }),
          ShareAnswer::Folder, L"D:\\Shared Data" },
        { L"Data", record(ShareRecord::State::Read, { L"path=D:\\Shared" }), ShareAnswer::Folder, L"D:\\Shared" },
        { L"Data", absent, ShareAnswer::Unknown, L"" },                                        // no such share here
        { L"Data", record(ShareRecord::State::Failed, {}), ShareAnswer::Unknown, L"" },
        { L"Data", record(ShareRecord::State::Read, { L"Type=0" }), ShareAnswer::Unknown, L"" },  // no path
        { L"Data", record(ShareRecord::State::Read, { L"Path=\\\\host\\Data" }), ShareAnswer::Unknown, L"" },  // not a drive path
        { L"CC$", absent, ShareAnswer::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.share)));
        CString folder;
        EXPECT_EQ(row.expected, JudgeShare(row.share, L"C:\\windows", row.record, folder));
        if (row.expected == ShareAnswer::Folder)
        {
            EXPECT_STREQ(row.folder, folder);
        }
    }
    CString folder;
    EXPECT_EQ(ShareAnswer::Unknown, JudgeShare(L"ADMIN$", L"", absent, folder)) << "the Windows folder not known";
}
