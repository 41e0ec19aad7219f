#pragma once
// How a placed tile is lit: its shape class from the prototype's size bytes,
// and from that the light at up to four corners of the face the viewer sees
// most of, with a screen-space gradient that spreads the corner colours over
// the tile's image.
//
// The gradient works in absolute screen coordinates (buffer pixel plus
// camera): u runs from the c0* corners to the c1* corners, v from the *0
// corners to the *1 corners, both clamped to 0..1 per pixel.
#include <cstdint>

#include "view/light.h"

struct MapElement;

// Shape classes, from the size bytes compared as unsigned: 5 a cube, 2 flat
// or wide, 3 a wall along x, 1 a wall along z, 4 a pillar, 0 anything else.
int32_t tileShapeClass(uint8_t sx, uint8_t sy, uint8_t sz);

struct TileGradient {
    double uX = 0, uY = 0, u0 = 0; // u = uX sx + uY sy + u0
    double vX = 0, vY = 0, v0 = 0; // v = vX sx + vY sy + v0
};

struct TileLight {
    LightColour c00, c01, c10, c11;
    TileGradient gradient;
};

// Corner colours and gradient of an element (box in world units) of the
// given shape class. Samples the light at most four times.
TileLight tileLighting(const WorldLighting& lighting, const MapElement& element, int32_t shape);

// All four corners exactly equal: the tile is lit by one colour.
bool isUniform(const TileLight& t);

// u and v at an absolute screen point, each clamped to 0..1.
double gradientU(const TileGradient& g, double sx, double sy);
double gradientV(const TileGradient& g, double sx, double sy);

// The blended corner colour at (u, v), not yet multiplied.
LightColour tileColourAt(const TileLight& t, double u, double v);

// 0..1, and 0 for NaN; never -0, so equal results are equal bits.
inline double unitInterval(double v)
{
    return v > 1 ? 1 : (v > 0 ? v : 0);
}

// A tile's corners ready for blending at many points: the corner differences
// are taken once, in float as tileColourAt takes them, and the rest of the
// arithmetic is tileColourAt's, so every channel comes out the same.
struct TileColourRamp {
    float low[3], lowStep[3], high[3], highStep[3];

    explicit TileColourRamp(const TileLight& t)
    {
        for (int i = 0; i < 3; i++) {
            low[i] = t.c00.rgb[i];
            lowStep[i] = t.c01.rgb[i] - t.c00.rgb[i];
            high[i] = t.c10.rgb[i];
            highStep[i] = t.c11.rgb[i] - t.c10.rgb[i];
        }
    }

    float channel(int i, double u, double v) const
    {
        double l = low[i] + lowStep[i] * v;
        double h = high[i] + highStep[i] * v;
        return float(l + (h - l) * u);
    }
};
