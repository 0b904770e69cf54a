// The module's icon 22771 at the system's small-icon size.
#pragma once

#include <QIcon>

QIcon LoadSmallIcon();
