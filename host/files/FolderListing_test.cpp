// Reading a listing's records, whatever their names' lengths.
#include "host/files/FolderListing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <cwchar>

namespace
{

// A listing batch made by hand: entries with the given names, each at the next
// 8-byte boundary, with FileNameLength and NextEntryOffset as laid out.
struct CraftedBatch
{
    alignas(8) BYTE bytes[512] = {};
    DWORD used = 0;

    FILE_ID_BOTH_DIR_INFO* Add(const wchar_t* name)
    {
        const DWORD at = (used + 7) & ~7u;
        auto* entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(bytes + at);
        const DWORD nameBytes = static_cast<DWORD>(wcslen(name) * sizeof(wchar_t));
        entry->FileNameLength = nameBytes;
        memcpy(entry->FileName, name, nameBytes);
        if (used > 0)
            reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(bytes + last)->NextEntryOffset = at - last;
        last = at;
        used = at + offsetof(FILE_ID_BOTH_DIR_INFO, FileName) + nameBytes;
        return entry;
    }
    DWORD last = 0;
};

} // namespace

// Every entry is checked against the bytes the listing call filled before
// anything of it is read: its header, its name and the next entry's offset.
TEST(FolderListing, ListingBatchesAreCheckedBeforeUse)
{
    const DWORD header = offsetof(FILE_ID_BOTH_DIR_INFO, FileName);
    struct Row
    {
        const char* what;
        void (*spoil)(CraftedBatch&);
        bool wellFormed;
    } const rows[] = {
        { "two ordinary entries", [](CraftedBatch&) {}, true },
        { "a name of zero length", [](CraftedBatch& b) { reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(b.bytes + b.last)->FileNameLength = 0; }, false },
        { "a name of an odd number of bytes", [](CraftedBatch& b) { reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(b.bytes + b.last)->FileNameLength = 3; }, false },
        { "a name running past the batch", [](CraftedBatch& b) { reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(b.bytes + b.last)->FileNameLength += 2; }, false },
        { "a huge name length", [](CraftedBatch& b) { reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(b.bytes)->FileNameLength = 0xFFFFFFFE; }, false },
        { "a next entry beyond the batch", [](CraftedBatch& b) { reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(b.bytes)->NextEntryOffset = 4096; }, false },
        { "a next offset that wraps around", [](CraftedBatch& b) { reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(b.bytes)->NextEntryOffset = 0xFFFFFFF8; }, false },
        { "a next entry inside the first one", [](CraftedBatch& b) { reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(b.bytes)->NextEntryOffset = 8; }, false },
        { "a short name longer than its field", [](CraftedBatch& b) { reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(b.bytes)->ShortNameLength = 26; }, false },
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CraftedBatch batch;
        batch.Add(L"first.txt");
        batch.Add(L"second");
        row.spoil(batch);
        EXPECT_EQ(row.wellFormed, IsWellFormedBatch(batch.bytes, batch.used));
    }

    // The batch cut short: its last entry's header or name no longer fits.
    CraftedBatch batch;
    batch.Add(L"first.txt");
    batch.Add(L"second");
    EXPECT_FALSE(IsWellFormedBatch(batch.bytes, batch.used - 1));
    EXPECT_FALSE(IsWellFormedBatch(batch.bytes, batch.last + header - 1));
    EXPECT_FALSE(IsWellFormedBatch(batch.bytes, 0));

    // Walking a good batch yields each entry once and ends at its size.
    const FILE_ID_BOTH_DIR_INFO* entry = nullptr;
    DWORD next = 0;
    ASSERT_TRUE(ListingEntryAt(batch.bytes, batch.used, 0, entry, next));
    EXPECT_EQ(18u, entry->FileNameLength);
    EXPECT_EQ(batch.last, next);
    ASSERT_TRUE(ListingEntryAt(batch.bytes, batch.used, next, entry, next));
    EXPECT_EQ(12u, entry->FileNameLength);
    EXPECT_EQ(batch.used, next);
}
