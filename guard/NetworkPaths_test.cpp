// The plain decisions over network paths: how one is read, which local folder
// a share of this machine serves, and which share a drive letter maps.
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

// Which local folder a path "\\server\share\..." reaches on this machine,
// whatever the server is called: through a share this machine records, or an
// administrative share it has without one. Found: that folder; None: no share
// of that name here, so nothing here is reached.
TEST(NetworkPaths, TheFolderAShareOfThisMachineServes)
{
    auto record = [](Answered state, std::initializer_list<const wchar_t*> lines) {
        ShareRecord made;
        made.state = state;
        for (const wchar_t* line : lines)
            made.lines.Add(line);
        return made;
    };
    const ShareRecord absent = record(Answered::None, {});
    struct { const wchar_t* server; const wchar_t* share; ShareRecord record; Answered expected; const wchar_t* folder; } const rows[] = {
        { L"localhost", L"C$", absent, Answered::Found, L"C:\\" },
        { L"files.corp.example", L"d$", absent, Answered::Found, L"d:\\" },       // any server's name
        { L"127.0.0.1", L"ADMIN$", absent, Answered::Found, L"C:\\windows" },
        { L"host", L"admin$", absent, Answered::Found, L"C:\\windows" },
        { L"host", L"IPC$", absent, Answered::None, L"" },                           // no folder
        { L"host", L"Data", record(Answered::Found, { L"MaxUses=4294967295", L"Path=D:\\Shared Data", L"Type=0" }),
          Answered::Found, L"D:\\Shared Data" },
        { L"elsewhere", L"Data", record(Answered::Found, { L"path=D:\\Shared" }), Answered::Found, L"D:\\Shared" },
        // A record named like an administrative share says where that share is.
        { L"host", L"D$", record(Answered::Found, { L"Path=E:\\Other" }), Answered::Found, L"E:\\Other" },
        { L"host", L"Data", absent, Answered::None, L"" },                           // no such share here
        { L"host", L"CC$", absent, Answered::None, L"" },
        { L"host", L"Data", record(Answered::Unknown, {}), Answered::Unknown, L"" },
        { L"host", L"C$", record(Answered::Unknown, {}), Answered::Unknown, L"" },
        { L"host", L"Data", record(Answered::Found, { L"Type=0" }), Answered::Unknown, L"" },  // no path
        { L"host", L"Data", record(Answered::Found, { L"Path=\\\\host\\Data" }), Answered::Unknown, L"" },  // not a drive path
        { L"host@SSL", L"DavWWWRoot", absent, Answered::Unknown, L"" },              // what a web server serves
        { L"host@8080", L"C$", absent, Answered::Unknown, L"" },
        { L"host", L"DavWWWRoot", absent, Answered::Unknown, L"" },
        { L";LanmanRedirector", L"host", absent, Answered::Unknown, L"" },        // the redirector's own form
        { L";WebDavRedirector", L"C$", absent, Answered::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.server) + L"\\" + row.share));
        NetworkPath path;
        path.server = row.server;
        path.share = row.share;
        const Answer<CString> folder = JudgeShare(path, L"C:\\windows", row.record);
        EXPECT_EQ(row.expected, folder.Kind());
        if (row.expected == Answered::Found)
        {
            EXPECT_STREQ(row.folder, folder.Value());
        }
    }
    NetworkPath admin;
    admin.server = L"host";
    admin.share = L"ADMIN$";
    EXPECT_EQ(Answered::Unknown, JudgeShare(admin, L"", absent).Kind()) << "the Windows folder not known";
}

