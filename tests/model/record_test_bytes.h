#pragma once
// Hand-assembled byte images for the record tests: segments placed at their offsets.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/bytes.h"

namespace kelmos::test {

inline Bytes Repeat(std::size_t n, std::uint8_t b) { return Bytes(n, b); }
// ASCII text padded with blanks to the width.
inline Bytes Padded(std::string_view text, std::size_t width) {
  Bytes out(text.begin(), text.end());
  out.resize(width, ' ');
  return out;
}
inline Bytes Hex(std::string_view hex) { return FromHex(hex); }

// An image of `size` bytes built from segments that must cover it exactly, in order.
class ImageBuilder {
 public:
  explicit ImageBuilder(std::size_t size) : size_(size) {}
  ImageBuilder& At(std::size_t offset, const Bytes& bytes) {
    EXPECT_EQ(offset, image_.size()) << "segment out of order or leaving a gap";
    image_.insert(image_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Bytes Done() const {
    EXPECT_EQ(image_.size(), size_) << "segments do not cover the record";
    return image_;
  }

 private:
  std::size_t size_;
  Bytes image_;
};

// Offsets at which two images differ, for readable failures.
template <class A, class B>
std::vector<std::size_t> Differences(const A& a, const B& b) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) out.push_back(i);
  }
  return out;
}

}  // namespace kelmos::test
