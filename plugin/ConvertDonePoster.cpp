/*
 * Posts the outcome as a heap event, which Qt's queue owns and deletes.
 */
#include "plugin/ConvertDonePoster.h"

#include <QCoreApplication>

#include "plugin/ConvertEvents.h"

void CConvertDonePoster::OnConvertDone(ConversionResult nResult) {
    QCoreApplication::postEvent(m_pWindow, new CConvertDoneEvent(nResult));
}
