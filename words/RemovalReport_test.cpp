// The report's tables: every outcome of the three groups, and folders kept told from failures.
#include "words/RemovalReport.h"

#include <gtest/gtest.h>

namespace
{

// Feeds hand-filled outcomes to ComposeRemovalReport and compares the complete text, so the order
// of paragraphs and the blank lines between them are checked along with the words. The first test
// has only due and removed flags, the second adds kept folders, and the third adds deleted ones.
// The sorting done by DecideReport is seen only through the text, and OutcomeOf is not called.
// These phrases repeat those of the report on purpose of comparison, so a change of wording has to
// be made in both places.
const wchar_t kAll[] = L"VELTOR registry entries, installation base and files are ";
const wchar_t kKeysBase[] = L"VELTOR registry entries and installation base are ";
const wchar_t kKeysFiles[] = L"VELTOR registry entries and files are ";
const wchar_t kKeys[] = L"VELTOR registry entries are ";
const wchar_t kBaseFiles[] = L"VELTOR installation base and files are ";
const wchar_t kBase[] = L"VELTOR installation base is ";
const wchar_t kFiles[] = L"VELTOR files are ";
const wchar_t kOk[] = L"successfully removed!";
const wchar_t kOkShortcuts[] = L"successfully removed!\r\n\r\nPlease remove all VELTOR shortcuts from the desktop.";
const wchar_t kFailed[] =
    L"failed to be removed!\r\n\r\nPlease verify no VELTOR program is running and retry\r\nor perform the operation manually.";
const wchar_t kSep[] = L"\r\n\r\n";
const wchar_t kEnd[] = L"\r\n\r\nPress Exit button to quit.";

// The subject already ends in a space, so the two parts join into one sentence.
CString S(const wchar_t* subject, const wchar_t* ending) { return CString(subject) + ending; }

} // namespace

// With no kept folders, a group has just three fates: removed, failed when it was due and not
// removed, or left out when it was not due.
TEST(RemovalReport, SentencesForEveryOutcome)
{
    // The six flags are keys, base and files due, then the same three removed; the pointers stay
    // null. In "keys removed, base failed, files left" the values are true, true, false and true,
    // false, false. The keys succeed, the base was due but not removed and so fails, and the files
    // were not due and are not mentioned. "One of two keys failed" shows that both keys share one
    // flag and are reported as one group.
    struct { const char* what; RemovalOutcome o; CString expected; } const rows[] = {
        { "everything removed", { true, true, true, true, true, true }, S(kAll, kOkShortcuts) + kEnd },
        { "keys and base removed, files left", { true, true, false, true, true, false }, S(kKeysBase, kOk) + kEnd },
        { "keys and files removed", { true, false, true, true, false, true }, S(kKeysFiles, kOkShortcuts) + kEnd },
        { "keys removed, base failed, files left", { true, true, false, true, false, false },
          S(kKeys, kOk) + kSep + S(kBase, kFailed) + kEnd },
        { "base and files removed", { false, true, true, false, true, true }, S(kBaseFiles, kOkShortcuts) + kEnd },
        { "base removed", { false, true, false, false, true, false }, S(kBase, kOk) + kEnd },
        { "files removed", { false, false, true, false, false, true }, S(kFiles, kOkShortcuts) + kEnd },
        { "only files, failed", { false, false, true, false, false, false }, S(kFiles, kFailed) + kEnd },
        { "keys and files removed, base failed", { true, true, true, true, false, true },
          S(kKeysFiles, kOkShortcuts) + kSep + S(kBase, kFailed) + kEnd },
        { "keys and base removed, files failed", { true, true, true, true, true, false },
          S(kKeysBase, kOk) + kSep + S(kFiles, kFailed) + kEnd },
        { "one of two keys failed", { true, false, false, false, false, false }, S(kKeys, kFailed) + kEnd },
        { "all failed", { true, true, true, false, false, false }, S(kAll, kFailed) + kEnd },
        { "base failed, files removed", { false, true, true, false, false, true },
          S(kFiles, kOkShortcuts) + kSep + S(kBase, kFailed) + kEnd },
        { "keys failed, base and files removed", { true, true, true, false, true, true },
          S(kBaseFiles, kOkShortcuts) + kSep + S(kKeys, kFailed) + kEnd },
        { "keys and files failed", { true, true, true, false, true, false },
          S(kBase, kOk) + kSep + S(kKeysFiles, kFailed) + kEnd },
        { "keys and base failed, files left", { true, true, false, false, false, false }, S(kKeysBase, kFailed) + kEnd },
        { "base and files failed", { false, true, true, false, false, false }, S(kBaseFiles, kFailed) + kEnd },
    };
    for (const auto& row : rows)
    {
        // Names the row in a failure, since all rows run through the same check.
        SCOPED_TRACE(row.what);
        EXPECT_STREQ(row.expected, ComposeRemovalReport(row.o));
    }
}

