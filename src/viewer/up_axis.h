// --up: the axes a model may be drawn upright about, one row each: the word the option takes
// (and the camera's option line writes), and the turn that brings the axis onto y before the
// spin. A model whose up axis is z keeps its front (-y, as such models are drawn) towards the
// camera; the others turn about z, which keeps theirs (+z).
#pragma once

enum class UpAxis { x, negativeX, y, negativeY, z, negativeZ };

struct UpAxisRow {
    UpAxis axis;
    // As --up takes it, and as the camera's option line writes it.
    const char *word;
    // Also taken for it ("+x"); null for none.
    const char *alias;
    // The turn, in degrees about the axis (aboutX, aboutY, aboutZ); 0 turns nothing (y, the
    // teapot's own, makes no GL call).
    float degrees;
    float aboutX;
    float aboutY;
    float aboutZ;
};

constexpr UpAxisRow upAxes[] = {
    {UpAxis::x, "x", "+x", 90.0f, 0.0f, 0.0f, 1.0f},
    {UpAxis::y, "y", "+y", 0.0f, 0.0f, 0.0f, 0.0f},
    {UpAxis::z, "z", "+z", -90.0f, 1.0f, 0.0f, 0.0f},
    {UpAxis::negativeX, "-x", nullptr, -90.0f, 0.0f, 0.0f, 1.0f},
    {UpAxis::negativeY, "-y", nullptr, 180.0f, 0.0f, 0.0f, 1.0f},
    {UpAxis::negativeZ, "-z", nullptr, 90.0f, 1.0f, 0.0f, 0.0f},
};

// The row of axis.
constexpr const UpAxisRow &upAxisRow(UpAxis axis) {
    for (const UpAxisRow &row : upAxes) {
        if (row.axis == axis) {
            return row;
        }
    }
    return upAxes[1];
}
