#pragma once
// Record-store operations by operation code. Everything the program does with station,
// sensor and modem definitions goes through TDS_Station, TDS_Sensor and TDS_Modem; they
// take the store mutex, repeat on a locked file, reconnect after a lost server connection
// and write the "Tsunami Error:" line for a failed operation. Tsunami is their dispatcher.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/record_store.h"

namespace kelmos {

// The operation's name as the trace writes it; empty for a code outside 2..13.
std::string_view StoreOpName(int op);

// record: the caller's fixed-length record buffer, read for insert and update, overwritten
// by a successful get and left alone otherwise. key: the key text of the file's full width
// (blank padded). status receives the final status, which is also returned.
int TDS_Station(RecordStore& store, int op, std::span<std::uint8_t> record, std::string_view key,
                int& status);
int TDS_Sensor(RecordStore& store, int op, std::span<std::uint8_t> record, std::string_view key,
               int& status);
int TDS_Modem(RecordStore& store, int op, std::span<std::uint8_t> record, std::string_view key,
              int& status);

// One operation on one file, with the transient retries and the trace. Only the wrappers
// call it (they hold the store mutex around it).
int Tsunami(RecordStore& store, int op, StoreFile& file, std::span<std::uint8_t> record,
            std::string_view key, int& status);

}  // namespace kelmos
