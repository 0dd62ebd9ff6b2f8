#pragma once
// Name lists of the stored definitions, in key order, each name trimmed of blanks.
// Station and sensor names come as the key column in blocks of 200 names, from local files
// as from the record server; with the trace of every operation (DEBUG) local files are read
// record by record through the wrappers, so the trace shows each step.
#include <string>
#include <vector>

#include "store/record_store.h"

namespace kelmos {

// names receives the names in key order (names[0] is the first), count their number.
// The texts are the record bytes as stored (Windows-1252), trimmed.
void LoadStatArray(RecordStore& store, std::vector<std::string>& names, int& count);
void LoadSenArray(RecordStore& store, std::vector<std::string>& names, int& count);
// Modem names always come record by record (the key is the first 40 bytes).
void LoadModemArray(RecordStore& store, std::vector<std::string>& names, int& count);

// Names per block of a listing, and the field description the store is given.
inline constexpr int kBrowseBlockRecords = 200;
inline constexpr const char* kBrowseFieldDescription = "1;32;s";
// Each name in a block: its 32-byte field and 2 separator bytes.
inline constexpr std::size_t kBrowseFieldBytes = 32;
inline constexpr std::size_t kBrowseEntryBytes = 34;

}  // namespace kelmos
