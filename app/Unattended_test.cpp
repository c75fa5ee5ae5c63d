// The unattended companion's command line, exit code and console text, as tables.
#include "app/Unattended.h"

#include <vector>

#include <gtest/gtest.h>

TEST(Unattended, TheCommandLine)
{
    using A = UnattendedAction;
    struct { std::vector<const wchar_t*> arguments; A expected; } const rows[] = {
        { {}, A::Usage },
        { { L"/?" }, A::Usage },
        { { L"-?" }, A::Usage },
        { { L"/scan" }, A::Scan },
        { { L"-SCAN" }, A::Scan },
        { { L"/Remove" }, A::Remove },
        { { L"/remove", L"/keepfiles" }, A::RemoveKeepFiles },
        { { L"-KeepFiles", L"/REMOVE" }, A::RemoveKeepFiles },
        { { L"/keepfiles" }, A::NotUnderstood },           // without /remove
        { { L"/scan", L"/keepfiles" }, A::NotUnderstood },
        { { L"/scan", L"/remove" }, A::NotUnderstood },
        { { L"/remove", L"/remove" }, A::NotUnderstood },
        { { L"/remove", L"/keepfiles", L"/keepfiles" }, A::NotUnderstood },
        { { L"/?", L"/scan" }, A::NotUnderstood },
        { { L"/removal" }, A::NotUnderstood },              // an unknown switch
        { { L"scan" }, A::NotUnderstood },                  // a stray word
        { { L"/remove", L"now" }, A::NotUnderstood },
        { { L"/" }, A::NotUnderstood },
        { { L"" }, A::NotUnderstood },
        { { L"--scan" }, A::NotUnderstood },
    };
    for (const auto& row : rows)
    {
        std::wstring line;
        for (const wchar_t* argument : row.arguments)
            line += std::wstring(argument) + L" ";
        SCOPED_TRACE(testing::PrintToString(line));
        EXPECT_EQ(row.expected, ParseArguments(static_cast<int>(row.arguments.size()), row.arguments.data()));
    }
}

TEST(Unattended, TheExitCode)
{
    using A = UnattendedAction;
    const FindingsFlags nothing = { false, false, false, false, false };
    const FindingsFlags something = { true, false, true, true, true };
    ReportDecision removed;
    removed.keysRemoved = removed.installBaseRemoved = removed.filesRemoved = true;
    ReportDecision kept = removed;
    kept.filesRemoved = false;
    kept.filesKept = true;
    ReportDecision failed = removed;
    failed.installBaseRemoved = false;
    failed.installBaseFailed = true;
    ReportDecision keptAndFailed = kept;
    keptAndFailed.keysRemoved = false;
    keptAndFailed.keysFailed = true;
    struct { const char* what; A action; FindingsFlags found; int keptAtScan; const ReportDecision* report; int expected; } const rows[] = {
        { "usage", A::Usage, nothing, 0, nullptr, 0 },
        { "not understood", A::NotUnderstood, something, 0, nullptr, 87 },
        { "scan: nothing found", A::Scan, nothing, 0, nullptr, 0 },
        { "scan: something to remove", A::Scan, something, 0, nullptr, 3 },
        { "scan: something to remove, a location kept", A::Scan, something, 1, nullptr, 3 },
        { "scan: only a location, kept", A::Scan, nothing, 1, nullptr, 2 },
        { "remove: nothing found", A::Remove, nothing, 0, nullptr, 0 },
        { "remove: only a location, kept", A::Remove, nothing, 1, nullptr, 2 },
        { "remove: everything removed", A::Remove, something, 0, &removed, 0 },
        { "remove: something kept", A::Remove, something, 0, &kept, 2 },
        { "remove: something failed", A::Remove, something, 0, &failed, 1 },
        { "remove: kept and failed", A::Remove, something, 0, &keptAndFailed, 1 },
        { "keep files: everything due removed", A::RemoveKeepFiles, something, 0, &removed, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, DecideExitCode(row.action, row.found, row.keptAtScan, row.report));
    }
}

// The dialog's texts without the sentences about its buttons and the blank
// lines that open them in the box; every other line as the dialog has it.
TEST(Unattended, TheDialogsTextsOnTheConsole)
{
    struct { const wchar_t* dialog; const wchar_t* console; } const rows[] = {
        { L"\r\n\r\nVELTOR version 4.8 or later is found on this host!\r\n\r\nPress Remove button to remove it",
          L"VELTOR version 4.8 or later is found on this host!" },
        { L"\r\n\r\nNo VELTOR is found on this host!\r\n\r\nPress Cancel button to exit",
          L"No VELTOR is found on this host!" },
        { L"\r\n\r\nVELTOR files are found on this host!\r\n\r\nPress Remove button to remove them\r\n\r\n"
          L"Found and kept, not to be removed:\r\nC:\\Users\\carol\\Documents: it is C:\\Users\\carol\\Documents, "
          L"named by the settings of carol.",
          L"VELTOR files are found on this host!\r\n\r\nFound and kept, not to be removed:\r\nC:\\Users\\carol\\Documents: "
          L"it is C:\\Users\\carol\\Documents, named by the settings of carol." },
        { L"VELTOR registry entries, installation base and files are successfully removed!\r\n\r\n"
          L"Please remove all VELTOR shortcuts from the desktop.\r\n\r\nPress Exit button to quit.",
          L"VELTOR registry entries, installation base and files are successfully removed!\r\n\r\n"
          L"Please remove all VELTOR shortcuts from the desktop." },
        { L"VELTOR files are failed to be removed!\r\n\r\nPlease verify no VELTOR program is running and retry\r\n"
          L"or perform the operation manually.\r\n\r\nPress Exit button to quit.",
          L"VELTOR files are failed to be removed!\r\n\r\nPlease verify no VELTOR program is running and retry\r\n"
          L"or perform the operation manually." },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.dialog)));
        EXPECT_STREQ(row.console, ConsoleText(row.dialog));
    }
}
