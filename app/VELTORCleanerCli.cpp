// Start-up of the unattended companion: the arguments, the administrator
// check, the scan and the removal as the dialog runs them, and their texts as
// UTF-8 lines on standard output. It never shows a window.
#include <windows.h>

#include "app/Unattended.h"
#include "host/base/GrowingText.h"
#include "host/registry/UserHive.h"
#include "host/system/HostProbes.h"
#include "removal/RemovalEngine.h"
#include "scan/InstallationScan.h"
#include "words/FindingsSummary.h"
#include "words/KeptWords.h"
#include "words/RemovalReport.h"

namespace
{

const wchar_t kNotAdministratorLine[] = L"The current user does not have administrative privileges!\r\n";

// Writes text to the handle as UTF-8, the same bytes to a console, a file or a
// pipe; a process started without that handle writes nothing.
void WriteText(DWORD which, const CString& text)
{
    const HANDLE out = GetStdHandle(which);
    if (out == INVALID_HANDLE_VALUE || out == nullptr || text.IsEmpty())
        return;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    ByteBuffer utf8;
    if (bytes <= 0 || !utf8.Reserve(static_cast<DWORD>(bytes)) ||
        WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), reinterpret_cast<char*>(utf8.Data()), bytes, nullptr,
                            nullptr) != bytes)
        return;
    DWORD written = 0;
    for (DWORD done = 0; done < static_cast<DWORD>(bytes); done += written)
    {
        if (!WriteFile(out, utf8.Data() + done, static_cast<DWORD>(bytes) - done, &written, nullptr) || written == 0)
            return;
    }
}

void WriteParagraph(const CString& dialogText)
{
    WriteText(STD_OUTPUT_HANDLE, ConsoleText(dialogText) + L"\r\n");
}

int Run(int count, const wchar_t* const* arguments)
{
    const UnattendedAction action = ParseArguments(count, arguments);
    if (action == UnattendedAction::Usage || action == UnattendedAction::NotUnderstood)
    {
        WriteText(STD_OUTPUT_HANDLE, kUnattendedUsage);
        return DecideExitCode(action, FindingsFlags(), 0, nullptr);
    }
    if (!IsUserAdmin())
    {
        WriteText(STD_ERROR_HANDLE, kNotAdministratorLine);
        return kExitNotAdministrator;
    }
    // A run that was ended while it had a user's settings file mounted left
    // the mount behind: it goes before anything is read.
    UnloadStaleMounts();

    bool x86Host = false;
    ReadProcessorArchitecture(x86Host);
    ScanFindings findings = ScanInstallation(x86Host);
    const FindingsFlags found = { findings.productKeyFound, findings.legacyKeyFound, findings.installBaseFound,
                                  findings.filesFound, findings.anythingFound };
    WriteParagraph(ComposeSummaryText(DecideSummary(found).text, findings.kept));
    if (action == UnattendedAction::Scan || !found.anything)
        return DecideExitCode(action, found, findings.kept.Count(), nullptr);

    const bool removeFiles = action == UnattendedAction::Remove;
    const GroupsRemoved removed = RemoveFound(findings, removeFiles);
    const RemovalOutcome outcome = OutcomeOf(found, removeFiles, removed);
    WriteText(STD_OUTPUT_HANDLE, L"\r\n");
    WriteParagraph(ComposeRemovalReport(outcome));
    const ReportDecision report = DecideReport(outcome);
    return DecideExitCode(action, found, findings.kept.Count(), &report);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // No box of the system's either: a drive without a medium, a crash.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    return Run(argc - 1, argv + 1);
}
