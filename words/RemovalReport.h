// The report shown after a removal: which groups were removed, which failed.
#pragma once

#include "afx/afxstr.h"
#include "guard/FolderGuard.h"
#include "removal/RemovalEngine.h"
#include "words/FindingsSummary.h"

struct RemovalOutcome
{
    // Due for removal: found, and for files also chosen.
    bool keysDue, installBaseDue, filesDue;
    // The removal engine's outcome flags.
    bool keysRemoved, installBaseRemoved, filesRemoved;
    // The folders each group kept, with why (none when null), and whether
    // anything else in it failed besides.
    const KeptFolders* installBaseKept = nullptr;
    const KeptFolders* filesKept = nullptr;
    bool installBaseFailedOtherwise = false;
    bool filesFailedOtherwise = false;
    // The folders each group deleted (none when null): told where the group
    // also kept some, so that what did go is said too.
    const CStringArray* installBaseDeleted = nullptr;
    const CStringArray* filesDeleted = nullptr;
};

// The outcome of one Remove as the report tells it: the groups due by the
// findings and the choice (removeFiles), and what the removal did with them;
// an outcome flag is set only for a group that was due.
RemovalOutcome OutcomeOf(const FindingsFlags& found, bool removeFiles, const GroupsRemoved& removed);

// What the report says of each group: wholly removed, removed in part (what
// went, beside what was kept), kept with why, or failed.
struct ReportDecision
{
    bool keysRemoved = false, installBaseRemoved = false, filesRemoved = false;
    bool installBasePart = false, filesPart = false;
    bool installBaseKept = false, filesKept = false;
    bool keysFailed = false, installBaseFailed = false, filesFailed = false;

    bool AnyFailed() const { return keysFailed || installBaseFailed || filesFailed; }
    bool AnyKept() const { return installBaseKept || filesKept; }
};
ReportDecision DecideReport(const RemovalOutcome& outcome);

// The report: the groups wholly removed; of a group that kept a folder, what
// it removed and what it kept, with why; the groups that failed, with the
// advice for a failure; the closing line. It replaces the summary, so every
// folder found is accounted for in it.
CString ComposeRemovalReport(const RemovalOutcome& outcome);

extern const wchar_t kConfirmationMessage[];
extern const wchar_t kConfirmationCaption[];
extern const wchar_t kExitCaption[];
