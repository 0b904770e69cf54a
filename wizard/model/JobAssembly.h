// The assembly of a conversion job from the wizard: copies of the checked parameters, the
// reference kind and clock format from the reference name, and the start and end limits
// converted from their texts into raw reference units.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/ExportParam.h"

class CConversionJob;
class CParamTree;
class CReferencePageModel;

// "Message Index" gives REF_MESSAGE_INDEX, "SFN (Diag Counter)" REF_SFN_DIAG (exact,
// whole-name comparison); any other name, the empty one included, REF_UE_TIME_STAMP.
std::int32_t GetReferenceKindFromName(const std::string& strName);

// The clock format named by the end of a UE time stamp reference name, tested in this
// order: "(Slow)" TS_TESSALY_SLOW, "(Fast)" TS_TESSALY_FAST, "(Ticks)" TS_TICKS, anything
// else TS_MARROQ.
std::int32_t GetTimeFormatFromName(const std::string& strName);

// The 32-bit reference value of a limit text, for a ReferenceKind and TimeStampFormat:
//   message index, ticks    the leading decimal digits, modulo 2^32
//   slow time stamp         us * 32768 / 1000000
//   fast time stamp         t * 3250000 / 10000000, t = us * 10 + tenths
//   Marroq time stamp       (t * 3686 - 1843) / 10000, 0 when t is 0
//   SFN diag counter        the text from its third character on, read as hexadecimal
//   anything else           0
// where us = ((minutes * 60 + seconds) * 1000 + milliseconds) * 1000 + microseconds from the
// fixed-position fields of the text. The arithmetic is exact in 64 bits, divisions
// truncate, and the result is the low 32 bits.
std::uint32_t ConvertLimit(const std::string& strText, std::int32_t nKind, std::int32_t nFormat);

// Whether the raw value of a limit text (as ConvertLimit works it out, before it is cut to
// 32 bits) fits in 32 bits unsigned: at most 4294967295 for a message index or ticks, a
// clock count of at most 4294967295 for the other time stamps, and a hexadecimal number of
// at most 0xFFFFFFFF for the SFN diag counter. A limit beyond that would wrap and select
// other messages than the ones typed, so the reference page refuses it.
bool IsLimitInRange(const std::string& strText, std::int32_t nKind, std::int32_t nFormat);

// Appends a copy of the parameter of every checked leaf of the tree, in the walk's order.
void CollectSelectedParams(const CParamTree& tree, CExportParamList& list);

// Writes the job description from the wizard, in this order: the selected parameters
// (replacing the previous copies), the reference kind, the clock format (only for the UE
// time stamp; otherwise the previous format stays), the two limit flags, then each limit
// value whose flag is set (a limit whose flag is clear keeps its previous value). Call only
// after the pages' checks have passed and while no worker of the job runs.
void AssembleJob(CConversionJob& job, const CParamTree& tree,
                 const CReferencePageModel& referencePage);
