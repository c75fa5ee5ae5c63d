// Which found folder's hold stands for each, from the lineages the scan saw.
#include <gtest/gtest.h>

#include "scan/FoundFolders.h"

namespace
{

FolderLineage Way(const wchar_t* root, std::initializer_list<ULONGLONG> ids)
{
    FolderLineage lineage;
    lineage.root = root;
    lineage.ids = ids;
    return lineage;
}

} // namespace

TEST(FolderRelation, FromTheLineages)
{
    const FolderLineage folder = Way(L"C:\\", { 5, 10, 20 });
    struct { const char* what; FolderLineage other; FolderRelation expected; } const rows[] = {
        { "the same ids", Way(L"C:\\", { 5, 10, 20 }), FolderRelation::Same },
        { "the same ids, the root spelt in another case", Way(L"c:\\", { 5, 10, 20 }), FolderRelation::Same },
        { "a folder above it", Way(L"C:\\", { 5, 10 }), FolderRelation::Inside },
        { "its drive's root", Way(L"C:\\", { 5 }), FolderRelation::Inside },
        { "a folder below it", Way(L"C:\\", { 5, 10, 20, 30 }), FolderRelation::Holds },
        { "a sibling", Way(L"C:\\", { 5, 10, 21 }), FolderRelation::Apart },
        { "its own id on another lineage", Way(L"C:\\", { 5, 11, 20 }), FolderRelation::Apart },
        { "the same ids from another root", Way(L"D:\\", { 5, 10, 20 }), FolderRelation::Apart },
        { "nothing seen", FolderLineage(), FolderRelation::Apart },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, RelateFolders(folder, row.other));
    }
}

TEST(FoundFolders, HoldersAreTheOutermostFoldersFound)
{
    const FolderLineage vendor = Way(L"C:\\", { 1, 2, 3 });       // C:\ProgramData\Dravenhal
    const FolderLineage legacy = Way(L"C:\\", { 1, 2, 4 });       // C:\ProgramData\Tesamir
    const FolderLineage inVendor = Way(L"C:\\", { 1, 2, 3, 7 });  // inside Dravenhal
    const FolderLineage x86 = Way(L"C:\\", { 1, 8, 9 });
    const FolderLineage native = Way(L"C:\\", { 1, 10, 11 });
    const FolderLineage inNative = Way(L"C:\\", { 1, 10, 11, 12, 13 });
    const FolderLineage programFiles = Way(L"C:\\", { 1, 10 });
    const FolderLineage elsewhere = Way(L"D:\\", { 1, 2, 3 });    // the vendor folder's ids, on another drive
    const FolderLineage empty;
    const int none = kNoHolder;
    struct
    {
        const char* what;
        const FolderLineage* lineages[kFoundFolderCount];  // vendor, legacy vendor, location, x86, native
        int holders[kFoundFolderCount];
    } const rows[] = {
        { "nothing found", { nullptr, nullptr, nullptr, nullptr, nullptr }, { none, none, none, none, none } },
        { "each apart", { &vendor, &legacy, &elsewhere, &x86, &native }, { 0, 1, 2, 3, 4 } },
        { "the location inside a program-files folder", { nullptr, nullptr, &inNative, &x86, &native },
          { none, none, 4, 3, 4 } },
        { "the location inside the vendor folder", { &vendor, nullptr, &inVendor, nullptr, nullptr },
          { 0, none, 0, none, none } },
        { "the location is the vendor folder: the first found holds", { &vendor, nullptr, &vendor, nullptr, nullptr },
          { 0, none, 0, none, none } },
        { "both program-files folders one folder", { nullptr, nullptr, nullptr, &x86, &x86 }, { none, none, none, 3, 3 } },
        { "a folder inside one that is inside another: the outermost holds",
          { nullptr, nullptr, &inNative, &native, &programFiles }, { none, none, 4, 4, 4 } },
        { "an empty lineage holds nothing", { &vendor, nullptr, &empty, nullptr, &native }, { 0, none, none, none, 4 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        int holders[kFoundFolderCount];
        ChooseHolders(row.lineages, holders);
        for (int i = 0; i < kFoundFolderCount; ++i)
            EXPECT_EQ(row.holders[i], holders[i]) << "found folder " << i;
    }
}
