// The findings summary: which status text the findings choose, and which controls stay usable.
#include "words/FindingsSummary.h"

// This text and the next are chosen by which registry key was found, not by a version read from
// anywhere.
const wchar_t kSummaryVersion48OrLater[] =
    L"\r\n\r\nVELTOR version 4.8 or later is found on this host!\r\n\r\nPress Remove button to remove it";
const wchar_t kSummaryVersion47OrEarlier[] =
    L"\r\n\r\nVELTOR version 4.7 or earlier is found on this host!\r\n\r\nPress Remove button to remove it";
const wchar_t kSummaryKeysAndInstallBase[] =
    L"\r\n\r\nVELTOR registry entries and installation base are found on this host!\r\n\r\nPress Remove button to remove them";
const wchar_t kSummaryKeysAndFiles[] =
    L"\r\n\r\nVELTOR registry entries and files are found on this host!\r\n\r\nPress Remove button to remove them";
const wchar_t kSummaryInstallBaseAndFiles[] =
    L"\r\n\r\nVELTOR installation base and files are found on this host!\r\n\r\nPress Remove button to remove them";
const wchar_t kSummaryKeys[] =
    L"\r\n\r\nVELTOR registry entries is found on this host!\r\n\r\nPress Remove button to remove them";
const wchar_t kSummaryInstallBase[] =
    L"\r\n\r\nVELTOR installation base is found on this host!\r\n\r\nPress Remove button to remove it";
const wchar_t kSummaryFiles[] =
    L"\r\n\r\nVELTOR files are found on this host!\r\n\r\nPress Remove button to remove them";
const wchar_t kSummaryNothing[] =
    L"\r\n\r\nNo VELTOR is found on this host!\r\n\r\nPress Cancel button to exit";

namespace
{

// The first matching rule wins; the product key outranks the legacy key.
const wchar_t* ChooseText(const FindingsFlags& f)
{
    // Tested first, so a caller that leaves anything false gets this text even if other flags are
    // set.
    if (!f.anything)
        return kSummaryNothing;
    const bool key = f.productKey || f.legacyKey;
    // The rules with all three kinds must precede the pairs, which would match too. With both
    // keys, the base and files present, this one answers.
    if (f.productKey && f.installBase && f.files)
        return kSummaryVersion48OrLater;
    if (f.legacyKey && f.installBase && f.files)
        return kSummaryVersion47OrEarlier;
    // From here on at least one kind is missing, and the two keys count as one.
    if (key && f.installBase)
        return kSummaryKeysAndInstallBase;
    if (key && f.files)
        return kSummaryKeysAndFiles;
    if (f.installBase && f.files)
        return kSummaryInstallBaseAndFiles;
    if (key)
        return kSummaryKeys;
    if (f.installBase)
        return kSummaryInstallBase;
    // The remaining case, chosen without testing files: anything is set, but there is no key and
    // no base.
    return kSummaryFiles;
}

} // namespace

SummaryDecision DecideSummary(const FindingsFlags& f)
{
    // Uses the same flags as ChooseText, but not anything, so the caller must keep that flag in
    // step with the others.
    const bool somethingBesideFiles = f.productKey || f.legacyKey || f.installBase;
    SummaryDecision decision;
    decision.text = ChooseText(f);
    // Removal is preselected whenever files were found, even when the choice itself is disabled:
    // with files alone, the box is checked and fixed.
    decision.checkRemoveFiles = f.files;
    // A choice exists only when files were found together with something else.
    decision.disableFileChoice = !(f.files && somethingBesideFiles);
    // Depends on anything alone, so Remove is disabled exactly when the text says nothing was
    // found.
    decision.disableRemove = !f.anything;
    return decision;
}
