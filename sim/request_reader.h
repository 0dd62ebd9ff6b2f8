#pragma once
// Collects the bytes one channel receives and cuts complete request frames out of them.
// Wake-up NUL bytes and any other garbage before a frame are skipped by the scan.
#include <optional>

#include "base/bytes.h"
#include "link/snap_codec.h"

namespace kelmos::sim {

class RequestReader {
 public:
  void Append(ByteView chunk) { buffer_.insert(buffer_.end(), chunk.begin(), chunk.end()); }
  // The next complete frame, removed from the buffer; nothing while more bytes are needed.
  std::optional<SnapFrame> Next();
  void Clear() { buffer_.clear(); }
  std::size_t PendingBytes() const { return buffer_.size(); }

 private:
  Bytes buffer_;
};

// Length of the frame whose header starts view (at least 3 bytes), as the PC sends it:
// NDB 15 frames carry 554 data bytes and no flag bytes. Zero when the header is not one
// the logger accepts.
std::size_t RequestFrameLength(ByteView view);

}  // namespace kelmos::sim
