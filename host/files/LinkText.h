// What a link says it leads to, read from its reparse data on a handle of
// the link itself: the link is never opened through to read it.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"

struct LinkText
{
    bool heldAsItself = false;  // false: no link was held as itself, with its tag: the system
                                // followed it on open (Wine), or no link is there now
    DWORD tag = 0;              // IO_REPARSE_TAG_SYMLINK or IO_REPARSE_TAG_MOUNT_POINT
    CString substitute;         // the target as the link keeps it ("\??\C:\Data", "\??\UNC\host\share", "..\Data")
    bool relative = false;      // a symbolic link's target relative to the link's folder
};

// The target a link's reparse data names (a REPARSE_DATA_BUFFER of size
// bytes): Found for a symbolic link or a mount point (a junction); None for
// a reparse point of any other kind; Unknown for data of no such shape.
Answer<LinkText> ParseReparseData(const BYTE* data, DWORD size);

// Where a folder mount (a mount point naming a volume by its own name,
// "\??\Volume{01234567-89ab-cdef-0123-456789abcdef}\") leads: that volume's
// root, in the form Win32 opens ("\\?\Volume{...}\"); empty for any other link.
// A volume is always this machine's, so the mount is a step of the way,
// opened through as Windows opens it.
CString VolumeMountedBy(const LinkText& text);

// What the link at full (a drive path) says, read through a handle of the
// link itself; heldAsItself false where the open held no link with its tag
// (Wine follows every link on open and answers none). Unknown where it cannot
// be opened, or a link's data cannot be read.
Answer<LinkText> ReadLinkText(const CString& full);
