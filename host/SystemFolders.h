// The folders Windows itself names for the machine, and the running
// process's own variables, as the system reports them.
#pragma once

#include "afx/afxstr.h"

// The Windows folder; empty when the system did not say.
CString SystemWindowsFolder();
// The folder of the users' profiles; empty when the system did not say.
CString ProfilesFolder();
// The running process's variable called name; empty when it has none.
CString ProcessVariable(const wchar_t* name);
