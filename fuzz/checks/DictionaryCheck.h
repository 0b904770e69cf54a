// The message dictionary parser fed any text: only CDictionaryError may come out of it, an
// error must name the input and the line a plain reading of the format fails on
// (fuzz/checks/DictionaryReference.h), and an accepted dictionary must hold exactly the
// entries and settings of that reading, found by every look-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The empty text when the parser behaved, else what it did wrong.
std::string CheckDictionaryParser(const std::uint8_t* pData, std::size_t nSize);
