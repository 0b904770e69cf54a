// A fuzz input read as a program for the output table: the reference kind, up to eight
// selected parameters whose names come from a small alphabet (so that names collide with
// each other and with the numbered columns of other names), and steps that start rows,
// fill the reference cell and place one or several values for a parameter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CCsvParam {
    std::string strName;
    std::string strGroup;
    // The message's display name; the same for some groups and different within one group,
    // so that shared names are told apart, or stay shared, both ways.
    std::string strDisplay;
};

enum CsvStepKind {
    CSV_STEP_START_ROW,      // a message starts a row: append one and make it current
    CSV_STEP_SET_REFERENCE,  // fill the reference cell of the current row
    CSV_STEP_PLACE_VALUE,    // one value for a parameter
    CSV_STEP_PLACE_VALUES,   // two or more values for a parameter
};

struct CCsvStep {
    CsvStepKind nKind = CSV_STEP_START_ROW;
    std::size_t nParam = 0;
    std::vector<std::string> values;  // the reference text for CSV_STEP_SET_REFERENCE
};

struct CCsvProgram {
    std::int32_t nReferenceKind = 0;  // REF_MESSAGE_INDEX, REF_UE_TIME_STAMP or REF_SFN_DIAG
    std::string strReferenceName;     // "Message Index", "UE Time Stamp" or "SFN"
    std::vector<CCsvParam> params;
    std::vector<CCsvStep> steps;
};

CCsvProgram DecodeCsvProgram(const std::uint8_t* pData, std::size_t nSize);
// The program as text, for failure messages and notes.
std::string DescribeCsvProgram(const CCsvProgram& program);
