// The test bench's host: guards and helpers for tests that write HKLM and C:\.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/files/PinnedFolder.h"
#include "host/base/ScopedHandles.h"
#include "removal/RemovalEngine.h"
#include "scan/InstallationScan.h"

// Whether this process runs under Wine in a prefix that the bench made.
bool IsBenchPrefix();

// Whether the host is 64-bit Windows (the program may still be 32-bit).
bool IsHost64();

struct BenchFolders
{
    std::wstring appData;        // the common application-data folder
    std::wstring programFiles;   // the native program-files folder
    std::wstring programFilesX86;// the 32-bit program-files folder; empty on an x86 host
};
const BenchFolders& HostFolders();

// Replaces {appdata}, {pf} and {pfx86} with the host's folders.
std::wstring Expand(const std::wstring& pattern);

// Registry under HKLM, native view unless view32 says otherwise.
void SetStringValue(const std::wstring& key, const wchar_t* name, const std::wstring& data, bool view32 = false);
void SetRawValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD bytes);
void CreateKey(const std::wstring& key, bool view32 = false);
void DeleteKeyTree(const std::wstring& key, bool view32 = false);
bool KeyExists(const std::wstring& key);
// A registry link at key (native view) to the HKLM key target, and its removal as a link.
void CreateRegistryLink(const std::wstring& key, const std::wstring& target);
void DeleteRegistryLink(const std::wstring& key);
// Subkeys whose counted names hold a NUL, which Win32 cannot say: made and
// deleted (a leaf) through the native calls. The bench's clean-up deletes
// these names under the product keys first, as its own tree deletion could
// not get past them.
extern const std::wstring kNulLeadingName;
extern const std::wstring kNulInsideName;
void CreateCountedSubkey(const std::wstring& parent, const std::wstring& name);
void DeleteCountedSubkey(const std::wstring& parent, const std::wstring& name);
// Denies (or allows again) deleting the key to everyone, administrators included.
void SetKeyDeletionDenied(const std::wstring& key, bool deny);
// Drive letter as another name for a folder (subst); Wine keeps it as a link in the prefix.
void MakeDriveAlias(wchar_t letter, const std::wstring& target);
void RemoveDriveAlias(wchar_t letter);

// File system.
void CreateFolders(const std::wstring& path);
void CreateFileWithText(const std::wstring& path, const char* text = "x");
void RemoveTree(const std::wstring& path);
bool PathExists(const std::wstring& path);
// Opens an existing file the way a program using it would: without delete
// sharing, so that nothing can delete it while the handle lives.
ScopedKernelHandle HoldOpen(const std::wstring& path);
// What the folder at path is, as the scan's open sees it (an empty lineage where
// that open refuses the path).
FolderLineage LineageOf(const std::wstring& path);
// Holds the folders given as a scan that found them there would, whatever the
// scan's own rules would have said of them.
void HoldAsFound(FoundFolders& found, const std::vector<std::pair<FoundFolder, std::wstring>>& folders);
// Moves a folder inside the prefix's drive as a Windows program would.
void MoveFolder(const std::wstring& from, const std::wstring& to);
// A Unix symbolic link inside the prefix's drive; Windows sees a reparse point.
void MakeSymbolicLink(const std::wstring& link, const std::wstring& target);
// An empty folder of the bench's outside every drive of the prefix (drive Z:
// is gone), as the Linux home is to a new prefix's profile links: its path on
// the machine, or empty (with a failure) when it could not be made.
std::string MakeFolderOutsideEveryDrive(const std::string& name);
// A Unix symbolic link at link (a path of the prefix) to unixTarget, a folder of the machine's own.
void MakeLinkOutside(const std::wstring& link, const std::string& unixTarget);

// The running user's profile folders Desktop, Documents, Downloads, Music,
// Pictures and Videos as Wine makes them in a new prefix: links to one
// folder outside every drive (an empty folder of the bench's, never a real
// home). Each is an empty folder again however the test ends.
class ScopedProfileLinks
{
public:
    ScopedProfileLinks();
    ~ScopedProfileLinks();
    ScopedProfileLinks(const ScopedProfileLinks&) = delete;
    ScopedProfileLinks& operator=(const ScopedProfileLinks&) = delete;

    // Whether every folder was made a link (the test fails where one was not).
    bool Made() const { return m_made; }

private:
    std::string m_profile;
    bool m_made = false;
};

