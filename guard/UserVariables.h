// The variables that the folder settings of the machine and of each user were
// written for, composed as Windows composes them.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "guard/FolderNames.h"
#include "guard/VariableExpansion.h"

// The variables that are the same for every user of the machine: the system's
// own folders (as the native side names them, also to a 32-bit process) and
// the machine's environment.
VariableTable MachineVariables(const CString& windows, FolderNames& names);

// The variables a user's settings were written for (user is the root of that
// user's settings), as Windows composes that user's environment: the
// session's over the user's own, over the registered profile, over the
// machine's; a name that belongs to one user is never the machine's.
VariableTable UserVariables(HKEY user, const CString& profile, const VariableTable& machine, FolderNames& names);
