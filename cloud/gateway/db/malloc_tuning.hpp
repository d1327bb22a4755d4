#pragma once
// How the C library keeps freed memory, for the gateway and for the database server it starts.
//
// Both build whole answers in memory: a server process a JSON list, the gateway its copy of that
// list and the reply. By default the C library maps each block over 128 KB afresh and unmaps it
// on free, and gives freed heap back once more than twice the last such block is free; each
// answer then faults all its pages in again, which in a virtual machine costs more than building
// it (the gateway took 130 ms of its own for a 9.6 MB list, against 10 ms with these settings).
// Blocks up to 32 MB come from the heap, and freed heap is kept up to 128 MB: a dashboard of
// 5,000 rows builds ~40 MB of JSON in the server.

#include <malloc.h>
#include <cstdlib>
#include <string>

namespace corralix::cloud::db {

inline constexpr int kMmapThresholdBytes = 32 << 20;
inline constexpr int kTrimThresholdBytes = 128 << 20;

/** The environment entry that tunes a child process the same way. */
inline std::string malloc_tunables_entry() {
  return "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=" + std::to_string(kMmapThresholdBytes) +
         ":glibc.malloc.trim_threshold=" + std::to_string(kTrimThresholdBytes);
}

/**
 * Tunes this process, unless whoever started it set GLIBC_TUNABLES (theirs then stands). Called
 * first thing in main, before any thread has its own heap.
 */
inline void tune_own_malloc() {
  if (std::getenv("GLIBC_TUNABLES") != nullptr) return;
  mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
  mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
}

}  // namespace corralix::cloud::db