// The bench runs under Wine, which follows every link: a link is opened,
// deleted and moved as what it points at, and no call removes the link
// itself. Windows opens a link as itself and removes it as a link.
const bool kBenchOpensLinksAsThemselves = false;

// What a command of the machine's own shell prints (run outside Windows).
std::string ShellOutput(const std::string& command);
// Starts a command of the machine's own shell and returns without waiting for it.
bool StartShellInBackground(const std::string& script);
// The machine's own name for a path of the prefix.
std::string UnixPath(const std::wstring& path);
// A folder path below base longer than MAX_PATH: 40-character names of letter
// to past 300 characters, then last. Win32 under Wine cannot make such
// folders, so CreateDeepFolders makes them from the machine's side (asserting
// that they are there) and IsDeepFolderThere asks there.
std::wstring DeepPath(const std::wstring& base, wchar_t letter, const std::wstring& last);
void CreateDeepFolders(const std::wstring& path);
bool IsDeepFolderThere(const std::wstring& path);

// Everything that a VELTOR installation or the bench's samples may leave,
// in both registry views: cleared before and after every host test.
void ClearVeltorTraces();

// A test that starts and ends in a prefix without VELTOR's traces, however it ends.
class CleanPrefixTest : public testing::Test
{
protected:
    void SetUp() override { ClearVeltorTraces(); }
    void TearDown() override { ClearVeltorTraces(); }
};

// A registry value set for the life of the object and put back as it was
// (or removed, with the key when it was made for it) on every way out of the
// test, a failed assertion included. root is HKEY_CURRENT_USER or
// HKEY_LOCAL_MACHINE (native view). Set fails the test when the value could
// not be written; set it again for each row of a table.
class ScopedRegistryValue
{
public:
    ScopedRegistryValue(HKEY root, std::wstring key, std::wstring name);
    ~ScopedRegistryValue();
    ScopedRegistryValue(const ScopedRegistryValue&) = delete;
    ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

    void Set(DWORD type, const void* data, DWORD bytes);
    void SetText(const std::wstring& text, DWORD type = REG_SZ);
    // Takes the value away for now; it is put back after as it was.
    void Delete();
    // Takes the value away now (as it was before, or gone).
    void Restore();

private:
    void Save(HKEY key, bool keyMade);

    HKEY m_root;
    std::wstring m_key;
    std::wstring m_name;
    bool m_saved = false;     // what was there has been read
    bool m_keyMade = false;   // the key was not there before
    bool m_had = false;
    DWORD m_type = REG_NONE;
    std::vector<BYTE> m_data;
};

// A folder setting of the running user (User Shell Folders), as the shell
// writes one, taken away again after the test.
class ScopedFolderSetting : public ScopedRegistryValue
{
public:
    explicit ScopedFolderSetting(const wchar_t* name = L"VELTOR Test Docs");
};

// A share of this machine named name that serves folder, as the server's
// records keep it, taken away again after the test.
class ScopedShareRecord
{
public:
    ScopedShareRecord(const std::wstring& name, const std::wstring& folder);

private:
    ScopedRegistryValue m_record;
};

// The drive letter mapped, in the running user's settings, to remotePath,
// taken away again after the test.
class ScopedDriveMapping
{
public:
    ScopedDriveMapping(wchar_t letter, const std::wstring& remotePath);

private:
    ScopedRegistryValue m_remotePath;
};

// A drive letter of this session that leads to device, recorded the way the
// network redirector records a mapped drive ("\Device\LanmanRedirector\;Q:0...\server\share"),
// taken away again after the test.
class ScopedSessionDrive
{
public:
    ScopedSessionDrive(wchar_t letter, const std::wstring& device);
    ~ScopedSessionDrive();
    ScopedSessionDrive(const ScopedSessionDrive&) = delete;
    ScopedSessionDrive& operator=(const ScopedSessionDrive&) = delete;

private:
    std::wstring m_name;
    std::wstring m_device;
    bool m_made = false;
};

// Whether the process's token has the privilege enabled now.
bool IsPrivilegeEnabled(const wchar_t* name);

// The scan as the dialog runs it: the host's architecture read first.
ScanFindings ScanHost();

// Findings as if the scan had found and held the folders given, whatever
// its own rules would have said of them: their texts set, the files group
// found when a program folder is among them.
ScanFindings FindingsOf(const std::vector<std::pair<FoundFolder, std::wstring>>& folders);

// The same path as Windows compares paths: ordinal, ignoring case, with one
// trailing backslash on either side ignored.
bool IsSamePath(const wchar_t* a, const wchar_t* b);
