/*
 * Wraps CPython's decoders for engine bytes: NewPythonText reports failure as null, while the two
 * pybind11 variants turn it into a C++ exception.
 */
#include "python/module/PythonTexts.h"

namespace py = pybind11;

PyObject* NewPythonText(std::string_view text) {
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                                "surrogateescape");
}

py::str MakePythonText(std::string_view text) {
    PyObject* pText = NewPythonText(text);
    if (!pText) {
        throw py::error_already_set();
    }
    // The decoder returned a new reference; stealing it hands over ownership without another
    // increment, which would leak.
    return py::reinterpret_steal<py::str>(pText);
}

py::str MakePythonPath(std::string_view path) {
    PyObject* pPath =
        PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
    if (!pPath) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(pPath);
}
