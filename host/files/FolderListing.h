// A folder's listing, read through its handle in batches, and every entry of a
// batch checked before the walk uses it.
#pragma once

#include <windows.h>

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
