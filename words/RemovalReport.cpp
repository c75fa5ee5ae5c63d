// The removal report: which groups were removed, which were kept and why, which failed.
#include "words/RemovalReport.h"

#include "words/KeptWords.h"

// Turns the result of a removal into the text of the report. OutcomeOf joins the findings and the
// user's choice with what the engine did, DecideReport sorts each group into removed, in part,
// kept or failed, and ComposeRemovalReport writes one paragraph for each of these that applies, in
// that order. A group that kept a folder is never called wholly removed, but may appear in several
// of the later paragraphs.
const wchar_t kConfirmationMessage[] =
    L"Before continuing, please ensure no virtual machine is running\r\n"
    L"and close all VELTOR utilities (launcher, service manager,\r\n"
    L"virtual machines manager, etc...)\r\n\r\n"
    L"Press OK to contunue, Cancel to abort removing";
const wchar_t kConfirmationCaption[] = L"Removing confirmation";
const wchar_t kExitCaption[] = L"Exit";

namespace
{

const wchar_t kSuccessWithShortcuts[] = L"successfully removed!\r\n\r\nPlease remove all VELTOR shortcuts from the desktop.";
const wchar_t kSuccess[] = L"successfully removed!";
const wchar_t kFailure[] =
    L"failed to be removed!\r\n\r\nPlease verify no VELTOR program is running and retry\r\nor perform the operation manually.";
const wchar_t kKept[] = L"kept:";
const wchar_t kPartlyRemoved[] = L"removed in part:";
const wchar_t kRemovedLine[] = L": removed.";
const wchar_t kSeparator[] = L"\r\n\r\n";
const wchar_t kClosingLine[] = L"\r\n\r\nPress Exit button to quit.";

// The subject of a sentence about a set of groups; null when the set is empty.
const wchar_t* SubjectPhrase(bool keys, bool installBase, bool files)
{
    // The larger sets are tested first; if keys alone came first, it would also catch the sets
    // that hold more. Each phrase ends in a space so that an ending can follow directly.
    if (keys && installBase && files)
        return L"VELTOR registry entries, installation base and files are ";
    if (keys && installBase)
        return L"VELTOR registry entries and installation base are ";
    if (keys && files)
        return L"VELTOR registry entries and files are ";
    if (keys)
        return L"VELTOR registry entries are ";
    if (installBase && files)
        return L"VELTOR installation base and files are ";
    if (installBase)
        return L"VELTOR installation base is ";
    if (files)
        return L"VELTOR files are ";
    return nullptr;
}

bool HasKept(const KeptFolders* kept)
{
    return kept && kept->Count() > 0;
}

bool HasDeleted(const CStringArray* deleted)
{
    return deleted && deleted->GetSize() > 0;
}

CString DeletedLines(const CStringArray* deleted)
{
    CString lines;
    // The null test is part of the loop condition, so a missing list gives an empty string.
    for (int i = 0; deleted && i < deleted->GetSize(); ++i)
        lines += L"\r\n" + (*deleted)[i] + kRemovedLine;
    return lines;
}

// A group not removed failed, unless all that is left of it was kept, with why.
bool FailedOtherwise(bool due, bool removed, const KeptFolders* kept, bool failedOtherwise)
{
    // A kept folder already explains why its group is still there, so it is no failure unless
    // something else went wrong too. With nothing kept, a due group that was not removed has
    // failed, whatever failedOtherwise says.
    return due && !removed && (!HasKept(kept) || failedOtherwise);
}

} // namespace

RemovalOutcome OutcomeOf(const FindingsFlags& found, bool removeFiles, const GroupsRemoved& removed)
{
    // Filled by position: three due flags, then three removed flags that are set below. Files
    // count as due only if found and also chosen.
    RemovalOutcome o = {
        found.productKey || found.legacyKey, found.installBase, found.files && removeFiles, false, false, false,
    };
    o.keysRemoved = o.keysDue && removed.keys;
    o.installBaseRemoved = o.installBaseDue && removed.installBase;
    o.filesRemoved = o.filesDue && removed.files;
    // These are pointers into the caller's GroupsRemoved, not copies, so that object must outlive
    // the outcome returned here.
    o.installBaseKept = &removed.installBaseKept;
    o.filesKept = &removed.filesKept;
    o.installBaseFailedOtherwise = removed.installBaseFailedOtherwise;
    o.filesFailedOtherwise = removed.filesFailedOtherwise;
    o.installBaseDeleted = &removed.installBaseDeleted;
    o.filesDeleted = &removed.filesDeleted;
    return o;
}

ReportDecision DecideReport(const RemovalOutcome& o)
{
    ReportDecision d;
    // A group that kept a folder is not wholly removed, whatever else of it went.
    d.installBaseKept = HasKept(o.installBaseKept);
    d.filesKept = HasKept(o.filesKept);
    d.keysRemoved = o.keysRemoved;
    d.installBaseRemoved = o.installBaseRemoved && !d.installBaseKept;
    d.filesRemoved = o.filesRemoved && !d.filesKept;
    // Needs both a kept and a deleted folder. A group that deleted something but kept nothing is
    // told as removed or failed, not in part.
    d.installBasePart = d.installBaseKept && HasDeleted(o.installBaseDeleted);
    d.filesPart = d.filesKept && HasDeleted(o.filesDeleted);
    d.keysFailed = o.keysDue && !o.keysRemoved;
    // Takes the engine's own flag and not d.installBaseRemoved, which is false for any group with
    // a kept folder.
    d.installBaseFailed =
        FailedOtherwise(o.installBaseDue, o.installBaseRemoved, o.installBaseKept, o.installBaseFailedOtherwise);
    d.filesFailed = FailedOtherwise(o.filesDue, o.filesRemoved, o.filesKept, o.filesFailedOtherwise);
    return d;
}

CString ComposeRemovalReport(const RemovalOutcome& o)
{
    const ReportDecision d = DecideReport(o);
    CString report;
    // A null phrase means no group belongs here, and the paragraph is skipped. The advice about
    // shortcuts appears only when the files went completely.
    if (const wchar_t* removed = SubjectPhrase(d.keysRemoved, d.installBaseRemoved, d.filesRemoved))
        report = CString(removed) + (d.filesRemoved ? kSuccessWithShortcuts : kSuccess);

    // Keys are passed as false because they have no folders to keep or to remove in part.
    if (const wchar_t* part = SubjectPhrase(false, d.installBasePart, d.filesPart))
    {
        if (!report.IsEmpty())
            report += kSeparator;
        report += CString(part) + kPartlyRemoved;
        if (d.installBasePart)
            report += DeletedLines(o.installBaseDeleted);
        if (d.filesPart)
            report += DeletedLines(o.filesDeleted);
    }

    if (const wchar_t* kept = SubjectPhrase(false, d.installBaseKept, d.filesKept))
    {
        if (!report.IsEmpty())
            report += kSeparator;
        report += CString(kept) + kKept;
        // The flag is set only if the list was there and not empty, so the pointer can be followed
        // here.
        if (d.installBaseKept)
            report += ComposeKeptLines(*o.installBaseKept);
        if (d.filesKept)
            report += ComposeKeptLines(*o.filesKept);
    }

    if (const wchar_t* failed = SubjectPhrase(d.keysFailed, d.installBaseFailed, d.filesFailed))
    {
        if (!report.IsEmpty())
            report += kSeparator;
        report += CString(failed) + kFailure;
    }
    // The closing line brings its own blank line. If no paragraph applied, it is the whole report.
    return report + kClosingLine;
}
