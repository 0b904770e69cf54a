// "-o -": the CSV is written to a temporary file (in --temp-dir, else $TMPDIR or /tmp) and
// copied to standard output when the conversion has ended, stopped or not; the file is
// removed afterwards.
#pragma once

#include <string>

class CStandardOutputCsv {
  public:
    CStandardOutputCsv() = default;
    ~CStandardOutputCsv();
    CStandardOutputCsv(const CStandardOutputCsv&) = delete;
    CStandardOutputCsv& operator=(const CStandardOutputCsv&) = delete;

    // Creates the empty temporary file in strFolder (empty: $TMPDIR, else /tmp). False with
    // the message when it cannot.
    bool Create(const std::string& strFolder, std::string& strError);
    const std::string& GetPath() const { return m_strPath; }
    // Copies the file to standard output. False with the message when the copy fails.
    bool CopyToStandardOutput(std::string& strError);

  private:
    std::string m_strPath;
};
