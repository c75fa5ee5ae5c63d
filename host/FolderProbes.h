// Probes behind the rule of which folders the program may delete.
#pragma once

#include "afx/afxstr.h"
#include "scan/PathRules.h"

// The host's Windows, program-files, common-files, application-data and
// profiles folders; every known folder the shell can name, for the running
// user and for new users; the folders of every user whose settings are
// loaded, as those settings name them; every profile registered in
// ProfileList with its users' data folders. Each where it really is (links,
// drive aliases and short names resolved), with no length limit.
ProtectedFolders ReadProtectedFolders();
