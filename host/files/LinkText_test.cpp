// What a link's reparse data says, read from the bytes as Windows returns them.
#include "host/files/LinkText.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// A REPARSE_DATA_BUFFER as FSCTL_GET_REPARSE_POINT returns one: the
// substitute name, then the print name, after the fields of its kind.
std::vector<BYTE> ReparseData(DWORD tag, const std::wstring& substitute, ULONG flags = 0,
                              const std::wstring& print = L"")
{
    // Only a symbolic link carries the four flag bytes, so its names begin 12 bytes into the body,
    // and those of the other kinds built here 8.
    const bool symbolic = tag == IO_REPARSE_TAG_SYMLINK;
    std::vector<BYTE> fields;
    auto put = [](std::vector<BYTE>& into, const void* value, size_t size) {
        const BYTE* bytes = static_cast<const BYTE*>(value);
        into.insert(into.end(), bytes, bytes + size);
    };
    // Offsets and lengths are in bytes, two for each UTF-16 unit. The print name follows the
    // substitute name with no terminator between them: "..\Data" gives a subLength of 14 and a
    // printOffset of 14.
    const WORD subOffset = 0, subLength = static_cast<WORD>(substitute.size() * 2);
    const WORD printOffset = subLength, printLength = static_cast<WORD>(print.size() * 2);
    put(fields, &subOffset, 2);
    put(fields, &subLength, 2);
    put(fields, &printOffset, 2);
    put(fields, &printLength, 2);
    if (symbolic)
        put(fields, &flags, 4);
    put(fields, substitute.data(), subLength);
    put(fields, print.data(), printLength);
    std::vector<BYTE> data;
    // Counts the fields and both names but not the 8 header bytes, as the parser expects.
    const WORD length = static_cast<WORD>(fields.size()), reserved = 0;
    put(data, &tag, 4);
    put(data, &length, 2);
    put(data, &reserved, 2);
    data.insert(data.end(), fields.begin(), fields.end());
    return data;
}

} // namespace

TEST(LinkText, WhatTheReparseDataSays)
{
    // 8 header bytes, 12 of fields and 22 of name make 42. The row that keeps 14 of them still has
    // a full header claiming 34 more, so the parser stops at its length check, before it reads any
    // field.
    const std::vector<BYTE> whole = ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\C:\\Data");
    // The NUL row passes its length of 6 explicitly, since a plain literal would end at the NUL
    // and leave a valid target "C:\A". The row with another tag expects None rather than Unknown:
    // its data is sound, but its kind is not one the parser reads.
    struct { const char* what; std::vector<BYTE> data; Answered expected; const wchar_t* substitute; bool relative; } const rows[] = {
        { "a symbolic link to a local folder", ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\C:\\Data", 0, L"C:\\Data"),
          Answered::Found, L"\\??\\C:\\Data", false },
        { "a symbolic link to a share", ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\UNC\\host\\share", 0, L"\\\\host\\share"),
          Answered::Found, L"\\??\\UNC\\host\\share", false },
        { "a relative symbolic link", ReparseData(IO_REPARSE_TAG_SYMLINK, L"..\\Data", 1, L"..\\Data"),
          Answered::Found, L"..\\Data", true },
        { "a junction", ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\D:\\Moved"), Answered::Found, L"\\??\\D:\\Moved", false },
        { "a volume mounted at a folder",
          ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\"), Answered::Found,
          L"\\??\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\", false },
        { "another kind of reparse point", ReparseData(0x80000013, L"x"), Answered::None, L"" },
        { "an empty target", ReparseData(IO_REPARSE_TAG_SYMLINK, L""), Answered::Unknown, L"" },
        { "a target with a NUL in it", ReparseData(IO_REPARSE_TAG_SYMLINK, std::wstring(L"C:\\A\0B", 6)), Answered::Unknown, L"" },
        { "cut short", std::vector<BYTE>(whole.begin(), whole.begin() + 14), Answered::Unknown, L"" },
        { "no header", std::vector<BYTE>(4, 0), Answered::Unknown, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Answer<LinkText> text = ParseReparseData(row.data.data(), static_cast<DWORD>(row.data.size()));
        EXPECT_EQ(row.expected, text.Kind());
        // The other answers carry no text to compare, so their substitute column is only a filler.
        if (row.expected == Answered::Found)
        {
            EXPECT_STREQ(row.substitute, text.Value().substitute);
            EXPECT_EQ(row.relative, text.Value().relative);
            EXPECT_TRUE(text.Value().heldAsItself);
        }
    }

    // A length that runs past the bytes given.
    std::vector<BYTE> lying = ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\C:\\Data");
    // 16384 bytes claimed where 34 follow the header. Bytes 4 and 5 hold the length, so the rest
    // of the data stays well formed and only the check against the given size can refuse it.
    const WORD longer = 0x4000;
    memcpy(&lying[4], &longer, 2);
    EXPECT_EQ(Answered::Unknown, ParseReparseData(lying.data(), static_cast<DWORD>(lying.size())).Kind());
}

// A folder mount names a volume by its own name, which is always this
// machine's: only such a mount, held as itself, is a step into that volume.
TEST(LinkText, AFolderMountLeadsIntoItsVolume)
{
    // The last group is in capitals: hex digits of either case are accepted, and the expected root
    // keeps them as written.
    const std::wstring volume = L"\\??\\Volume{01234567-89ab-cdef-0123-456789ABCDEF}\\";
    // Data that does not parse as Found becomes a default LinkText, whose heldAsItself is false,
    // so it leads to no volume.
    auto parsed = [](const std::vector<BYTE>& data) {
        const Answer<LinkText> text = ParseReparseData(data.data(), static_cast<DWORD>(data.size()));
        return text.Found() ? text.Value() : LinkText();
    };
    // Differs from the first row's text only in heldAsItself, so that flag alone decides the last
    // row.
    LinkText followed = parsed(ReparseData(IO_REPARSE_TAG_MOUNT_POINT, volume));
    followed.heldAsItself = false;
    // Each refused row but the last breaks the rule at one place. The symbolic link has the right
    // text under the wrong tag. "Data" after the volume makes 53 characters instead of 49, and the
    // missing separator makes 48. The "no GUID" row has the right length, with 36 hex digits
    // between the braces, and fails at index 8, where a dash must stand.
    struct { const char* what; LinkText text; const wchar_t* root; } const rows[] = {
        { "a folder mount", parsed(ReparseData(IO_REPARSE_TAG_MOUNT_POINT, volume)),
          L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789ABCDEF}\\" },
        { "a junction to a folder", parsed(ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\D:\\Moved")), L"" },
        { "a junction to a drive's root", parsed(ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\D:\\")), L"" },
        { "a symbolic link to a volume", parsed(ReparseData(IO_REPARSE_TAG_SYMLINK, volume)), L"" },
        { "a folder inside a volume", parsed(ReparseData(IO_REPARSE_TAG_MOUNT_POINT, volume + L"Data")), L"" },
        { "a volume without its separator",
          parsed(ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\Volume{01234567-89ab-cdef-0123-456789abcdef}")), L"" },
        { "no GUID", parsed(ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\Volume{0123456789abcdef0123456789abcdef0123}\\")),
          L"" },
        { "not held as itself (Wine)", followed, L"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The comparison is exact, so a change in the case of the digits or a lost trailing
        // backslash would show.
        EXPECT_STREQ(row.root, VolumeMountedBy(row.text));
    }
}
