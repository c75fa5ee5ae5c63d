#include "dialog/FindingsSummary.h"

#include <gtest/gtest.h>

namespace
{

struct Row
{
    bool productKey, legacyKey, installBase, files;
    const wchar_t* text;
    bool checked, radiosDisabled, removeDisabled;
};

// Every combination of the four findings; the OR of them is "anything found".
const Row kRows[] = {
    { false, false, false, false, kSummaryNothing,             false, true,  true },
    { false, false, false, true,  kSummaryFiles,               true,  true,  false },
    { false, false, true,  false, kSummaryInstallBase,         false, true,  false },
    { false, false, true,  true,  kSummaryInstallBaseAndFiles, true,  false, false },
    { false, true,  false, false, kSummaryKeys,                false, true,  false },
    { false, true,  false, true,  kSummaryKeysAndFiles,        true,  false, false },
    { false, true,  true,  false, kSummaryKeysAndInstallBase,  false, true,  false },
    { false, true,  true,  true,  kSummaryVersion47OrEarlier,  true,  false, false },
    { true,  false, false, false, kSummaryKeys,                false, true,  false },
    { true,  false, false, true,  kSummaryKeysAndFiles,        true,  false, false },
    { true,  false, true,  false, kSummaryKeysAndInstallBase,  false, true,  false },
    { true,  false, true,  true,  kSummaryVersion48OrLater,    true,  false, false },
    { true,  true,  false, false, kSummaryKeys,                false, true,  false },
    { true,  true,  false, true,  kSummaryKeysAndFiles,        true,  false, false },
    { true,  true,  true,  false, kSummaryKeysAndInstallBase,  false, true,  false },
    { true,  true,  true,  true,  kSummaryVersion48OrLater,    true,  false, false },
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
        EXPECT_STREQ(row.text, d.text);
        EXPECT_EQ(row.checked, d.checkRemoveFiles);
        EXPECT_EQ(row.radiosDisabled, d.disableFileChoice);
        EXPECT_EQ(row.removeDisabled, d.disableRemove);
    }
}

TEST(FindingsSummary, TextsAreTheProgramsOwn)
{
    EXPECT_STREQ(L"\r\n\r\nVELTOR registry entries is found on this host!\r\n\r\nPress Remove button to remove them", kSummaryKeys);
    EXPECT_STREQ(L"\r\n\r\nNo VELTOR is found on this host!\r\n\r\nPress Cancel button to exit", kSummaryNothing);
}