// A group the guard kept says so, with each folder and why, and not the
// advice for a failure; a group that also failed otherwise says both.
TEST(RemovalReport, KeptIsToldFromFailed)
{
    // This reason is worded from its source alone, so place is left unset.
    Refusal incomplete;
    incomplete.why = Refusal::Why::ListIncomplete;
    incomplete.source = L"the settings of dave";
    // This one needs both: the place is the protected folder inside, and the source says who named
    // it.
    Refusal holds;
    holds.why = Refusal::Why::HoldsProtected;
    holds.place = L"C:\\Users\\carol\\Documents";
    holds.source = L"named by the settings of carol";
    KeptFolders base;
    base.Add(L"C:\\ProgramData\\Dravenhal", incomplete);
    KeptFolders files;
    files.Add(L"C:\\Users\\carol", holds);
    // Holds what ComposeKeptLines adds around the clause: the line break and path before it, the
    // period after it.
    const CString baseLine = L"\r\nC:\\ProgramData\\Dravenhal: not every folder users keep data in could be found "
                             L"(the settings of dave could not be read).";
    const CString filesLine = L"\r\nC:\\Users\\carol: it holds C:\\Users\\carol\\Documents, named by the settings of carol.";
    // An empty list must count the same as a null pointer. The rows use both to say that a group
    // kept nothing.
    const KeptFolders none;
    // After the six flags come the kept lists of base and files, then their two flags for other
    // failures. In the first row both groups share one heading, with the line of the base before
    // that of the files. In "files kept and failed otherwise" the last flag is true, so the files
    // get a kept paragraph and then a failure. In the last row both flags are false, yet both
    // groups fail, because no kept folder explains why they are still there.
    struct { const char* what; RemovalOutcome o; CString expected; } const rows[] = {
        { "base and files kept", { true, true, true, true, false, false, &base, &files, false, false },
          S(kKeys, kOk) + kSep + kBaseFiles + L"kept:" + baseLine + filesLine + kEnd },
        { "files kept, base removed", { true, true, true, true, true, false, &none, &files, false, false },
          S(kKeysBase, kOk) + kSep + kFiles + L"kept:" + filesLine + kEnd },
        { "files kept and failed otherwise", { false, false, true, false, false, false, nullptr, &files, false, true },
          CString(kFiles) + L"kept:" + filesLine + kSep + S(kFiles, kFailed) + kEnd },
        { "base kept, files failed", { false, true, true, false, false, false, &base, &none, false, true },
          CString(kBase) + L"kept:" + baseLine + kSep + S(kFiles, kFailed) + kEnd },
        { "nothing kept: failed as before", { false, true, true, false, false, false, &none, &none, false, false },
          S(kBaseFiles, kFailed) + kEnd },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_STREQ(row.expected, ComposeRemovalReport(row.o));
    }
}

