// The membership decision over a token's group list, apart from the token itself.
#pragma once

#include <windows.h>

#include <cstddef>

// Whether the TOKEN_GROUPS record held in the first bufferBytes bytes of buffer lists
// sid as a group in force: enabled, and not held for deny-only use (the filtered token
// of an administrator who has not elevated holds Administrators that way). A record
// whose entries or SIDs would lie past the buffer grants nothing.
bool TokenGroupsGrant(const BYTE* buffer, size_t bufferBytes, PSID sid);
