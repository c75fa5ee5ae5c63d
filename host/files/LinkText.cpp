// A link's target as its reparse data says, read on a handle of the link itself.
#include "host/files/LinkText.h"

#include <winioctl.h>

#include <cstring>
#include <cwchar>
#include <cwctype>

#include "host/base/GrowingText.h"
#include "host/files/FileHandles.h"
#include "host/files/FolderAnswers.h"

namespace
{

// Turns the raw reparse data of a link into its target text, and recognises the one kind of target
// that names a whole volume. ReadLinkText opens the link itself, checks through the handle that a
// link is held, fetches its data and hands the bytes to ParseReparseData. That parser trusts no
// length or offset before checking it against the bytes given. VolumeMountedBy then works on the
// parsed text alone and opens nothing.
const DWORD kHeaderBytes = 8;            // tag, data length, reserved
const DWORD kSymbolicLinkFields = 12;    // four name offsets and lengths, flags
const DWORD kMountPointFields = 8;       // four name offsets and lengths
const ULONG kSymbolicLinkRelative = 1;   // SYMLINK_FLAG_RELATIVE

// Copies through memcpy because a field in a byte buffer need not be aligned for T. It checks no
// bounds, so the caller must have done so.
template <typename T>
T Read(const BYTE* at)
{
    T value;
    memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

Answer<LinkText> ParseReparseData(const BYTE* data, DWORD size)
{
    if (!data || size < kHeaderBytes)
        return Answer<LinkText>::Unknown();
    LinkText text;
    text.tag = Read<DWORD>(data);
    const DWORD length = Read<WORD>(data + 4);
    // The length counts only what follows the header. It was read as a WORD and widened, so this
    // sum cannot wrap.
    if (kHeaderBytes + length > size)
        return Answer<LinkText>::Unknown();
    DWORD fields;
    if (text.tag == IO_REPARSE_TAG_SYMLINK)
        fields = kSymbolicLinkFields;
    else if (text.tag == IO_REPARSE_TAG_MOUNT_POINT)
        fields = kMountPointFields;
    else
        return Answer<LinkText>::None();
    if (length < fields)
        return Answer<LinkText>::Unknown();
    const BYTE* body = data + kHeaderBytes;
    const DWORD offset = Read<WORD>(body);
    const DWORD bytes = Read<WORD>(body + 2);
    if (fields == kSymbolicLinkFields)
        text.relative = (Read<ULONG>(body + 8) & kSymbolicLinkRelative) != 0;
    // The name's offset counts from the end of the fixed fields. "..\Data" with an equal print
    // name has length 40, so names is 28, and offset 0 plus 14 bytes fits.
    const DWORD names = length - fields;
    if (bytes == 0 || bytes % sizeof(wchar_t) != 0 || offset % sizeof(wchar_t) != 0 || offset + bytes > names)
        return Answer<LinkText>::Unknown();
    const BYTE* name = body + fields + offset;
    for (DWORD i = 0; i < bytes; i += sizeof(wchar_t))
    {
        const wchar_t unit = Read<wchar_t>(name + i);
        if (unit == L'\0')
            return Answer<LinkText>::Unknown();
        text.substitute += unit;
    }
    text.heldAsItself = true;
    return Answer<LinkText>::Of(text);
}

Answer<LinkText> ReadLinkText(const CString& full)
{
    ScopedFileHandle link;
    if (OpenToLook(L"\\\\?\\" + full, FILE_FLAG_OPEN_REPARSE_POINT, link) != Answered::Found)
        return Answer<LinkText>::Unknown();
    HandleFacts facts;
    if (!ReadHandleFacts(link.Get(), facts))
        return Answer<LinkText>::Unknown();
    // No link held with its tag: the system opened what lies behind it (Wine
    // follows every link on open), or no link is there now.
    if (!IsLink(facts.attributes, facts.reparseTag) || facts.reparseTag == 0)
        return Answer<LinkText>::Of(LinkText());
    ByteBuffer data;
    DWORD returned = 0;
    // The buffer has the largest size reparse data can have, so one call is enough.
    if (!data.Reserve(MAXIMUM_REPARSE_DATA_BUFFER_SIZE) ||
        !DeviceIoControl(link.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.Data(), MAXIMUM_REPARSE_DATA_BUFFER_SIZE,
                         &returned, nullptr))
        return Answer<LinkText>::Unknown();
    const Answer<LinkText> text = ParseReparseData(data.Data(), returned);
    // None, a tag the parser has no layout for, becomes Unknown here.
    return text.Found() ? text : Answer<LinkText>::Unknown();
}

CString VolumeMountedBy(const LinkText& text)
{
    // "\??\Volume{" 36 characters of a GUID "}\"
    const wchar_t kPrefix[] = L"\\??\\Volume{";
    // 11 characters, which makes the full length 11 + 36 + 2 = 49.
    const int prefixLength = static_cast<int>(wcslen(kPrefix));
    const int length = prefixLength + 36 + 2;
    const CString& target = text.substitute;
    if (!text.heldAsItself || text.tag != IO_REPARSE_TAG_MOUNT_POINT || text.relative || target.GetLength() != length ||
        wcsncmp(target, kPrefix, static_cast<size_t>(prefixLength)) != 0 || target[length - 2] != L'}' ||
        target[length - 1] != L'\\')
        return CString();
    for (int i = prefixLength; i < length - 2; ++i)
    {
        const wchar_t c = target[i];
        // The dashes of the 8-4-4-4-12 grouping, counted from the first character after the brace.
        const bool dash = i - prefixLength == 8 || i - prefixLength == 13 || i - prefixLength == 18 || i - prefixLength == 23;
        if (dash ? c != L'-' : !iswxdigit(c))
            return CString();
    }
    return L"\\\\?\\" + target.Mid(4);
}
