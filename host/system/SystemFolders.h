// The folders Windows itself names for the machine, the running process's
// own variables, and whose it is, as the system reports them.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"

// The Windows folder; empty when the system did not say.
CString SystemWindowsFolder();
// The folder of the users' profiles; empty when the system did not say.
CString ProfilesFolder();
// The running process's variable called name; empty when it has none.
CString ProcessVariable(const wchar_t* name);
// The running user's SID as text ("S-1-5-21-..."), from the process's token.
Answer<CString> RunningUserSid();
// The process token's elevation type (TokenElevationTypeDefault, Full or Limited).
Answer<DWORD> RunningElevationType();
