// The one rule for folders that come from outside or are about to be deleted.
#pragma once

#include "afx/afxstr.h"
#include "host/PinnedFolder.h"

// Opens and holds the folder at path when the program may delete it: an
// absolute local path that Windows reads as written, and, judged by where the
// opened folder really is, no protected folder (system folders, profiles and
// their users' data folders, or anything holding one) and no link above it.
// Missing when nothing is there; Refused for anything else that is not allowed.
PinResult PinDeletableFolder(const CString& path, PinnedFolder& folder);

// Whether the program may delete the folder at path, as above; a folder that is
// not there is not deletable.
bool IsDeletableFolder(const CString& path);
