// Membership of the Administrators group, read from the token's group list.
#include "host/system/TokenGroups.h"


namespace
{

bool SidLiesWithin(PSID sid, const BYTE* begin, const BYTE* end)
{
    const BYTE* at = static_cast<const BYTE*>(sid);
    const size_t header = offsetof(SID, SubAuthority);
    // The pointer must lie in the range before the subtraction means anything, and the fixed part
    // must fit before SubAuthorityCount is read.
    if (at < begin || at > end || static_cast<size_t>(end - at) < header)
        return false;
    // Two subauthorities, as in the Administrators SID, give 8 + 2 * 4 = 16 bytes.
    const size_t length = header + static_cast<const SID*>(sid)->SubAuthorityCount * sizeof(DWORD);
    return static_cast<size_t>(end - at) >= length;
}

} // namespace

bool TokenGroupsGrant(const BYTE* buffer, size_t bufferBytes, PSID sid)
{
    const size_t header = offsetof(TOKEN_GROUPS, Groups);
    if (bufferBytes < header)
        return false;
    const TOKEN_GROUPS* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer);
    // Dividing the room left avoids overflow from a huge GroupCount; in a 64-bit build 4096 bytes
    // hold at most (4096 - 8) / 16 = 255 entries.
    if (groups->GroupCount > (bufferBytes - header) / sizeof(SID_AND_ATTRIBUTES))
        return false;

    const BYTE* end = buffer + bufferBytes;
    for (DWORD i = 0; i < groups->GroupCount; ++i)
    {
        const SID_AND_ATTRIBUTES& group = groups->Groups[i];
        const DWORD attributes = group.Attributes;
        if (!(attributes & SE_GROUP_ENABLED) || (attributes & SE_GROUP_USE_FOR_DENY_ONLY))
            continue;
        // EqualSid reads the listed SID, so the bounds check must come first.
        if (SidLiesWithin(group.Sid, buffer, end) && EqualSid(group.Sid, sid))
            return true;
    }
    return false;
}
