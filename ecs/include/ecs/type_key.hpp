#pragma once
// A cheap per-type key for the world's maps: the address of a variable that exists once per
// type (hashing a pointer is much cheaper than hashing a type's name).

namespace ecs {

using TypeKey = const void*;

namespace detail {
template <class T>
inline const char type_tag = 0;
}  // namespace detail

template <class T>
TypeKey type_key() {
  return &detail::type_tag<T>;
}

}  // namespace ecs
