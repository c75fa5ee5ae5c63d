// The folders the shell knows by id: where each is for the running user and
// for new users.
#pragma once

#include "guard/FolderNames.h"

// Every known folder the shell can name, for the running user and for new
// users; the all-users ones come with them. Every id Windows defines, and
// whatever else the known-folder manager lists (folders that programs
// registered), so that neither source alone decides.
void AddKnownFolders(FolderNames& names);

// Where a known folder with no parent is, from its definition's parsing name:
// a drive or network path is that place; none for no name, or for a place in
// the shell's namespace ("::{...}"); any other text cannot be read.
Answer<CString> JudgeParsingName(const CString& parsing);
