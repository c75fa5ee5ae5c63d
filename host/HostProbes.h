// Facts about the host that the rest of the program needs, over Win32.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"

// Whether the process token holds the Administrators group in force.
bool IsUserAdmin();

// Switches WOW64 file-system redirection of the calling thread off (false) or
// back on (true); false when Windows has no such switch or it failed.
bool SetFsRedirection(bool enable);

// Whether path names an existing file, folder or other entry.
bool FileExists(CString path);

// Where Windows offers it, makes the process ignore file-system links that
// non-administrators created (the redirection-trust mitigation).
void EnableRedirectionTrust();

// The WOW64 switch's entry points, as kernel32 offers them (either may be missing).
typedef BOOLEAN(WINAPI* EnableFsRedirectionFn)(BOOLEAN enable);
typedef BOOL(WINAPI* DisableFsRedirectionFn)(PVOID* oldValue);

// Calls the entry point for the requested direction; false when either is missing.
bool SwitchFsRedirection(bool enable, EnableFsRedirectionFn enableFn, DisableFsRedirectionFn disableFn);
