#pragma once
// What another process of the same user could read of ours: the environment block the program started with
// (/proc/<pid>/environ) and, through a debugger or a core file, its whole memory.

// Overwrites the variable's value wherever the process holds it (the block the program started with, which
// /proc shows, and the copy getenv gives), then removes it, so nothing started later inherits it.
void wipeEnvironmentVariable(const char* name);

// No core file, and no debugger but root's, may read the process's memory. Call it once, at start.
void refuseCoreDumpsAndTracing();
