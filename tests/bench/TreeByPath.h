// Folder trees named by their paths, as the tests and the bench name them:
// pinned from the volume's root, judged, and deleted through the handles
// judged. The program itself deletes only the folders its scan held.
#pragma once

#include "afx/afxstr.h"
#include "guard/FolderGuard.h"
#include "host/files/PinnedFolder.h"

// Opens and holds the folder at path when the program may delete it: an
// absolute local path that Windows reads as written, and, judged by where the
// held folder really is, no protected folder (system folders, profiles and
// their users' data folders, or anything holding one); reached from the
// volume's root with no link on the way. Missing when nothing is there,
// NotAFolder for a file; Refused for anything else that is not allowed.
PinResult PinDeletableFolder(const CString& path, PinPurpose purpose, ProtectedFoldersOnce& guard, PinnedFolder& folder);

// Deletes the folder at path with everything beneath it, when the protected
// folders allow it now. True when it is gone, also when nothing was there; a
// file, a refused folder or one that cannot be pinned is left alone and fails.
bool DeleteTreeAt(const CString& path);
