// The summary page ("Convert Data - Summary", dialog 22008): the chosen parameters, the
// reference and the limits, the status, and the buttons that start a conversion ("Convert
// Data"), stop it ("Break", button 22032 while running), save the settings, go back or
// close the window. It shows the summary page's model; under the status a progress bar shows
// how far a running conversion has read its log.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "wizard/model/SummaryPageModel.h"

class CConversionJob;
class CConversionProgress;
class COstrellView;
namespace Ui {
class CSummaryPageForm;
}
class QProgressBar;

class CSummaryPage : public QWidget, private ISummaryPageListener {
    Q_OBJECT

  public:
    CSummaryPage(COstrellView* pView, QWidget* pTabs);
    ~CSummaryPage() override;

    // The job whose progress the bar shows while it runs.
    void SetProgressSource(const CConversionJob* pJob);
    // The job has ended with a ConversionResult (the export window's OnConvertDone).
    void OnConversionEnded(std::int32_t nCode);

    QProgressBar* GetProgressBar() const { return m_pProgressBar; }
    // Where the focus goes when the page is shown: "Convert Data".
    QWidget* GetStartControl() const;

  private:
    CSummaryPageModel& Model() const;

    void OnSummaryPageChanged() override;
    void OnBack();
    void OnConvert();
    void OnSaveSettings();
    void OnCancel();
    void ShowModel();

    std::unique_ptr<Ui::CSummaryPageForm> m_pUi;
    COstrellView* m_pView;
    QProgressBar* m_pProgressBar = nullptr;
    CConversionProgress* m_pProgress = nullptr;
    bool m_bShownRunning = false;
    std::uint64_t m_nShownRefresh = 0;
};
