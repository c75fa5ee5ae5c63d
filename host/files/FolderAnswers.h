// Files and folders asked for by name, as the guard asks when it places a
// protected folder: each answer in the one shape of host/Answer.h.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"
#include "host/base/IdCollections.h"
#include "host/base/ScopedHandles.h"

// The full path Windows makes of text: "." and ".." resolved, "/" read as a
// separator, trailing dots and spaces dropped, as every Win32 open does.
Answer<CString> FullPathOf(const CString& text);

// Opens what path names to look at it (its attributes, its id, where it
// is), a folder too; with FILE_FLAG_OPEN_REPARSE_POINT in flags, a link at
// the name as itself where the platform allows. path is opened as written: a
// device form, or "\\?\" and a full path (deeper than MAX_PATH too, the
// names as they stand).
Answered OpenToLook(const CString& path, DWORD flags, ScopedFileHandle& handle);

// Whether the folder holding the entry at full lists it with a reparse point.
Answer<bool> ReadListedReparse(const CString& full);

// The names the folder at full (a drive path) lists, long and short, each as
// a key (PathKey) in names, true for a plain folder (no reparse point of any
// kind): Found once the whole listing was read; None when the folder is not there.
Answered ReadListedNames(const CString& full, PathTable<bool>& names);

// One entry as a folder's listing shows it.
struct ListedEntry
{
    CString name;            // its long name
    ULONGLONG id = 0;
    DWORD attributes = 0;
    DWORD reparseTag = 0;    // where attributes carry FILE_ATTRIBUTE_REPARSE_POINT
};

// The entries of the folder at full (a drive path) and where that folder
// really is, both read through one handle of it, each entry keyed by its long
// and its short name (PathKey); Found once the whole listing and the place
// were read; None when the folder is not there.
Answered ReadListedEntries(const CString& full, PathTable<ListedEntry>& entries, Answer<CString>& place);

// The entry's own name as the folder holding it lists it (its long name).
Answer<CString> ReadListedName(const CString& full);

// The device this session's drive letter stands for, as the system records
// it ("\Device\HarddiskVolume2", "\??\C:\Folder" for another name of a
// folder, a network redirector's for a mapped drive); None when this session
// has no such drive; empty where the system records none and still the
// drive's root answers (Wine records no drive made since it started). A drive
// with a device recorded is never opened: a mapped drive is never reached.
Answer<CString> ReadDriveDevice(wchar_t letter);
