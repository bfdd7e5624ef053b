#pragma once
// The samples of one channel: a block of floats of a fixed length, read like a vector.
//
// A new block made for overwrite is left unwritten: the parallel kernel that writes it is the
// first to touch its memory, so its page faults are taken on every core that runs the kernel
// rather than on one thread zero-filling it beforehand. Large blocks are placed on huge pages
// (a few faults instead of thousands). A vector handed over is kept as it is, not copied.
//
//   Samples out = Samples::for_overwrite(count);  // unspecified values: write every one
//   Samples ones(count, 1.0f);                    // filled on every core

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace tavrel_core::transient_buffer {

class Samples {
 public:
  using value_type = float;
  using size_type = std::size_t;
  using reference = float&;
  using const_reference = const float&;
  using iterator = float*;
  using const_iterator = const float*;

  Samples() = default;
  // `count` samples of `value`.
  Samples(std::size_t count, float value);
  Samples(std::initializer_list<float> values);
  // The vector's own memory (copied only from an lvalue).
  Samples(std::vector<float> samples);  // NOLINT(google-explicit-constructor): a vector is samples
  // `count` samples with unspecified values, for a writer that writes every one of them.
  static Samples for_overwrite(std::size_t count);
  // Has the system hand out the memory of a block made for overwrite now rather than at its
  // first writes; the samples stay unspecified.
  void fault_in() { fault_in(0, fault_pieces()); }
  // The same split for several threads, a huge page's worth a piece: the first write to a
  // huge page has the system zero all of it, so threads sharing one would wait for each other.
  std::size_t fault_pieces() const;
  void fault_in(std::size_t first_piece, std::size_t last_piece);

  Samples(const Samples& other);
  Samples& operator=(const Samples& other);
  Samples(Samples&& other) noexcept;
  Samples& operator=(Samples&& other) noexcept;
  ~Samples();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The samples the memory behind them holds room for.
  std::size_t capacity() const;
  float* data() { return data_; }
  const float* data() const { return data_; }
  float* begin() { return data_; }
  float* end() { return data_ + size_; }
  const float* begin() const { return data_; }
  const float* end() const { return data_ + size_; }
  float& operator[](std::size_t i) { return data_[i]; }
  const float& operator[](std::size_t i) const { return data_[i]; }
  // Throws std::out_of_range past the end.
  const float& at(std::size_t i) const;
  float& front() { return data_[0]; }
  const float& front() const { return data_[0]; }
  float& back() { return data_[size_ - 1]; }
  const float& back() const { return data_[size_ - 1]; }

  // The first `count` samples kept, zeros after them.
  void resize(std::size_t count);

  // A copy as a vector; from an rvalue, a vector handed over earlier comes back as it was.
  operator std::vector<float>() const&;  // NOLINT(google-explicit-constructor)
  operator std::vector<float>() &&;      // NOLINT(google-explicit-constructor)

  friend bool operator==(const Samples& a, const Samples& b) { return equal(a, b); }
  friend bool operator==(const Samples& a, const std::vector<float>& b) { return equal(a, b); }

 private:
  static bool equal(std::span<const float> a, std::span<const float> b);
  void release();

  float* data_ = nullptr;
  std::size_t size_ = 0;
  // The memory behind `data_` when it came as a vector; otherwise `data_` is a block of our
  // own of `size_` samples (or null).
  std::vector<float> vector_;
  bool from_vector_ = false;
};

}  // namespace tavrel_core::transient_buffer

namespace tavrel_core {
using transient_buffer::Samples;
}
