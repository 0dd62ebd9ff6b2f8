// Frames per second of the SNAP codec: building, decoding a received frame, and the
// decoder's scan through noise full of false sync bytes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "link/snap_codec.h"

namespace {

using kelmos::Bytes;

Bytes Message(std::size_t length) {
  Bytes message(length);
  for (std::size_t i = 0; i < length; ++i) message[i] = static_cast<std::uint8_t>(i * 13 + 5);
  return message;
}

// A frame as the logger sends it: NDB 15 frames carry their length in two flag bytes.
Bytes ReceivedFrame(std::size_t length) {
  const Bytes message = Message(length);
  if (kelmos::SnapNdbForLength(length) < 15) {
    return kelmos::Build_SNAP(0x0001, kelmos::kPcAddress, kelmos::kAckPositive, kelmos::kEdmChecksum, message);
  }
  Bytes frame = {kelmos::kSnapSync, kelmos::Create_HDB2(2, 2, 0, kelmos::kAckPositive),
                 kelmos::Create_HDB1(0, kelmos::kEdmChecksum, 15), 0xFF, 0xFF, 0x00, 0x01};
  const Bytes flags = kelmos::SNAP_Word_to_String(static_cast<std::uint16_t>(length));
  frame.insert(frame.end(), flags.begin(), flags.end());
  frame.insert(frame.end(), message.rbegin(), message.rend());
  frame.push_back(kelmos::LRC(kelmos::ByteView(frame).subspan(1)));
  return frame;
}

void BM_Build(benchmark::State& state) {
  const Bytes message = Message(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        kelmos::Build_SNAP(kelmos::kPcAddress, 0x0001, kelmos::kAckRequest, kelmos::kEdmChecksum, message));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Build)->Arg(16)->Arg(554);

void BM_Decode(benchmark::State& state) {
  const Bytes frame = ReceivedFrame(static_cast<std::size_t>(state.range(0)));
  kelmos::SnapFrame decoded;
  for (auto _ : state) {
    Bytes buffer = frame;
    if (kelmos::Decode_SNAP_Record(buffer, decoded) != 1) state.SkipWithError("frame not decoded");
    benchmark::DoNotOptimize(decoded.Data.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Decode)->Arg(16)->Arg(554);

// Build as the PC sends plus decode as the PC receives, per message exchanged.
void BM_BuildAndDecode(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  const Bytes message = Message(length);
  const Bytes reply = ReceivedFrame(length);
  kelmos::SnapFrame decoded;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        kelmos::Build_SNAP(kelmos::kPcAddress, 0x0001, kelmos::kAckRequest, kelmos::kEdmChecksum, message));
    Bytes buffer = reply;
    if (kelmos::Decode_SNAP_Record(buffer, decoded) != 1) state.SkipWithError("frame not decoded");
    benchmark::DoNotOptimize(decoded.Data.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildAndDecode)->Arg(16)->Arg(554);

// A 554-byte frame behind N bytes of noise whose every other byte is a false sync
// (54 00 is rejected at the header): the scan stays linear in the noise.
void BM_DecodeAfterFalseSyncs(benchmark::State& state) {
  Bytes stream;
  for (std::int64_t i = 0; i < state.range(0) / 2; ++i) {
    stream.push_back(kelmos::kSnapSync);
    stream.push_back(0x00);
  }
  const Bytes frame = ReceivedFrame(554);
  stream.insert(stream.end(), frame.begin(), frame.end());
  kelmos::SnapFrame decoded;
  for (auto _ : state) {
    Bytes buffer = stream;
    if (kelmos::Decode_SNAP_Record(buffer, decoded) != 1) state.SkipWithError("frame not decoded");
    benchmark::DoNotOptimize(decoded.Data.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_DecodeAfterFalseSyncs)->Arg(1024)->Arg(16384);

}  // namespace
