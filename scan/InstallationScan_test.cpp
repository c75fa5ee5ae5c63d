// The scan against host states made for real in the bench's prefix.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guard/ProtectedList.h"
#include "host/base/ScopedHandles.h"
#include "tests/bench/BenchHost.h"

namespace
{

const wchar_t kProduct[] = L"SOFTWARE\\VELTOR";
const wchar_t kLegacy[] = L"SOFTWARE\\Tessamir";
const wchar_t kProductInstallation[] = L"SOFTWARE\\VELTOR\\Installation";
const wchar_t kLegacyInstallation[] = L"SOFTWARE\\Tessamir\\Installation";

struct Findings
{
    bool product, legacy, base, files, anything;
    const wchar_t* installBase;
    const wchar_t* legacyInstallBase;
    const wchar_t* registered;
    const wchar_t* x86;
    const wchar_t* native;
};

struct HostState
{
    const char* name;
    std::function<void()> make;
    Findings expected;
    bool needs64 = false;  // the state names the 32-bit program-files folder of a 64-bit host
};

void Location(const wchar_t* key, const std::wstring& path)
{
    SetStringValue(key, L"VELTORLocation", Expand(path));
}

const std::wstring k127 = L"C:\\VELTOR Test\\" + std::wstring(127 - 15, L'a');
const std::wstring k128 = L"C:\\VELTOR Test\\" + std::wstring(128 - 15, L'b');

const Findings kNothing = { false, false, false, false, false, L"", L"", L"", L"", L"" };

std::vector<HostState> States()
{
    return {
        { "clean host", [] {}, kNothing },
        { "product key alone", [] { CreateKey(kProduct); },
          { true, false, false, false, true, L"", L"", L"", L"", L"" } },
        { "legacy key with a location", [] { CreateFolders(L"C:\\VELTOR Test\\Old"); Location(kLegacyInstallation, L"C:\\VELTOR Test\\Old"); },
          { false, true, false, true, true, L"", L"", L"C:\\VELTOR Test\\Old", L"", L"" } },
        { "both keys: the legacy location replaces the product one",
          [] {
              CreateFolders(L"C:\\VELTOR Test\\New");
              CreateFolders(L"C:\\VELTOR Test\\Old");
              Location(kProductInstallation, L"C:\\VELTOR Test\\New");
              Location(kLegacyInstallation, L"C:\\VELTOR Test\\Old");
          },
          { true, true, false, true, true, L"", L"", L"C:\\VELTOR Test\\Old", L"", L"" } },
        { "product key without Installation, legacy Installation alone in the 32-bit view",
          [] { CreateKey(kProduct); SetStringValue(kLegacyInstallation, L"VELTORLocation", L"C:\\VELTOR Test", true); CreateFolders(L"C:\\VELTOR Test"); },
          { true, false, false, false, true, L"", L"", L"", L"", L"" }, true },  // on an x86 host there is one view only
        { "keys only in the 32-bit view are not found",
          [] { CreateKey(kProduct, true); CreateKey(kLegacy, true); },
          kNothing, true },
        { "location equal to the x86 VELTOR folder",
          [] { CreateFolders(Expand(L"{pfx86}\\VELTOR")); Location(kProductInstallation, L"{pfx86}\\VELTOR"); },
          { true, false, false, true, true, L"", L"", L"", L"{pfx86}\\VELTOR", L"" }, true },
        { "location equal to the x86 VELTOR folder in another case",
          [] { CreateFolders(Expand(L"{pfx86}\\VELTOR")); Location(kProductInstallation, L"C:\\PROGRAM FILES (X86)\\veltor"); },
          { true, false, false, true, true, L"", L"", L"", L"{pfx86}\\VELTOR", L"" }, true },
        { "location equal to the native VELTOR folder with a trailing backslash",
          [] { CreateFolders(Expand(L"{pf}\\VELTOR")); Location(kProductInstallation, L"{pf}\\VELTOR\\"); },
          { true, false, false, true, true, L"", L"", L"", L"", L"{pf}\\VELTOR" } },
        { "a location of 127 characters is read",
          [] { CreateFolders(k127); Location(kProductInstallation, k127); },
          { true, false, false, true, true, L"", L"", k127.c_str(), L"", L"" } },
        { "a location of 128 characters is read whole",
          [] { CreateFolders(k128); Location(kProductInstallation, k128); },
          { true, false, false, true, true, L"", L"", k128.c_str(), L"", L"" } },
        { "a location naming a file",
          [] { CreateFileWithText(L"C:\\VELTOR Test\\veltor.exe"); Location(kProductInstallation, L"C:\\VELTOR Test\\veltor.exe"); },
          { true, false, false, true, true, L"", L"", L"C:\\VELTOR Test\\veltor.exe", L"", L"" } },
        { "a location that does not exist",
          [] { Location(kProductInstallation, L"C:\\VELTOR Test\\Gone"); },
          { true, false, false, false, true, L"", L"", L"", L"", L"" } },
        { "both installation bases",
          [] { CreateFolders(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell")); CreateFolders(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell")); },
          { false, false, true, false, true, L"{appdata}\\Dravenhal\\VELTOR\\InstallShell", L"{appdata}\\Tesamir\\VELTOR\\InstallShell", L"", L"", L"" } },
        { "the legacy installation base alone",
          [] { CreateFolders(Expand(L"{appdata}\\Tesamir\\VELTOR\\InstallShell")); },
          { false, false, true, false, true, L"", L"{appdata}\\Tesamir\\VELTOR\\InstallShell", L"", L"", L"" } },
        { "an installation base without InstallShell is none",
          [] { CreateFolders(Expand(L"{appdata}\\Dravenhal\\VELTOR")); },
          kNothing },
        { "a VELTOR folder only in the native program files",
          [] { CreateFolders(Expand(L"{pf}\\VELTOR")); },
          { false, false, false, true, true, L"", L"", L"", L"", L"{pf}\\VELTOR" } },
        { "VELTOR folders in both program files",
          [] { CreateFolders(Expand(L"{pf}\\VELTOR")); CreateFolders(Expand(L"{pfx86}\\VELTOR")); },
          { false, false, false, true, true, L"", L"", L"", L"{pfx86}\\VELTOR", L"{pf}\\VELTOR" }, true },
    };
}

