#pragma once
// The stored modem definition: one PC-side modem, 400 bytes, keyed by its name.
// The reserved tail is never written by the program and kept as read.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/record_bytes.h"

namespace kelmos {

// The fields of the stored layout, in layout order; kFields lists them all.
struct ModemRecord : FixedRecord<400> {
  static constexpr FieldInfo kName = TextField("Name", 0, 40);
  static constexpr FieldInfo kDialPrefix = TextField("DialPrefix", 40, 40);
  static constexpr FieldInfo kInitStrings = TextField("InitStrings", 80, 40).Entries(5, 1);  // commands 1..5
  static constexpr FieldInfo kCommandPause = I32Field("CommandPause", 280);
  static constexpr FieldInfo kDialPause = I32Field("DialPause", 284);
  static constexpr FieldInfo kReserved = RawField("Reserved", 288, 112);  // never written, kept as read
  static constexpr std::array kFields = {kName, kDialPrefix, kInitStrings, kCommandPause, kDialPause, kReserved};

  ByteView Key() const { return ByteView(bytes).first(kName.width); }

  auto Name() const { return Get<kName>(); }
  void SetName(FieldArg<kName> v) { Set<kName>(v); }
  auto DialPrefix() const { return Get<kDialPrefix>(); }
  void SetDialPrefix(FieldArg<kDialPrefix> v) { Set<kDialPrefix>(v); }
  // Initialisation command n (1..5).
  auto InitStrings(int n) const { return Get<kInitStrings>(n); }
  void SetInitStrings(int n, FieldArg<kInitStrings> v) { Set<kInitStrings>(n, v); }
  auto CommandPause() const { return Get<kCommandPause>(); }
  void SetCommandPause(FieldArg<kCommandPause> v) { Set<kCommandPause>(v); }
  auto DialPause() const { return Get<kDialPause>(); }
  void SetDialPause(FieldArg<kDialPause> v) { Set<kDialPause>(v); }
};
// A mistyped offset or width fails the build here.
static_assert(FieldsTileRecord<ModemRecord::kFields, ModemRecord::kSize>());
static_assert(ModemRecord::kSize == 400);

// Sets the first 288 bytes to the defaults of a new modem; the reserved tail keeps its bytes.
void Init_Modem(ModemRecord& modem);

}  // namespace kelmos
