/* raygui's implementation, compiled once for the whole desktop. */
#define RAYGUI_IMPLEMENTATION
#include "raygui.h"
