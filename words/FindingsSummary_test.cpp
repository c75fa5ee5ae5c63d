// The summary's table: every combination of findings, and the folders kept after its text.
#include "words/FindingsSummary.h"
#include "words/KeptWords.h"

#include <gtest/gtest.h>

#include "tests/ExpectedTexts.h"

namespace
{

// Checks the summary in two halves: which text and control states follow from the findings, and
// which lines are added for folders that are kept. The first test runs each row of the table
// through DecideSummary and compares all four fields of the decision. The second builds refusals
// with the two small helpers, records them in a KeptFolders and compares the whole string from
// ComposeSummaryText. The expected wording is spelled out apart from the code under test, so
// changing a sentence on one side alone makes a row fail.
struct Row
{
    // The rows are filled by position, so this order must match the first four columns of the
    // table. FindingsFlags declares its findings in the same order.
    bool productKey, legacyKey, installBase, files;
    const wchar_t* text;
    // The table keeps three rules here. The box starts checked exactly when files were found. The
    // radio buttons are usable only when files were found together with a key or an installation
    // base, so files alone gives true, true, false. Remove is disabled only in the first row,
    // where nothing was found.
    bool checked, radiosDisabled, removeDisabled;
};

// Every combination of the four findings; the OR of them is "anything found".
const Row kRows[] = {
    { false, false, false, false, EXPECTED_SUMMARY_NOTHING,             false, true,  true },
    { false, false, false, true,  EXPECTED_SUMMARY_FILES,               true,  true,  false },
    { false, false, true,  false, EXPECTED_SUMMARY_BASE,         false, true,  false },
    { false, false, true,  true,  EXPECTED_SUMMARY_BASE_AND_FILES, true,  false, false },
    { false, true,  false, false, EXPECTED_SUMMARY_KEYS,                false, true,  false },
    { false, true,  false, true,  EXPECTED_SUMMARY_KEYS_AND_FILES,        true,  false, false },
    { false, true,  true,  false, EXPECTED_SUMMARY_KEYS_AND_BASE,  false, true,  false },
    { false, true,  true,  true,  EXPECTED_SUMMARY_47_OR_EARLIER,  true,  false, false },
    { true,  false, false, false, EXPECTED_SUMMARY_KEYS,                false, true,  false },
    { true,  false, false, true,  EXPECTED_SUMMARY_KEYS_AND_FILES,        true,  false, false },
    { true,  false, true,  false, EXPECTED_SUMMARY_KEYS_AND_BASE,  false, true,  false },
    { true,  false, true,  true,  EXPECTED_SUMMARY_48_OR_LATER,    true,  false, false },
    { true,  true,  false, false, EXPECTED_SUMMARY_KEYS,                false, true,  false },
    { true,  true,  false, true,  EXPECTED_SUMMARY_KEYS_AND_FILES,        true,  false, false },
    { true,  true,  true,  false, EXPECTED_SUMMARY_KEYS_AND_BASE,  false, true,  false },
    { true,  true,  true,  true,  EXPECTED_SUMMARY_48_OR_LATER,    true,  false, false },
};

} // namespace

// Both keys lead to the same text unless an installation base and files were found too. Then the
// product key decides: with it the text is the one for 48 or later, even if the legacy key is
// there as well, and with the legacy key alone it is the one for 47 or earlier.
TEST(FindingsSummary, EveryCombinationOfFindings)
{
    for (const Row& row : kRows)
    {
        // All rows share the same checks below, so a failure names its combination here; without
        // it the output would not tell which row broke.
        SCOPED_TRACE(testing::Message() << "product " << row.productKey << ", legacy " << row.legacyKey
                                        << ", base " << row.installBase << ", files " << row.files);
        // Derived from the row instead of being a fifth column, so no row can contradict its own
        // findings.
        const bool anything = row.productKey || row.legacyKey || row.installBase || row.files;
        const SummaryDecision d = DecideSummary({ row.productKey, row.legacyKey, row.installBase, row.files, anything });
        // Compares the characters and not the pointers, so the expected text may be a different
        // array from the one DecideSummary returns.
        EXPECT_STREQ(row.text, d.text);
        EXPECT_EQ(row.checked, d.checkRemoveFiles);
        EXPECT_EQ(row.radiosDisabled, d.disableFileChoice);
        EXPECT_EQ(row.removeDisabled, d.disableRemove);
    }
}

namespace
{

// Leaves inner at its default, which matters only for KeptInPart. Callers pass an empty string for
// a place or source that the reason does not have.
Refusal Refused(Refusal::Why why, const wchar_t* place, const wchar_t* source)
{
    Refusal refusal;
    refusal.why = why;
    refusal.place = place;
    refusal.source = source;
    return refusal;
}

// Here the place is the folder inside that stays, and inner is the reason for that folder, not for
// the one around it. The source is empty because the wording of this reason does not use it.
Refusal KeptInPart(const wchar_t* place, Refusal::Why inner)
{
    Refusal refusal = Refused(Refusal::Why::KeptInPart, place, L"");
    refusal.inner = inner;
    return refusal;
}

} // namespace

