// The wizard view of the export window: the three pages in a container that shows one page
// at a time and offers no way to change pages but the pages' own buttons. It shows the
// wizard model (CWizardModel): the page on show and the window's title follow the model.
#pragma once

#include <QWidget>

#include "wizard/model/WizardModel.h"

class CConversionJob;
class CReferencePage;
class CSelectPage;
class CSummaryPage;
class ISummaryPageWindow;
class QPushButton;
class QStackedWidget;

class COstrellView : public QWidget, private IWizardListener {
    Q_OBJECT

  public:
    explicit COstrellView(QWidget* pParent = nullptr);
    ~COstrellView() override;

    // The creation step: creates the pages, fills the tree from the catalogue and shows the
    // first page. With an empty catalogue it shows "No parameters are available. ..." and
    // returns false; the view must then not be used.
    bool Create();

    // The export window whose job the wizard prepares, starts, stops and reports on, and
    // which the pages' Cancel closes. Not owned.
    void SetExporter(ISummaryPageWindow* pWindow, CConversionJob* pJob);

    CWizardModel& GetModel() { return m_model; }
    CSelectPage* GetSelectPage() const { return m_pSelectPage; }
    CReferencePage* GetReferencePage() const { return m_pReferencePage; }
    CSummaryPage* GetSummaryPage() const { return m_pSummaryPage; }
    // The page on show (0 to 2).
    int GetCurrentPage() const;

    // The first page's "Convert Data" button, around which the window is sized.
    QPushButton* GetSizingButton() const;

    // What the pages call of the view.
    void NextPage(int nCurrent) { m_model.NextPage(nCurrent); }
    void PreviousPage(int nCurrent) { m_model.PreviousPage(nCurrent); }
    bool ValidatePages() { return m_model.ValidatePages(); }
    // Ends the whole export window (the pages' Cancel).
    void CloseWindow();

  private:
    void OnPageChanged(int nPage) override;

    CWizardModel m_model;
    // The container of the pages, filling the view.
    QStackedWidget* m_wndTabs = nullptr;
    CSelectPage* m_pSelectPage = nullptr;
    CReferencePage* m_pReferencePage = nullptr;
    CSummaryPage* m_pSummaryPage = nullptr;
    ISummaryPageWindow* m_pExporter = nullptr;
};
