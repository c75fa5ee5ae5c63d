// The report shown after a removal: which groups were removed, which failed.
#pragma once

#include "afx/afxstr.h"
#include "guard/FolderGuard.h"

struct RemovalOutcome
{
    // Due for removal: found, and for files also chosen.
    bool keysDue, installBaseDue, filesDue;
    // The removal engine's outcome flags.
    bool keysRemoved, installBaseRemoved, filesRemoved;
    // Of a group not removed: the folders the guard kept (none when null),
    // and whether anything else in it failed besides.
    const KeptFolders* installBaseKept = nullptr;
    const KeptFolders* filesKept = nullptr;
    bool installBaseFailedOtherwise = false;
    bool filesFailedOtherwise = false;
};

CString ComposeRemovalReport(const RemovalOutcome& outcome);

extern const wchar_t kConfirmationMessage[];
extern const wchar_t kConfirmationCaption[];
extern const wchar_t kExitCaption[];
