/*
 * Turns the rows of a table into one series per column after the first. Begin has to run before
 * WriteTable, because it stores the reference kind and time format that every x is computed with
 * and clears what the last job left. End has nothing to do, since WriteTable already finishes the
 * series.
 */
#include "plot/series/PlotSeriesSink.h"

#include "plot/series/PlotValue.h"
#include "plot/series/PlotXAxis.h"

namespace {

constexpr std::uint64_t kProgressStep = 65536;

}  // namespace

bool CPlotSeriesSink::Begin(const COutputJobInfo& job, std::string&) {
    m_nReferenceKind = job.nReferenceKind;
    m_nTimeFormat = job.nTimeFormat;
    m_data = CPlotData();
    m_data.m_strXTitle = GetPlotXTitle(m_nReferenceKind, m_nTimeFormat);
    m_bStop.store(false);
    m_bCut = false;
    m_nRowsDone.store(0);
    m_nRowsTotal.store(0);
    return true;
}

bool CPlotSeriesSink::WriteTable(CTableReader& table, std::string&) {
    const std::size_t nColumns = table.GetColumnCount();
    // Column 0 is the reference text; each other column is a series.
    m_data.m_series.clear();
    for (std::size_t c = 1; c < nColumns; ++c) {
        CPlotSeries series;
        series.m_strName = table.GetColumnNames()[c];
        m_data.m_series.push_back(std::move(series));
    }
    m_nRowsTotal.store(table.GetRowCount());
    bool bHaveX = false;
    double x = 0;
    std::uint64_t nRow = 0;
    while (table.NextRow()) {
        // Progress and the stop flag are handled once per 65536 rows, so a stop takes effect at
        // the next multiple and a shorter table is read to its end.
        if (++nRow % kProgressStep == 0) {
            m_nRowsDone.store(nRow);
            if (m_bStop.load()) {
                m_bCut = true;
                break;
            }
        }
        if (table.HasReference()) {
            x = GetPlotX(table.GetReference(), m_nReferenceKind, m_nTimeFormat);
            bHaveX = true;
        }
        if (!bHaveX) {
            continue;  // the first row: before any message
        }
        for (std::size_t c = 1; c < nColumns; ++c) {
            std::string_view field = table.GetField(c);
            // An empty field gives no point and does not count as skipped.
            if (field.empty()) {
                continue;
            }
            double y = 0;
            CPlotSeries& series = m_data.m_series[c - 1];
            if (ParsePlotValue(field, y)) {
                series.Append(x, y);
            } else {
                ++series.m_nSkipped;
            }
        }
    }
    m_nRowsDone.store(nRow);
    // Also reached after a stop, so a cut series with sorted x gets its pyramid too.
    for (CPlotSeries& series : m_data.m_series) {
        series.Finish();
    }
    return true;
}

bool CPlotSeriesSink::End(ConversionResult, std::string&) {
    return true;
}
