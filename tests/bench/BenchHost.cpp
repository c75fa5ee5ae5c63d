// The test bench's host: registry and folder helpers, scoped settings, and the prefix's clean-up.
#include "tests/bench/BenchHost.h"

#include <shlobj.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include "guard/FolderGuard.h"
#include "host/system/HostProbes.h"
#include "host/base/NameCompare.h"
#include "host/files/NativeCalls.h"
#include "host/base/ProcAddress.h"
#include "host/base/RelativeName.h"
#include "host/base/ScopedHandles.h"

namespace
{

// Sets up the registry, folders, links and drive letters that tests need, and takes them away
// again. Plain Windows calls do part of the work; what Wine cannot do through them goes to the
// machine's shell, by way of UnixPath for names and RunShell or ShellOutput for commands. The
// Scoped types undo their change in their destructors, while ClearVeltorTraces sweeps what other
// helpers or a killed test left. Shell commands need the folder C:\bench, where their marks and
// output are written. The helpers change the host without asking IsBenchPrefix, which looks for
// this marker file, so that question comes before using them.
const wchar_t kMarker[] = L"C:\\VELTOR-Cleaner-test-prefix.txt";

// Names the view explicitly, so that 32-bit and 64-bit builds of the tests reach the same keys;
// without a flag the process's own bitness would choose.
REGSAM View(bool view32)
{
    return view32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

std::wstring ShellFolder(int csidl)
{
    // The call takes no buffer length and expects room for MAX_PATH characters.
    wchar_t path[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not expanded again: "a" to "aa" turns "aba" into "aabaa" and ends.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Wine's ntdll exports wine_get_version and that of Windows does not. Both conditions are needed:
// Wine alone could also be somebody's ordinary prefix, which has no marker.
bool IsBenchPrefix()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool underWine = ntdll && GetProcAddress(ntdll, "wine_get_version");
    return underWine && GetFileAttributesW(kMarker) != INVALID_FILE_ATTRIBUTES;
}

bool IsHost64()
{
#ifdef _WIN64
    return true;
#else
    // A 32-bit process runs under WOW64 only on a 64-bit host. If the question itself fails, the
    // host counts as 32-bit.
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

const BenchFolders& HostFolders()
{
    // Worked out once, at the first call, and shared from then on. On a 32-bit host
    // programFilesX86 stays empty, and that is how callers recognise such a host.
    static const BenchFolders folders = [] {
        BenchFolders f;
        f.appData = ShellFolder(CSIDL_COMMON_APPDATA);
        // Written out because the shell's answer depends on who asks: a 32-bit process on a 64-bit
        // host is told the x86 folder.
        f.programFiles = L"C:\\Program Files";
        if (IsHost64())
            f.programFilesX86 = L"C:\\Program Files (x86)";
        return f;
    }();
    return folders;
}

// Turns "{pf}\VELTOR" into "C:\Program Files\VELTOR". The closing brace keeps "{pf}" from matching
// inside "{pfx86}", so the order of the replacements does not matter.
std::wstring Expand(const std::wstring& pattern)
{
    const BenchFolders& f = HostFolders();
    std::wstring text = ReplaceAll(pattern, L"{appdata}", f.appData);
    text = ReplaceAll(text, L"{pfx86}", f.programFilesX86);
    return ReplaceAll(text, L"{pf}", f.programFiles);
}

// Missing parent keys are made too, and a key that exists is simply opened. As in the other void
// helpers, a failed assertion leaves only this function; the calling test goes on unless it checks
// for the failure.
void CreateKey(const std::wstring& key, bool view32)
{
    ScopedRegKey handle;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS | View(view32), nullptr, handle.Receive(), nullptr))
        << "RegCreateKeyExW(" << std::string(key.begin(), key.end()) << ")";
}

// Stores exactly the given bytes under the given type, with no terminator added, so a test can
// also write values whose data does not fit their type. Always uses the 64-bit view.
void SetRawValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD bytes)
{
    ScopedRegKey handle;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, handle.Receive(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(handle.Get(), name, 0, type, static_cast<const BYTE*>(data), bytes));
}

void SetStringValue(const std::wstring& key, const wchar_t* name, const std::wstring& data, bool view32)
{
    ScopedRegKey handle;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS | View(view32), nullptr, handle.Receive(), nullptr));
    // The size counts the terminator: "VELTOR" is stored as 7 characters, 14 bytes.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(handle.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))));
}

