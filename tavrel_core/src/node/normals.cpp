#include "node/normals.hpp"

namespace tavrel_core::node::height_to_normal {

// Wider vectors where the processor has them: the same operations in the same order, so
// the same bits. ThreadSanitizer's runtime is not ready yet when the loader picks a version,
// so under it there is one.
#if defined(__SANITIZE_THREAD__)
#define WIDER_VECTORS_WHERE_AVAILABLE
#else
#define WIDER_VECTORS_WHERE_AVAILABLE __attribute__((target_clones("avx2", "default")))
#endif

WIDER_VECTORS_WHERE_AVAILABLE void piece_normals(const float* row, const float* up, std::size_t from, std::size_t n,
                                                 float sx, float sy, float* red, float* green, float* blue) {
  for (std::size_t x = from; x < n; ++x) normal_at(row[x], row[x - 1], up[x], sx, sy, x, red, green, blue);
}

}  // namespace tavrel_core::node::height_to_normal
