// The program-files and common-files folders the machine's settings name.
#pragma once

#include "afx/afxstr.h"
#include "guard/FolderNames.h"
#include "guard/VariableExpansion.h"

// The program-files and common-files folders the native registry view names
// (both kinds, also to a 32-bit process).
void AddProgramFolderSettings(const VariableTable& machine, FolderNames& names);
