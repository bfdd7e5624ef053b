#pragma once
// Held / just pressed / just released sets for one kind of button. The backend feeds presses
// and releases; the just-sets last one frame unless a consumer clears them earlier.

#include <algorithm>
#include <vector>

namespace shell {

template <class T>
class ButtonInput {
 public:
  void press(const T& b) {
    if (contains(pressed_, b)) return;  // repeats of a held button add nothing
    pressed_.push_back(b);
    just_pressed_.push_back(b);
  }
  void release(const T& b) {
    std::erase(pressed_, b);
    if (!contains(just_released_, b)) just_released_.push_back(b);
  }

  bool pressed(const T& b) const { return contains(pressed_, b); }
  bool just_pressed(const T& b) const { return contains(just_pressed_, b); }
  bool just_released(const T& b) const { return contains(just_released_, b); }

  // Marks a button handled for the rest of the frame.
  void clear_just_pressed(const T& b) { std::erase(just_pressed_, b); }
  void clear_just_released(const T& b) { std::erase(just_released_, b); }
  // Starts a frame: the just-sets empty, held buttons stay.
  void clear() {
    just_pressed_.clear();
    just_released_.clear();
  }
  // Forgets everything, held buttons included (after a modal dialog, for instance).
  void reset_all() {
    clear();
    pressed_.clear();
  }

  const std::vector<T>& get_pressed() const { return pressed_; }
  const std::vector<T>& get_just_pressed() const { return just_pressed_; }
  const std::vector<T>& get_just_released() const { return just_released_; }

 private:
  static bool contains(const std::vector<T>& v, const T& b) {
    return std::find(v.begin(), v.end(), b) != v.end();
  }
  std::vector<T> pressed_;
  std::vector<T> just_pressed_;
  std::vector<T> just_released_;
};

}  // namespace shell
