/*
 * Draws a synthetic log from one seeded random stream. For each index Write advances the clock,
 * chooses between noise and an ordinary message, lets a Build method fill the shared builder, and
 * writes the record from it. A Build method returns only a size, so its message must be written
 * before the next one is built over it. Each draw moves the stream on, so adding, dropping or
 * reordering one changes what follows for the same seed.
 */
#include "tools/loggen/LogGenerator.h"

#include <algorithm>

#include "decoder/MessageFrame.h"
#include "logfile/LogFormat.h"

namespace {

// Shares of the messages, by how they are carried (a share whose list is empty is dropped).
constexpr std::uint32_t kCategoryWeights[] = {45, 15, 28, 12};

// None of these is a sub-kind that the Build methods use: those are 0 and 4 for DIAG and DSP, and
// 5 to 7 for GKI frames.
constexpr std::uint16_t kUnknownSubKinds[] = {1, 2, 3, 8, 9, 0x7FFF};
constexpr std::int32_t kUnknownFrameKinds[] = {0, 3, 7};
// Repeats act as weights: 3 fills three of the six places and gets half of the picks, while 0, 4
// and 9 get a sixth each.
constexpr std::int32_t kReservedRecordTypes[] = {3, 3, 3, 0, 4, 9};
constexpr std::uint32_t kMaxRecordSignalId = 0xFFFFFF;

// Keeps the creation time apart from the message stream of the same seed.
constexpr std::uint64_t kCreationTimeStream = 0x6C6F672D74696D65ull;

// 0 Sunday to 6 Saturday, of a date of the Gregorian calendar.
std::uint16_t DayOfWeek(int nYear, int nMonth, int nDay) {
    static const int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, because a leap day falls after them. For 1
    // January 2024 the year becomes 2023, and 2023 + 505 - 20 + 5 + 0 + 1 = 2514, which leaves 1
    // when divided by 7: a Monday.
    if (nMonth < 3) {
        nYear -= 1;
    }
    return static_cast<std::uint16_t>(
        (nYear + nYear / 4 - nYear / 100 + nYear / 400 + kMonthOffsets[nMonth - 1] + nDay) % 7);
}

template <typename T, std::size_t N>
T Pick(CSplitMix64& random, const T (&choices)[N]) {
    return choices[random.Below(N)];
}

}  // namespace

// Members are initialized in the order of their declaration, and the clock's start is drawn from
// m_random. The generator must therefore stay declared before the clock in the class.
CLogGenerator::CLogGenerator(const CMessageDictionary& dictionary,
                             const CLogGeneratorOptions& options)
    : m_dictionary(dictionary),
      m_options(options),
      m_mix(dictionary, options.bKnownDspIdsOnly),
      m_random(options.nSeed),
      m_clock(m_random.Below(std::uint64_t(1) << 32)),
      m_builder(dictionary.GetSignalHeaderSize(), dictionary.GetFrameHeaderSize(),
                dictionary.GetPackingMode()) {
    const bool bPresent[] = {!m_mix.GetDiagMessages().empty(), !m_mix.GetDspMessages().empty(),
                             !m_mix.GetGkiFrames().empty(), !m_mix.GetGkiRecords().empty()};
    // The index is the Category value, so bPresent, kCategoryWeights and the enum must keep the
    // same order. Without DSP messages, for example, the weights are 45, 0, 28 and 12 and the
    // total is 85, so the other kinds keep their proportions.
    for (int i = 0; i < 4; ++i) {
        m_weights[i] = bPresent[i] ? kCategoryWeights[i] : 0;
        m_nTotalWeight += m_weights[i];
    }
}

std::string CLogGenerator::HeaderText(std::uint64_t nSeed) {
    return "Synthetic UE log, seed " + std::to_string(nSeed);
}

std::string CLogGenerator::UeVersion() {
    return "Synthetic UE firmware 1.0";
}

CLogSystemTime CLogGenerator::CreationTime(std::uint64_t nSeed) {
    CSplitMix64 random(nSeed ^ kCreationTimeStream);
    CLogSystemTime time;
    time.wYear = static_cast<std::uint16_t>(random.Between(2015, 2024));
    time.wMonth = static_cast<std::uint16_t>(random.Between(1, 12));
    // Stopping at 28 gives a valid date in every month, February included.
    time.wDay = static_cast<std::uint16_t>(random.Between(1, 28));
    time.wDayOfWeek = DayOfWeek(time.wYear, time.wMonth, time.wDay);
    time.wHour = static_cast<std::uint16_t>(random.Below(24));
    time.wMinute = static_cast<std::uint16_t>(random.Below(60));
    time.wSecond = static_cast<std::uint16_t>(random.Below(60));
    time.wMilliseconds = static_cast<std::uint16_t>(random.Below(1000));
    return time;
}