// After the text of the findings, one line per found folder the guard keeps:
// where it is and why, in words; nothing added when nothing is kept.
TEST(FindingsSummary, FoldersKeptAreNamedWithWhy)
{
    // ComposeSummaryText does not look into this text, it only appends to it, so one sample is
    // enough for all rows.
    const wchar_t kText[] = L"\r\n\r\nVELTOR registry entries is found on this host!\r\n\r\nPress Remove button to remove them";
    const wchar_t kHeading[] = L"\r\n\r\nFound and kept, not to be removed:";
    // Each expected line is complete, from its leading line break to the final period. The rows
    // for the Windows folder and for a whole profile pass a place that the line does not show,
    // which pins down that those two clauses are fixed wording.
    struct { const char* what; Refusal refusal; const wchar_t* line; } const rows[] = {
        { "a user's folder", Refused(Refusal::Why::IsProtected, L"C:\\Users\\carol\\Documents", L"named by the settings of carol"),
          L"\r\nC:\\Apps\\VELTOR: it is C:\\Users\\carol\\Documents, named by the settings of carol." },
        { "a folder holding one", Refused(Refusal::Why::HoldsProtected, L"C:\\Users\\carol\\Documents", L"named by the settings of carol"),
          L"\r\nC:\\Apps\\VELTOR: it holds C:\\Users\\carol\\Documents, named by the settings of carol." },
        { "a system folder", Refused(Refusal::Why::IsProtected, L"C:\\Program Files", L"named by Windows"),
          L"\r\nC:\\Apps\\VELTOR: it is C:\\Program Files, named by Windows." },
        { "a folder this machine shares", Refused(Refusal::Why::HoldsProtected, L"C:\\Srv\\Team", L"shared as Team"),
          L"\r\nC:\\Apps\\VELTOR: it holds C:\\Srv\\Team, shared as Team." },
        { "another program's folder", Refused(Refusal::Why::HoldsProtected, L"C:\\Apps\\Suite\\Neighbour",
                                              L"the folder of Neighbour Editor"),
          L"\r\nC:\\Apps\\VELTOR: it holds C:\\Apps\\Suite\\Neighbour, the folder of Neighbour Editor." },
        { "in the Windows folder", Refused(Refusal::Why::InsideWindows, L"C:\\Windows", L""),
          L"\r\nC:\\Apps\\VELTOR: it is in the Windows folder." },
        { "a whole profile", Refused(Refusal::Why::WholeProfile, L"C:\\Users", L""),
          L"\r\nC:\\Apps\\VELTOR: it is a user's whole profile." },
        { "an incomplete list", Refused(Refusal::Why::ListIncomplete, L"", L"the settings of dave"),
          L"\r\nC:\\Apps\\VELTOR: not every folder users keep data in could be found (the settings of dave could not be read)." },
        { "no longer placed", Refused(Refusal::Why::NotPlaced, L"", L""),
          L"\r\nC:\\Apps\\VELTOR: where it is now could not be read." },
        { "not local", Refused(Refusal::Why::NotLocal, L"", L""),
          L"\r\nC:\\Apps\\VELTOR: it is not a folder on a local drive, as written." },
        { "Windows' own folder inside, the rest removed", KeptInPart(L"C:\\Apps\\VELTOR\\Accessories", Refusal::Why::WindowsOwned),
          L"\r\nC:\\Apps\\VELTOR: the rest of it was removed; C:\\Apps\\VELTOR\\Accessories inside it is kept: Windows "
          L"itself installed it (its owner is TrustedInstaller)." },
        { "a folder inside whose owner was not read", KeptInPart(L"C:\\Apps\\VELTOR\\Sub", Refusal::Why::OwnerNotRead),
          L"\r\nC:\\Apps\\VELTOR: the rest of it was removed; C:\\Apps\\VELTOR\\Sub inside it is kept: who owns it "
          L"could not be read." },
        { "behind a link", Refused(Refusal::Why::Unreachable, L"", L""),
          L"\r\nC:\\Apps\\VELTOR: it cannot be opened from its drive as a plain folder (a link lies on the way, or it "
          L"is locked)." },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A fresh list for each row, so the expected text holds exactly one line and nothing from
        // the row before.
        KeptFolders kept;
        kept.Add(L"C:\\Apps\\VELTOR", row.refusal);
        EXPECT_STREQ(CString(kText) + kHeading + row.line, ComposeSummaryText(kText, kept));
    }
    // With an empty list the heading must be missing too, not just the lines under it.
    EXPECT_STREQ(kText, ComposeSummaryText(kText, KeptFolders())) << "nothing kept: the text as it was";
    KeptFolders twice;
    // The same path is added twice with the same reason, and the list must hold it once. As the
    // reasons are equal, this does not settle which one would stay if they differed.
    twice.Add(L"C:\\Apps\\VELTOR", Refused(Refusal::Why::WholeProfile, L"C:\\Users", L""));
    twice.Add(L"C:\\Apps\\VELTOR", Refused(Refusal::Why::WholeProfile, L"C:\\Users", L""));
    EXPECT_EQ(1, twice.Count()) << "one line per folder";
}
