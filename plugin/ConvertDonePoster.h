// Hands a job's outcome to its window: the job tells it on the worker thread (or on the
// starting thread when the job cannot start), and the poster posts WM_CONVERT_DONE to the
// window, which handles it on its own thread.
#pragma once

#include "engine/ConversionResult.h"

class QObject;

class CConvertDonePoster : public IConversionObserver {
  public:
    explicit CConvertDonePoster(QObject* pWindow) : m_pWindow(pWindow) {}

    void OnConvertDone(ConversionResult nResult) override;

  private:
    QObject* m_pWindow;
};
