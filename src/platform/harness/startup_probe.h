#pragma once
// Start-up measurement for the benchmarks: with RULER_STARTUP_PROBE set, the run marks the
// phases of its start and the first rendered frame reports what each cost in time and in
// resident memory, then the run ends there. RULER_STARTUP_SMAPS=FILE also copies the process's
// memory map (Linux's /proc/self/smaps) to FILE at that frame, for a per-library breakdown.

namespace ruler::platform {

bool StartupProbe();
// The end of a phase: its time and the resident memory then (only with the probe on).
void StartupMark(const char* phase);
// Prints the first frame's time, the phases and the memory at that moment to stderr.
void ReportFirstFrame();

}  // namespace ruler::platform
