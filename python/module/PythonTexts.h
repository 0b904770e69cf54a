// Texts between the engine and Python. The engine's texts are bytes (the catalogue's, the
// log's, the values'); Python sees them as UTF-8, with the bytes that are not UTF-8 kept as
// lone surrogates ("surrogateescape"), so that a text that goes back to the engine is the
// same bytes. Paths are the file system's bytes (os.fsencode, os.fsdecode).
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

// A new reference to the str of the bytes; null with a Python error set on failure.
PyObject* NewPythonText(std::string_view text);
pybind11::str MakePythonText(std::string_view text);
pybind11::str MakePythonPath(std::string_view path);
