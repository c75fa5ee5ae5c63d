/*
 * Runs DecideSummary once for each combination of the four findings and compares its text, its
 * radio button choice and its two disable flags with a table row. The fifth input is worked out in
 * the loop as the OR of the other four, so a row cannot state a contradictory one. Failed
 * expectations do not stop the loop, so one run shows every row that differs.
 */
#include "dialog/FindingsSummary.h"

#include <gtest/gtest.h>

#include "tests/ExpectedTexts.h"

namespace
{

struct Row
{
    // Rows are filled by position, in the order in which the test passes these four to
    // DecideSummary.
    bool productKey, legacyKey, installBase, files;
    const wchar_t* text;
    // In the table, checked equals files. The radio buttons are enabled only when files were found
    // together with at least one other group, as there is then a real choice: files alone give a
    // checked but disabled choice. Remove is disabled only when nothing was found.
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

TEST(FindingsSummary, EveryCombinationOfFindings)
{
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(testing::Message() << "product " << row.productKey << ", legacy " << row.legacyKey
                                        << ", base " << row.installBase << ", files " << row.files);
        const bool anything = row.productKey || row.legacyKey || row.installBase || row.files;
        const SummaryDecision d = DecideSummary({ row.productKey, row.legacyKey, row.installBase, row.files, anything });
        // Compares the characters, not the pointers.
        EXPECT_STREQ(row.text, d.text);
        EXPECT_EQ(row.checked, d.checkRemoveFiles);
        EXPECT_EQ(row.radiosDisabled, d.disableFileChoice);
        EXPECT_EQ(row.removeDisabled, d.disableRemove);
    }
}
