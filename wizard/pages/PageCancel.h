// The dialog's cancel command of a page: the Escape key anywhere on the page.
#pragma once

#include <functional>

class QWidget;

void ConnectCancelCommand(QWidget* pPage, std::function<void()> onCancel);
