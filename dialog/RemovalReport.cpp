// The removal report: which groups were removed, which were kept and why, which failed.
#include "dialog/RemovalReport.h"

#include "dialog/KeptWords.h"

const wchar_t kConfirmationMessage[] =
    L"Before continuing, please ensure no virtual machine is running\r\n"
    L"and close all VELTOR utilities (launcher, service manager,\r\n"
    L"virtual machines manager, etc...)\r\n\r\n"
    L"Press OK to contunue, Cancel to abort removing";
const wchar_t kConfirmationCaption[] = L"Removing confirmation";
const wchar_t kExitCaption[] = L"Exit";

namespace
{

// The texts from here to kKept complete a sentence begun by SubjectPhrase, whose phrases end in a
// verb and a space: "VELTOR files are " and "kept:".
const wchar_t kSuccessWithShortcuts[] = L"successfully removed!\r\n\r\nPlease remove all VELTOR shortcuts from the desktop.";
const wchar_t kSuccess[] = L"successfully removed!";
const wchar_t kFailure[] =
    L"failed to be removed!\r\n\r\nPlease verify no VELTOR program is running and retry\r\nor perform the operation manually.";
const wchar_t kKept[] = L"kept:";
const wchar_t kSeparator[] = L"\r\n\r\n";
const wchar_t kClosingLine[] = L"\r\n\r\nPress Exit button to quit.";

// The subject of a sentence about a set of groups; null when the set is empty.
const wchar_t* SubjectPhrase(bool keys, bool installBase, bool files)
{
    // The first match wins, so the full set is tested before the pairs and the pairs before single
    // groups. Tested earlier, keys alone would hide the other groups. Only the installation base
    // by itself takes "is".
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

// A null pointer and an empty list both mean that nothing was kept.
bool HasKept(const KeptFolders* kept)
{
    return kept && kept->Count() > 0;
}

// A group not removed failed, unless the guard kept all of what is left of it.
bool FailedOtherwise(bool due, bool removed, const KeptFolders* kept, bool failedOtherwise)
{
    // A group that is due, not removed and has kept folders counts as failed only if something
    // else failed too. With no kept folders it counts as failed even when failedOtherwise is
    // false.
    return due && !removed && (!HasKept(kept) || failedOtherwise);
}

} // namespace

// Builds up to three paragraphs in a fixed order: removed, kept with the folder lines, failed.
// Keys removed, installation base kept and files failed give all three. A separator goes in only
// when text precedes it, and the closing line is added in every case.
CString ComposeRemovalReport(const RemovalOutcome& o)
{
    CString report;
    if (const wchar_t* removed = SubjectPhrase(o.keysRemoved, o.installBaseRemoved, o.filesRemoved))
        report = CString(removed) + (o.filesRemoved ? kSuccessWithShortcuts : kSuccess);

    // A removed group is not reported as kept, even if its list has entries. HasKept also guards
    // the dereferences below.
    const bool installBaseKept = !o.installBaseRemoved && HasKept(o.installBaseKept);
    const bool filesKept = !o.filesRemoved && HasKept(o.filesKept);
    // Keys are passed as false because the outcome carries no kept list for registry entries.
    if (const wchar_t* kept = SubjectPhrase(false, installBaseKept, filesKept))
    {
        if (!report.IsEmpty())
            report += kSeparator;
        report += CString(kept) + kKept;
        if (installBaseKept)
            report += ComposeKeptLines(*o.installBaseKept);
        if (filesKept)
            report += ComposeKeptLines(*o.filesKept);
    }

    const bool keysFailed = o.keysDue && !o.keysRemoved;
    // A group can appear under both kept and failed, when the guard kept one folder and something
    // else in the group failed.
    const bool installBaseFailed =
        FailedOtherwise(o.installBaseDue, o.installBaseRemoved, o.installBaseKept, o.installBaseFailedOtherwise);
    const bool filesFailed = FailedOtherwise(o.filesDue, o.filesRemoved, o.filesKept, o.filesFailedOtherwise);
    if (const wchar_t* failed = SubjectPhrase(keysFailed, installBaseFailed, filesFailed))
    {
        if (!report.IsEmpty())
            report += kSeparator;
        report += CString(failed) + kFailure;
    }
    return report + kClosingLine;
}
