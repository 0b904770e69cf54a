// The output sink of a plot: it turns the job's finished table into one series per column
// (indexed columns are columns of their own, hence series of their own). A point's x is
// the reference of the row as a number (plot/series/PlotXAxis.h); rows that a message's
// further values started have no reference of their own and take the x of the last row
// that had one. Fields that are not numbers (plot/series/PlotValue.h) are skipped and
// counted.
//
// WriteTable runs on the job's worker thread; GetProgress and RequestStop may be called from
// any thread while it runs, TakeData once the job's outcome has arrived.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/OutputSink.h"
#include "plot/series/PlotSeries.h"

class CPlotSeriesSink : public IOutputSink {
  public:
    bool Begin(const COutputJobInfo& job, std::string& strError) override;
    bool WriteTable(CTableReader& table, std::string& strError) override;
    bool End(ConversionResult nResult, std::string& strError) override;

    // Makes a running WriteTable end early, keeping the rows read so far.
    void RequestStop() { m_bStop.store(true); }
    // Whether the last table was cut short by RequestStop (the job itself may have read the
    // whole log).
    bool WasCut() const { return m_bCut; }
    // Rows turned into points so far, of nTotal (0 before the table arrives).
    void GetProgress(std::uint64_t& nDone, std::uint64_t& nTotal) const {
        nDone = m_nRowsDone.load();
        nTotal = m_nRowsTotal.load();
    }
    // The series of the last job (moved out).
    CPlotData TakeData() { return std::move(m_data); }

  private:
    std::int32_t m_nReferenceKind = 0;
    std::int32_t m_nTimeFormat = 0;
    CPlotData m_data;
    std::atomic<bool> m_bStop{false};
    bool m_bCut = false;
    std::atomic<std::uint64_t> m_nRowsDone{0};
    std::atomic<std::uint64_t> m_nRowsTotal{0};
};
