// Rules over path texts, as plain functions: which shapes the program accepts
// from outside.
#pragma once

#include "afx/afxstr.h"

// An absolute local path below a drive root: a drive letter, a colon, a
// backslash and one or more folder names; no "\\?\", "\\.\" or UNC prefix, no
// empty component, and nothing Windows would rewrite or read differently: no
// name ending in a dot or a space ("." and ".." among them), no further colon,
// no character that names may not hold, no control character.
bool IsAbsoluteLocalPath(const CString& path);