// A share with no record is placed where the server service says it serves
// it for the time being; only the service's "no such share", or its word
// that it serves nothing at all (no service, as under Wine, or stopped),
// means none. The service's numbers are written out as Windows answers them.
TEST(NetworkPaths, AShareServedWithoutARecordIsPlacedWhereTheServiceSays)
{
    const DWORD kSuccess = 0, kNoSuchShare = 2310, kNotSupported = 50, kServerNotStarted = 2114, kAccessDenied = 5,
                kRpcUnavailable = 1722;
    const DWORD kDisk = 0, kPrinter = 1, kIpc = 3, kTemporary = 0x40000000, kSpecial = 0x80000000;
    struct { const char* what; const wchar_t* share; DWORD status; DWORD type; const wchar_t* path; Answered expected;
             const wchar_t* folder; } const rows[] = {
        { "a folder shared for the time being", L"Team", kSuccess, kDisk | kTemporary, L"C:\\Srv\\Team", Answered::Found,
          L"C:\\Srv\\Team" },
        { "a folder shared as usual", L"Data", kSuccess, kDisk, L"D:\\Data", Answered::Found, L"D:\\Data" },
        { "an administrative share", L"E$", kSuccess, kDisk | kSpecial, L"E:\\", Answered::Found, L"E:\\" },
        { "a printer", L"Laser", kSuccess, kPrinter, L"", Answered::None, L"" },
        { "IPC$", L"IPC$", kSuccess, kIpc | kSpecial, L"", Answered::None, L"" },
        { "a folder on no drive", L"Team", kSuccess, kDisk, L"", Answered::Unknown, L"" },
        { "no such share", L"Team", kNoSuchShare, 0, L"", Answered::None, L"" },
        { "no such share, named as a drive's", L"F$", kNoSuchShare, 0, L"", Answered::Found, L"F:\\" },
        { "no server service here", L"Team", kNotSupported, 0, L"", Answered::None, L"" },
        { "the server stopped", L"Team", kServerNotStarted, 0, L"", Answered::None, L"" },
        { "refused", L"Team", kAccessDenied, 0, L"", Answered::Unknown, L"" },
        { "the service not answering", L"Team", kRpcUnavailable, 0, L"", Answered::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        NetworkPath path;
        path.server = L"host";
        path.share = row.share;
        const Answer<CString> folder = JudgeShare(path, L"C:\\windows", JudgeServedShare(row.status, row.type, row.path));
        EXPECT_EQ(row.expected, folder.Kind());
        if (row.expected == Answered::Found)
        {
            EXPECT_STREQ(row.folder, folder.Value());
        }
    }

    struct { DWORD status; Answered expected; } const lists[] = {
        { kSuccess, Answered::Found },
        { kNotSupported, Answered::None },
        { kServerNotStarted, Answered::None },
        { kAccessDenied, Answered::Unknown },
        { kRpcUnavailable, Answered::Unknown },
        { 234, Answered::Unknown },  // still "more data" when the rounds ran out
    };
    for (const auto& list : lists)
        EXPECT_EQ(list.expected, JudgeServedShareList(list.status)) << list.status;
    EXPECT_TRUE(IsFolderShare(kDisk | kTemporary | kSpecial));
    EXPECT_FALSE(IsFolderShare(kPrinter | kTemporary));
}

// What a drive letter of this session leads to, from the device the system
// records for it: a network redirector's names the share it maps; a volume,
// or another name for a local folder, is this machine's own.
TEST(NetworkPaths, TheShareADriveLetterMaps)
{
    struct { const char* what; const wchar_t* device; Answered expected; const wchar_t* network; } const rows[] = {
        { "a volume", L"\\Device\\HarddiskVolume2", Answered::None, L"" },
        { "a CD drive", L"\\Device\\CdRom0", Answered::None, L"" },
        { "subst of a local folder", L"\\??\\C:\\Shared", Answered::None, L"" },
        { "net use, older Windows", L"\\Device\\LanmanRedirector\\;Q:0000000000012345\\files\\home",
          Answered::Found, L"\\\\files\\home" },
        { "net use through the multiple UNC provider", L"\\Device\\Mup\\;LanmanRedirector\\;Q:00000000000abcde\\files\\home\\bob",
          Answered::Found, L"\\\\files\\home\\bob" },
        { "subst of a network path", L"\\??\\UNC\\files\\home", Answered::Found, L"\\\\files\\home" },
        { "WebDAV", L"\\Device\\Mup\\;WebDavRedirector\\;Q:0000000000012345\\host@SSL\\DavWWWRoot", Answered::Unknown, L"" },
        { "another redirector", L"\\Device\\VBoxMiniRdr\\;E:\\vboxsvr\\share", Answered::Unknown, L"" },
        { "a redirector's form without a share", L"\\Device\\LanmanRedirector\\;Q:0000000000012345\\files", Answered::Unknown, L"" },
        { "no form known", L"Q:", Answered::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Answer<CString> network = NetworkPathOfDevice(row.device);
        EXPECT_EQ(row.expected, network.Kind());
        if (row.expected == Answered::Found)
        {
            EXPECT_STREQ(row.network, network.Value());
        }
    }
}

// A drive letter a user's settings name, with nothing of that user's to
// explain it, is this session's letter only where it is the same for both.
TEST(NetworkPaths, AnUnexplainedLetterIsThisSessionsOnlyWhereBothShareIt)
{
    const Answer<CString> volume = Answer<CString>::Of(L"\\Device\\HarddiskVolume3");
    const Answer<CString> subst = Answer<CString>::Of(L"\\??\\C:\\Elsewhere");
    const Answer<CString> mapped = Answer<CString>::Of(L"\\Device\\LanmanRedirector\\;H:0000000000012345\\files\\admin");
    const Answer<CString> wineDrive = Answer<CString>::Of(L"");  // no record, root there
    struct { const char* what; Answer<CString> device; bool own; Answered expected; } const rows[] = {
        { "a volume, another user", volume, false, Answered::Found },
        { "a volume, own session", volume, true, Answered::Found },
        { "this session's subst, another user", subst, false, Answered::Unknown },
        { "this session's subst, own session", subst, true, Answered::Found },
        { "this session's mapping, another user", mapped, false, Answered::Unknown },
        { "this session's mapping, own session", mapped, true, Answered::Found },
        { "a drive Wine made, another user", wineDrive, false, Answered::Found },
        { "no such drive here", Answer<CString>::None(), true, Answered::Unknown },
        { "the drive not read", Answer<CString>::Unknown(), true, Answered::Unknown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, JudgeUnexplainedLetter(row.device, row.own));
    }
}

// The running user's own letters are this process's only where its token was
// never split from the desktop's: an elevated split has a logon session, and
// drive letters, of its own.
TEST(NetworkPaths, TheDesktopsLettersAreThisProcessesOnlyWithoutAnElevatedSplit)
{
    struct { const char* answers; Answer<DWORD> type; bool shares; } const rows[] = {
        { "no split (UAC off, or the built-in administrator)", Answer<DWORD>::Of(TokenElevationTypeDefault), true },
        { "elevated, split from the desktop's token", Answer<DWORD>::Of(TokenElevationTypeFull), false },
        { "the limited half of a split", Answer<DWORD>::Of(TokenElevationTypeLimited), true },
        { "the token not read", Answer<DWORD>::Unknown(), false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.answers);
        EXPECT_EQ(row.shares, SharesTheDesktopsLetters(row.type));
    }
}