void CLogGenerator::Write(CLogWriter& writer) {
    writer.WriteLogInformation(HeaderText(m_options.nSeed), UeVersion(),
                               CreationTime(m_options.nSeed));
    for (std::uint64_t n = 0; n < m_options.nMessages; ++n) {
        auto nIndex = static_cast<std::uint32_t>(n);
        // The clock moves before the choice of noise, so a noise record takes up time and an index
        // just like a message.
        m_clock.Advance(m_random);
        // With noise at 0 the test stops before Chance, so no number is drawn for it and the
        // stream differs from that of a noisy log with the same seed.
        if (m_options.nNoisePartsPerMillion > 0 &&
            m_random.Chance(m_options.nNoisePartsPerMillion)) {
            WriteNoise(writer, nIndex);
            continue;
        }
        std::int32_t nFrameKind = 0;
        // Built in a statement of its own: nFrameKind is passed on by value, and the order in
        // which arguments are evaluated is not fixed.
        std::size_t nSize = BuildMessage(nFrameKind);
        WriteBuilt(writer, LOG_RECORD_MESSAGE, nIndex, nFrameKind, nSize);
    }
}

void CLogGenerator::WriteBuilt(CLogWriter& writer, std::int32_t nRecordType, std::uint32_t nIndex,
                               std::int32_t nFrameKind, std::size_t nSize) {
    writer.WriteRecord(nRecordType, nIndex, nFrameKind, m_builder.GetData(),
                       static_cast<std::int32_t>(nSize));
}

std::size_t CLogGenerator::BuildMessage(std::int32_t& nFrameKind) {
    if (m_nTotalWeight == 0) {
        return BuildUnknownDiag();
    }
    std::uint32_t nPick = m_random.Below(m_nTotalWeight);
    int nCategory = 0;
    // Walks the weights until the pick falls inside one. With 45, 15, 28 and 12 a pick of 62
    // becomes 17, then 2, which is below 28: a GKI frame. A weight of 0 is stepped over, and the
    // loop ends because the pick is below the total.
    while (nPick >= m_weights[nCategory]) {
        nPick -= m_weights[nCategory];
        ++nCategory;
    }
    return BuildMessageOf(static_cast<Category>(nCategory), nFrameKind);
}

std::size_t CLogGenerator::BuildMessageOf(Category nCategory, std::int32_t& nFrameKind) {
    nFrameKind = LOG_FRAME_DIAGNOSTIC;
    switch (nCategory) {
        case CATEGORY_DIAG:
            if (!m_mix.GetDiagMessages().empty()) {
                return BuildDiag();
            }
            break;
        case CATEGORY_DSP:
            if (!m_mix.GetDspMessages().empty()) {
                return BuildDsp();
            }
            break;
        case CATEGORY_GKI_FRAME:
            if (const auto& frames = m_mix.GetGkiFrames(); !frames.empty()) {
                return BuildGkiFrame(frames[m_random.Below(frames.size())]);
            }
            break;
        case CATEGORY_GKI_RECORD:
            if (const auto& records = m_mix.GetGkiRecords(); !records.empty()) {
                nFrameKind = LOG_FRAME_GKI_RECORD;
                return BuildGkiRecord(records[m_random.Below(records.size())]);
            }
            break;
    }
    // The dictionary has no message of that kind: one that it does not know instead.
    if (nCategory == CATEGORY_GKI_FRAME || nCategory == CATEGORY_GKI_RECORD) {
        return BuildUnknownGki(nFrameKind);
    }
    return BuildUnknownDiag();
}

std::size_t CLogGenerator::BuildDiag() {
    const auto& messages = m_mix.GetDiagMessages();
    const CDiagMessageKind& kind = messages[m_random.Below(messages.size())];
    // The payload is written straight into the builder's buffer first; the build call then needs
    // only its length.
    std::size_t nPayload = WritePayload(kind.nPayload, m_random, m_builder.Payload());
    return m_builder.BuildDiag(DiagSubKind(), m_clock.GetSfn(), kind.nId1, kind.nId2,
                               m_clock.GetTimeStamp(), nPayload);
}

