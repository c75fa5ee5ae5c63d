// Rules over paths, as plain functions: how Windows compares them, which shapes
// the program accepts from outside, and which folders it never deletes.
#pragma once

#include "afx/afxstr.h"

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

// Folders that the program must never delete, nor delete anything that holds them.
struct ProtectedFolders
{
    CString windows;                 // the Windows folder, and everything inside it
    CString profiles;                // the folder of the users' profiles; a whole profile is protected too
    CStringArray keep;               // folders that neither they nor their ancestors may be deleted:
                                     // system folders, every registered profile and its users' data folders
    bool complete = false;           // true only once every source has answered with certainty: a list
                                     // that may lack a folder, or was never read, protects everything
};

// Whether deleting path would delete a protected folder or the Windows folder's
// content; always, when the list is not complete.
// Paths are compared as given; the caller expands short names first.
bool IsProtectedFolder(const CString& path, const ProtectedFolders& folders);

// The two program-files folders that hold VELTOR folders, derived from the
// program-files folder the shell reports; native is empty when there is none.
struct ProgramFilesBases
{
    CString x86;
    CString native;
};
ProgramFilesBases ChooseProgramFilesBases(const CString& programFiles);
