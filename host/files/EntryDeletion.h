// The deletion policy: whether an opened handle is the entry a listing named,
// deletion through that handle, and whether a deleted entry has gone.
#pragma once

#include <windows.h>

#include "host/files/FileHandles.h"
#include "host/base/GrowingText.h"

// What a handle must hold to be the entry a folder's listing (or the path
// being opened) named: the one check made of every entry before anything is
// deleted through it, or before the open goes on below it.
struct ExpectedEntry
{
    const wchar_t* parentPath;  // the held parent's volume path
    DWORD parentLength;
    const wchar_t* name;        // the entry's name in it
    DWORD nameLength;
    ULONGLONG id;               // the id the listing showed
    bool link;                  // a link itself (true), or no link at all
};
// The handle holds the expected entry: a link or not as expected (a link
// swapped in, or one the platform followed, fails), the listed id (not
// swapped since), and its volume path is the parent's plus the name (not
// reached through a link).
bool IsExpectedEntry(HANDLE handle, const ExpectedEntry& expected, HandleFacts& facts, WideBuffer& scratch);

// The two halves of that check, over what the system answered. Windows opens
// a link as itself (its own id and tag); Wine follows it (the target's id, no
// tag): the first matches a listed link, the second matches nothing.
// What the handle is: a link or not as listed, and the listed id; a reparse
// point of unknown kind (no tag) is never taken for anything.
bool MatchesListing(const ExpectedEntry& expected, const HandleFacts& opened);
// Where the handle is: its volume path is the parent's plus the name.
bool IsAtListedPlace(const ExpectedEntry& expected, const wchar_t* openedPath, DWORD openedLength);

// Deletes the entry behind handle, opened with DELETE and FILE_WRITE_ATTRIBUTES
// (for a read-only one), when its last handle closes. A read-only one is
// deleted as it stands where the system can (Windows 10 1809 and later);
// elsewhere read-only is cleared first and, for a file that has or may have
// other names, put back once the deletion is pending, so those names keep
// it. Where it cannot be put back, the deletion is called off and the result
// is false.
bool DeleteThroughHandle(HANDLE handle, const HandleFacts& facts);

// The system calls that deletion makes, apart, so that every outcome of each
// can be tried.
struct DeletionCalls
{
    bool (*setAttributes)(HANDLE handle, DWORD attributes);
    bool (*setDeletion)(HANDLE handle, bool deleteOnClose);
    DWORD (*countNames)(HANDLE handle);  // 0 when the system cannot say
    DWORD (*setDeletionIgnoringReadOnly)(HANDLE handle);  // marks it as it stands, attributes untouched: 0 or the error
};
// Whether a refusal of the deletion that ignores read-only says the system
// has no such road at all (Windows before 10 1809, Wine), rather than that
// this entry could not be marked.
bool MeansNoSuchRoad(DWORD error);
// ignoreReadOnlyAnswers: whether the deletion that ignores read-only is still
// asked for; a refusal that means the system has no such road turns it off.
bool DeleteThroughHandle(HANDLE handle, const HandleFacts& facts, const DeletionCalls& calls, bool& ignoreReadOnlyAnswers);

// Whether the entry called name with this id has gone from parent: parent
// answers and the name is absent or names something else. An entry whose
// deletion is pending is waited for a little, then counts as still there.
bool IsGoneFrom(HANDLE parent, const wchar_t* name, int length, ULONGLONG id);
