// What the status box says about the findings and which controls stay usable.
#pragma once

struct FindingsFlags
{
    bool productKey;
    bool legacyKey;
    bool installBase;
    bool files;
    bool anything;  // the OR of the four above
};

struct SummaryDecision
{
    const wchar_t* text;
    bool checkRemoveFiles;   // "Remove VELTOR files" starts checked
    bool disableFileChoice;  // both radio buttons disabled
    bool disableRemove;
};

SummaryDecision DecideSummary(const FindingsFlags& found);

extern const wchar_t kSummaryVersion48OrLater[];
extern const wchar_t kSummaryVersion47OrEarlier[];
extern const wchar_t kSummaryKeysAndInstallBase[];
extern const wchar_t kSummaryKeysAndFiles[];
extern const wchar_t kSummaryInstallBaseAndFiles[];
extern const wchar_t kSummaryKeys[];
extern const wchar_t kSummaryInstallBase[];
extern const wchar_t kSummaryFiles[];
extern const wchar_t kSummaryNothing[];
