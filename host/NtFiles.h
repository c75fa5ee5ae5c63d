// Files and folders through handles: entries opened relative to the folder that
// holds them, and what an open handle says about the entry behind it.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"

// NTSTATUS values the walk tells apart.
const LONG kStatusSuccess = 0;
const LONG kStatusNotFound = static_cast<LONG>(0xC0000034);      // STATUS_OBJECT_NAME_NOT_FOUND
const LONG kStatusPathNotFound = static_cast<LONG>(0xC000003A);  // STATUS_OBJECT_PATH_NOT_FOUND
const LONG kStatusDeletePending = static_cast<LONG>(0xC0000056); // STATUS_DELETE_PENDING
const LONG kStatusUnavailable = static_cast<LONG>(0xC0000002);   // STATUS_NOT_IMPLEMENTED: no ntdll entry

inline bool IsNotFoundStatus(LONG status)
{
    return status == kStatusNotFound || status == kStatusPathNotFound || status == kStatusDeletePending;
}

// Opens the entry called name (length in characters, no separators) inside the
// folder held by parent, never by a path; options are NtCreateFile's
// FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE and the like. On success
// *handle is the new handle; otherwise INVALID_HANDLE_VALUE.
LONG OpenRelative(HANDLE parent, const wchar_t* name, int length, ACCESS_MASK access, ULONG share, ULONG options,
                  HANDLE* handle);

// What a handle says about the entry it holds.
struct HandleFacts
{
    DWORD attributes = 0;
    DWORD reparseTag = 0;   // valid when attributes carry FILE_ATTRIBUTE_REPARSE_POINT
    ULONGLONG id = 0;
};
bool ReadHandleFacts(HANDLE handle, HandleFacts& facts);

// Whether an entry with these attributes and reparse tag is a link: a name
// surrogate (symbolic link, junction, mount point), or a reparse point whose
// tag is unknown (0). Other reparse points are ordinary files and folders.
bool IsLink(DWORD attributes, DWORD reparseTag);

// Where the entry behind handle really is, as a DOS path without "\\?\";
// empty when Windows cannot tell or it is not on a local drive.
CString ReadFinalPath(HANDLE handle);

// The entry's path from the root of its volume, as the file system names it
// ("\Folder\file"): links followed on the way are resolved. Has no length
// limit where the final path has one. Into a buffer of capacity characters: the
// length, or 0 when it failed or did not fit.
DWORD ReadVolumePath(HANDLE handle, wchar_t* buffer, DWORD capacity);
CString ReadVolumePath(HANDLE handle);

// Marks the entry for deletion when its last handle closes.
bool MarkForDeletion(HANDLE handle);
// Clears the read-only attribute through the handle, keeping every other one.
bool ClearReadOnly(HANDLE handle, DWORD attributes);
