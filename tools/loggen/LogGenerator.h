// Writes a synthetic log: the log information, then messages of a dictionary with the
// bytes, time stamps and SFN counters of a UE's log, mixed with some noise of the kinds real
// logs hold (reserved record types, records without data, unknown ids, cut messages).
// The same dictionary, options and seed always give the same bytes.
#pragma once

#include <cstdint>
#include <string>

#include "decoder/MessageDictionary.h"
#include "logfile/LogCreationTime.h"
#include "logfile/LogWriter.h"
#include "tools/loggen/MessageBuilder.h"
#include "tools/loggen/MessageMix.h"
#include "tools/loggen/SplitMix64.h"
#include "tools/loggen/UeClock.h"

struct CLogGeneratorOptions {
    std::uint64_t nSeed = 1;
    std::uint64_t nMessages = 0;  // at most 2^32: the index is 32 bits
    std::uint32_t nNoisePartsPerMillion = 10000;
    // DSP messages only with the ids that have payloads of their own (no random ids).
    bool bKnownDspIdsOnly = false;
};

class CLogGenerator {
  public:
    // The dictionary must outlive the generator.
    CLogGenerator(const CMessageDictionary& dictionary, const CLogGeneratorOptions& options);

    // False when the dictionary names no message that can be generated.
    bool HasMessages() const { return !m_mix.IsEmpty(); }

    // Writes the log information and then nMessages records (index 0 to nMessages - 1) to an
    // open writer.
    void Write(CLogWriter& writer);

    static std::string HeaderText(std::uint64_t nSeed);
    static std::string UeVersion();
    static CLogSystemTime CreationTime(std::uint64_t nSeed);

  private:
    enum Category { CATEGORY_DIAG, CATEGORY_DSP, CATEGORY_GKI_FRAME, CATEGORY_GKI_RECORD };

    // Each builds one message in m_builder and returns its size; the frame kind goes to
    // nFrameKind.
    std::size_t BuildMessage(std::int32_t& nFrameKind);
    std::size_t BuildMessageOf(Category nCategory, std::int32_t& nFrameKind);
    std::size_t BuildDiag();
    std::size_t BuildDsp();
    std::size_t BuildGkiFrame(const CGkiMessageKind& kind);
    std::size_t BuildGkiRecord(const CGkiMessageKind& kind);
    std::size_t BuildUnknownDiag();
    std::size_t BuildUnknownGki(std::int32_t& nFrameKind);

    void WriteNoise(CLogWriter& writer, std::uint32_t nIndex);
    void WriteCutMessage(CLogWriter& writer, std::uint32_t nIndex);
    void WriteUnclassifiable(CLogWriter& writer, std::uint32_t nIndex);

    std::uint16_t DiagSubKind() { return m_random.Below(2) ? 4 : 0; }
    // Writes the message that m_builder holds.
    void WriteBuilt(CLogWriter& writer, std::int32_t nRecordType, std::uint32_t nIndex,
                    std::int32_t nFrameKind, std::size_t nSize);

    const CMessageDictionary& m_dictionary;
    CLogGeneratorOptions m_options;
    CMessageMix m_mix;
    CSplitMix64 m_random;
    CUeClock m_clock;
    CMessageBuilder m_builder;
    std::uint32_t m_weights[4] = {};
    std::uint32_t m_nTotalWeight = 0;
};
