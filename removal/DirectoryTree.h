// Deleting a folder tree through handles: every folder held from the moment it
// is checked until it is gone, every entry opened inside its held parent and
// checked before anything is deleted through it.
#pragma once

#include "afx/afxstr.h"
#include "host/files/PinnedFolder.h"

// Deletes the folder pinned for deletion with everything beneath it; true when it is gone.
// A link inside it is removed as a link where Windows allows that, otherwise
// left in place, and the result is false. Stops at the first entry that cannot
// be removed; what was deleted before stays deleted.
bool DeletePinnedTree(PinnedFolder& folder);

// Deletes the folder at path with everything beneath it, when the protected
// folders allow it now: the folder is pinned from its volume's root, judged by
// where it really is, and deleted through the handles it was judged on. True
// when it is gone, also when nothing was there; a file, a refused folder or
// one that cannot be pinned is left alone and fails. Called by the tests and
// the bench, which name a tree by its path: the program itself deletes only
// the folders the scan held (RemoveFound).
bool DeleteTreeAt(const CString& path);
