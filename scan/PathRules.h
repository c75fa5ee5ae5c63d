// Rules over paths, as plain functions: how Windows compares them, which shapes
// the program accepts from outside, and which folders it never deletes.
#pragma once

#include "afx/afxstr.h"
#include "host/PinnedFolder.h"

// The same path as Windows compares paths: ordinal, ignoring case, with one
// trailing backslash on either side ignored.
bool IsSamePath(const CString& a, const CString& b);

// Whether path lies strictly below folder (case ignored as above).
bool IsInsideFolder(const CString& path, const CString& folder);

// An absolute local path below a drive root: a drive letter, a colon, a
// backslash and one or more folder names; no "\\?\", "\\.\" or UNC prefix, no
// empty component, and nothing Windows would rewrite or read differently: no
// name ending in a dot or a space ("." and ".." among them), no further colon,
// no character that names may not hold, no control character.
bool IsAbsoluteLocalPath(const CString& path);

// Folders that the program must never delete, nor delete anything that holds
// them: known by their ids, whatever they are called.
struct ProtectedFolders
{
    CString windows;                 // what was named, for reports and tests: the Windows folder,
    CString profiles;                // the folder of the users' profiles,
    CStringArray keep;               // and the folders never to delete with their ancestors
    IdSet kept;                      // the ids of every folder never to delete and of every
                                     // folder above one: system folders, every profile and its
                                     // users' data folders, and for a folder not there yet, the
                                     // nearest folder on its way that is
    ULONGLONG windowsId = 0;         // nothing inside the Windows folder is deleted
    ULONGLONG profilesId = 0;        // nor a folder directly inside the profiles folder: a whole profile
    bool complete = false;           // true only once every source has answered with certainty: a list
                                     // that may lack a folder, or was never read, protects everything
};

// Whether deleting the folder with this way (the ids from its drive's root
// down to its own) would delete a protected folder or the Windows folder's
// content; always, when the list is not complete or the way is empty. Only
// ids are compared: ids of another volume that coincide refuse too.
bool IsProtectedFolder(const FolderWay& way, const ProtectedFolders& folders);

// The two program-files folders that hold VELTOR folders, derived from the
// program-files folder the shell reports; native is empty when there is none.
struct ProgramFilesBases
{
    CString x86;
    CString native;
};
ProgramFilesBases ChooseProgramFilesBases(const CString& programFiles);
