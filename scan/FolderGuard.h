// The one rule for folders that come from outside or are about to be deleted.
#pragma once

#include "afx/afxstr.h"
#include "host/PinnedFolder.h"

// Opens and holds the folder at path when the program may delete it: an
// absolute local path that Windows reads as written, and, judged by where the
// opened folder really is, no protected folder (system folders, profiles and
// their users' data folders, or anything holding one); reached from the
// volume's root with no link on the way.
// Missing when nothing is there, NotAFolder for a file; Refused for anything
// else that is not allowed.
PinResult PinDeletableFolder(const CString& path, PinPurpose purpose, PinnedFolder& folder);

// Whether the scan records path as the registered location: a folder the
// program may delete, or a file, which only existence decides; the removal
// never deletes a file, and reports its group failed.
bool IsRecordableLocation(const CString& path);
