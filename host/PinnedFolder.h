// A folder opened once by its path and held: everything the program then checks
// or deletes goes through this handle, never through the path again.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/ScopedHandles.h"

enum class PinResult
{
    Pinned,    // the folder is open and its place checked
    Missing,   // nothing by that name (any more)
    NotAFolder,// a file
    Refused,   // not local, a name Windows reads differently, or it could not be opened
};

// Why the folder is opened: to judge it, which must not disturb anyone using
// it, or to delete it, which holds it against renaming and replacing.
enum class PinPurpose
{
    Look,
    Delete,
};

struct PinnedFolder
{
    ScopedFileHandle parent;  // the folder that holds it: where its deletion is checked
    ScopedFileHandle handle;  // for deletion held without delete sharing: it cannot be renamed or replaced meanwhile
    CString finalPath;        // where it really is: links among its ancestors and drive aliases resolved
    CString name;             // its long name inside the parent
    ULONGLONG id = 0;
    bool isLink = false;      // the path names a link, and the handle holds the link itself
};

// Opens the folder at path: its parent by the path, then the folder by its name
// inside that parent, and checks that the folder's final path is the parent's
// final path and that name (or its long form). A link where Windows would
// follow it, a trailing dot or space, and the like fail that check.
PinResult PinFolder(const CString& path, PinPurpose purpose, PinnedFolder& folder);

// Whether the entry called name with this id is still inside parent.
bool IsStillThere(HANDLE parent, const wchar_t* name, int length, ULONGLONG id);
