// colours.cpp: the common library's conversions between RGB and HSV colour coordinates.
#include "GlobalObjects/colours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Converts one colour in place between RGB and hue, saturation and value, the same three fields
// holding either form. Both directions bring their input into range first, compute in double and
// round to whole numbers. Black keeps neither hue nor saturation, because both become 0.
constexpr LONG COLOUR_MAX = 15;  // colour components, saturation and value: 0..15
}

// Hue in degrees 0..359; saturation, value and the colour components 0..15.
void RGB2HSV(ColorCoords *c) {
    if (!c) return;
    LONG r = std::clamp<LONG>(c->Red_Hue, 0, COLOUR_MAX);
    LONG g = std::clamp<LONG>(c->Green_Saturation, 0, COLOUR_MAX);
    LONG b = std::clamp<LONG>(c->Blue_Luminance, 0, COLOUR_MAX);
    LONG max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
    double hue = 0;
    if (delta > 0) {
        // Blue above green makes this negative: red 15, green 0, blue 5 gives 60 * -5 / 15 = -20,
        // which the wrap below turns into 340.
        if (max == r) hue = 60.0 * (g - b) / delta;
        else if (max == g) hue = 120.0 + 60.0 * (b - r) / delta;
        else hue = 240.0 + 60.0 * (r - g) / delta;
    }
    LONG h = static_cast<LONG>(std::lround(hue));
    c->Red_Hue = ((h % 360) + 360) % 360;
    c->Green_Saturation = max == 0 ? 0 : static_cast<LONG>(std::lround(double(COLOUR_MAX) * delta / max));
    c->Blue_Luminance = max;
}

void HSV2RGB(ColorCoords *c) {
    if (!c) return;
    LONG h = ((c->Red_Hue % 360) + 360) % 360;
    double s = std::clamp<LONG>(c->Green_Saturation, 0, COLOUR_MAX) / double(COLOUR_MAX);
    double v = std::clamp<LONG>(c->Blue_Luminance, 0, COLOUR_MAX);
    LONG sector = h / 60;
    double f = (h - sector * 60) / 60.0;
    // Hue 340 with s = 1 and v = 15 lies in sector 5 with f = 2/3, so p = 0, q = 5 and the last
    // row gives 15, 0, 5.
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const std::array<std::array<double, 3>, 6> rgb = {{
        {v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}}};
    c->Red_Hue = static_cast<LONG>(std::lround(rgb[sector][0]));
    c->Green_Saturation = static_cast<LONG>(std::lround(rgb[sector][1]));
    c->Blue_Luminance = static_cast<LONG>(std::lround(rgb[sector][2]));
}