std::size_t CLogGenerator::BuildDsp() {
    const auto& messages = m_mix.GetDspMessages();
    const CDspMessageKind& kind = messages[m_random.Below(messages.size())];
    std::uint16_t nDspId = kind.nDspId;
    // For a kind that stands for any id, draws 9-bit ids until one is not known, since the known
    // ids have payloads of their own. Other kinds keep their fixed id and draw nothing here.
    while (kind.bAnyId && (nDspId = static_cast<std::uint16_t>(m_random.Below(512)),
                           CMessageMix::IsKnownDspId(nDspId))) {
    }
    // The word's upper 7 bits are not part of the id; half of the messages set some.
    std::uint16_t nDspWord = nDspId;
    if (m_random.Below(2)) {
        // The shift fills bits 9 to 15 and leaves the id alone: id 5 with a draw of 3 gives 1536 +
        // 5 = 1541, whose lower 9 bits are still 5.
        nDspWord = static_cast<std::uint16_t>(nDspWord | (m_random.Below(128) << 9));
    }
    std::size_t nPayload = WritePayload(kind.nPayload, m_random, m_builder.Payload());
    return m_builder.BuildDsp(DiagSubKind(), m_clock.GetSfn(), kind.nCarrierId1, kind.nCarrierId2,
                              m_clock.GetTimeStamp(), nDspWord, nPayload);
}

std::size_t CLogGenerator::BuildGkiFrame(const CGkiMessageKind& kind) {
    // Sub-kind, length and payload are drawn in separate statements, not inside the call below.
    // Unspecified argument order could otherwise give different bytes for one seed from compiler
    // to compiler.
    auto nSubKind = static_cast<std::uint16_t>(m_random.Between(5, 7));
    // L from 0 to 15, so that both roundings of L meet values that they change.
    std::uint32_t nLength = nSubKind == kSubKindGkiLong ? m_random.Below(16) : 0;
    std::size_t nPayload = WritePayload(kind.nPayload, m_random, m_builder.Payload());
    return m_builder.BuildGkiFrame(m_random, nSubKind, m_clock.GetSfn(), m_clock.GetTimeStamp(),
                                   kind.nSignalId, nLength, nPayload);
}

std::size_t CLogGenerator::BuildGkiRecord(const CGkiMessageKind& kind) {
    std::size_t nPayload = WritePayload(kind.nPayload, m_random, m_builder.Payload());
    return m_builder.BuildGkiRecord(m_random, m_clock.GetSfn(), m_clock.GetTimeStamp(),
                                    kind.nSignalId, nPayload);
}

std::size_t CLogGenerator::BuildUnknownDiag() {
    std::uint16_t nId1 = 0;
    std::uint16_t nId2 = 0;
    // The limit keeps a dictionary that names nearly all ids from stalling the run; after 64 tries
    // the last pair is used as it is.
    for (int nTry = 0; nTry < 64; ++nTry) {
        nId1 = static_cast<std::uint16_t>(m_random.Below(0x10000));
        nId2 = static_cast<std::uint16_t>(m_random.Below(0x10000));
        if (!m_dictionary.FindDiagName(CMessageDictionary::DiagKey(nId1, nId2))) {
            break;
        }
    }
    std::size_t nPayload = WritePayload(PAYLOAD_DIAG_RANDOM, m_random, m_builder.Payload());
    return m_builder.BuildDiag(DiagSubKind(), m_clock.GetSfn(), nId1, nId2, m_clock.GetTimeStamp(),
                               nPayload);
}

std::size_t CLogGenerator::BuildUnknownGki(std::int32_t& nFrameKind) {
    bool bRecord = m_random.Below(3) == 0;
    CGkiMessageKind kind = {0, PAYLOAD_GKI_RANDOM};
    for (int nTry = 0; nTry < 64; ++nTry) {
        // Below excludes its bound, hence the + 1. A record's id stays within 24 bits, while a
        // frame's id may take all 32.
        kind.nSignalId = bRecord ? m_random.Below(kMaxRecordSignalId + 1)
                                 : static_cast<std::uint32_t>(m_random.Next());
        if (!m_dictionary.FindGkiName(kind.nSignalId)) {
            break;
        }
    }
    nFrameKind = bRecord ? LOG_FRAME_GKI_RECORD : LOG_FRAME_DIAGNOSTIC;
    return bRecord ? BuildGkiRecord(kind) : BuildGkiFrame(kind);
}

