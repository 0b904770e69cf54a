// The failures of the table class and of the readers behind it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// What went wrong in the table class.
enum DbErrorCode : std::int32_t {
    DB_ERROR_OPEN = 0,       // the database or the table cannot be opened
    DB_ERROR_STATE = 1,      // an operation that needs an open table or a current row had none
    DB_ERROR_READ = 2,       // the database failed while rows were being read
    DB_ERROR_NO_COLUMN = 3,  // the table has no column of the asked name
    DB_ERROR_BAD_VALUE = 4,  // a value cannot be read as the asked type
    DB_ERROR_READ_ONLY = 5,  // a write was asked for; the table class only reads
};

// The exception of the table class. what() is a complete sentence for the user.
class CDbError : public std::runtime_error {
  public:
    CDbError(DbErrorCode nCode, const std::string& strMessage)
        : std::runtime_error(strMessage), m_nCode(nCode) {}

    DbErrorCode GetCode() const { return m_nCode; }

  private:
    DbErrorCode m_nCode;
};
