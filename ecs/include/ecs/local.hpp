#pragma once
// A value owned by one system and kept from one of its runs to the next.

namespace ecs {

template <class T>
class Local {
 public:
  explicit Local(T& value) : value_(&value) {}
  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

 private:
  T* value_;
};

}  // namespace ecs
