// The unattended companion's command line, console text and exit code.
#include "app/Unattended.h"

#include <cwchar>

#include "host/base/NameCompare.h"

const wchar_t kUnattendedUsage[] =
    L"VELTOR Cleaner, unattended: finds what an installation of VELTOR left on this host and removes it.\r\n"
    L"\r\n"
    L"VELTORCleanerCli /scan                 tells what would be removed and what kept; changes nothing\r\n"
    L"VELTORCleanerCli /remove               removes the registry entries, the installation base and the files\r\n"
    L"VELTORCleanerCli /remove /keepfiles    removes the registry entries and the installation base\r\n"
    L"VELTORCleanerCli /?                    shows this text\r\n"
    L"\r\n"
    L"Switches may begin with / or - and are read in any case. Run it as an administrator.\r\n"
    L"\r\n"
    L"Exit codes:\r\n"
    L"  0   /remove removed everything found, or nothing was found; /scan found nothing\r\n"
    L"  1   something found failed to be removed\r\n"
    L"  2   nothing failed, but something found was kept, not to be removed\r\n"
    L"  3   /scan found something to remove\r\n"
    L"  5   not run as an administrator; nothing changed\r\n"
    L"  87  the arguments were not understood; nothing changed\r\n";

namespace
{

const wchar_t kParagraph[] = L"\r\n\r\n";
const wchar_t kButtonSentence[] = L"Press ";

// Whether argument is the switch name, as "/name" or "-name" in any case.
bool IsSwitch(const wchar_t* argument, const wchar_t* name)
{
    if (argument[0] != L'/' && argument[0] != L'-')
        return false;
    return EqualIgnoringCase(argument + 1, static_cast<int>(wcslen(argument + 1)), name, static_cast<int>(wcslen(name)));
}

} // namespace

UnattendedAction ParseArguments(int count, const wchar_t* const* arguments)
{
    int scan = 0, remove = 0, keepFiles = 0, usage = 0;
    for (int i = 0; i < count; ++i)
    {
        const wchar_t* argument = arguments[i];
        if (IsSwitch(argument, L"scan"))
            ++scan;
        else if (IsSwitch(argument, L"remove"))
            ++remove;
        else if (IsSwitch(argument, L"keepfiles"))
            ++keepFiles;
        else if (IsSwitch(argument, L"?"))
            ++usage;
        else
            return UnattendedAction::NotUnderstood;
    }
    if (count == 0 || (usage == 1 && count == 1))
        return UnattendedAction::Usage;
    if (scan == 1 && count == 1)
        return UnattendedAction::Scan;
    if (remove == 1 && count == 1)
        return UnattendedAction::Remove;
    if (remove == 1 && keepFiles == 1 && count == 2)
        return UnattendedAction::RemoveKeepFiles;
    return UnattendedAction::NotUnderstood;
}

int DecideExitCode(UnattendedAction action, const FindingsFlags& found, int keptAtScan, const ReportDecision* report)
{
    switch (action)
    {
    case UnattendedAction::Usage:
        return kExitDone;
    case UnattendedAction::NotUnderstood:
        return kExitNotUnderstood;
    case UnattendedAction::Scan:
        if (found.anything)
            return kExitFound;
        return keptAtScan > 0 ? kExitKept : kExitDone;
    case UnattendedAction::Remove:
    case UnattendedAction::RemoveKeepFiles:
        break;
    }
    if (!report)
        return keptAtScan > 0 ? kExitKept : kExitDone;
    if (report->AnyFailed())
        return kExitFailed;
    return report->AnyKept() ? kExitKept : kExitDone;
}

CString ConsoleText(const CString& dialogText)
{
    CString text;
    int start = 0;
    while (start <= dialogText.GetLength())
    {
        int end = dialogText.Find(kParagraph, start);
        if (end < 0)
            end = dialogText.GetLength();
        const CString paragraph(dialogText.GetString() + start, end - start);
        const bool aboutButtons = wcsncmp(paragraph, kButtonSentence, wcslen(kButtonSentence)) == 0;
        if (!paragraph.IsEmpty() && !aboutButtons)
            text += (text.IsEmpty() ? CString() : CString(kParagraph)) + paragraph;
        start = end + static_cast<int>(wcslen(kParagraph));
    }
    return text;
}
