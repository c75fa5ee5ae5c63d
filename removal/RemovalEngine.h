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
    // Of a group not removed: the folders kept, with why (the guard refused
    // them, at the scan or now, or the scan could not hold them), and whether
    // anything else in it failed besides.
    KeptFolders installBaseKept;
    KeptFolders filesKept;
    bool installBaseFailedOtherwise = false;
    bool filesFailedOtherwise = false;
    // The folders of each group that were deleted, as the scan found them.
    CStringArray installBaseDeleted;
    CStringArray filesDeleted;
};

// Deletes the registry keys, the installation base and, when removeFiles, the
// program folders that found names, judging each folder it holds again right
// before deleting it. The held folders are taken (or let go) as they are dealt
// with. A location the scan kept is told with the files group, unless the
// files found were chosen to stay.
GroupsRemoved RemoveFound(ScanFindings& found, bool removeFiles);
