// The administrator check, the processor architecture, the shell's folders, WOW64 redirection
// and the redirection-trust policy.
#include "host/system/HostProbes.h"

#include <shlobj.h>

#include "host/base/ProcAddress.h"
#include "host/registry/RegistryText.h"
#include "host/base/ScopedHandles.h"
#include "host/system/TokenGroups.h"

namespace
{

// Asks Windows about the running process and the machine, and changes two pieces of state on the
// way: the calling thread's file-system redirection and the process's redirection-trust policy.
// Entry points that some Windows versions lack are looked up in kernel32 at run time, and the
// decisions about them sit in functions that take plain arguments. The processor probe fills the
// x86Host flag that the folder lookups take, so it belongs before them.
const DWORD kTokenGroupsBytes = 4096;
const wchar_t kEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const DWORD kArchitectureBytes = 80;

} // namespace

// Looks for the Administrators SID in the token's group list. Each step that fails, a group list
// over 4096 bytes included, answers false, so false also covers a question that could not be
// settled.
bool IsUserAdmin()
{
    ScopedKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, token.Receive()))
        return false;

    // DWORD alignment: the record starts with a count and holds SID pointers.
    alignas(8) BYTE groups[kTokenGroupsBytes];
    DWORD returned = 0;
    const BOOL read = GetTokenInformation(token.Get(), TokenGroups, groups, sizeof groups, &returned);
    token.Reset();
    if (!read)
        return false;

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    ScopedSid administrators;
    // Two sub-authorities under the NT authority, 32 and 544, make S-1-5-32-544, which names the
    // Administrators group whatever the language of Windows.
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                  0, 0, 0, 0, 0, 0, administrators.Receive()))
        return false;
    return TokenGroupsGrant(groups, sizeof groups, administrators.Get());
}

bool SwitchFsRedirection(bool enable, EnableFsRedirectionFn enableFn, DisableFsRedirectionFn disableFn)
{
    if (!enableFn || !disableFn)
        return false;
    if (enable)
        return enableFn(TRUE) == TRUE;
    PVOID oldValue = nullptr;
    return disableFn(&oldValue) == TRUE;
}

bool SetFsRedirection(bool enable)
{
    HMODULE kernel = GetModuleHandleW(L"Kernel32");
    if (!kernel)
        return false;
    return SwitchFsRedirection(enable,
                               ProcAddress<EnableFsRedirectionFn>(kernel, "Wow64EnableWow64FsRedirection"),
                               ProcAddress<DisableFsRedirectionFn>(kernel, "Wow64DisableWow64FsRedirection"));
}

namespace
{

const int kProcessRedirectionTrustPolicy = 16;
const DWORD kEnforceRedirectionTrust = 1;

} // namespace

RedirectionTrust JudgeRedirectionTrust(bool queried, DWORD flags)
{
    if (!queried)
        return RedirectionTrust::NotOffered;
    // Only the lowest bit counts: flags 3 gives 3 & 1 = 1, in force, while flags 2 gives 0, not in
    // force.
    return (flags & kEnforceRedirectionTrust) ? RedirectionTrust::InForce : RedirectionTrust::NotInForce;
}

namespace
{

// What is in force now, asked of Windows.
RedirectionTrust ReadRedirectionTrust()
{
    typedef BOOL(WINAPI * GetPolicyFn)(HANDLE process, int policy, PVOID buffer, SIZE_T length);
    const GetPolicyFn getPolicy = ProcAddress<GetPolicyFn>(GetModuleHandleW(L"Kernel32"), "GetProcessMitigationPolicy");
    DWORD flags = 0;
    // The null test comes first so that a missing entry point is not called. As flags starts at 0,
    // a query that succeeds but writes nothing is judged NotInForce.
    const bool queried = getPolicy &&
                         getPolicy(GetCurrentProcess(), kProcessRedirectionTrustPolicy, &flags, sizeof flags) != FALSE;
    return JudgeRedirectionTrust(queried, flags);
}

} // namespace

RedirectionTrust EnableRedirectionTrust()
{
    typedef BOOL(WINAPI * SetPolicyFn)(int policy, PVOID buffer, SIZE_T length);
    const SetPolicyFn setPolicy = ProcAddress<SetPolicyFn>(GetModuleHandleW(L"Kernel32"), "SetProcessMitigationPolicy");
    if (setPolicy)
    {
        // Its own answer is not enough: a repeated switch may be refused while
        // the policy is on, and an unknown policy refused while nothing is.
        DWORD flags = kEnforceRedirectionTrust;
        setPolicy(kProcessRedirectionTrustPolicy, &flags, sizeof flags);
    }
    return ReadRedirectionTrust();
}

bool FileExists(CString path)
{
    // Any failure to read the attributes counts as absent, an empty path included.
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

LONG ReadProcessorArchitecture(bool& x86Host)
{
    ScopedRegKey key;
    LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_READ | KEY_WOW64_64KEY, key.Receive());
    if (status != ERROR_SUCCESS)
        return status;

    char architecture[kArchitectureBytes];
    DWORD size = sizeof architecture;
    status = RegQueryValueExA(key.Get(), "PROCESSOR_ARCHITECTURE", nullptr, nullptr,
                              reinterpret_cast<BYTE*>(architecture), &size);
    if (status == ERROR_SUCCESS)
    {
        // Text that gives no verdict leaves x86Host alone although the status is still success, so
        // the caller must start it at a usable default.
        const std::optional<bool> isX86 = IsX86ArchitectureText(architecture, size < sizeof architecture ? size : sizeof architecture);
        if (isX86)
            x86Host = *isX86;
    }
    return status;
}

std::unique_ptr<wchar_t[]> GetSpecialFolderPath(int csidl, bool x86Host)
{
    // A 32-bit process on 64-bit Windows resolves shell folders with redirection off.
    if (!x86Host)
        SetFsRedirection(false);

    std::unique_ptr<wchar_t[]> path(new wchar_t[MAX_PATH]);
    // new does not clear the buffer, and a failed lookup has to read as empty text.
    path[0] = L'\0';
    ScopedItemList items;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, items.Receive())) && items.IsValid())
    {
        if (!SHGetPathFromIDListW(items.Get(), path.get()))
            path[0] = L'\0';
    }
    items.Reset();

    // This turns redirection on instead of restoring an earlier state, so a caller that had it off
    // finds it on afterwards.
    if (!x86Host)
        SetFsRedirection(true);
    return path;
}

CString GetCommonAppDataPath(bool x86Host)
{
    return CString(GetSpecialFolderPath(CSIDL_COMMON_APPDATA, x86Host).get());
}
