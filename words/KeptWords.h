// What the dialog says of folders the guard kept: the folder and why, in words.
#pragma once

#include "afx/afxstr.h"
#include "guard/FolderGuard.h"

// Why a folder is kept, as a clause ("it holds C:\Users\bob\Documents, named
// by the settings of bob"); empty for one that is not.
CString DescribeRefusal(const Refusal& refusal);

// One line per kept folder, "path: why.", each after a line break; empty
// when nothing is kept.
CString ComposeKeptLines(const KeptFolders& kept);

// The status text with what the scan keeps after it; the text alone when it keeps nothing.
CString ComposeSummaryText(const wchar_t* text, const KeptFolders& kept);
