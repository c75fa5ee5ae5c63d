// Administrator membership judged from token group lists laid out as Windows returns them.
#include "host/system/TokenGroups.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// A TOKEN_GROUPS record laid out as GetTokenInformation returns it: the count,
// the SID and attribute pairs, then the SIDs themselves, all in one buffer.
class GroupsBuffer
{
public:
    struct Group { DWORD rid; DWORD attributes; };

    GroupsBuffer(std::initializer_list<Group> groups, size_t size = 4096) : m_bytes(size, 0xbd)
    {
        auto* record = reinterpret_cast<TOKEN_GROUPS*>(m_bytes.data());
        record->GroupCount = static_cast<DWORD>(groups.size());
        BYTE* sids = m_bytes.data() + offsetof(TOKEN_GROUPS, Groups) + groups.size() * sizeof(SID_AND_ATTRIBUTES);
        DWORD i = 0;
        for (const Group& group : groups)
        {
            SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
            InitializeSid(sids, &nt, 2);
            *GetSidSubAuthority(sids, 0) = SECURITY_BUILTIN_DOMAIN_RID;
            *GetSidSubAuthority(sids, 1) = group.rid;
            record->Groups[i].Sid = sids;
            record->Groups[i].Attributes = group.attributes;
            sids += GetSidLengthRequired(2);
            ++i;
        }
    }

    TOKEN_GROUPS* Record() { return reinterpret_cast<TOKEN_GROUPS*>(m_bytes.data()); }
    BYTE* Data() { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<BYTE> m_bytes;
};

struct Administrators
{
    Administrators()
    {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &sid);
    }
    ~Administrators() { FreeSid(sid); }
    PSID sid = nullptr;
};

const DWORD kEnabled = SE_GROUP_ENABLED | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_MANDATORY;
const DWORD kUsers = DOMAIN_ALIAS_RID_USERS;
const DWORD kAdmins = DOMAIN_ALIAS_RID_ADMINS;

} // namespace

TEST(TokenGroups, AdministratorsCountOnlyWhenInForce)
{
    Administrators admins;
    struct { const char* what; GroupsBuffer groups; bool expected; } rows[] = {
        { "elevated administrator", GroupsBuffer({ { kUsers, kEnabled }, { kAdmins, kEnabled } }), true },
        { "filtered token: deny-only", GroupsBuffer({ { kUsers, kEnabled }, { kAdmins, SE_GROUP_USE_FOR_DENY_ONLY } }), false },
        { "deny-only although marked enabled", GroupsBuffer({ { kAdmins, kEnabled | SE_GROUP_USE_FOR_DENY_ONLY } }), false },
        { "disabled", GroupsBuffer({ { kAdmins, 0 } }), false },
        { "not a member", GroupsBuffer({ { kUsers, kEnabled } }), false },
        { "no groups", GroupsBuffer({}), false },
    };
    for (auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, TokenGroupsGrant(row.groups.Data(), row.groups.Size(), admins.sid));
    }
}

// A group list that does not fit the buffer is never walked past its end.
TEST(TokenGroups, RecordLargerThanTheBufferGrantsNothing)
{
    Administrators admins;
    GroupsBuffer groups({ { kAdmins, kEnabled } });
    groups.Record()->GroupCount = 4096;  // claims more pairs than 4096 bytes hold
    EXPECT_FALSE(TokenGroupsGrant(groups.Data(), groups.Size(), admins.sid));

    GroupsBuffer small({ { kAdmins, kEnabled } });
    EXPECT_FALSE(TokenGroupsGrant(small.Data(), 8, admins.sid));  // the pair itself lies past the bytes given
    EXPECT_FALSE(TokenGroupsGrant(small.Data(), 2, admins.sid));  // not even the count

    GroupsBuffer outside({ { kAdmins, kEnabled } });
    BYTE elsewhere[64];
    memcpy(elsewhere, outside.Record()->Groups[0].Sid, GetSidLengthRequired(2));
    outside.Record()->Groups[0].Sid = elsewhere;  // a SID outside the record
    EXPECT_FALSE(TokenGroupsGrant(outside.Data(), outside.Size(), admins.sid));
}
