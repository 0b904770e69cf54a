// The number a table field stands for, for plotting: a decimal number (an optional sign,
// digits, an optional fraction and exponent: "-97", "12.5", "1e3") or a hexadecimal one
// with a "0x" or "0X" prefix ("0x1F" is 31). Blanks around it are allowed. Any other text
// (names, lists, "N/A") is not a number and is skipped by the plot.
#pragma once

#include <string_view>

bool ParsePlotValue(std::string_view text, double& value);
