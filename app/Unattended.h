// The unattended companion's decisions: its command line, the text it writes
// and its exit code, each a plain function over what it was given.
#pragma once

#include "afx/afxstr.h"
#include "words/FindingsSummary.h"
#include "words/RemovalReport.h"

enum class UnattendedAction
{
    Usage,            // no switch, or /?: the usage, nothing changed
    Scan,             // /scan: the summary, nothing changed
    Remove,           // /remove: as if "Remove VELTOR files" was chosen and confirmed
    RemoveKeepFiles,  // /remove /keepfiles: as if "Leave VELTOR files" was
    NotUnderstood,    // anything else: the usage, nothing changed
};

// The action the arguments ask for (the program's name not among them):
// switches begin with '/' or '-', in any case, each at most once.
UnattendedAction ParseArguments(int count, const wchar_t* const* arguments);

// The exit codes, as the usage documents them.
enum UnattendedExit
{
    kExitDone = 0,            // removed everything found, or nothing was found
    kExitFailed = 1,          // something due failed to be removed
    kExitKept = 2,            // nothing failed, but something found was kept
    kExitFound = 3,           // /scan found something to remove
    kExitNotAdministrator = 5,
    kExitNotUnderstood = 87,  // the arguments were not understood
};

// The exit code of a run: of /scan from the findings and what the scan kept
// (keptAtScan); of a removal from what its report says (report, null when
// nothing was found and nothing removed).
int DecideExitCode(UnattendedAction action, const FindingsFlags& found, int keptAtScan, const ReportDecision* report);

// A text of the dialog as the console shows it: without the sentences about
// pressing its buttons and the blank lines that open it in the box.
CString ConsoleText(const CString& dialogText);

// The usage, with the exit codes.
extern const wchar_t kUnattendedUsage[];
