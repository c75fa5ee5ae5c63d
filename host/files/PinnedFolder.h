// A folder reached once from its volume's root and held: everything the program
// then checks or deletes goes through these handles, never through the path again.
#pragma once

#include <windows.h>


#include "afx/afxstr.h"
#include "host/base/IdCollections.h"
#include "host/base/ScopedHandles.h"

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

// What a pinned folder is, whatever it is called: the drive root it was
// reached from and the file ids of every folder from that root down to it.
// Ids are unique only among what exists at one time: a lineage says which folder
// it is only while that folder is held open.
struct FolderLineage
{
    CString root;                // the root's own place, as "C:\"
    IdList ids;                  // the root's first, the folder's own last
};

enum class FolderRelation
{
    Apart,
    Same,    // one folder
    Inside,  // the first lies somewhere below the second
    Holds,   // the second lies somewhere below the first
};

// How folder a lies to folder b, by their lineages; an empty lineage is apart from everything.
FolderRelation RelateFolders(const FolderLineage& a, const FolderLineage& b);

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
    FolderLineage lineage;            // known once pinned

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
