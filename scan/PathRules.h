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
// backslash and one or more folder names; no "." or ".." component, no empty
// component, no forward slash, no "\\?\", "\\.\" or UNC prefix.
bool IsAbsoluteLocalPath(const CString& path);

// Folders that the program must never delete, nor delete anything that holds them.
struct ProtectedFolders
{
    CString windows;                 // the Windows folder, and everything inside it
    CString profiles;                // the folder of the users' profiles; a whole profile is protected too
    CStringArray keep;               // folders that neither they nor their ancestors may be deleted
};

// Whether deleting path would delete a protected folder or the Windows folder's content.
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
