/*
 * Registers Texture's type under Bitmap, with Create as its factory.
 */
#include "framework/graphics/Texture.h"

DEFINE_OBJECT_TYPE(Texture, Bitmap, Texture::Create);
