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
