// The export window's two job messages, as events posted to the window and handled on its
// thread. Either may be posted from any thread (QCoreApplication::postEvent).
#pragma once

#include <QEvent>
#include <cstdint>

// The job has ended; carries its ConversionResult.
constexpr QEvent::Type WM_CONVERT_DONE = static_cast<QEvent::Type>(QEvent::User + 5);
// A request to stop the running job; carries nothing.
constexpr QEvent::Type WM_CONVERT_STOP = static_cast<QEvent::Type>(QEvent::User + 6);

class CConvertDoneEvent : public QEvent {
  public:
    explicit CConvertDoneEvent(std::int32_t nResult)
        : QEvent(WM_CONVERT_DONE), m_nResult(nResult) {}
    std::int32_t GetResult() const { return m_nResult; }

  private:
    std::int32_t m_nResult;
};

class CConvertStopEvent : public QEvent {
  public:
    CConvertStopEvent() : QEvent(WM_CONVERT_STOP) {}
};
