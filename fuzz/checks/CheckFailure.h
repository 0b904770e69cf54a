// How a fuzz check reports what it found: Fail throws a CCheckFailure with the text, and
// RunCheck turns it into the check's result, so that the fuzz target can abort on it and
// the regression test can show it.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

class CCheckFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws CCheckFailure(strWhat).
[[noreturn]] void Fail(const std::string& strWhat);

// Runs the body and returns the empty text when it finished, else what was found: the text
// of a CCheckFailure, or the fact that another exception escaped.
std::string RunCheck(const std::function<void()>& body);

// A text with every byte outside printable ASCII written as \xHH, for failure messages.
std::string Printable(const std::string& strText);
