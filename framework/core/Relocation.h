#pragma once
// Whether objects of a type may be moved to another address by copying their
// bytes (and forgetting the old bytes). Trivially copyable types may; a class
// whose objects hold no pointer into themselves (String, one pointer to a
// shared block) declares so by specialising this trait, which lets Array grow
// its storage with realloc instead of moving element by element.
#include <type_traits>

template <typename T>
struct IsTriviallyRelocatable : std::is_trivially_copyable<T>
{
};
