#include "host/HostProbes.h"

#include "host/ProcAddress.h"
#include "host/ScopedHandles.h"
#include "host/TokenGroups.h"

namespace
{

const DWORD kTokenGroupsBytes = 4096;

} // namespace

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
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}
