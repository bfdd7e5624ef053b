#pragma once
// Which PNG chunks decoding reads. Both PNG decoders go by this, so a file decodes to the
// same pixels whichever of them reads it.

#include <cstdint>
#include <cstring>

namespace image_files::codecs {

// Critical chunks (an upper-case first letter: IHDR, PLTE, IDAT, IEND, and unknown ones,
// which are errors) and tRNS, which makes pixels transparent. Every other chunk is
// ancillary and changes no pixel we decode: we apply no gamma (gAMA), chromaticities (cHRM),
// rendering intent (sRGB), profile (iCCP, cICP, mDCv, cLLi), background (bKGD), significant
// bits (sBIT) or histogram (hIST), and physical size (pHYs), offsets (oFFs), text (tEXt,
// zTXt, iTXt), time (tIME), Exif (eXIf), suggested palettes (sPLT) and animation chunks say
// nothing of the first image's pixels. So they are passed over unread, checksum included.
inline bool chunk_is_read(const std::uint8_t* type) {
  const bool critical = (type[0] & 0x20) == 0;
  return critical || std::memcmp(type, "tRNS", 4) == 0;
}

}  // namespace image_files::codecs
