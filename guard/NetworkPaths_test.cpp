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

// This machine is "HOST" (host.corp.example), and its server also answers to
// "FILES-ALIAS". Found: the server is this machine; None: certainly another.
TEST(NetworkPaths, TheServerIsThisMachineOnlyByItsNamesOrAddresses)
{
    ThisMachine machine;
    for (const wchar_t* name : { L"localhost", L"HOST", L"host.corp.example", L"FILES-ALIAS" })
        machine.names.Add(name);
    machine.complete = true;
    auto answered = [](Answered lookup, int own, int others, int unknown) {
        ServerAddresses resolved;
        resolved.lookup = lookup;
        resolved.own = own;
        resolved.others = others;
        resolved.unknown = unknown;
        return resolved;
    };
    const ServerAddresses failed = answered(Answered::Unknown, 0, 0, 0);
    struct { const char* what; const wchar_t* server; ServerAddresses resolved; Answered expected; } const rows[] = {
        { "localhost", L"LocalHost", failed, Answered::Found },
        { "its NetBIOS name in another case", L"host", failed, Answered::Found },
        { "its DNS name with the root's dot", L"HOST.corp.example.", failed, Answered::Found },
        { "another name its server takes", L"files-alias", failed, Answered::Found },
        { "an address of its own", L"10.0.0.5", answered(Answered::Found, 1, 0, 0), Answered::Found },
        { "an alias that leads to it among others", L"www", answered(Answered::Found, 1, 1, 1), Answered::Found },
        { "another machine's address", L"10.0.0.6", answered(Answered::Found, 0, 1, 0), Answered::None },
        { "another machine's name", L"fileserver", answered(Answered::Found, 0, 2, 0), Answered::None },
        { "a name nothing answers to", L"nosuch", answered(Answered::None, 0, 0, 0), Answered::Unknown },
        { "this machine's web server (WebDAV)", L"localhost@SSL", failed, Answered::Unknown },
        { "a web server on a port of its own", L"fileserver@8080", answered(Answered::Found, 0, 1, 0),
          Answered::Unknown },
        { "an address no one could tell", L"fe80::9", answered(Answered::Found, 0, 0, 1), Answered::Unknown },
        { "another's and one no one could tell", L"mixed", answered(Answered::Found, 0, 1, 1), Answered::Unknown },
        { "a lookup without a certain answer", L"slow", failed, Answered::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, JudgeServer(row.server, machine, row.resolved));
    }
    // Where a name of this machine could not be read, no server is another
    // machine: it may be this one by the name that was not read.
    machine.complete = false;
    EXPECT_EQ(Answered::Unknown, JudgeServer(L"fileserver", machine, answered(Answered::Found, 0, 1, 0)));
    EXPECT_EQ(Answered::Unknown, JudgeServer(L"nosuch", machine, answered(Answered::None, 0, 0, 0)));
    EXPECT_EQ(Answered::Found, JudgeServer(L"HOST", machine, failed));
}

// Found: this machine's; None: certainly another's.
TEST(NetworkPaths, AnAddressIsThisMachinesWhenItCanBeBound)
{
    struct { int error; Answered expected; } const rows[] = {
        { 0, Answered::Found },
        { 10049 /* WSAEADDRNOTAVAIL */, Answered::None },
        { 10022 /* WSAEINVAL: a link-local address without its scope */, Answered::Unknown },
        { 10047 /* WSAEAFNOSUPPORT */, Answered::Unknown },
        { 10013 /* WSAEACCES */, Answered::Unknown },
        { 10048 /* WSAEADDRINUSE */, Answered::Unknown },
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
    auto record = [](Answered state, std::initializer_list<const wchar_t*> lines) {
        ShareRecord made;
        made.state = state;
        for (const wchar_t* line : lines)
            made.lines.Add(line);
        return made;
    };
    const ShareRecord absent = record(Answered::None, {});
    struct { const wchar_t* share; ShareRecord record; Answered expected; const wchar_t* folder; } const rows[] = {
        { L"C$", absent, Answered::Found, L"C:\\" },
        { L"d$", absent, Answered::Found, L"d:\\" },
        { L"ADMIN$", absent, Answered::Found, L"C:\\windows" },
        { L"admin$", absent, Answered::Found, L"C:\\windows" },
        { L"IPC$", absent, Answered::None, L"" },
        { L"Data", record(Answered::Found, { L"MaxUses=4294967295", L"Path=D:\\Shared Data", L"Type=0" }),
          Answered::Found, L"D:\\Shared Data" },
        { L"Data", record(Answered::Found, { L"path=D:\\Shared" }), Answered::Found, L"D:\\Shared" },
        { L"Data", absent, Answered::Unknown, L"" },                                        // no such share here
        { L"Data", record(Answered::Unknown, {}), Answered::Unknown, L"" },
        { L"Data", record(Answered::Found, { L"Type=0" }), Answered::Unknown, L"" },  // no path
        { L"Data", record(Answered::Found, { L"Path=\\\\host\\Data" }), Answered::Unknown, L"" },  // not a drive path
        { L"CC$", absent, Answered::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.share)));
        const Answer<CString> folder = JudgeShare(row.share, L"C:\\windows", row.record);
        EXPECT_EQ(row.expected, folder.Kind());
        if (row.expected == Answered::Found)
        {
            EXPECT_STREQ(row.folder, folder.Value());
        }
    }
    EXPECT_EQ(Answered::Unknown, JudgeShare(L"ADMIN$", L"", absent).Kind()) << "the Windows folder not known";
}
