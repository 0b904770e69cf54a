/*
 * Collects log paths line by line from a file or standard input, adding them to the caller's
 * vector, where they stay even if reading then fails.
 */
#include "tools/convert/LogList.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

void ReadLogList(std::istream& input, std::vector<std::string>& logs) {
    std::string strLine;
    while (std::getline(input, strLine)) {
        // Lines ending in "\r\n" keep their "\r", as getline removes just the "\n".
        if (!strLine.empty() && strLine.back() == '\r') {
            strLine.pop_back();
        }
        if (!strLine.empty()) {
            logs.push_back(strLine);
        }
    }
}

bool ReadLogListFile(const std::string& strPath, std::vector<std::string>& logs,
                     std::string& strError) {
    if (strPath == "-") {
        ReadLogList(std::cin, logs);
        // Reaching the end sets eofbit and failbit; badbit is what tells a read error.
        if (std::cin.bad()) {
            strError = "cannot read the list of logs from standard input";
            return false;
        }
        return true;
    }
    std::ifstream file(strPath);
    if (!file) {
        strError = "cannot read the list of logs " + strPath + ": " + std::strerror(errno);
        return false;
    }
    ReadLogList(file, logs);
    if (file.bad()) {
        strError = "cannot read the list of logs " + strPath;
        return false;
    }
    return true;
}
