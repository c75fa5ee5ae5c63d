// How long a path can be.
#pragma once

// The longest path Windows can open, in characters: a longer text names no
// place on disk.
const int kLongestPath = 32767;
