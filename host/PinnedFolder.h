// A folder reached once from its volume's root and held: everything the program
// then checks or deletes goes through these handles, never through the path again.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/ScopedHandles.h"

enum class PinResult
{
    Pinned,    // the folder is open and its place checked
    Missing,   // a folder on the way answered that the name is not there (any more)
    NotAFolder,// a file
    Refused,   // not local, unreachable, a name Windows reads differently, a link on the way, or it could not be opened
};

// Why the folder is opened: to judge it, which must not disturb anyone using
// it, or to delete it, which holds it and the folders above it against
// renaming and replacing.
enum class PinPurpose
{
    Look,
    Delete,
};

// What a pinned folder is, whatever it is called: its file id, and the ids of
// the folders it was reached through from its drive's root. The scan keeps it
// beside each folder it found, so that the removal deletes that folder and
// not whatever was moved to its place since. It needs no query of the
// volume: the chain of ids from the root tells one volume's folders from
// another's.
struct FolderIdentity
{
    ULONGLONG id = 0;
    ULONGLONG chain = 0;  // the ids on the way, root first, folded into one value
    bool known = false;
};

// Both known, and the same folder reached the same way.
inline bool IsSameFolder(const FolderIdentity& a, const FolderIdentity& b)
{
    return a.known && b.known && a.id == b.id && a.chain == b.chain;
}

struct PinnedFolder
{
    // Every folder from the volume's root down to the folder's parent, held
    // while the folder is: the last one is where its deletion is checked.
    ScopedFileHandle* chain = nullptr;
    int chainLength = 0;
    ScopedFileHandle handle;  // for deletion held without delete sharing: it cannot be renamed or replaced meanwhile
    CString finalPath;        // where it really is: the root's drive alias resolved, long names throughout
    CString name;             // its long name inside the parent
    ULONGLONG id = 0;
    bool isLink = false;      // the path's last name is a link, and the handle holds the link itself
    FolderIdentity identity;  // known once pinned

    PinnedFolder() = default;
    ~PinnedFolder() { delete[] chain; }
    PinnedFolder(const PinnedFolder&) = delete;
    PinnedFolder& operator=(const PinnedFolder&) = delete;

    HANDLE Parent() const { return chainLength > 0 ? chain[chainLength - 1].Get() : INVALID_HANDLE_VALUE; }
};

// Opens the folder at path (a drive, a colon, a backslash and folder names)
// from its volume's root, one name at a time inside the folder held before it.
// Each is looked up in the held folder's listing (by its long or its short
// name), opened by its long name, and checked through its handle to be that
// listed entry and no link; the last one may be a link itself.
PinResult PinFolder(const CString& path, PinPurpose purpose, PinnedFolder& folder);
