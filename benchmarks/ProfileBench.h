// Profiles shaped as real ones for the bench: each with a settings file that
// holds what a user's settings hold, and the usual folders; and the floor any
// reading of them must pay.
#pragma once

// Registers count profiles under C:\BenchReal, each with a settings file
// (NTUSER.DAT: folder settings, variables, a mapped drive, a sync account)
// and the folders a profile has; 0 takes them away. Prints one line.
int RegisterRealProfiles(int count);

// The bare loop over the profiles RegisterRealProfiles made, doing only what
// any reading of them must: each settings file opened the way the program
// opens one, the keys the list needs read, closed again; each profile's
// folder listed once and opened once for its id. Prints the loop's time and
// that of opening and closing the settings files alone.
int MeasureProfileFloor(int count);
