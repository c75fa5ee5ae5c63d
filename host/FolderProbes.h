// Probes behind the rule of which folders the program may delete.
#pragma once

#include "afx/afxstr.h"
#include "scan/PathRules.h"

// The host's Windows, program-files, common-files, application-data and profiles
// folders, every profile registered in ProfileList with its users' data folders,
// each where it really is (links, drive aliases and short names resolved).
ProtectedFolders ReadProtectedFolders();

// path with 8.3 short names expanded as far as it exists; path itself otherwise.
CString ExpandShortNames(const CString& path);

// Whether a folder above the last component of path is a reparse point
// (a junction, a symbolic link or a mounted folder).
bool PassesThroughLink(const CString& path);
