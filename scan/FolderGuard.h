// The one rule for folders that come from outside or are about to be deleted.
#pragma once

#include "afx/afxstr.h"

// Whether the program may delete the folder at path: an absolute local path,
// no protected folder (compared after expanding short names), and no link on
// the way to it.
bool IsDeletableFolder(const CString& path);
