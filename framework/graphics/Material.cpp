/*
 * Registers Material's type under ResourceBase, without a factory because it is abstract.
 */
#include "framework/graphics/Material.h"

DEFINE_OBJECT_TYPE(Material, ResourceBase, nullptr);
