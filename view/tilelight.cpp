/*
 * Lights a map tile by sampling lightAt at the four corners of one face, with screen-space
 * gradients that place each screen pixel within that face. tileShapeClass sorts a tile's three
 * sizes into a class. tileLighting takes that class and the element's box, picks a side wall, a
 * pillar or the top face, and returns the corner colours with the gradient. gradientU and
 * gradientV turn a screen position into the (u, v) that tileColourAt blends the corners with.
 * isUniform tells when the four corners agree exactly.
 */
#include "view/tilelight.h"

#include "data/maplayout.h"

namespace {

struct Box {
    double minX, minY, minZ, maxX, maxY, maxZ;
    double dx() const { return maxX - minX; }
    double dy() const { return maxY - minY; }
    double dz() const { return maxZ - minZ; }
};

// Element coordinates are unchecked file values; doubles hold any int32
// and their differences exactly.
Box boxOf(const MapElement& e)
{
    return {double(e.min[0]), double(e.min[1]), double(e.min[2]), double(e.max[0]), double(e.max[1]), double(e.max[2])};
}

LightColour sample(const WorldLighting& lighting, double x, double y, double z)
{
    // lightAt works in metres, so element coordinates are scaled by 0.25 on the way in.
    return lightAt(lighting, float(x * 0.25), float(y * 0.25), float(z * 0.25));
}

// The face at x = minX, shaded from the floor up (u) and along z (v).
TileLight wallAlongZ(const WorldLighting& l, const Box& b)
{
    TileLight t;
    t.c00 = sample(l, b.minX, b.minY, b.minZ);
    t.c01 = sample(l, b.minX, b.minY, b.maxZ);
    t.c10 = sample(l, b.minX, b.maxY, b.minZ);
    t.c11 = sample(l, b.minX, b.maxY, b.maxZ);
    TileGradient& g = t.gradient;
    // tileLighting picks this face only for a box with height and depth in z, so dy() and dz() are
    // never 0 here. vY is left as TileGradient sets it.
    g.uX = 1 / (14 * b.dy());
    g.uY = -1 / (7 * b.dy());
    g.u0 = (-6 * b.minX / 7 - b.minY) / b.dy();
    g.vX = -1 / (6 * b.dz());
    g.v0 = (b.minX - b.minZ) / b.dz();
    return t;
}

// The face at z = minZ, shaded from the floor up (u) and along x (v).
TileLight wallAlongX(const WorldLighting& l, const Box& b)
{
    TileLight t;
    t.c00 = sample(l, b.minX, b.minY, b.minZ);
    t.c01 = sample(l, b.maxX, b.minY, b.minZ);
    t.c10 = sample(l, b.minX, b.maxY, b.minZ);
    t.c11 = sample(l, b.maxX, b.maxY, b.minZ);
    TileGradient& g = t.gradient;
    g.uX = -1 / (14 * b.dy());
    g.uY = -1 / (7 * b.dy());
    g.u0 = (-6 * b.minZ / 7 - b.minY) / b.dy();
    // tileLighting picks this face only for a box with height and width in x, so dy() and dx() are
    // never 0 here.
    g.vX = 1 / (6 * b.dx());
    g.v0 = (b.minZ - b.minX) / b.dx();
    return t;
}

// A thin upright piece: only its height matters.
TileLight pillar(const WorldLighting& l, const Box& b)
{
    TileLight t;
    t.c00 = t.c01 = sample(l, b.minX, b.minY, b.minZ);
    t.c10 = t.c11 = sample(l, b.minX, b.maxY, b.minZ);
    TileGradient& g = t.gradient;
    // Only the u gradient is set, so only height changes the colour: the bottom pair of corners
    // and the top pair are each equal.
    g.uY = -1 / (7 * b.dy());
    g.u0 = (-3 * (b.minX + b.minZ) / 7 - b.minY) / b.dy();
    return t;
}

// The top face at y = maxY, shaded along x (u) and z (v).
TileLight top(const WorldLighting& l, const Box& b)
{
    TileLight t;
    t.c00 = sample(l, b.minX, b.maxY, b.minZ);
    t.c01 = sample(l, b.minX, b.maxY, b.maxZ);
    t.c10 = sample(l, b.maxX, b.maxY, b.minZ);
    t.c11 = sample(l, b.maxX, b.maxY, b.maxZ);
    TileGradient& g = t.gradient;
    double w = -7 * b.maxY / 6;
    // A top face with no extent in x or z keeps the default gradient on that axis instead of
    // dividing by zero.
    if (b.dx() != 0) {
        g.uX = 1 / (12 * b.dx());
        g.uY = -1 / (6 * b.dx());
        g.u0 = (w - b.minX) / b.dx();
    }
    if (b.dz() != 0) {
        g.vX = -1 / (12 * b.dz());
        g.vY = -1 / (6 * b.dz());
        g.v0 = (w - b.minZ) / b.dz();
    }
    return t;
}

bool sameColour(const LightColour& a, const LightColour& b)
{
    return a.rgb[0] == b.rgb[0] && a.rgb[1] == b.rgb[1] && a.rgb[2] == b.rgb[2];
}

} // namespace

int32_t tileShapeClass(uint8_t sx, uint8_t sy, uint8_t sz)
{
    // Examples: (4,4,4) gives 5; a flat (4,1,3) gives 2; (1,6,4) gives 1; (4,6,1) gives 3; (2,6,2)
    // gives 4, since 2 x 2 < 6; (6,2,6) gives 2; and (3,4,3) gives 0.
    if (sx == sy && sy == sz)
        return 5;
    if (sy < 2)
        return 2;
    if (sz < sx)
        return 3;
    if (sz > sx)
        return 1;
    if (2 * sy < sx)
        return 2;
    if (2 * sx < sy)
        return 4;
    return 0;
}

TileLight tileLighting(const WorldLighting& lighting, const MapElement& element, int32_t shape)
{
    Box b = boxOf(element);
    bool upright = b.maxY > b.minY;
    // A class picks its face only when the box has the extents that face divides by. Classes 0, 2
    // and 5, and any box that fails those checks, are lit as a top face.
    if (shape == 1 && upright && b.maxZ > b.minZ)
        return wallAlongZ(lighting, b);
    if (shape == 3 && upright && b.maxX > b.minX)
        return wallAlongX(lighting, b);
    if (shape == 4 && upright)
        return pillar(lighting, b);
    return top(lighting, b);
}

bool isUniform(const TileLight& t)
{
    // The comparison is exact, so corners that differ even in the last bit make the tile
    // non-uniform.
    return sameColour(t.c00, t.c01) && sameColour(t.c00, t.c10) && sameColour(t.c00, t.c11);
}

double gradientU(const TileGradient& g, double sx, double sy)
{
    return unitInterval(g.uX * sx + g.uY * sy + g.u0);
}

double gradientV(const TileGradient& g, double sx, double sy)
{
    return unitInterval(g.vX * sx + g.vY * sy + g.v0);
}

LightColour tileColourAt(const TileLight& t, double u, double v)
{
    // A ramp is built from the tile on every call, and each channel is read from it at (u, v).
    TileColourRamp ramp(t);
    LightColour c;
    for (int i = 0; i < 3; i++)
        c.rgb[i] = ramp.channel(i, u, v);
    return c;
}
