#pragma once
// Tasks the benchmark program runs in a process of its own when given their flag, so that
// what they measure of the process is theirs alone.

namespace tavrel_benches {

inline constexpr const char* peak_of_multiply_flag = "--peak-of-multiply";

// Multiplies the PNGs `a` and `b` into `product` through the processor and prints the
// process's peak resident size in bytes; 0 on success.
int peak_of_multiply(const char* a, const char* b, const char* product);

inline constexpr const char* cold_chain_flag = "--cold-chain";

// Computes the 50-node Multiply chain once from the start and then five times again after
// an edit, and prints the first time and the median of the others in seconds; 0 on success.
int cold_chain();

inline constexpr const char* decode_file_flag = "--decode-file";

// Reads the image file at `path` into the `Image` kind's float channels and prints the
// seconds it took; 0 on success.
int decode_file(const char* path);

}  // namespace tavrel_benches