// Every folder found is accounted for after Remove, whichever road left it:
// kept at the scan, not held at the scan, refused at Remove, failed, or its
// group removed in part. Only a failure carries the advice about programs.
TEST(RemovalReport, EveryFolderFoundIsAccountedFor)
{
    // The place is the found folder itself, so the expected line names the same path twice.
    Refusal documents;
    documents.why = Refusal::Why::IsProtected;
    documents.place = L"C:\\Users\\carol\\Documents";
    documents.source = L"named by the settings of carol";
    // The clause for this reason is fixed, so neither a place nor a source is set.
    Refusal link;
    link.why = Refusal::Why::Unreachable;
    Refusal gone;
    gone.why = Refusal::Why::Gone;
    // Each list holds a single folder, so every line in an expected text can be traced to one
    // list. The outcomes below only point to these lists, which therefore have to live as long as
    // the rows.
    KeptFolders keptAtScan;
    keptAtScan.Add(L"C:\\Users\\carol\\Documents", documents);
    KeptFolders notHeld;
    notHeld.Add(L"C:\\Program Files\\VELTOR", link);
    KeptFolders goneAtScan;
    goneAtScan.Add(L"C:\\ProgramData\\Tesamir", gone);
    // Lists of deleted folders carry bare paths without a reason, as the report says only that
    // they were removed.
    CStringArray programFiles;
    programFiles.Add(L"C:\\Program Files (x86)\\VELTOR");
    CStringArray vendor;
    vendor.Add(L"C:\\ProgramData\\Dravenhal");
    const CString documentsLine =
        L"\r\nC:\\Users\\carol\\Documents: it is C:\\Users\\carol\\Documents, named by the settings of carol.";
    const CString linkLine = L"\r\nC:\\Program Files\\VELTOR: it cannot be opened from its drive as a plain folder "
                             L"(a link lies on the way, or it is locked).";
    const CString goneLine = L"\r\nC:\\ProgramData\\Tesamir: it was no longer there when it was to be held for removal.";
    // The text after the path comes from the report itself and already ends in a period, unlike
    // the clauses for kept folders.
    const CString partLine = L"\r\nC:\\Program Files (x86)\\VELTOR: removed.";
    const CString vendorLine = L"\r\nC:\\ProgramData\\Dravenhal: removed.";
    // The last two values are the deleted lists of base and files. In the first row the engine's
    // flag says the files were removed, but a folder was kept, so the report says "in part" and
    // "kept" and leaves out the advice about shortcuts. In the second row the files were not even
    // due, yet the kept folder is still told, because that paragraph depends on the list alone. In
    // the last row a folder was deleted but none kept, so only the failure is told.
    struct { const char* what; RemovalOutcome o; CString expected; } const rows[] = {
        { "the location kept at the scan, the program-files folder removed",
          { true, false, true, true, false, true, nullptr, &keptAtScan, false, false, nullptr, &programFiles },
          S(kKeys, kOk) + kSep + kFiles + L"removed in part:" + partLine + kSep + kFiles + L"kept:" + documentsLine + kEnd },
        { "the location kept at the scan, nothing else of the files found",
          { true, false, false, true, false, false, nullptr, &keptAtScan, false, false, nullptr, nullptr },
          S(kKeys, kOk) + kSep + kFiles + L"kept:" + documentsLine + kEnd },
        { "a program-files folder the scan could not hold (a link)",
          { true, false, true, true, false, false, nullptr, &notHeld, false, false, nullptr, nullptr },
          S(kKeys, kOk) + kSep + kFiles + L"kept:" + linkLine + kEnd },
        { "refused at Remove, part of the group removed",
          { false, false, true, false, false, false, nullptr, &notHeld, false, false, nullptr, &programFiles },
          CString(kFiles) + L"removed in part:" + partLine + kSep + kFiles + L"kept:" + linkLine + kEnd },
        { "an installation base gone at the scan, the other removed",
          { false, true, false, false, false, false, &goneAtScan, nullptr, false, false, &vendor, nullptr },
          CString(kBase) + L"removed in part:" + vendorLine + kSep + kBase + L"kept:" + goneLine + kEnd },
        { "kept, removed in part and failed besides",
          { false, false, true, false, false, false, nullptr, &notHeld, false, true, nullptr, &programFiles },
          CString(kFiles) + L"removed in part:" + partLine + kSep + kFiles + L"kept:" + linkLine + kSep +
              S(kFiles, kFailed) + kEnd },
        { "failed, nothing kept: the removed part is not told, as before",
          { false, false, true, false, false, false, nullptr, nullptr, false, true, nullptr, &programFiles },
          S(kFiles, kFailed) + kEnd },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The whole text is compared, so a paragraph too many fails a row just as a missing one
        // does.
        EXPECT_STREQ(row.expected, ComposeRemovalReport(row.o));
    }
}
