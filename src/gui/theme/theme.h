#pragma once
// The desktop's theme in one include: named colours, font ids and sizes,
// control heights and spacing, the two programs' looks, the layout presets
// and the text styles.

#include "gui/theme/colors.h"
#include "gui/theme/look.h"
#include "gui/theme/metrics.h"
#include "gui/theme/presets.h"
