// The plain decisions over network paths: how one is read, whether its server
// is this machine, and which local folder a share of this machine serves.
#include "guard/NetworkPaths.h"

#include <gtest/gtest.h>

#include <vector>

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

// This machine is "HOST" (host.corp.example), and its server also answers to "FILES-ALIAS".
TEST(NetworkPaths, TheServerIsThisMachineOnlyByItsNamesOrAddresses)
{
    ThisMachine machine;
    for (const wchar_t* name : { L"localhost", L"HOST", L"host.corp.example", L"FILES-ALIAS" })
        machine.names.Add(name);
    machine.complete = true;
    auto answered = [](NameLookup lookup, int own, int others, int unknown) {
        ServerAddresses resolved;
        resolved.lookup = lookup;
        resolved.own = own;
        resolved.others = others;
        resolved.unknown = unknown;
        return resolved;
    };
    const ServerAddresses failed = answered(NameLookup::Failed, 0, 0, 0);
    struct { const char* what; const wchar_t* server; ServerAddresses resolved; ServerAnswer expected; } const rows[] = {
        { "localhost", L"LocalHost", failed, ServerAnswer::ThisMachine },
        { "its NetBIOS name in another case", L"host", failed, ServerAnswer::ThisMachine },
        { "its DNS name with the root's dot", L"HOST.corp.example.", failed, ServerAnswer::ThisMachine },
        { "another name its server takes", L"files-alias", failed, ServerAnswer::ThisMachine },
        { "an address of its own", L"10.0.0.5", answered(NameLookup::Addresses, 1, 0, 0), ServerAnswer::ThisMachine },
        { "an alias that leads to it among others", L"www", answered(NameLookup::Addresses, 1, 1, 1), ServerAnswer::ThisMachine },
        { "another machine's address", L"10.0.0.6", answered(NameLookup::Addresses, 0, 1, 0), ServerAnswer::Another },
        { "another machine's name", L"fileserver", answered(NameLookup::Addresses, 0, 2, 0), ServerAnswer::Another },
        { "a name nothing answers to", L"nosuch", answered(NameLookup::NoSuchName, 0, 0, 0), ServerAnswer::Unknown },
        { "this machine's web server (WebDAV)", L"localhost@SSL", failed, ServerAnswer::Unknown },
        { "a web server on a port of its own", L"fileserver@8080", answered(NameLookup::Addresses, 0, 1, 0),
          ServerAnswer::Unknown },
        { "an address no one could tell", L"fe80::9", answered(NameLookup::Addresses, 0, 0, 1), ServerAnswer::Unknown },
        { "another's and one no one could tell", L"mixed", answered(NameLookup::Addresses, 0, 1, 1), ServerAnswer::Unknown },
        { "a lookup without a certain answer", L"slow", failed, ServerAnswer::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, JudgeServer(row.server, machine, row.resolved));
    }
    // Where a name of this machine could not be read, no server is another
    // machine: it may be this one by the name that was not read.
    machine.complete = false;
    EXPECT_EQ(ServerAnswer::Unknown, JudgeServer(L"fileserver", machine, answered(NameLookup::Addresses, 0, 1, 0)));
    EXPECT_EQ(ServerAnswer::Unknown, JudgeServer(L"nosuch", machine, answered(NameLookup::NoSuchName, 0, 0, 0)));
    EXPECT_EQ(ServerAnswer::ThisMachine, JudgeServer(L"HOST", machine, failed));
}

TEST(NetworkPaths, AnAddressIsThisMachinesWhenItCanBeBound)
{
    struct { int error; AddressOwner expected; } const rows[] = {
        { 0, AddressOwner::ThisMachine },
        { 10049 /* WSAEADDRNOTAVAIL */, AddressOwner::Another },
        { 10022 /* WSAEINVAL: a link-local address without its scope */, AddressOwner::Unknown },
        { 10047 /* WSAEAFNOSUPPORT */, AddressOwner::Unknown },
        { 10013 /* WSAEACCES */, AddressOwner::Unknown },
        { 10048 /* WSAEADDRINUSE */, AddressOwner::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(row.expected, JudgeBinding(row.error));
    }
}

TEST(NetworkPaths, LoopbackAndUnspecifiedAddressesAreThisMachine)
{
    struct { const char* what; std::vector<BYTE> address; bool expected; } const rows[] = {
        { "127.0.0.1", { 127, 0, 0, 1 }, true },
        { "127.9.9.9", { 127, 9, 9, 9 }, true },
        { "0.0.0.0", { 0, 0, 0, 0 }, true },
        { "10.0.0.5", { 10, 0, 0, 5 }, false },
        { "128.0.0.1", { 128, 0, 0, 1 }, false },
        { "0.0.0.1", { 0, 0, 0, 1 }, false },
        { "::1", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }, true },
        { "::", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, true },
        { "::2", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 }, false },
        { "::ffff:127.0.0.1", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1 }, true },
        { "::ffff:0.0.0.0", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0 }, true },
        { "::ffff:10.0.0.5", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 0, 0, 5 }, false },
        { "fe80::1", { 0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }, false },
        { "1::1 (not ::1)", { 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, IsLoopbackOrUnspecified(row.address.data(), static_cast<int>(row.address.size())));
    }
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
