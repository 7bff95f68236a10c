#pragma once
// What a command-line tool (nodolink-probe, tvwall-probe) reports, kept until the
// process ends and then printed in one piece: the libraries log to the same standard
// output, also while they are torn down at exit, and would otherwise fall between
// the report's lines or after its summary.

namespace nsPlatSvrMgr {

// Call first thing in main, before any module loads: the report is then printed
// after everything the libraries print at exit.
void PrintToolReportAtExit();

// Appends to the report.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace nsPlatSvrMgr
