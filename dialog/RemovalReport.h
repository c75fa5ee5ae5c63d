// The report shown after a removal: which groups were removed, which failed.
#pragma once

#include "afx/afxstr.h"

struct RemovalOutcome
{
    // Due for removal: found, and for files also chosen.
    bool keysDue, installBaseDue, filesDue;
    // The removal engine's outcome flags.
    bool keysRemoved, installBaseRemoved, filesRemoved;
};

CString ComposeRemovalReport(const RemovalOutcome& outcome);

extern const wchar_t kConfirmationMessage[];
extern const wchar_t kConfirmationCaption[];
extern const wchar_t kExitCaption[];