void DeleteKeyTree(const std::wstring& key, bool view32)
{
    // The key must contain a backslash: "SOFTWARE\VELTOR" splits at 8 into the parent "SOFTWARE"
    // and the child "VELTOR". If either cannot be opened, nothing is deleted and nothing is
    // reported.
    const size_t split = key.rfind(L'\\');
    ScopedRegKey parent;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.substr(0, split).c_str(), 0, KEY_ALL_ACCESS | View(view32),
                      parent.Receive()) != ERROR_SUCCESS)
        return;
    ScopedRegKey handle;
    if (RegOpenKeyExW(parent.Get(), key.substr(split + 1).c_str(), 0, KEY_ALL_ACCESS | View(view32),
                      handle.Receive()) != ERROR_SUCCESS)
        return;
    // With no subkey named, this empties the key but leaves the key itself, which the last call
    // removes. It takes no view flag; the handle already carries the view.
    RegDeleteTreeW(handle.Get(), nullptr);
    // An open handle would keep the deleted key alive, merely marked for deletion, until it
    // closed.
    handle.Reset();
    RegDeleteKeyExW(parent.Get(), key.substr(split + 1).c_str(), View(view32), 0);
}

void CreateRegistryLink(const std::wstring& key, const std::wstring& target)
{
    ScopedRegKey link;
    // The create-link option makes the key itself a link, and the volatile option keeps it in
    // memory only, so it does not outlive the loaded hive.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr,
                                             REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK,
                                             KEY_ALL_ACCESS | KEY_CREATE_LINK | KEY_WOW64_64KEY, nullptr, link.Receive(), nullptr))
        << "RegCreateKeyExW(link " << std::string(key.begin(), key.end()) << ")";
    // A link's target is a native registry name, not one below a Win32 root: "SOFTWARE\X" becomes
    // "\Registry\Machine\SOFTWARE\X".
    const std::wstring name = L"\\Registry\\Machine\\" + target;
    // Unlike a string value, the target is stored without its terminator, which would otherwise
    // count as part of the name.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(link.Get(), L"SymbolicLinkValue", 0, REG_LINK,
                                            reinterpret_cast<const BYTE*>(name.c_str()),
                                            static_cast<DWORD>(name.size() * sizeof(wchar_t))));
}

void DeleteRegistryLink(const std::wstring& key)
{
    ScopedRegKey link;
    // The open-link option yields the link itself. Without it the handle would lead to the target,
    // and the deletion below would strike that key instead.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                      link.Receive()) != ERROR_SUCCESS)
        return;
    if (Native().deleteKey)
        Native().deleteKey(link.Get());
}

// The explicit counts keep the NUL characters in the names. Without them the constructor would
// stop at the first NUL, leaving an empty name here and "mid" below.
const std::wstring kNulLeadingName(L"\0lead", 5);
const std::wstring kNulInsideName(L"mid\0dle", 7);

namespace
{

// The subkey of HKLM\parent (native view) by its counted name, made when create.
ScopedRegKey OpenCountedSubkey(const std::wstring& parent, const std::wstring& name, bool create)
{
    // Win32 registry functions take names that end at the first NUL, so these subkeys can be
    // reached only through the native calls, which take a name with its length.
    typedef NTSTATUS(NTAPI * NtCreateKeyFn)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, ULONG, PUNICODE_STRING, ULONG, PULONG);
    ScopedRegKey parentKey;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, parentKey.Receive()) !=
        ERROR_SUCCESS)
        return ScopedRegKey();
    RelativeName relative(parentKey.Get(), name.data(), static_cast<USHORT>(name.size()), OBJ_CASE_INSENSITIVE);
    HANDLE key = nullptr;
    NTSTATUS status;
    if (create)
        status = NtdllProc<NtCreateKeyFn>("NtCreateKey")(&key, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &relative.attributes, 0,
                                                         nullptr, 0, nullptr);
    else
        status = Native().openKey(&key, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &relative.attributes);
    // Native calls report success as zero or above. A failure, like a parent that cannot be
    // opened, comes back as an invalid key, which both callers test for.
    return status >= 0 ? ScopedRegKey(static_cast<HKEY>(key)) : ScopedRegKey();
}

} // namespace

void CreateCountedSubkey(const std::wstring& parent, const std::wstring& name)
{
    // The handle is a temporary that closes after the check; the key remains. The parent must
    // exist, since only the last level is made.
    ASSERT_TRUE(OpenCountedSubkey(parent, name, true).IsValid()) << "NtCreateKey with a NUL in the name";
}

// A missing parent or subkey is passed over silently, so the clean-up can run on a host that never
// had them.
void DeleteCountedSubkey(const std::wstring& parent, const std::wstring& name)
{
    ScopedRegKey key = OpenCountedSubkey(parent, name, false);
    if (key.IsValid() && Native().deleteKey)
        Native().deleteKey(key.Get());
}

