// Cube maps from one image: a horizontal cross (4:3), a vertical cross (3:4), or an
// equirectangular panorama (2:1) projected to six faces.
#pragma once

#include <string>
#include <vector>

#include "inputs/image_file.h"

// The six faces of image (top row first, as every face is) in GL's order, +x -x +y -y +z -z,
// each top row first. The cross's faces are cut out as the usual unfolded cube lays them:
//
//   horizontal (4:3)      vertical (3:4)
//      +y                    +y
//   -x +z +x -z           -x +z +x
//      -y                    -y
//                            -z (upside down: it joins -y at its bottom edge)
//
// A panorama's middle column looks towards -z, its quarter columns towards -x and +x, its
// top row straight up; each face texel takes the panorama's colour in its direction
// (bilinear, wrapping round). maxFaceSide bounds a face's side. False with reason set when the
// image has none of the three shapes or a face would be too large.
bool cubeFacesFromImage(const DecodedImage &image, int maxFaceSide,
                        std::vector<DecodedImage> &faces, std::string &reason);

// The direction, from the cube's centre, of texel (x, y) of a face of side pixels (y from the
// top), as GL's cube maps sample it.
void cubeFaceDirection(int face, int x, int y, int side, double direction[3]);
