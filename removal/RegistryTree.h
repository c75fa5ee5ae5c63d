// Deleting a registry key with all its subkeys without following registry links.
#pragma once

#include <windows.h>

// Deletes the subkey name of parent in the native (64-bit) view: a link is
// deleted as a link and its target left alone; a real key is emptied depth
// first and deleted. ERROR_FILE_NOT_FOUND when the key is not there.
LONG DeleteKeyTreeWithoutLinks(HKEY parent, const wchar_t* name);