// Six kinds of noise, equally likely. Each writes exactly one record under the given index, so the
// log still holds nMessages records.
void CLogGenerator::WriteNoise(CLogWriter& writer, std::uint32_t nIndex) {
    std::int32_t nFrameKind = LOG_FRAME_DIAGNOSTIC;
    switch (m_random.Below(6)) {
        case 0: {  // a reserved record type around an ordinary message
            std::size_t nSize = BuildMessage(nFrameKind);
            WriteBuilt(writer, Pick(m_random, kReservedRecordTypes), nIndex, nFrameKind, nSize);
            break;
        }
        case 1: {  // a record without data
            // The length is 0 in one case of three and otherwise -1 to -9, with a null data
            // pointer either way.
            std::int32_t nLength =
                m_random.Below(3) == 0 ? 0 : -static_cast<std::int32_t>(m_random.Between(1, 9));
            writer.WriteRecord(LOG_RECORD_MESSAGE, nIndex,
                               m_random.Below(2) ? LOG_FRAME_DIAGNOSTIC : LOG_FRAME_GKI_RECORD,
                               nullptr, nLength);
            break;
        }
        case 2:
            // Building inside the call is fine here, because BuildUnknownDiag does not touch
            // nFrameKind.
            WriteBuilt(writer, LOG_RECORD_MESSAGE, nIndex, nFrameKind, BuildUnknownDiag());
            break;
        case 3: {
            std::size_t nSize = BuildUnknownGki(nFrameKind);
            WriteBuilt(writer, LOG_RECORD_MESSAGE, nIndex, nFrameKind, nSize);
            break;
        }
        case 4:
            WriteCutMessage(writer, nIndex);
            break;
        default:
            WriteUnclassifiable(writer, nIndex);
            break;
    }
}

void CLogGenerator::WriteCutMessage(CLogWriter& writer, std::uint32_t nIndex) {
    // A message of the dictionary, cut shorter than the fields its kind is read by.
    std::int32_t nFrameKind = LOG_FRAME_DIAGNOSTIC;
    // Only the size handed to the writer is cut. The builder keeps the whole message, so a length
    // inside it still claims the full payload.
    std::size_t nSize = 0;
    switch (m_random.Below(5)) {
        case 0:  // too short to tell its kind
            BuildMessageOf(CATEGORY_DIAG, nFrameKind);
            nSize = m_random.Between(1, 7);
            break;
        case 1:  // a DIAG message without its time stamp
            BuildMessageOf(CATEGORY_DIAG, nFrameKind);
            nSize = m_random.Between(8, 11);
            break;
        case 2: {  // a DSP message short of its header, or of the payload its length claims
            std::size_t nFull = BuildMessageOf(CATEGORY_DSP, nFrameKind);
            nSize = m_random.Between(12, static_cast<std::uint32_t>(nFull) - 1);
            break;
        }
        case 3: {  // a GKI frame cut inside its header or its payload
            std::size_t nFull = BuildMessageOf(CATEGORY_GKI_FRAME, nFrameKind);
            // The cut removes at least one byte and keeps at most 19. A full size of 40 gives 8 to
            // 19 bytes and one of 12 gives 8 to 11; the smaller lower bound keeps the range valid
            // for a message of 8 bytes or fewer.
            auto nUpper = static_cast<std::uint32_t>(std::min<std::size_t>(nFull, 20) - 1);
            nSize = m_random.Between(std::min<std::uint32_t>(8, nUpper), nUpper);
            break;
        }
        default:  // a GKI signal record short of its time stamp
            BuildMessageOf(CATEGORY_GKI_RECORD, nFrameKind);
            nSize = m_random.Between(1, 7);
            break;
    }
    WriteBuilt(writer, LOG_RECORD_MESSAGE, nIndex, nFrameKind, nSize);
}

void CLogGenerator::WriteUnclassifiable(CLogWriter& writer, std::uint32_t nIndex) {
    // An ordinary DIAG message under a sub-kind or a frame kind that is not converted.
    std::int32_t nFrameKind = LOG_FRAME_DIAGNOSTIC;
    std::size_t nSize = BuildMessageOf(CATEGORY_DIAG, nFrameKind);
    // Exactly one of the two is made unknown and the other stays valid. SetSubKind changes the
    // message already in the builder, so it has to come after the build and before the write.
    if (m_random.Below(2)) {
        m_builder.SetSubKind(Pick(m_random, kUnknownSubKinds));
    } else {
        nFrameKind = Pick(m_random, kUnknownFrameKinds);
    }
    WriteBuilt(writer, LOG_RECORD_MESSAGE, nIndex, nFrameKind, nSize);
}