// Locations that would make the program delete what is not its own.
const wchar_t* const kRefusedLocations[] = {
    L"C:\\", L"C:", L"C:\\windows", L"C:\\windows\\system32", L"{pf}", L"{pf}\\", L"{pf}\\Common Files",
    L"{appdata}", L"C:\\users", L"C:\\users\\Public", L"..\\VELTOR Test", L"C:\\VELTOR Test\\..\\VELTOR Test",
    L"\\\\?\\C:\\VELTOR Test", L"C:/VELTOR Test", L"\\VELTOR Test", L"C:VELTOR Test",
    L"C:\\windows.", L"C:\\VELTOR Test.", L"C:\\VELTOR Test ",
};

void ExpectFindings(const Findings& expected, const ScanFindings& found)
{
    EXPECT_EQ(expected.product, found.productKeyFound);
    EXPECT_EQ(expected.legacy, found.legacyKeyFound);
    EXPECT_EQ(expected.base, found.installBaseFound);
    EXPECT_EQ(expected.files, found.filesFound);
    EXPECT_EQ(expected.anything, found.anythingFound);
    EXPECT_STREQ(Expand(expected.installBase).c_str(), found.installBase);
    EXPECT_STREQ(Expand(expected.legacyInstallBase).c_str(), found.legacyInstallBase);
    EXPECT_STREQ(Expand(expected.registered).c_str(), found.registeredLocation);
    EXPECT_STREQ(Expand(expected.x86).c_str(), found.x86ProgramFilesLocation);
    EXPECT_STREQ(Expand(expected.native).c_str(), found.nativeProgramFilesLocation);
}

class InstallationScan : public CleanPrefixTest
{
};

} // namespace

TEST_F(InstallationScan, HostStatesToFindings)
{
    for (const HostState& state : States())
    {
        SCOPED_TRACE(state.name);
        if (state.needs64 && !IsHost64())
            continue;
        ClearVeltorTraces();
        state.make();
        ScanFindings found = ScanHost();
        ExpectFindings(state.expected, found);
    }
}

TEST_F(InstallationScan, RefusesLocationsThatAreNotThePrograms)
{
    CreateFolders(L"C:\\VELTOR Test");
    CreateFolders(L"C:\\bench\\VELTOR Test");  // what "C:VELTOR Test" names from the bench's folder
    CreateFolders(Expand(L"{pf}\\Common Files"));
    CreateFolders(L"C:\\users\\Public");
    // An incomplete list would refuse every location: these are refused by the rule.
    ASSERT_TRUE(ReadProtectedFolders().complete);
    for (const wchar_t* location : kRefusedLocations)
    {
        const std::wstring path = Expand(location);
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        // Refused by the rule, not for want of a folder: each names one that exists.
        ASSERT_TRUE(PathExists(path)) << "the row's folder does not exist";
        Location(kProductInstallation, path);
        ScanFindings found = ScanHost();
        EXPECT_STREQ(L"", found.registeredLocation);
        EXPECT_FALSE(found.filesFound);
        // Refused aloud: the location is named among the folders kept.
        ASSERT_EQ(1, found.kept.Count());
        EXPECT_STREQ(path.c_str(), found.kept.Path(0));
        EXPECT_NE(static_cast<int>(Refusal::Why::Allowed), static_cast<int>(found.kept.Why(0).why));
    }
}

