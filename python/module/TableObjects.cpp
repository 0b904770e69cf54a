#include "python/module/TableObjects.h"

#include <pybind11/numpy.h>

#include <cstring>
#include <unordered_map>

#include "python/module/PythonTexts.h"

namespace py = pybind11;

namespace {

template <typename T>
py::bytearray MakeBytes(std::vector<T>& values) {
    py::bytearray bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    std::vector<T>().swap(values);
    return bytes;
}

// Texts repeat (a cause, a name, a state): each distinct text of a column becomes one str,
// up to this many distinct texts per column.
constexpr std::size_t kMostSharedTexts = 1 << 16;

// Fills slots[0..nRows) with new references to the column's texts (None where missing);
// each slot's previous reference is released.
void FillTexts(CTypedColumn& column, std::size_t nRows, PyObject** slots) {
    // Each shared str is held by the slots that show it, so the map needs no reference.
    std::unordered_map<std::string_view, PyObject*> shared;
    for (std::size_t r = 0; r < nRows; ++r) {
        PyObject* pValue = Py_None;
        bool bNew = false;
        if (!column.IsMissing(r)) {
            const std::string_view text = column.GetText(r);
            auto found = shared.find(text);
            if (found != shared.end()) {
                pValue = found->second;
            } else {
                pValue = NewPythonText(text);
                if (!pValue) {
                    throw py::error_already_set();
                }
                bNew = true;
                if (shared.size() < kMostSharedTexts) {
                    shared.emplace(text, pValue);
                }
            }
        }
        // A new str's own reference goes to the slot; a shared one, or None, gets another.
        if (!bNew) {
            Py_INCREF(pValue);
        }
        PyObject* pOld = slots[r];
        slots[r] = pValue;
        Py_XDECREF(pOld);
    }
    std::string().swap(column.m_texts);
    std::vector<std::size_t>().swap(column.m_textEnds);
}

py::object MakeTexts(CTypedColumn& column, std::size_t nRows, bool bNumpy) {
    if (bNumpy) {
        // A new object array holds None in every slot.
        py::array texts(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(nRows)});
        FillTexts(column, nRows, static_cast<PyObject**>(texts.mutable_data()));
        return texts;
    }
    PyObject* pList = PyList_New(static_cast<Py_ssize_t>(nRows));
    if (!pList) {
        throw py::error_already_set();
    }
    py::list list = py::reinterpret_steal<py::list>(pList);
    FillTexts(column, nRows, reinterpret_cast<PyListObject*>(pList)->ob_item);
    return list;
}

}  // namespace

py::list MakeColumnObjects(std::vector<CTypedColumn>& columns, std::size_t nRows, bool bNumpy) {
    py::list result;
    for (CTypedColumn& column : columns) {
        py::object values;
        const char* pszKind = "text";
        switch (column.m_nKind) {
            case TYPED_COLUMN_INTEGER:
                pszKind = "integer";
                values = MakeBytes(column.m_integers);
                break;
            case TYPED_COLUMN_REAL:
                pszKind = "real";
                values = MakeBytes(column.m_reals);
                break;
            case TYPED_COLUMN_TEXT:
                values = MakeTexts(column, nRows, bNumpy);
                break;
        }
        py::object missing = py::none();
        if (column.m_nKind != TYPED_COLUMN_TEXT && !column.m_missing.empty()) {
            missing = MakeBytes(column.m_missing);
        }
        result.append(py::make_tuple(MakePythonText(column.m_strName), pszKind, values, missing));
    }
    return result;
}

py::dict MakeLogInfo(const COutputJobInfo& info) {
    py::dict result;
    result["log"] = MakePythonPath(info.strLogFileName);
    result["log_path"] = MakePythonPath(info.strLogPath);
    result["header_text"] = MakePythonText(info.strHeaderText);
    result["ue_version"] = MakePythonText(info.strUeVersion);
    const CLogSystemTime& t = info.creationTime;
    result["creation_time"] = py::make_tuple(t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour,
                                             t.wMinute, t.wSecond, t.wMilliseconds);
    return result;
}
