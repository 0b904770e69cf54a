// The benchmark's mixes: which parameters a conversion selects and which messages its log
// holds.
//
// * standard: ten parameters of the sample catalogue on a log of every message the sample
//   dictionary names, with noise (most messages give no row).
// * dense: the same ten parameters on a log that holds only their messages and no noise:
//   every message gives values.
// * wide: every parameter of the sample catalogue and synthetic ones on every byte of the
//   fixed-size payloads, hundreds of columns, on a log of only the catalogue's messages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/ExportParam.h"

enum BenchMix { BENCH_MIX_STANDARD, BENCH_MIX_DENSE, BENCH_MIX_WIDE };

const char* BenchMixName(BenchMix nMix);
// False when strName names no mix.
bool ParseBenchMix(const std::string& strName, BenchMix& nMix);

// The parameters the mix selects, copied from the catalogue (and made up, for the wide mix,
// up to nWideParams in all). Empty when the catalogue lacks one of them.
CExportParamList SelectBenchParams(BenchMix nMix, const CExportParamList& catalogue,
                                   std::size_t nWideParams);

// True when the mix's log holds only the selection's messages (no noise, no other message).
bool IsDenseLog(BenchMix nMix);

// The dictionary text of strDictionary cut down to the messages the selection uses (and the
// carriers of its DSP messages); the header lines stay.
std::string DictionaryForSelection(const std::string& strDictionary,
                                   const CExportParamList& selection);
