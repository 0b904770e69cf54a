#include "python/module/TableObjects.h"

#include <cstring>

#include "python/module/PythonTexts.h"

namespace py = pybind11;

namespace {

template <typename T>
py::bytearray MakeBytes(std::vector<T>& values) {
    py::bytearray bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    std::vector<T>().swap(values);
    return bytes;
}

py::list MakeTextList(CTypedColumn& column, std::size_t nRows) {
    PyObject* pList = PyList_New(static_cast<Py_ssize_t>(nRows));
    if (!pList) {
        throw py::error_already_set();
    }
    py::list list = py::reinterpret_steal<py::list>(pList);
    for (std::size_t r = 0; r < nRows; ++r) {
        PyObject* pValue = nullptr;
        if (column.IsMissing(r)) {
            pValue = Py_None;
            Py_INCREF(pValue);
        } else {
            pValue = NewPythonText(column.GetText(r));
            if (!pValue) {
                throw py::error_already_set();
            }
        }
        PyList_SET_ITEM(pList, static_cast<Py_ssize_t>(r), pValue);
    }
    std::string().swap(column.m_texts);
    std::vector<std::size_t>().swap(column.m_textEnds);
    return list;
}

}  // namespace

py::list MakeColumnObjects(std::vector<CTypedColumn>& columns, std::size_t nRows) {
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
                values = MakeTextList(column, nRows);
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
