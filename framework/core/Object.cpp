/*
 * Defines and registers the root descriptor, whose null base ends IsKindOf's walk.
 */
#include "framework/core/Object.h"

TypeDescriptor Object::typeDescriptor = {nullptr, "Object", nullptr, nullptr};
static TypeRegistrar objectTypeRegistrar(&Object::typeDescriptor);
