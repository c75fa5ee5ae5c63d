// The folders of the machine itself: the Windows and profiles folders, and the
// program-files and common-files folders its settings name.
#pragma once

#include "afx/afxstr.h"
#include "guard/FolderNames.h"
#include "host/VariableExpansion.h"

CString SystemWindowsFolder();
CString ProfilesFolder();

// The program-files and common-files folders the native registry view names
// (both kinds, also to a 32-bit process).
void AddProgramFolderSettings(const VariableTable& machine, FolderNames& names);