// A location the guard keeps is not lost in silence: the scan names it, with
// the user's folder it is and whose settings name that folder.
TEST_F(InstallationScan, ALocationTheGuardKeepsIsNamedWithWhy)
{
    const std::wstring sid = L"S-1-5-21-1-2-3-1013";
    const std::wstring documents = L"C:\\VELTOR Test\\Carol Documents";
    CreateFolders(documents);
    CreateFolders(L"C:\\VELTOR Test\\Profiles\\carol");
    SetStringValue(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\" + sid, L"ProfileImagePath",
                   L"C:\\VELTOR Test\\Profiles\\carol");
    ScopedRegKey folders;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_USERS, (sid + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders").c_str(),
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, folders.Receive(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(folders.Get(), L"Personal", 0, REG_SZ, reinterpret_cast<const BYTE*>(documents.c_str()),
                                            static_cast<DWORD>((documents.size() + 1) * sizeof(wchar_t))));
    Location(kProductInstallation, documents);
    const ScanFindings found = ScanHost();
    EXPECT_STREQ(L"", found.registeredLocation);
    ASSERT_EQ(1, found.kept.Count());
    EXPECT_STREQ(documents.c_str(), found.kept.Path(0));
    const Refusal why = found.kept.Why(0);
    EXPECT_EQ(static_cast<int>(Refusal::Why::IsProtected), static_cast<int>(why.why));
    EXPECT_STREQ(documents.c_str(), why.place);
    EXPECT_STREQ(L"named by the settings of carol", why.source);
}

TEST_F(InstallationScan, RefusesALocationReachedThroughALink)
{
    // A Unix symbolic link inside the prefix's drive is a reparse point to Windows.
    CreateFolders(L"C:\\VELTOR Test\\Real\\VELTOR");
    MakeSymbolicLink(L"C:\\VELTOR Test\\Link", L"C:\\VELTOR Test\\Real");
    Location(kProductInstallation, L"C:\\VELTOR Test\\Link\\VELTOR");
    ScanFindings found = ScanHost();
    EXPECT_STREQ(L"", found.registeredLocation);

    Location(kProductInstallation, L"C:\\VELTOR Test\\Real\\VELTOR");
    ScanFindings direct = ScanHost();
    EXPECT_STREQ(L"C:\\VELTOR Test\\Real\\VELTOR", direct.registeredLocation);
}

// Registry data is taken as text whatever its type, and never past what was returned.
TEST_F(InstallationScan, LocationDataOfAnyShape)
{
    CreateFolders(L"C:\\VELTOR Test\\Bin");
    const wchar_t path[] = L"C:\\VELTOR Test\\Bin";
    const DWORD withNull = sizeof path;
    const DWORD withoutNull = withNull - sizeof(wchar_t);
    struct { const char* what; DWORD type; DWORD bytes; bool found; } const rows[] = {
        { "string", REG_SZ, withNull, true },
        { "string without terminator", REG_SZ, withoutNull, true },
        { "odd byte count", REG_SZ, withoutNull + 1, true },
        { "binary", REG_BINARY, withoutNull, true },
        { "expandable, taken unexpanded", REG_EXPAND_SZ, withNull, true },
        { "empty", REG_SZ, 0, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        SetRawValue(kProductInstallation, L"VELTORLocation", row.type, path, row.bytes);
        ScanFindings found = ScanHost();
        EXPECT_STREQ(row.found ? path : L"", found.registeredLocation);
    }

}

// The registered location is read whole: a path of any length is found, and
// the removal deletes it (a 300-character one lies deeper than MAX_PATH).
TEST_F(InstallationScan, LocationsOfAnyLengthAreFoundAndRemoved)
{
    for (const size_t length : { 127, 128, 300 })
    {
        SCOPED_TRACE(length);
        std::wstring path = L"C:\\VELTOR Test";
        std::string unixPath = UnixPath(path);
        while (path.size() + 1 < length)
        {
            const size_t name = std::min<size_t>(100, length - path.size() - 1);
            path += L"\\" + std::wstring(name, L'd');
            unixPath += "/" + std::string(name, 'd');
        }
        ASSERT_EQ(length, path.size());
        ASSERT_EQ("there\n", ShellOutput("mkdir -p '" + unixPath + "' && touch '" + unixPath + "/veltor.exe' && test -f '" +
                                          unixPath + "/veltor.exe' && echo there"));
        Location(kProductInstallation, path);
        ScanFindings found = ScanHost();
        EXPECT_STREQ(path.c_str(), found.registeredLocation);
        EXPECT_TRUE(found.filesFound);

        EXPECT_TRUE(RemoveFound(found, true).files);
        EXPECT_EQ("", ShellOutput("test -e '" + unixPath + "' && echo there"));
        RemoveTree(L"C:\\VELTOR Test");
    }
}

// A running program holds its folder open (its working folder, say) without
// delete sharing: the scan still finds the folder, and only the removal fails.
TEST_F(InstallationScan, LocationHeldOpenByAProgramIsStillFound)
{
    CreateFolders(L"C:\\VELTOR Test\\Busy");
    Location(kProductInstallation, L"C:\\VELTOR Test\\Busy");
    ScopedFileHandle held(CreateFileW(L"C:\\VELTOR Test\\Busy", FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(held.IsValid()) << GetLastError();
    ScanFindings found = ScanHost();
    EXPECT_STREQ(L"C:\\VELTOR Test\\Busy", found.registeredLocation);

    EXPECT_FALSE(RemoveFound(found, true).files);
    EXPECT_TRUE(PathExists(L"C:\\VELTOR Test\\Busy"));
}