// Replaces the key's whole access list. Lift the denial with deny = false before cleaning up:
// DeleteKeyTree asks for full access and returns quietly when it is refused.
void SetKeyDeletionDenied(const std::wstring& key, bool deny)
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    ScopedSid everyone;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, everyone.Receive()));
    // Ample room: the list's header takes 8 bytes and each entry for this one-part SID 20, so both
    // entries together need 48.
    alignas(8) BYTE aclBuffer[256];
    ACL* acl = reinterpret_cast<ACL*>(aclBuffer);
    ASSERT_TRUE(InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION));
    if (deny)
    {
        // Entries are appended and evaluated in order, so the denial must come before the entry
        // that allows everything; behind it, DELETE would already have been granted.
        ASSERT_TRUE(AddAccessDeniedAce(acl, ACL_REVISION, DELETE, everyone.Get()));
    }
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, everyone.Get()));
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE));
    ScopedRegKey handle;
    // Asks only for the right to change the access list, which the denial leaves open, so the same
    // call works for setting and for lifting it.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, WRITE_DAC | KEY_WOW64_64KEY, handle.Receive()));
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeySecurity(handle.Get(), DACL_SECURITY_INFORMATION, &descriptor));
    if (deny)
    {
        // Full access includes DELETE, so this open has to fail. If it succeeded, a test of a
        // refused deletion would run without any refusal in place.
        ScopedRegKey probe;
        ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                               probe.Receive()))
            << "the platform does not enforce the key's access list";
    }
}

// Looks in the 64-bit view only; a key that exists but cannot be opened for reading counts as
// absent.
bool KeyExists(const std::wstring& key)
{
    ScopedRegKey handle;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, handle.Receive()) == ERROR_SUCCESS;
}

void CreateFolders(const std::wstring& path)
{
    // Makes missing parents as well and accepts a folder that is already there. Paths longer than
    // MAX_PATH go through CreateDeepFolders instead.
    const int status = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS)
        << "SHCreateDirectoryExW(" << std::string(path.begin(), path.end()) << ") = " << status;
}

