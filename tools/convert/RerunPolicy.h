// What a rerun does with an output that exists, and how a new output comes to its name.
//   append (default)  an existing CSV gets the new conversion appended, written in place;
//   --overwrite       an existing CSV is replaced by the new one;
//   --skip-existing   a log whose CSV exists is not converted, and is reported.
// A CSV that is new or replaced is written under a temporary name in its own folder
// (".<name>.XXXXXX.part") and renamed to its name when the conversion has ended, stopped or
// not; a run killed before that never leaves a file under the final name.
#pragma once

#include <string>

enum ExistingOutput {
    EXISTING_APPEND = 0,
    EXISTING_OVERWRITE,
    EXISTING_SKIP,
};

// Where one conversion writes.
struct COutputWrite {
    std::string m_strFinalPath;
    std::string m_strWritePath;  // the job's output: the final path or a temporary one
    bool m_bSkip = false;        // --skip-existing and the final path exists
    bool IsTemporary() const { return m_strWritePath != m_strFinalPath; }
};

// Decides where the conversion to strFinalPath writes, creating the temporary file when it
// needs one. False with the reason in strError when the temporary file cannot be made.
bool PrepareOutputWrite(const std::string& strFinalPath, ExistingOutput nExisting,
                        COutputWrite& write, std::string& strError);

// Gives a temporary output its final name (replacing an existing file only for
// --overwrite; appending to a file that another run made meanwhile, by default). False with the reason when it cannot; the temporary file is then kept and
// named in strError.
bool CommitOutputWrite(const COutputWrite& write, ExistingOutput nExisting, std::string& strError);

// Removes a temporary output that holds nothing worth keeping (the job could not start).
void DiscardOutputWrite(const COutputWrite& write);
