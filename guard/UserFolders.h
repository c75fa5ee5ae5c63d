// The folders of the machine's users: every registered profile, and the
// folders each user's own settings name, loaded or in that user's settings file.
#pragma once

#include "guard/FolderNames.h"
#include "guard/VariableExpansion.h"

// Every profile that Windows knows, wherever it lies, with its users' data
// folders, and what the settings file of each user who is not logged on names.
void AddRegisteredProfiles(const VariableTable& machine, FolderNames& names);

// The folders of every user whose settings are loaded, as those settings name them.
void AddLoadedUsersFolders(const VariableTable& machine, FolderNames& names);
