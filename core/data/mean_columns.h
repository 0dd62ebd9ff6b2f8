#pragma once
// The value columns of the station's mean-value records, as the mean-value download, the
// last mean value, the card conversion and every other reader of mean values name them.
#include <string>
#include <vector>

namespace kelmos {

struct RecordStore;
struct SensorRecord;
struct StationRecord;

// One value column of a mean-value record: its header text (unquoted) and its decimals.
struct MeanColumn {
  std::string header;
  int decimals = 0;
};

// The sensor definition of a physical channel, looked up by the channel's 32-byte sensor
// name field as stored; the defaults of a new sensor when the sensor file does not hold it.
SensorRecord ChannelSensor(RecordStore& store, const StationRecord& station, int channel);

// The columns of the station's assigned channels: physical channels 0..24 by their LCD
// designation and their sensor's decimals, then virtual channels 0..9 by their short name
// and decimals; with extreme values stored, each channel adds "<name> Min." and
// "<name> Max.". At most 105.
std::vector<MeanColumn> BuildMeanColumns(RecordStore& store, const StationRecord& station);

// True when the mean-value records of both stations hold their values alike: the same
// channels assigned, extreme values kept by both or neither, the same averaging interval.
bool SameMeanLayout(const StationRecord& a, const StationRecord& b);

}  // namespace kelmos
