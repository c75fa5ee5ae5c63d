// Facts about the host that the rest of the program needs, over Win32.
#pragma once

#include <windows.h>

#include <memory>

#include "afx/afxstr.h"

// Whether the process token holds the Administrators group in force.
bool IsUserAdmin();

// Switches WOW64 file-system redirection of the calling thread off (false) or
// back on (true); false when Windows has no such switch or it failed.
bool SetFsRedirection(bool enable);

// Reads PROCESSOR_ARCHITECTURE of the machine's environment in the native
// view: x86Host becomes whether it names a 32-bit x86 Windows, and stays as it
// was when the value cannot be read whole. Gives the registry's status.
LONG ReadProcessorArchitecture(bool& x86Host);

// The shell folder csidl's path (a 260-unit buffer the caller owns), empty when
// the shell cannot name it. On a 64-bit host (x86Host false) it is resolved
// with the calling thread's redirection off, and switched back on after.
std::unique_ptr<wchar_t[]> GetSpecialFolderPath(int csidl, bool x86Host);
CString GetCommonAppDataPath(bool x86Host);

// Whether path names an existing file, folder or other entry.
bool FileExists(CString path);

// The redirection-trust mitigation: the process ignores file-system links that
// non-administrators created. Once in force it stays so for the process.
enum class RedirectionTrust
{
    InForce,
    NotInForce,  // offered, but the process's policy does not say it is on
    NotOffered,  // Windows before 10 version 2004 knows no such policy
};
// What the process's policy is, from what Windows answered when asked for it:
// whether the query succeeded, and the policy's flags it filled in.
RedirectionTrust JudgeRedirectionTrust(bool queried, DWORD flags);
// Switches the mitigation on where Windows offers it, then reads back what is
// in force: the scan and the removal switch it on first, so that the
// protected-folder probes open the same links at both.
RedirectionTrust EnableRedirectionTrust();

// The WOW64 switch's entry points, as kernel32 offers them (either may be missing).
typedef BOOLEAN(WINAPI* EnableFsRedirectionFn)(BOOLEAN enable);
typedef BOOL(WINAPI* DisableFsRedirectionFn)(PVOID* oldValue);

// Calls the entry point for the requested direction; false when either is missing.
bool SwitchFsRedirection(bool enable, EnableFsRedirectionFn enableFn, DisableFsRedirectionFn disableFn);
