// The settings file reader fed any bytes as a ".rnf" file: LoadSettings into a wizard with
// a small fixed parameter tree (equal leaves, a backslash in a group and in a leaf, a
// group named like the root, an empty leaf text), started from a state that differs from
// every default, compared with a plain reading of the layout
// (fuzz/checks/SettingsReference.h):
//
// - the load succeeds exactly when the layout can be read completely;
// - after a success, exactly the leaves named by an entry are checked (split at its first
//   backslash, compared exactly, leaves only), the reference page holds the values read,
//   and saving writes the layout of that state byte for byte;
// - after a failure in the reference part, the tree holds the checks of the entries and
//   the reference page is as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The empty text when the reader behaved, else what it did wrong.
std::string CheckSettingsReader(const std::uint8_t* pData, std::size_t nSize);
