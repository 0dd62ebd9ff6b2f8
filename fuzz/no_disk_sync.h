#pragma once
// Include in exactly one file of a harness. Makes fsync and fdatasync return at once for
// the whole harness process, SQLite's record files included: the files of a run live only
// as long as the run, and on a busy disk each flush costs several milliseconds of every
// input. Whether a write reaches the disk is no property a harness checks.
#include <unistd.h>

extern "C" int fsync(int) { return 0; }
extern "C" int fdatasync(int) { return 0; }
