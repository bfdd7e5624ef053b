/*
 * Owns a run of floats that is either a block from allocate or the storage of a vector moved in.
 * from_vector_ tells which, and so how release frees it, while data_ and size_ describe the
 * samples in both cases. Copies, fills and resizes start from for_overwrite, which leaves the
 * values unwritten for the caller to set.
 */
#include "tavrel_core/samples.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "image_files/huge_pages.hpp"
#include "shared/parallel_rows.hpp"

namespace tavrel_core::transient_buffer {

namespace {

using image_files::huge_page;

// Both allocate and deallocate choose by this test, so a block must be freed with the count it was
// allocated with: aligned new needs aligned delete.
bool on_huge_pages(std::size_t count) { return count * sizeof(float) >= huge_page; }

// Blocks of a huge page and more start on one and ask for them; a failure of the advice
// leaves ordinary pages, which work.
float* allocate(std::size_t count) {
  if (count == 0) return nullptr;
  const std::size_t bytes = count * sizeof(float);
  if (!on_huge_pages(count)) return static_cast<float*>(::operator new(bytes));
  void* block = ::operator new (bytes, std::align_val_t{huge_page});
  image_files::advise_huge_pages(block, bytes);
  return static_cast<float*>(block);
}

void deallocate(float* block, std::size_t count) {
  if (block == nullptr) return;
  if (on_huge_pages(count)) {
    ::operator delete (block, std::align_val_t{huge_page});
  } else {
    ::operator delete(block);
  }
}

}  // namespace

// Once the delegated constructor is done the destructor will run, so the block is freed even if
// the fill throws.
Samples::Samples(std::size_t count, float value) : Samples(for_overwrite(count)) {
  shared::parallel_fill(*this, value);
}

Samples::Samples(std::initializer_list<float> values) : Samples(for_overwrite(values.size())) {
  std::copy(values.begin(), values.end(), data_);
}

// Moving a vector hands over its storage in place, so the pointer taken from it stays valid.
Samples::Samples(std::vector<float> samples)
    : data_(samples.data()), size_(samples.size()), vector_(std::move(samples)), from_vector_(true) {}

Samples Samples::for_overwrite(std::size_t count) {
  Samples samples;
  samples.data_ = allocate(count);
  samples.size_ = count;
  return samples;
}

std::size_t Samples::fault_pieces() const {
  if (from_vector_) return 0;
  // Rounded up: one byte more than a huge page makes two pieces.
  return (size_ * sizeof(float) + huge_page - 1) / huge_page;
}

void Samples::fault_in(std::size_t first_piece, std::size_t last_piece) {
  if (from_vector_) return;
  // The last piece may be short; a range starting past the end does nothing.
  const std::size_t end = std::min(size_ * sizeof(float), last_piece * huge_page);
  const std::size_t start = first_piece * huge_page;
  if (start < end) image_files::fault_in(reinterpret_cast<unsigned char*>(data_) + start, end - start);
}

Samples::Samples(const Samples& other) : Samples(for_overwrite(other.size_)) {
  if (size_ > 0) std::memcpy(data_, other.data_, size_ * sizeof(float));
}

Samples& Samples::operator=(const Samples& other) {
  // The copy is complete before anything is replaced, so a failed allocation leaves this object as
  // it was.
  if (this != &other) *this = Samples(other);
  return *this;
}

Samples::Samples(Samples&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      vector_(std::move(other.vector_)),
      from_vector_(std::exchange(other.from_vector_, false)) {}

Samples& Samples::operator=(Samples&& other) noexcept {
  // Without this test, release would empty the very object being moved from.
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    vector_ = std::move(other.vector_);
    from_vector_ = std::exchange(other.from_vector_, false);
  }
  return *this;
}

Samples::~Samples() { release(); }

void Samples::release() {
  if (!from_vector_) deallocate(data_, size_);
  // Swapping with a temporary frees the storage, which clear would keep.
  std::vector<float>().swap(vector_);
  data_ = nullptr;
  size_ = 0;
  from_vector_ = false;
}

std::size_t Samples::capacity() const { return from_vector_ ? vector_.capacity() : size_; }

const float& Samples::at(std::size_t i) const {
  if (i >= size_) throw std::out_of_range("Samples::at");
  return data_[i];
}

void Samples::resize(std::size_t count) {
  // An unchanged size keeps the block, and pointers into it stay valid.
  if (count == size_) return;
  Samples resized = for_overwrite(count);
  const std::size_t kept = std::min(count, size_);
  // From 3 to 5 samples, three are copied and two become zero. The test keeps a null pointer of an
  // empty buffer away from memcpy.
  if (kept > 0) std::memcpy(resized.data_, data_, kept * sizeof(float));
  std::fill(resized.data_ + kept, resized.data_ + count, 0.0f);
  *this = std::move(resized);
}

Samples::operator std::vector<float>() const& { return std::vector<float>(begin(), end()); }

Samples::operator std::vector<float>() && {
  // A vector cannot adopt a block from allocate, so these samples are copied and stay here too.
  if (!from_vector_) return std::vector<float>(begin(), end());
  std::vector<float> samples = std::move(vector_);
  // Clears data_, which still points into the storage now owned by the result.
  release();
  return samples;
}

// Compares by value: 0.0 equals -0.0, a NaN equals nothing, and different lengths are unequal.
bool Samples::equal(std::span<const float> a, std::span<const float> b) { return std::ranges::equal(a, b); }

}  // namespace tavrel_core::transient_buffer