void CreateFileWithText(const std::wstring& path, const char* text)
{
    // The parent folders come first, since creating a file does not make them. An existing file of
    // that name is replaced.
    CreateFolders(path.substr(0, path.rfind(L'\\')));
    ScopedKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    HANDLE raw = file.Get();
    if (raw == INVALID_HANDLE_VALUE)
    {
        // Takes the invalid value out of the guard before FAIL returns, leaving its destructor
        // nothing to close.
        file.Release();
        FAIL() << "CreateFileW(" << std::string(path.begin(), path.end()) << ") error " << GetLastError();
    }
    DWORD written = 0;
    WriteFile(raw, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

// True for files and folders alike; any failure to read the attributes counts as absent.
bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gives an empty string where the Wine export is missing or finds no name, and callers must test
// for that before building a command from it.
std::string UnixPath(const std::wstring& path)
{
    typedef char*(CDECL * ToUnixFn)(const wchar_t*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // The step through a plain function pointer type avoids the compiler's warning about casting
    // between unrelated function types.
    auto toUnix = reinterpret_cast<ToUnixFn>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (!toUnix)
        return std::string();
    char* name = toUnix(path.c_str());
    if (!name)
        return std::string();
    std::string result = name;
    // Wine allocates the name on the process heap and leaves it to the caller to free, so it is
    // copied before this.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::wstring DeepPath(const std::wstring& base, wchar_t letter, const std::wstring& last)
{
    std::wstring deep = base;
    // Each round adds 41 characters, and the loop ends at 300 or more, well past MAX_PATH:
    // "C:\VELTOR Test" with 14 characters gets seven folders and reaches 301. Every single name
    // stays at 40, within what file systems accept.
    while (deep.size() < 300)
        deep += L"\\" + std::wstring(40, letter);
    return last.empty() ? deep : deep + L"\\" + last;
}

namespace
{

// Wine names no path longer than MAX_PATH for the machine: the drive's root
// is named, and the rest (plain names) follows as it is.
std::string UnixPathOfDeep(const std::wstring& path)
{
    // The path must begin with a drive root of three characters, such as "C:\". Nothing after it
    // is looked up, so the names need the exact case they have on disk, and characters must be
    // ASCII.
    std::string unix = UnixPath(path.substr(0, 3));
    if (!unix.empty() && unix.back() != '/')
        unix += '/';
    for (wchar_t c : path.substr(3))
        unix += c == L'\\' ? '/' : static_cast<char>(c);
    return unix;
}

} // namespace

bool IsDeepFolderThere(const std::wstring& path)
{
    // A command that could not run gives empty output, so that too reads as not there.
    return ShellOutput("test -d '" + UnixPathOfDeep(path) + "' && echo there") == "there\n";
}

void CreateDeepFolders(const std::wstring& path)
{
    // The output of mkdir is not looked at; the assertion after it decides whether the folder was
    // made.
    ShellOutput("mkdir -p '" + UnixPathOfDeep(path) + "'");
    ASSERT_TRUE(IsDeepFolderThere(path)) << "no folder deeper than MAX_PATH";
}

namespace
{

// Runs a shell command of the machine itself (reached only as \\?\unix) and waits
// for the mark it leaves when done.
bool RunShell(const std::string& script)
{
    // Process id and counter give each call its own mark, so a late mark from an earlier command
    // is not taken for this one's.
    static int count = 0;
    const std::wstring done = L"C:\\bench\\shell-done-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
    const std::string unixDone = UnixPath(done);
    if (unixDone.empty())
        return false;
    // The semicolon makes the mark follow whatever the script's outcome, so success here means
    // that the script ended, not that it worked; ShellOutput can tell the latter. The script
    // stands in double quotes and must contain none itself, which is why paths are put in single
    // quotes.
    const std::string arguments = "/bin/sh -c \"" + script + " ; : > '" + unixDone + "'\"";
    std::wstring commandLine(arguments.begin(), arguments.end());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    // For a Unix program Wine returns no process handle and no valid thread
    // handle, so there is nothing to wait on or to close.
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(L"\\\\?\\unix\\bin\\sh", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // Waits 6000 times 10 ms, about a minute, at most.
    for (int i = 0; i < 6000 && !PathExists(done); ++i)
        Sleep(10);
    // Deleting the mark also proves that it was there: after a timeout there is nothing to delete,
    // and the result is false.
    return DeleteFileW(done.c_str()) != FALSE;
}

} // namespace

// Wine keeps drive letters as links in the prefix's dosdevices folder, beside drive_c.
std::string DriveLink(wchar_t letter)
{
    // The letter goes into the link's name unchanged. Wine names these links in lower case, as in
    // "k:", so pass a lower-case letter.
    const std::string driveC = UnixPath(L"C:\\");
    return driveC.empty() ? std::string() : driveC + "/../dosdevices/" + static_cast<char>(letter) + ":";
}

void MakeDriveAlias(wchar_t letter, const std::wstring& target)
{
    const std::string link = DriveLink(letter);
    const std::string unixTarget = UnixPath(target);
    ASSERT_FALSE(link.empty() || unixTarget.empty());
    // The old link is removed first because ln, given an existing link to a folder, would put the
    // new link inside that folder.
    ASSERT_TRUE(RunShell("rm -f '" + link + "'; ln -s '" + unixTarget + "' '" + link + "'"));
    // Wine reads the drive letters at most once a second: wait for a reading
    // that knows this one.
    Sleep(1100);
}

void RemoveDriveAlias(wchar_t letter)
{
    const std::string link = DriveLink(letter);
    if (link.empty() || !RunShell("test -L '" + link + "'"))
        return;
    RunShell("rm -f '" + link + "'");
    // Wine reads the drive letters at most once a second: until it reads them
    // again, a folder made where the gone drive's root was (the file system
    // may give it the same id) reads as that drive's root.
    Sleep(1100);
}

bool StartShellInBackground(const std::string& script)
{
    // The subshell runs detached with its streams redirected, so this returns at once and reports
    // only that it was started. The final "true" is needed because RunShell appends a semicolon,
    // and a shell rejects one directly after "&".
    return RunShell("(" + script + ") >/dev/null 2>&1 </dev/null & true");
}

// The lineage is copied out and the folder let go again on return. A folder that cannot be looked
// at gives an empty FolderLineage.
FolderLineage LineageOf(const std::wstring& path)
{
    const std::unique_ptr<PinnedFolder> folder = LookAtFolder(path.c_str());
    return folder ? folder->lineage : FolderLineage();
}

void HoldAsFound(FoundFolders& found, const std::vector<std::pair<FoundFolder, std::wstring>>& folders)
{
    // Both arrays are indexed by FoundFolder, so kFoundFolderCount must not appear in the list.
    // Slots not listed stay empty, and of two entries for one slot the later wins.
    CString paths[kFoundFolderCount];
    std::unique_ptr<PinnedFolder> looked[kFoundFolderCount];
    for (const auto& folder : folders)
    {
        paths[folder.first] = folder.second.c_str();
        looked[folder.first] = LookAtFolder(paths[folder.first]);
    }
    found.HoldAll(paths, looked);
}

void MoveFolder(const std::wstring& from, const std::wstring& to)
{
    // Without flags this is a rename within one volume: it neither replaces an existing target nor
    // falls back to copying, so the folder stays the same folder under another name.
    ASSERT_TRUE(MoveFileExW(from.c_str(), to.c_str(), 0))
        << "MoveFileExW(" << std::string(from.begin(), from.end()) << ") = " << GetLastError();
}

void MakeSymbolicLink(const std::wstring& link, const std::wstring& target)
{
    const std::string unixLink = UnixPath(link);
    const std::string unixTarget = UnixPath(target);
    ASSERT_FALSE(unixLink.empty() || unixTarget.empty()) << "wine_get_unix_file_name";
    const std::string script = "ln -s '" + unixTarget + "' '" + unixLink + "'";
    ASSERT_TRUE(RunShell(script)) << script;
    // Wine shows a link to a folder as a reparse point and one to a file as the file.
    ASSERT_EQ("link\n", ShellOutput("test -L '" + unixLink + "' && echo link")) << "no link made by: " << script;
}

std::string MakeFolderOutsideEveryDrive(const std::string& name)
{
    const std::string driveC = UnixPath(L"C:\\");
    if (driveC.empty())
    {
        ADD_FAILURE() << "wine_get_unix_file_name";
        return std::string();
    }
    // Beside drive C: in the bench's prefix, which no drive of it reaches.
    const std::string folder = driveC + (driveC.back() == '/' ? "" : "/") + "../" + name;
    // A leftover folder of the same name is removed first, so the result is empty. "made" is
    // printed only if both commands before it succeeded.
    const std::string script = "rm -rf '" + folder + "' && mkdir -p '" + folder + "' && echo made";
    if (ShellOutput(script) != "made\n")
    {
        ADD_FAILURE() << "could not make " << folder;
        return std::string();
    }
    return folder;
}

void MakeLinkOutside(const std::wstring& link, const std::string& unixTarget)
{
    const std::string unixLink = UnixPath(link);
    ASSERT_FALSE(unixLink.empty()) << "wine_get_unix_file_name";
    // The target comes as a Unix path, as MakeFolderOutsideEveryDrive returns it, and is not
    // translated. Making the link and proving it share one command, whose output is empty if
    // either fails.
    ASSERT_EQ("link\n", ShellOutput("ln -s '" + unixTarget + "' '" + unixLink + "' && test -L '" + unixLink +
                                    "' && echo link"))
        << "no link made at " << unixLink;
}

namespace
{

const char* const kLinkedProfileFolders[] = { "Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos" };

} // namespace

ScopedProfileLinks::ScopedProfileLinks()
{
    wchar_t profile[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH))
    {
        ADD_FAILURE() << "no USERPROFILE";
        return;
    }
    // Set before anything is changed, because the destructor goes by it: while it is empty there
    // is nothing to put back.
    m_profile = UnixPath(profile);
    const std::string home = MakeFolderOutsideEveryDrive("veltor-linked-home");
    if (m_profile.empty() || home.empty())
    {
        ADD_FAILURE() << "no profile or home folder";
        return;
    }
    std::string script = "cd '" + m_profile + "'";
    // rmdir takes only empty folders, so one with content, or one already linked, stops the chain
    // before it is touched. All the links lead to the same outside folder.
    for (const char* name : kLinkedProfileFolders)
        script += std::string(" && rmdir '") + name + "' && ln -s '" + home + "' '" + name + "'";
    m_made = ShellOutput(script + " && echo linked") == "linked\n";
    if (!m_made)
        ADD_FAILURE() << "could not link the profile folders: " << script;
}

ScopedProfileLinks::~ScopedProfileLinks()
{
    if (m_profile.empty())
        return;
    std::string script = "cd '" + m_profile + "'";
    // A name that is not a link is left alone, and a link is replaced by an empty folder. This
    // also repairs a chain that the constructor began but did not finish; rm removes just the
    // link, not the folder behind it.
    for (const char* name : kLinkedProfileFolders)
        script += std::string(" && { test ! -L '") + name + "' || { rm '" + name + "' && mkdir '" + name + "'; }; }";
    EXPECT_EQ("restored\n", ShellOutput(script + " && echo restored")) << "profile folders not put back: " << script;
}

ScopedKernelHandle HoldOpen(const std::wstring& path)
{
    // Deletion is not shared, so the file cannot be deleted or renamed while the returned handle
    // lives. With no backup-semantics flag this opens files, not folders.
    return ScopedKernelHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
}

std::string ShellOutput(const std::string& command)
{
    const std::wstring output = L"C:\\bench\\shell-output-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::string unixOutput = UnixPath(output);
    // The redirection belongs to the last command of a chain. For "test -d x && echo there" the
    // file appears only when the test succeeds; otherwise the result is empty. Output of the
    // earlier commands is not collected.
    if (unixOutput.empty() || !RunShell(command + " > '" + unixOutput + "' 2>&1"))
        return std::string();
    std::string text;
    HANDLE file = CreateFileW(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
    {
        char chunk[4096];
        DWORD read = 0;
        while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
            text.append(chunk, read);
        CloseHandle(file);
    }
    // The name is the same for every call of this process, so the file must go, or a later command
    // that writes nothing would seem to have printed this text.
    DeleteFileW(output.c_str());
    return text;
}

// The bench's own cleanup, independent of the program's deletion code: the
// machine's rm, which never follows links, takes paths of any length, and
// removes the Unix links that Wine cannot remove itself.
void RemoveTree(const std::wstring& path)
{
    const std::string unixPath = UnixPath(path);
    // Without a Unix name there is nothing to hand to rm.
    if (unixPath.empty())
        return;
    ASSERT_TRUE(RunShell("rm -rf '" + unixPath + "'")) << unixPath;
    // Needed because RunShell returns true even when rm fails.
    ASSERT_FALSE(PathExists(path)) << "left behind: " << unixPath;
}

namespace
{

// The names of key's subkeys that begin with prefix.
std::vector<std::wstring> SubkeysStartingWith(HKEY root, const wchar_t* key, const std::wstring& prefix)
{
    std::vector<std::wstring> names;
    ScopedRegKey opened;
    // A null key opens the root itself, which is how the users directly under HKEY_USERS are
    // listed.
    if (RegOpenKeyExW(root, key, 0, KEY_READ | KEY_WOW64_64KEY, opened.Receive()) != ERROR_SUCCESS)
        return names;
    // Key names have at most 255 characters, plus the terminator.
    wchar_t name[256];
    for (DWORD index = 0;; ++index)
    {
        // Reset each round, because the call overwrites it with the length of the name it found.
        DWORD length = 256;
        if (RegEnumKeyExW(opened.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (std::wstring(name, length).compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    return names;
}

// The users the tests make up (SIDs S-1-5-21-1-2-3-...): their registered
// profiles and their settings under HKEY_USERS.
void DeleteTestUsers()
{
    const wchar_t profiles[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    // The final dash matters: it keeps a SID such as S-1-5-21-1-2-30-500 from matching.
    const std::wstring testSids = L"S-1-5-21-1-2-3-";
    // The names are all collected before the first deletion, since deleting during the enumeration
    // would shift the indexes and skip keys.
    for (const std::wstring& sid : SubkeysStartingWith(HKEY_LOCAL_MACHINE, profiles, testSids))
        DeleteKeyTree(std::wstring(profiles) + L"\\" + sid);
    for (const std::wstring& sid : SubkeysStartingWith(HKEY_USERS, nullptr, testSids))
    {
        RegDeleteTreeW(HKEY_USERS, sid.c_str());
        RegDeleteKeyW(HKEY_USERS, sid.c_str());
    }
}

// The running user's folder settings the tests make ("VELTOR Test ..."),
// which a test that was killed leaves behind.
void DeleteTestFolderSettings()
{
    ScopedRegKey folders;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", 0,
                      KEY_READ | KEY_SET_VALUE, folders.Receive()) != ERROR_SUCCESS)
        return;
    const std::wstring prefix = L"VELTOR Test";
    std::vector<std::wstring> names;
    std::vector<wchar_t> name(16384);  // the longest value name the registry takes, and its end
    for (DWORD index = 0;; ++index)
    {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumValueW(folders.Get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring found(name.data(), length);
        if (found.compare(0, prefix.size(), prefix) == 0)
            names.push_back(found);
    }
    for (const std::wstring& value : names)
        RegDeleteValueW(folders.Get(), value.c_str());
}

} // namespace

void ClearVeltorTraces()
{
    DeleteTestUsers();
    DeleteTestFolderSettings();
    // Subkeys with a NUL in their name go first: the tree deletion works with names that end at a
    // NUL and could not remove them, which would leave their parents standing as well.
    for (const wchar_t* parent : { L"SOFTWARE\\VELTOR", L"SOFTWARE\\VELTOR\\Installation" })
    {
        for (const std::wstring* name : { &kNulLeadingName, &kNulInsideName })
            DeleteCountedSubkey(parent, *name);
    }
    // Links first, as links: a tree deletion would go through them.
    for (const wchar_t* link : { L"SOFTWARE\\VELTOR\\Linked", L"SOFTWARE\\VELTOR", L"SOFTWARE\\Tessamir" })
        DeleteRegistryLink(link);
    // The 32-bit and 64-bit views hold separate keys under SOFTWARE, and tests write to both.
    for (bool view32 : { false, true })
    {
        DeleteKeyTree(L"SOFTWARE\\VELTOR", view32);
        DeleteKeyTree(L"SOFTWARE\\Tessamir", view32);
    }
    for (const wchar_t* folder : { L"{appdata}\\Dravenhal", L"{appdata}\\Tesamir", L"{pf}\\VELTOR", L"C:\\VELTOR Test" })
        RemoveTree(Expand(folder));
    // On a 32-bit host the pattern would expand to "\VELTOR", a folder on the current drive.
    if (!HostFolders().programFilesX86.empty())
        RemoveTree(Expand(L"{pfx86}\\VELTOR"));
}

// Only remembers which value is meant. The registry is first touched by Set or Delete, and an
// object that did neither restores nothing.
ScopedRegistryValue::ScopedRegistryValue(HKEY root, std::wstring key, std::wstring name)
    : m_root(root), m_key(std::move(key)), m_name(std::move(name))
{
}

ScopedRegistryValue::~ScopedRegistryValue()
{
    Restore();
}

void ScopedRegistryValue::Set(DWORD type, const void* data, DWORD bytes)
{
    ScopedRegKey key;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(m_root, m_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                             nullptr, key.Receive(), &disposition))
        << "RegCreateKeyExW(" << std::string(m_key.begin(), m_key.end()) << ")";
    // The old value has to be saved before the write below replaces it. The disposition tells
    // whether the key exists only because of this call, so that Restore can remove it again.
    Save(key.Get(), disposition == REG_CREATED_NEW_KEY);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.Get(), m_name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes))
        << "RegSetValueExW(" << std::string(m_name.begin(), m_name.end()) << ")";
}

void ScopedRegistryValue::Save(HKEY key, bool keyMade)
{
    // Only the first change saves. A second Set would otherwise record the test's own value as the
    // one to bring back.
    if (m_saved)
        return;
    m_saved = true;
    m_keyMade = keyMade;
    DWORD size = 0;
    // The first query asks only for type and size. An absent value leaves m_had false, and Restore
    // then deletes; a value with no data keeps it true and is written back empty.
    m_had = RegQueryValueExW(key, m_name.c_str(), nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS;
    m_data.resize(size);
    if (m_had && size > 0 && RegQueryValueExW(key, m_name.c_str(), nullptr, &m_type, m_data.data(), &size) != ERROR_SUCCESS)
        m_had = false;
}

void ScopedRegistryValue::Delete()
{
    ScopedRegKey key;
    // Without the key there is no value to delete, and with nothing saved Restore does nothing.
    if (RegOpenKeyExW(m_root, m_key.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, key.Receive()) != ERROR_SUCCESS)
        return;
    Save(key.Get(), false);
    const LONG status = RegDeleteValueW(key.Get(), m_name.c_str());
    ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << "RegDeleteValueW = " << status;
}

void ScopedRegistryValue::SetText(const std::wstring& text, DWORD type)
{
    Set(type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void ScopedRegistryValue::Restore()
{
    if (!m_saved)
        return;
    // Cleared first, so the destructor after an explicit Restore does nothing, while a later Set
    // saves afresh.
    m_saved = false;
    ScopedRegKey key;
    if (RegOpenKeyExW(m_root, m_key.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, key.Receive()) != ERROR_SUCCESS)
        return;
    if (m_had)
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key.Get(), m_name.c_str(), 0, m_type, m_data.data(),
                                                static_cast<DWORD>(m_data.size())));
    else
        RegDeleteValueW(key.Get(), m_name.c_str());
    key.Reset();
    if (m_keyMade)
        RegDeleteKeyExW(m_root, m_key.c_str(), KEY_WOW64_64KEY, 0);  // only an empty key goes
}

ScopedFolderSetting::ScopedFolderSetting(const wchar_t* name)
    : ScopedRegistryValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", name)
{
}

ScopedShareRecord::ScopedShareRecord(const std::wstring& name, const std::wstring& folder)
    : m_record(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares", name)
{
    // A multi-string: "Path=<folder>", "Type=0", and the empty string that ends the list.
    std::wstring record = L"Path=" + folder;
    // Added one character at a time because appending a literal stops at its first NUL.
    record.push_back(L'\0');
    record += L"Type=0";
    record.push_back(L'\0');
    // The string's own terminator serves as the empty string at the end: for "C:\X" the record has
    // 17 characters, and 18, or 36 bytes, are stored.
    m_record.Set(REG_MULTI_SZ, record.c_str(), static_cast<DWORD>((record.size() + 1) * sizeof(wchar_t)));
}

ScopedDriveMapping::ScopedDriveMapping(wchar_t letter, const std::wstring& remotePath)
    : m_remotePath(HKEY_CURRENT_USER, std::wstring(L"Network\\") + letter, L"RemotePath")
{
    // Writes only the record of a remembered network drive; no connection is made. The letter K
    // gives the key "Network\K", which Restore removes again if it was made here.
    m_remotePath.SetText(remotePath);
}

ScopedSessionDrive::ScopedSessionDrive(wchar_t letter, const std::wstring& device)
    : m_name{ letter, L':' }, m_device(device)
{
    // The raw flag takes the device as a native path and stores it unchanged.
    m_made = DefineDosDeviceW(DDD_RAW_TARGET_PATH, m_name.c_str(), m_device.c_str()) != FALSE;
    if (!m_made)
        ADD_FAILURE() << "drive " << static_cast<char>(letter) << ": could not be recorded: " << GetLastError();
}

ScopedSessionDrive::~ScopedSessionDrive()
{
    // The exact match limits the removal to the definition with this very target; otherwise one
    // that merely begins alike could be removed.
    if (m_made && !DefineDosDeviceW(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE,
                                    m_name.c_str(), m_device.c_str()))
        ADD_FAILURE() << "the drive record stayed: " << GetLastError();
}

// False also covers a privilege the token lacks, one it holds but has not enabled, and any call
// that fails.
bool IsPrivilegeEnabled(const wchar_t* name)
{
    ScopedKernelHandle token;
    LUID luid;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()) || !LookupPrivilegeValueW(nullptr, name, &luid))
        return false;
    DWORD size = 0;
    // Called without a buffer only to learn the size, so its failure is expected; a size still
    // zero is caught below.
    GetTokenInformation(token.Get(), TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token.Get(), TokenPrivileges, buffer.data(), size, &size))
        return false;
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i)
    {
        const LUID_AND_ATTRIBUTES& entry = privileges->Privileges[i];
        if (entry.Luid.LowPart == luid.LowPart && entry.Luid.HighPart == luid.HighPart)
            return (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
    return false;
}

ScanFindings ScanHost()
{
    // Stays false, meaning not an x86 host, unless the call sets it.
    bool x86Host = false;
    ReadProcessorArchitecture(x86Host);
    return ScanInstallation(x86Host);
}

// Composes by hand what a scan would report for these folders. The folders are also looked at
// during the call, so a test makes them beforehand.
ScanFindings FindingsOf(const std::vector<std::pair<FoundFolder, std::wstring>>& folders)
{
    ScanFindings found;
    for (const auto& folder : folders)
    {
        const CString path(folder.second.c_str());
        switch (folder.first)
        {
        case kInstallBaseVendor:
            found.installBaseFound = true;
            // Adds the ending that VendorFolderOf takes off, so the vendor folder derived from
            // these findings is the given one again.
            found.installBase = path + L"\\VELTOR\\InstallShell";
            break;
        case kLegacyInstallBaseVendor:
            found.installBaseFound = true;
            found.legacyInstallBase = path + L"\\VELTOR\\InstallShell";
            break;
        case kRegisteredLocation:
            found.filesFound = true;
            found.registeredLocation = path;
            break;
        case kX86ProgramFiles:
            found.filesFound = true;
            found.x86ProgramFilesLocation = path;
            break;
        case kNativeProgramFiles:
            found.filesFound = true;
            found.nativeProgramFilesLocation = path;
            break;
        case kFoundFolderCount:
            break;
        }
    }
    // Follows only from the two flags set above; registry findings are not filled in here.
    found.anythingFound = found.installBaseFound || found.filesFound;
    HoldAsFound(found.folders, folders);
    return found;
}

bool IsSamePath(const wchar_t* a, const wchar_t* b)
{
    auto length = [](const wchar_t* path) {
        const int length = static_cast<int>(wcslen(path));
        // Drops a single trailing backslash: "C:\VELTOR\" counts 9 characters of its 10 and equals
        // "C:\VELTOR", while two backslashes leave 10 and differ. The length test keeps an empty
        // path from being read before its start.
        return length > 0 && path[length - 1] == L'\\' ? length - 1 : length;
    };
    return EqualIgnoringCase(a, length(a), b, length(b));
}
