// The words for folders the guard kept, in the summary and in the report.
#include "words/KeptWords.h"

namespace
{

// Builds the wording for kept folders in three layers. DescribeRefusal gives a bare clause,
// ComposeKeptLines wraps it as a line with the path and a final period, and ComposeSummaryText
// puts this heading and the lines after the status text. The removal report uses ComposeKeptLines
// directly, under headings of its own.
const wchar_t kKeptHeading[] = L"\r\n\r\nFound and kept, not to be removed:";

// Who named the place, or what it is: "named by the settings of bob",
// "shared as Team", "the folder of Neighbour Editor".
CString NamedBy(const Refusal& refusal)
{
    // The comma comes with the source, so a refusal without one reads "it is C:\X" with nothing
    // trailing.
    return refusal.source.IsEmpty() ? CString() : L", " + refusal.source;
}

} // namespace

CString DescribeRefusal(const Refusal& refusal)
{
    switch (refusal.why)
    {
    case Refusal::Why::Allowed:
        return CString();
    case Refusal::Why::ListIncomplete:
        return L"not every folder users keep data in could be found (" +
               (refusal.source.IsEmpty() ? CString(L"a source") : refusal.source) + L" could not be read)";
    case Refusal::Why::IsProtected:
        return L"it is " + refusal.place + NamedBy(refusal);
    case Refusal::Why::HoldsProtected:
        return L"it holds " + refusal.place + NamedBy(refusal);
    case Refusal::Why::InsideWindows:
        return CString(L"it is in the Windows folder");
    case Refusal::Why::WholeProfile:
        return CString(L"it is a user's whole profile");
    case Refusal::Why::NotPlaced:
        return CString(L"where it is now could not be read");
    case Refusal::Why::NotLocal:
        return CString(L"it is not a folder on a local drive, as written");
    case Refusal::Why::Unreachable:
        return CString(L"it cannot be opened from its drive as a plain folder (a link lies on the way, or it is locked)");
    case Refusal::Why::Gone:
        return CString(L"it was no longer there when it was to be held for removal");
    case Refusal::Why::WindowsOwned:
        return CString(L"Windows itself installed it (its owner is TrustedInstaller)");
    case Refusal::Why::OwnerNotRead:
        return CString(L"who owns it could not be read");
    case Refusal::Why::KeptInPart:
    {
        // Only the reason is carried inward, with no place or source, so it suits reasons whose
        // clause needs neither, such as WindowsOwned.
        Refusal inner;
        inner.why = refusal.inner;
        return L"the rest of it was removed; " + refusal.place + L" inside it is kept: " + DescribeRefusal(inner);
    }
    }
    // Reached only for a value that none of the cases names; the line then has a path but no
    // reason.
    return CString();
}

CString ComposeKeptLines(const KeptFolders& kept)
{
    CString lines;
    for (int i = 0; i < kept.Count(); ++i)
        lines += L"\r\n" + kept.Path(i) + L": " + DescribeRefusal(kept.Why(i)) + L".";
    return lines;
}

CString ComposeSummaryText(const wchar_t* text, const KeptFolders& kept)
{
    // Without this check the heading would stand over an empty list.
    if (kept.Count() == 0)
        return CString(text);
    return CString(text) + kKeptHeading + ComposeKeptLines(kept);
}
