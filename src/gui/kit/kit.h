#pragma once
// The widget kit in one include: a view reads as a list of these calls.

#include "gui/kit/buttons.h"
#include "gui/kit/divider.h"
#include "gui/kit/empty_state.h"
#include "gui/kit/hover.h"
#include "gui/kit/info_callout.h"
#include "gui/kit/nav_chip.h"
#include "gui/kit/progress_track.h"
#include "gui/kit/section_header.h"
#include "gui/kit/spacer.h"
#include "gui/kit/stat_chip.h"
#include "gui/kit/status_badge.h"
#include "gui/kit/workspace_nav.h"
