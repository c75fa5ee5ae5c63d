// Removing what the scan found, in three groups, each with one outcome.
#pragma once

#include "scan/InstallationScan.h"

// Which groups were removed: each is true exactly when the group was due and
// everything in it was removed; a group that was not due stays false.
struct GroupsRemoved
{
    bool keys = false;
    bool installBase = false;
    bool files = false;
    // Of a group not removed: the folders the guard kept, and whether
    // anything else in it failed besides.
    KeptFolders installBaseKept;
    KeptFolders filesKept;
    bool installBaseFailedOtherwise = false;
    bool filesFailedOtherwise = false;
};

// Deletes the registry keys, the installation base and, when removeFiles, the
// program folders that found names, judging each folder it holds again right
// before deleting it. The held folders are taken (or let go) as they are dealt with.
GroupsRemoved RemoveFound(ScanFindings& found, bool removeFiles);
