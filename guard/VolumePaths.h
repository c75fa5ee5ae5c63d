// Paths that name a volume by its own name ("\\?\Volume{...}\rest"), as a
// mount point's target or a setting may: placed where the volume has a drive
// letter, never opened by that name.
#pragma once

#include "afx/afxstr.h"
#include "host/base/Answer.h"

// The volume's own name, with its trailing backslash ("\\?\Volume{...}\"),
// and what follows it, from "\\?\Volume{...}\rest" or "\??\Volume{...}\rest";
// false for any other text.
bool SplitVolumePath(const CString& text, CString& volume, CString& rest);

// Where the removal reaches a volume, from the paths the system lists it
// mounted at (GetVolumePathNamesForVolumeName): Found with its drive's root
// ("D:\"), None where it has no drive letter (mounted only at folders: the
// removal passes no link, so never reaches it), Unknown where the list was
// not read.
Answer<CString> JudgeVolumePaths(const Answer<CStringArray>& mountedAt);
