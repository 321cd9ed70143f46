// colours.h: colour coordinates and their conversion between RGB and HSV, in place; no program
// calls them.
#pragma once
#include "platform/types.h"

struct ColorCoords {
    LONG Red_Hue;
    LONG Green_Saturation;
    LONG Blue_Luminance;
};
// Hue in degrees 0..359; saturation, value and the colour components 0..15.
void RGB2HSV(ColorCoords *c);
void HSV2RGB(ColorCoords *c);
