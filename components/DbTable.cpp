/*
 * Moves through one table a row at a time and converts its text values for a row class. Open
 * attaches a reader, MoveFirst rewinds and fetches, MoveNext fetches on, and each row that becomes
 * current is passed to DoFieldExchange, which reads it back through GetFieldValue. CDbRecordset
 * keeps the position as a small state machine: none, on a row, at the end, or failed. A read
 * failure during a move is stored rather than thrown, so a loop must ask IsEOF after each move to
 * learn of it.
 */
#include "components/DbTable.h"

#include <charconv>

#include "components/DbTableReader.h"

namespace {

// Folds ASCII letters only; other bytes, such as those of accented letters, must match exactly.
bool EqualsIgnoringCase(const std::string& strA, const std::string& strB) {
    if (strA.size() != strB.size()) {
        return false;
    }
    for (std::size_t i = 0; i < strA.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(strA[i]);
        unsigned char b = static_cast<unsigned char>(strB[i]);
        if (a >= 'A' && a <= 'Z') {
            a = static_cast<unsigned char>(a - 'A' + 'a');
        }
        if (b >= 'A' && b <= 'Z') {
            b = static_cast<unsigned char>(b - 'A' + 'a');
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

// A whole decimal number in the 32-bit range, nothing before or after it.
bool ParseInt32(const std::string& strText, std::int32_t& nValue) {
    const char* pBegin = strText.data();
    const char* pEnd = pBegin + strText.size();
    // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
    if (pBegin != pEnd && *pBegin == '+') {
        ++pBegin;
    }
    std::int32_t nParsed = 0;
    auto [pStop, error] = std::from_chars(pBegin, pEnd, nParsed);
    // "12a" stops before the end and "2147483648" is out of range; both fail and leave nValue
    // untouched.
    if (error != std::errc() || pStop != pEnd || pBegin == pEnd) {
        return false;
    }
    nValue = nParsed;
    return true;
}

}  // namespace

std::string TableNameOfQuery(const std::string& strQuery) {
    std::string strName = strQuery;
    if (!strName.empty() && strName.front() == '[') {
        // The size test catches a lone "[", whose first and last characters are the same one.
        if (strName.size() < 2 || strName.back() != ']') {
            throw CDbError(DB_ERROR_OPEN, "The table name " + strQuery + " lacks its closing ']'.");
        }
        strName = strName.substr(1, strName.size() - 2);
    }
    // "[Params]" has become "Params" by now, while "[]" has become empty and is refused here, as
    // is a bracket left inside the name.
    if (strName.empty() || strName.find_first_of("[]") != std::string::npos) {
        throw CDbError(DB_ERROR_OPEN, "'" + strQuery + "' does not name a table.");
    }
    return strName;
}

// CDbRecordset

CDbRecordset::CDbRecordset() = default;

// Defined here, where IDbTableReader is a complete type; the header only declares it, and the
// unique_ptr must be able to delete it.
CDbRecordset::~CDbRecordset() = default;

bool CDbRecordset::IsOpen() const {
    return m_pReader != nullptr;
}

std::int32_t CDbRecordset::IsReady() const {
    return m_pReader ? 1 : 0;
}

bool CDbRecordset::IsEOF() const {
    switch (m_nPosition) {
        case POSITION_ROW:
            return false;
        case POSITION_END:
            return true;
        case POSITION_FAILED:
            // Reports the stored failure on every call until a new MoveFirst succeeds or the
            // record set is closed.
            throw CDbError(DB_ERROR_READ, m_strFailure);
        case POSITION_NONE:
            break;
    }
    throw CDbError(DB_ERROR_STATE, m_pReader
                                       ? "The end of the table was asked for before the first row."
                                       : "The end of the table was asked for while it is closed.");
}

void CDbRecordset::Close() {
    m_pReader.reset();
    m_nPosition = POSITION_NONE;
    m_nRowNumber = 0;
    m_strFailure.clear();
}

std::int32_t CDbRecordset::GetRowNumber() const {
    return m_nRowNumber;
}

std::string CDbRecordset::GetEngineName() const {
    return m_pReader ? m_pReader->GetEngineName() : std::string();
}

void CDbRecordset::Attach(std::unique_ptr<IDbTableReader> pReader) {
    // Resets position, row number and failure text too, so a newly attached table has no current
    // row until the first move.
    Close();
    m_pReader = std::move(pReader);
}

// Only a rewind can leave the none, end and failed states. MoveNext before any MoveFirst therefore
// does nothing, and IsEOF then throws for want of a first row.
bool CDbRecordset::Advance(bool bRewind) {
    if (!m_pReader) {
        throw CDbError(DB_ERROR_STATE, "A row was asked for while the table is closed.");
    }
    if (!bRewind && m_nPosition != POSITION_ROW) {
        // Past the end, or after a failure, there is no next row; IsEOF tells which.
        return false;
    }
    try {
        if (bRewind) {
            m_nRowNumber = 0;
            m_pReader->Rewind();
        }
        if (m_pReader->Fetch()) {
            m_nPosition = POSITION_ROW;
            ++m_nRowNumber;
            return true;
        }
        // The row number is left alone, so after a three-row table has been read through it still
        // says 3.
        m_nPosition = POSITION_END;
    } catch (const CDbError& error) {
        m_nPosition = POSITION_FAILED;
        m_strFailure = error.what();
    }
    return false;
}

// Uses m_pReader unchecked, so RequireRow must come first. An exact match wins even after a match
// that differs in case. With columns "Name" and "NAME", asking for "name" matches two and throws,
// as the choice would be ambiguous.
std::size_t CDbRecordset::FindColumn(const std::string& strColumn) const {
    const std::vector<std::string>& names = m_pReader->GetColumnNames();
    std::size_t nFound = names.size();
    std::size_t nMatches = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == strColumn) {
            return i;
        }
        if (EqualsIgnoringCase(names[i], strColumn)) {
            nFound = i;
            ++nMatches;
        }
    }
    if (nMatches == 1) {
        return nFound;
    }
    throw CDbError(DB_ERROR_NO_COLUMN, "The table has no column '" + strColumn + "'.");
}

void CDbRecordset::RequireRow(const std::string& strColumn) const {
    if (!m_pReader || m_nPosition != POSITION_ROW) {
        throw CDbError(DB_ERROR_STATE,
                       "The column '" + strColumn + "' was read while no row is current.");
    }
}

void CDbRecordset::GetFieldValue(const std::string& strColumn, std::string& strValue,
                                 const std::string& strIfNull) const {
    RequireRow(strColumn);
    const CDbValue& value = m_pReader->GetValue(FindColumn(strColumn));
    // Only NULL is replaced; an empty text in the table stays empty.
    strValue = value.m_bNull ? strIfNull : value.m_strText;
}

void CDbRecordset::GetFieldValue(const std::string& strColumn, std::int32_t& nValue,
                                 std::int32_t nIfNull) const {
    RequireRow(strColumn);
    const CDbValue& value = m_pReader->GetValue(FindColumn(strColumn));
    if (value.m_bNull) {
        nValue = nIfNull;
        return;
    }
    // nValue keeps its old content when this throws.
    if (!ParseInt32(value.m_strText, nValue)) {
        throw CDbError(DB_ERROR_BAD_VALUE,
                       "The column '" + strColumn + "' of row " + std::to_string(m_nRowNumber) +
                           " holds '" + value.m_strText + "', which is not a 32-bit whole number.");
    }
}

bool CDbRecordset::IsFieldNull(const std::string& strColumn) const {
    RequireRow(strColumn);
    return m_pReader->GetValue(FindColumn(strColumn)).m_bNull;
}

void CDbRecordset::SetFieldValue(const std::string& strColumn, const std::string&) {
    throw CDbError(DB_ERROR_READ_ONLY,
                   "The column '" + strColumn + "' cannot be written: the table is read-only.");
}

void CDbRecordset::SetFieldValue(const std::string& strColumn, std::int32_t) {
    throw CDbError(DB_ERROR_READ_ONLY,
                   "The column '" + strColumn + "' cannot be written: the table is read-only.");
}

// CDbTable

CDbTable::CDbTable() = default;

CDbTable::~CDbTable() = default;

bool CDbTable::Open(const std::string& strQuery, std::int32_t nOption) {
    if (nOption != DB_OPEN_READ_ONLY) {
        throw CDbError(DB_ERROR_STATE, "Tables can only be opened for reading.");
    }
    if (m_recordset.IsOpen()) {
        throw CDbError(DB_ERROR_STATE, "The table is already open.");
    }
    // Open changes nothing until Attach runs: a bad name or a failed opening throws first and
    // leaves the record set closed, so Open can be tried again.
    const std::string strTable = TableNameOfQuery(strQuery.empty() ? GetDefaultSQL() : strQuery);
    m_recordset.Attach(OpenDbTableReader(GetDefaultConnect(), strTable));
    return true;
}

void CDbTable::MoveFirst() {
    Move(true);
}

void CDbTable::MoveNext() {
    Move(false);
}

void CDbTable::Move(bool bFirst) {
    if (m_recordset.Advance(bFirst)) {
        // Runs after the row has become current, since GetFieldValue demands one. At the end or
        // after a failure it is skipped, and the members keep the values of the last row loaded.
        // If it throws, the row stays current and MoveNext goes on to the one after it.
        DoFieldExchange(1);
    }
}

void CDbTable::Close() {
    m_recordset.Close();
}
