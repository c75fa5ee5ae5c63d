// Files and folders through handles: entries opened relative to the folder
// that holds them, and what an open handle says about the entry behind it.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"

// NTSTATUS values the walk tells apart.
const LONG kStatusSuccess = 0;
const LONG kStatusNotFound = static_cast<LONG>(0xC0000034);      // STATUS_OBJECT_NAME_NOT_FOUND
const LONG kStatusNameInvalid = static_cast<LONG>(0xC0000033);   // STATUS_OBJECT_NAME_INVALID
const LONG kStatusDeletePending = static_cast<LONG>(0xC0000056); // STATUS_DELETE_PENDING
const LONG kStatusNotADirectory = static_cast<LONG>(0xC0000103); // STATUS_NOT_A_DIRECTORY
const LONG kStatusUnavailable = static_cast<LONG>(0xC0000002);   // STATUS_NOT_IMPLEMENTED: no ntdll entry

// Opening failed because nothing is there, or nothing can be there.
inline bool IsNotThere(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_PATHNAME || error == ERROR_DIRECTORY;
}

// What an open answered, as one answer: Found when it opened, None only for
// an error that certainly means nothing is there; any other (access denied,
// a sharing violation, a link that cannot be followed) cannot tell.
inline Answered OpenAnswer(bool opened, DWORD error)
{
    if (opened)
        return Answered::Found;
    return IsNotThere(error) ? Answered::None : Answered::Unknown;
}

// Share modes: a look shares everything; a folder being emptied is held
// without delete sharing, so nobody renames or replaces it meanwhile.
const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const ULONG kShareNoDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Opens the entry called name (length in characters, no separators) inside the
// folder held by parent, never by a path, and never through a link at that
// name where the platform allows; options are NtCreateFile's
// FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE and the like. On success
// *handle is the new handle; otherwise INVALID_HANDLE_VALUE. A name the open
// cannot take (empty, longer than 255, holding a separator) is
// kStatusNameInvalid: it says nothing about what is there.
LONG OpenRelative(HANDLE parent, const wchar_t* name, int length, ACCESS_MASK access, ULONG share, ULONG options,
                  HANDLE* handle);

// What a handle says about the entry it holds.
struct HandleFacts
{
    DWORD attributes = 0;
    DWORD reparseTag = 0;   // valid when attributes carry FILE_ATTRIBUTE_REPARSE_POINT
    ULONGLONG id = 0;
};
// Read in one query where the system has one for all three (Windows 10 and
// later), else in two; a system that says it has no such class is not asked
// again in this process.
bool ReadHandleFacts(HANDLE handle, HandleFacts& facts);
// Whether a query's status says the system has no such information class
// at all (it would answer no handle), rather than that this handle failed.
bool IsClassUnavailable(LONG status);

// Whether an entry with these attributes and reparse tag is a link: a name
// surrogate (symbolic link, junction, mount point), or a reparse point whose
// tag is unknown (0). Other reparse points are ordinary files and folders.
bool IsLink(DWORD attributes, DWORD reparseTag);

// The owner of what handle holds, as a SID's text ("S-1-5-80-..."); the
// handle must allow READ_CONTROL.
Answer<CString> ReadOwnerSid(HANDLE handle);

// What Windows' final path of an entry says of where it is: Found with a
// drive path ("C:\Users\bob"), or with a network path ("\\server\share\rest")
// for one Windows names on a share; None for one it names on no drive and no
// share (a volume without a drive letter, Wine's "\\?\unix\..." outside every
// drive); Unknown for a text of no form it gives.
Answer<CString> JudgeFinalPath(const CString& final);

// Where the entry behind handle really is, as JudgeFinalPath reads Windows'
// final path of it; Unknown when Windows cannot say.
Answer<CString> ReadFinalPath(HANDLE handle);

// Where the folder held by handle, opened through path (a drive, a colon, a
// backslash and names), really is: its final path or, where Windows cannot
// say one that long, ReadPlaceBelowRoot; Unknown when neither can tell.
Answer<CString> ReadFolderPlace(HANDLE handle, const CString& path);
// The drive root's final path and the folder's path on its volume below the
// root's own: no length limit. Empty when the folder is not below the root.
CString ReadPlaceBelowRoot(HANDLE handle, const CString& path);

// The entry's path from the root of its volume, as the file system names it
// ("\Folder\file"): links followed on the way are resolved. Has no length
// limit where the final path has one. Into a buffer of capacity characters: the
// length, or 0 when it failed or did not fit.
DWORD ReadVolumePath(HANDLE handle, wchar_t* buffer, DWORD capacity);
CString ReadVolumePath(HANDLE handle);
