// The owner of a dialog as the presenters receive it (an untyped pointer) back as a widget:
// only a pointer to a live widget of this application is taken.
#pragma once

class QWidget;

QWidget* FindOwnerWidget(const void* pOwner);
