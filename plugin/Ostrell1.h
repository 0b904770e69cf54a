// The module's exported window: the "Export Log" window with the conversion wizard in it.
//
// The host constructs it with its viewer (new COstrell(&viewer)); construction creates and
// shows the window, titled with the caption of the wizard page on show. The host never
// deletes it: Close (or the window's close box, or a page's Cancel) stops a running
// conversion, waits for it, clears the viewer's reference to the window and destroys the
// window, which deletes the object. If the window cannot be created (no parameters in the
// catalogue), nothing is shown and the object closes itself in the same way as soon as
// control returns to the event loop.
//
// The window owns one conversion job, reused by every conversion. The job tells its outcome
// on its worker thread; the window receives it as the posted event WM_CONVERT_DONE and
// hands it to the summary page on its own thread. WM_CONVERT_STOP, posted from anywhere,
// stops a running job.
#pragma once

#include <QWidget>
#include <cstdint>

#include "engine/ConversionJob.h"
#include "host/Viewer.h"
#include "plugin/ConvertDonePoster.h"
#include "plugin/ModuleExport.h"
#include "wizard/model/SummaryPageModel.h"

class COstrellView;

class COstrell : public QWidget, private ISummaryPageWindow {
    Q_OBJECT

  public:
    // Exported.
    OSTRELL_MODULE_EXPORT explicit COstrell(CViewer* pViewer);
    ~COstrell() override;
    COstrell(const COstrell&) = delete;
    COstrell& operator=(const COstrell&) = delete;

    // Ends the window: stops a running conversion and waits for it (the rows read so far
    // are written) under the busy cursor, clears the viewer's reference and destroys the window.
    // Exported.
    OSTRELL_MODULE_EXPORT void Close();

    // ---- Job control ----

    // Asks the running conversion to stop before its next record (WM_CONVERT_STOP and the
    // summary page's "Break").
    bool RequestStop();
    // The job's outcome, on the window's thread: handed to the summary page.
    void OnConvertDone(std::int32_t nResult);

    // The job description and job control.
    CConversionJob& GetJob() { return m_job; }
    // The wizard view; null when the window could not be created.
    COstrellView* GetView() const { return m_pView; }
    // Whether the window and its wizard were created (and shown).
    bool IsCreated() const { return m_bCreated; }
    // Whether a conversion has ended in this window: the job describes its choice.
    bool HasConverted() const { return m_bConverted; }

    // The host's viewer.
    CViewer* m_pViewer;

  protected:
    bool event(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

  private:
    void CloseWindow() override { Close(); }
    // The window's first placement (before the wizard is in it).
    void PreCreateWindow();
    // Fits the window around the first page's "Convert Data" button and fixes its size.
    void FitAroundFirstPage();

    CConversionJob m_job;
    CConvertDonePoster m_donePoster;
    COstrellView* m_pView = nullptr;
    bool m_bCreated = false;
    bool m_bClosing = false;
    bool m_bConverted = false;
};
