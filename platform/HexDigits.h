// Hexadecimal digits: the value of a digit character, and the lower-case digit of a value.
#pragma once

// The value of a hexadecimal digit ('0'-'9', 'a'-'f', 'A'-'F'), or -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The lower-case digit of a value from 0 to 15.
constexpr char LowerHexDigit(unsigned nValue) {
    return "0123456789abcdef"[nValue & 0xF];
}
