// Files and folders through handles: entries opened relative to the folder that
// holds them, what an open handle says about the entry behind it, listings
// read and checked, and deletion through the entry's own handle.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"

// NTSTATUS values the walk tells apart.
const LONG kStatusSuccess = 0;
const LONG kStatusNotFound = static_cast<LONG>(0xC0000034);      // STATUS_OBJECT_NAME_NOT_FOUND
const LONG kStatusNameInvalid = static_cast<LONG>(0xC0000033);   // STATUS_OBJECT_NAME_INVALID
const LONG kStatusDeletePending = static_cast<LONG>(0xC0000056); // STATUS_DELETE_PENDING
const LONG kStatusNotADirectory = static_cast<LONG>(0xC0000103); // STATUS_NOT_A_DIRECTORY
const LONG kStatusUnavailable = static_cast<LONG>(0xC0000002);   // STATUS_NOT_IMPLEMENTED: no ntdll entry

// Share modes: a look shares everything; a folder being emptied is held
// without delete sharing, so nobody renames or replaces it meanwhile.
const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const ULONG kShareNoDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Opens the entry called name (length in characters, no separators) inside the
// folder held by parent, never by a path, and never through a link at that
// name where the platform allows; options are NtCreateFile's
// FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE and the like. On success
// *handle is the new handle; otherwise INVALID_HANDLE_VALUE. A name the open
// cannot take (empty, longer than 255, holding a separator) is
// kStatusNameInvalid: it says nothing about what is there.
LONG OpenRelative(HANDLE parent, const wchar_t* name, int length, ACCESS_MASK access, ULONG share, ULONG options,
                  HANDLE* handle);

// What a handle says about the entry it holds.
struct HandleFacts
{
    DWORD attributes = 0;
    DWORD reparseTag = 0;   // valid when attributes carry FILE_ATTRIBUTE_REPARSE_POINT
    ULONGLONG id = 0;
};
bool ReadHandleFacts(HANDLE handle, HandleFacts& facts);

// Whether an entry with these attributes and reparse tag is a link: a name
// surrogate (symbolic link, junction, mount point), or a reparse point whose
// tag is unknown (0). Other reparse points are ordinary files and folders.
bool IsLink(DWORD attributes, DWORD reparseTag);

// Where the entry behind handle really is, as a DOS path without "\\?\";
// empty when Windows cannot tell or it is not on a local drive.
CString ReadFinalPath(HANDLE handle);

// A growable wide text, reused across entries so that checking one costs no allocation.
class WideBuffer
{
public:
    WideBuffer() = default;
    ~WideBuffer();
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;

    bool Reserve(DWORD capacity);
    wchar_t* Text() { return m_text; }
    DWORD Capacity() const { return m_capacity; }

private:
    wchar_t* m_text = nullptr;
    DWORD m_capacity = 0;
};

// The entry's path from the root of its volume, as the file system names it
// ("\Folder\file"): links followed on the way are resolved. Has no length
// limit where the final path has one. Into a buffer of capacity characters: the
// length, or 0 when it failed or did not fit.
DWORD ReadVolumePath(HANDLE handle, wchar_t* buffer, DWORD capacity);
CString ReadVolumePath(HANDLE handle);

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
// (for a read-only one), when its last handle closes: read-only is cleared
// first and, for a file that has or may have other names, put back once the
// deletion is pending, so those names keep it. Where it cannot be put back,
// the deletion is called off and the result is false.
bool DeleteThroughHandle(HANDLE handle, const HandleFacts& facts);

// The system calls that deletion makes, apart, so that every outcome of each
// can be tried.
struct DeletionCalls
{
    bool (*setAttributes)(HANDLE handle, DWORD attributes);
    bool (*setDeletion)(HANDLE handle, bool deleteOnClose);
    DWORD (*countNames)(HANDLE handle);  // 0 when the system cannot say
};
bool DeleteThroughHandle(HANDLE handle, const HandleFacts& facts, const DeletionCalls& calls);

// Whether the entry called name with this id has gone from parent: parent
// answers and the name is absent or names something else. An entry whose
// deletion is pending is waited for a little, then counts as still there.
bool IsGoneFrom(HANDLE parent, const wchar_t* name, int length, ULONGLONG id);

// Listings, read through a folder's handle in batches.
enum class ListingRead
{
    Batch,
    End,
    Error,
};
// Reads the next batch of the folder's listing (from its first entry when
// restart) into buffer; bytes is how much the call filled.
ListingRead ReadListingBatch(HANDLE folder, bool restart, BYTE* buffer, DWORD capacity, DWORD& bytes);
// The entry at offset of a batch of bytes: false unless it lies whole inside
// the batch with a name of at least one character, and the next entry's offset
// (bytes after the last) moves forward inside it.
bool ListingEntryAt(const BYTE* batch, DWORD bytes, DWORD offset, const FILE_ID_BOTH_DIR_INFO*& entry, DWORD& next);
// Whether every entry of the batch passes ListingEntryAt.
bool IsWellFormedBatch(const BYTE* batch, DWORD bytes);

// What the folder lists under name (its long name, or its 8.3 short name; no
// wildcards): Batch with entry pointing into buffer, End when it lists no
// such entry. The folder's handle must not have been listed before: Windows
// keeps the name of a handle's first listing for all later ones.
ListingRead FindListedEntry(HANDLE folder, const wchar_t* name, int length, BYTE* buffer, DWORD capacity,
                            const FILE_ID_BOTH_DIR_INFO*& entry);
