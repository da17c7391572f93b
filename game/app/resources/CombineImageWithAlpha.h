#pragma once

class Bitmap;

// A new 32-bit image of the picture's colours with the mask's first byte of
// each pixel as alpha (the world map's water and region layers). Null when
// either is missing or their sizes differ. The result bears the picture's
// name, cannot be read again from a file, is not device-held and is linked to
// no manager: the caller adds it to a group. Both sources are only read.
Bitmap* CombineImageWithAlpha(Bitmap* image, Bitmap* mask);
