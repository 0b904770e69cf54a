// The text of a CSV field between its double quotes, as every field of the CSV file is
// written: a double quote doubled, a line feed written as CR LF, the text ending at its first
// zero byte.
#pragma once

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Writes the text at pOut, which has room for twice its length; returns the end.
inline char* PutCsvFieldText(char* pOut, const char* pText, std::size_t nLength) {
    const char* const pEnd = pText + nLength;
    for (; pText < pEnd; ++pText) {
        const char c = *pText;
        if (c == '"') {
            *pOut++ = '"';
            *pOut++ = '"';
        } else if (c == '\n') {
            *pOut++ = '\r';
            *pOut++ = '\n';
        } else if (c == '\0') {
            break;
        } else {
            *pOut++ = c;
        }
    }
    return pOut;
}

// How many bytes past its end PutCsvFieldTextInBlocks may write.
constexpr std::size_t kCsvFieldTextSlack = 16;

// PutCsvFieldText for a text of which nReadable bytes (its length or more) may be read:
// sixteen bytes at a time are copied as they are while none of them needs a change. Writes up
// to kCsvFieldTextSlack bytes past what it returns (pOut needs that much more room).
// Inlined into each row writer: its short path is a few instructions.
[[gnu::always_inline]] inline char* PutCsvFieldTextInBlocks(char* pOut, const char* pText,
                                                            std::size_t nLength,
                                                            std::size_t nReadable) {
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8('"');
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i zeros = _mm_setzero_si128();
    auto changesIn = [&](__m128i block) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, quotes), _mm_cmpeq_epi8(block, lineFeeds)),
            _mm_cmpeq_epi8(block, zeros))));
    };
    // Most texts are short: one block, and nothing to change in it, or nothing before the
    // zero byte that ends it.
    if (nLength <= 16 && nReadable >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText));
        const unsigned nChanges = changesIn(block) & ((1u << nLength) - 1);
        if (nChanges == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), block);
            return pOut + nLength;
        }
        const unsigned nFirst = static_cast<unsigned>(std::countr_zero(nChanges));
        if (pText[nFirst] == '\0') {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), block);
            return pOut + nFirst;
        }
        return PutCsvFieldText(pOut, pText, nLength);
    }
    std::size_t i = 0;
    while (i < nLength && i + 16 <= nReadable) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + i));
        unsigned nChanges = changesIn(block);
        const std::size_t nLeft = nLength - i;
        if (nLeft < 16) {
            nChanges &= (1u << nLeft) - 1;
        }
        if (nChanges != 0) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), block);
        const std::size_t nTaken = nLeft < 16 ? nLeft : 16;
        pOut += nTaken;
        i += nTaken;
    }
    return PutCsvFieldText(pOut, pText + i, nLength - i);
#else
    (void)nReadable;
    return PutCsvFieldText(pOut, pText, nLength);
#endif
}
