/*
 * Rebuilds a station definition and its sensor definitions from the configuration records read
 * from a logger. Rebuild_STAT_SEN hands the work to a short-lived Rebuilder, whose Run resets the
 * station and then copies into it the identity, station settings, intervals, per-input timing,
 * channel slots and virtual channels. Only after that does it build one sensor record per channel
 * and pass the used ones to Create_Sensor. Each piece runs through Step, so a fault in one piece
 * is logged and the remaining pieces still run. The station is filled in place through a
 * reference; sensorsNamed is cleared at the start and raised by Create_Sensor.
 */
#include "model/rebuild.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <string>

#include "store/record_store.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

// Procedure names under which faults are logged: the whole rebuild, and the creation of a single
// sensor.
constexpr std::string_view kRebuildProcedure = "Rebuild_STAT_SEN";
constexpr std::string_view kCreateProcedure = "Create_Sensor";

// Station types by the logger's type identifier; anything else is a "KELMOS 100" (0).
constexpr std::array<std::string_view, 3> kTypeIdentifiers{"00.48213.100000", "00.48213.500000",
                                                           "00.48213.600000"};
// Hours between modem switch-ons by SwitchInterval; 25 stands for permanently on.
constexpr std::array<std::uint8_t, 10> kSwitchIntervalHours{0, 1, 2, 3, 4, 6, 8, 12, 24, 25};
// Minutes of the mean-value interval by MeanInterval.
constexpr std::array<std::uint8_t, 8> kMeanIntervalMinutes{1, 2, 5, 10, 15, 20, 30, 60};

constexpr std::uint8_t kStatusChannelType = 3;
constexpr std::uint8_t kRadiationLetter = 'S';
constexpr int kAnalogInputs = CfgModule::kAnalogInputs;

// Leading and trailing blanks and NUL characters removed.
std::string Cleaned(std::string_view text) {
  const auto isPadding = [](char c) { return c == ' ' || c == '\0'; };
  const auto first = std::find_if_not(text.begin(), text.end(), isPadding);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), isPadding).base();
  // When the text is all padding, the forward search stops at the end and the backward one at the
  // start, so first is not below last and the result is empty; "  ab\0" gives "ab".
  return first < last ? std::string(first, last) : std::string();
}

// The type is the identifier's position in the table, so the first identifier and any unknown one
// both give 0.
int StationTypeOf(const CfgIdentity& identity) {
  const std::string identifier = TrimBlanks(identity.TypeIdentifier());
  for (std::size_t type = 0; type < kTypeIdentifiers.size(); ++type) {
    if (identifier == kTypeIdentifiers[type]) return static_cast<int>(type);
  }
  return 0;
}

// Position of the first entry equal to value, or fallback when none is.
template <std::size_t N>
std::uint8_t PositionIn(const std::array<std::uint8_t, N>& table, std::uint8_t value, std::uint8_t fallback) {
  // The first match wins; for example 15 in kMeanIntervalMinutes gives 4, while 7, which is not
  // listed, gives the fallback.
  const auto found = std::find(table.begin(), table.end(), value);
  return found == table.end() ? fallback : static_cast<std::uint8_t>(found - table.begin());
}

// Holds references to the store, the station being filled, the logger's records and the caller's
// flag; it owns none of them, so all must outlive Run.
class Rebuilder {
 public:
  Rebuilder(RecordStore& store, StationRecord& station, const CfgRecordSet& logger, std::int32_t& sensorsNamed)
      : store_(store), station_(station), logger_(logger), sensorsNamed_(sensorsNamed) {}

  // Init_Station must come first because it overwrites the whole definition. The sensors come
  // last, after the station's slot names are set. The lambdas capture the loop counter by
  // reference, which holds because Step calls them at once.
  void Run() {
    Step([&] {
      // Cleared before the reset, so the flag is 0 even when Init_Station throws.
      sensorsNamed_ = 0;
      Init_Station(station_, store_.rt.clock);
    });
    Step([&] { ReadIdentity(); });
    Step([&] { ReadStation(); });
    Step([&] { ReadIntervals(); });
    // Timing is read for every input of both modules, k = 1..2 * kInputs; slots and sensors only
    // for channels below kFirstVirtualChannel.
    for (int k = 1; k <= 2 * CfgModule::kInputs; ++k) Step([&] { ReadChannelTiming(k); });
    Step([&] { ReadPrecipitationSlot(); });
    for (int k = 1; k < kFirstVirtualChannel; ++k) Step([&] { ReadChannelSlot(k); });
    for (int j = 0; j < kVirtualChannels; ++j) Step([&] { ReadVirtualChannel(j); });
    Step([&] { RebuildPrecipitationSensor(); });
    for (int k = 1; k < kFirstVirtualChannel; ++k) Step([&] { RebuildChannelSensor(k); });
  }

 private:
  // A fault inside one step is logged; the rebuild goes on with the next step.
  void Step(const std::function<void()>& step) const {
    try {
      step();
    } catch (...) {
      // Logged under the rebuild's name rather than the failing step's, and not passed on.
      store_.rt.debug.RuntimeError(std::current_exception(), kRebuildProcedure);
    }
  }

  // Channels 1..kInputs belong to module 1 and higher ones to module 2; InputOf gives the input
  // within its module, so k = kInputs + 1 is input 1 of module 2.
  static int ModuleOf(int k) { return k <= CfgModule::kInputs ? 1 : 2; }
  static int InputOf(int k) { return k - (ModuleOf(k) - 1) * CfgModule::kInputs; }
  CfgModuleChannel ModuleInput(int k) const { return logger_.Module(ModuleOf(k)).Input(InputOf(k)); }

  void ReadIdentity() {
    const CfgIdentity& identity = logger_.identity;
    station_.SetStationType(StationTypeOf(identity));
    station_.SetSerialNumber(TrimBlanks(identity.SerialNumber()));
    station_.SetSolarPlusCapable(identity.SupportsSolarPlus() ? 1 : 0);
  }

  void ReadStation() {
    const CfgStation& cfg = logger_.station;
    station_.SetLastConfigTime(cfg.ConfigTime());
    // Both station numbers get the logger's number; the link record takes ConfiguredStationNumber
    // as the number the logger has now.
    station_.SetStationNumber(cfg.StationNumber());
    station_.SetConfiguredStationNumber(cfg.StationNumber());
    station_.SetName(TrimBlanks(cfg.StationName()));
    station_.SetTimeHandling(cfg.TimeHandling());
    // Each baud rate is stored twice, as the wanted value and as the logger's value, so the two
    // agree right after a rebuild.
    station_.SetCom1Baud(cfg.Com1Baud());
    station_.SetCom1BaudInLogger(cfg.Com1Baud());
    station_.SetCom1Handshake(cfg.Com1Handshake());
    station_.SetCom2Baud(cfg.Com2Baud());
    station_.SetCom2BaudInLogger(cfg.Com2Baud());
    station_.SetOperatingMode(cfg.OperatingMode());
    station_.SetRelayMode(cfg.RelayMode());
    station_.SetSwitchOnHour(cfg.SwitchOnHour());
    station_.SetSwitchOnMinutes(cfg.SwitchOnMinutes());
    station_.SetRunOnMinutes(cfg.RunOnMinutes());
    station_.SetSolarPlus(cfg.SolarPlus());
    station_.SetSwitchOnPause(cfg.SwitchOnPause());
    ReadAlarms(cfg);
    ReadAlarmModem(cfg);
    ReadLoggerCode(cfg);
    station_.SetStoreExtremes(cfg.StoreExtremes());
    station_.SetLoggerTypeCode(cfg.TypeCode());
    station_.SetLoggerByte126(cfg.Constant294());
    station_.SetLoggerByte127(cfg.Constant295());
    // The logger's Solar Plus capability byte is not read back: the identity decides it.
  }

  void ReadAlarms(const CfgStation& cfg) {
    station_.SetRainStartAlarm(cfg.RainStartAlarm());
    station_.SetRainStartReset(cfg.RainStartReset());
    station_.SetRainEndAlarm(cfg.RainEndAlarm());
    station_.SetRainEndDelay(cfg.RainEndDelay());
    station_.SetAmountAlarm1(cfg.AmountAlarm1());
    station_.SetAmount1(cfg.Amount1());
    station_.SetPeriod1(cfg.Period1());
    station_.SetReset1(cfg.Reset1());
    station_.SetAmountAlarm2(cfg.AmountAlarm2());
    station_.SetAmount2(cfg.Amount2());
    station_.SetPeriod2(cfg.Period2());
    station_.SetReset2(cfg.Reset2());
    station_.SetAlarmSystem(cfg.AlarmSystem());
  }

  // The modem texts come back as the logger holds them, blanks included.
  void ReadAlarmModem(const CfgStation& cfg) {
    station_.SetAlarmMaxConnectTime(cfg.AlarmMaxConnectTime());
    station_.SetAlarmConnectPause(cfg.AlarmConnectPause());
    station_.SetAlarmMaxRedial(cfg.AlarmMaxRedial());
    station_.SetAlarmCommandPause(cfg.AlarmCommandPause());
    station_.SetAlarmDialPause(cfg.AlarmDialPause());
    for (int n = 1; n <= 3; ++n) station_.SetAlarmModemInit(n, cfg.AlarmModemInit(n));
    station_.SetAlarmModemReset(cfg.AlarmModemReset());
    station_.SetAlarmDialCommand(cfg.AlarmDialCommand());
    station_.SetAlarmPhone1(cfg.AlarmPhone1());
    station_.SetAlarmPhone2(cfg.AlarmPhone2());
  }

  // The five code bytes exactly as the logger sent them; the sixth byte stays blank.
  void ReadLoggerCode(const CfgStation& cfg) {
    // Copied as raw bytes, not through a text setter, so there is no Windows-1252 conversion or
    // trimming; at() throws past either record's end, and Step logs that.
    for (std::size_t i = 0; i < CfgStation::kLoggerCodeWidth; ++i) {
      station_.bytes.at(StationRecord::kLoggerCode.offset + i) = cfg.bytes.at(CfgStation::kLoggerCode + i);
    }
    station_.bytes.at(StationRecord::kLoggerCode.offset + CfgStation::kLoggerCodeWidth) = ' ';
  }

  void ReadIntervals() {
    const CfgStation& cfg = logger_.station;
    // The logger sends hours and minutes; the station stores table positions. For example, 24
    // hours gives 8. An unlisted switch interval falls back to 0, and an unlisted mean interval
    // falls back to 3, which is 10 minutes.
    station_.SetSwitchInterval(PositionIn(kSwitchIntervalHours, cfg.SwitchIntervalHours(), 0));
    station_.SetMeanInterval(PositionIn(kMeanIntervalMinutes, cfg.MeanIntervalMinutes(), 3));
  }

  void ReadChannelTiming(int k) {
    const CfgModuleChannel input = ModuleInput(k);
    station_.SetIntervalCode(k, input.IntervalCode());
    station_.SetExtraChannel(k, input.ExtraChannel());
    // Without an extra channel the warm-up is stored as 0, whatever the logger sent.
    station_.SetWarmUp(k, input.ExtraChannel() != 0 ? input.WarmUp() : std::uint8_t{0});
  }

  void ReadPrecipitationSlot() {
    station_.SetSingleValues(logger_.precipitation.SingleValues());
    // Slot 0 of the sensor names holds the precipitation sensor; channel slots start at 1.
    station_.SetSensorName(0, TrimBlanks(logger_.precipitation.SensorName()));
  }

  void ReadChannelSlot(int k) {
    const CfgChannelInfo& info = logger_.ChannelInfo(k);
    station_.SetVectorPartner(k, info.VectorPartner());
    station_.SetSensorName(k, TrimBlanks(info.Name()));
  }

  void ReadVirtualChannel(int j) {
    const CfgChannelInfo& info = logger_.ChannelInfo(kFirstVirtualChannel + j);
    // Cleaned rather than TrimBlanks, so NUL padding goes along with the blanks.
    station_.SetVirtualName(j, Cleaned(info.Name()));
    station_.SetVirtualDesignation(j, Cleaned(info.Designation()));
    station_.SetVirtualShortName(j, Cleaned(info.DisplayName()));
    station_.SetVirtualUnit(j, Cleaned(info.Unit()));
    station_.FieldBytes<StationRecord::kVirtualPcTypeCode>(j)[0] = info.bytes.at(CfgChannelInfo::kPcTypeCode);
    station_.SetVirtualDecimals(j, info.Decimals());
    station_.SetVirtualProcessing(j, info.Processing());
    // virtuals is indexed from 0 through at(), so a j beyond its size throws and is logged by
    // Step.
    station_.SetVirtualFormula(j, FormulaOf(logger_.virtuals.at(static_cast<std::size_t>(j))));
  }

  // Operands, constants and formula code byte for byte; the formula text up to its NUL, at
  // most 128 characters, then zeros.
  static VirtualFormula FormulaOf(const CfgVirtual& cfg) {
    VirtualFormula formula;
    const std::size_t textAt = VirtualFormula::kFreeFormula.offset;
    // Operands, constants and formula code before the free text are copied unchanged.
    std::copy_n(cfg.bytes.begin(), textAt, formula.bytes.begin());
    const auto text = cfg.bytes.begin() + static_cast<std::ptrdiff_t>(textAt);
    // The search is bounded: when there is no NUL in the first kMaxFreeFormula bytes, all of them
    // are copied.
    const auto textEnd = std::find(text, text + static_cast<std::ptrdiff_t>(VirtualFormula::kMaxFreeFormula),
                                   std::uint8_t{0});
    std::copy(text, textEnd, formula.bytes.begin() + static_cast<std::ptrdiff_t>(textAt));
    return formula;
  }

  void RebuildPrecipitationSensor() {
    const CfgPrecipitation& cfg = logger_.precipitation;
    SensorRecord sensor;
    // Init_Sensor first, so every field the logger does not carry keeps a new sensor's default.
    Init_Sensor(sensor);
    sensor.SetName(Cleaned(cfg.SensorName()));
    sensor.SetDesignation(Cleaned(cfg.Designation()));
    sensor.SetShortName(Cleaned(cfg.DisplayName()));
    // The LCD name is set even for an unused gauge; only the sensor creation depends on InUse.
    station_.SetLcdName(0, Cleaned(cfg.DisplayName()));
    sensor.SetUnit(cfg.Unit());
    // The channel type is fixed here rather than read from a module input as for the other
    // channels.
    sensor.SetChannelType(kStatusChannelType);
    sensor.bytes.at(SensorRecord::kPcTypeCode.offset) = cfg.bytes.at(CfgPrecipitation::kPcTypeCode);
    sensor.SetDecimals(cfg.Decimals());
    sensor.SetProcessing(cfg.Processing());
    sensor.SetMmPerImpulse(cfg.MmPerImpulse());
    // Only an in-use gauge reaches Create_Sensor, which still skips an unassigned name.
    if (cfg.InUse() == 1) Create_Sensor(store_, sensor, sensorsNamed_);
  }

  void RebuildChannelSensor(int k) {
    const CfgChannelInfo& info = logger_.ChannelInfo(k);
    const CfgModuleChannel input = ModuleInput(k);
    SensorRecord sensor;
    Init_Sensor(sensor);
    ReadSensorTexts(sensor, info, k);
    ReadSensorModuleInput(sensor, input);
    // Runs before the in-use check, so the station's radiation table is updated even for an unused
    // input.
    ReadPyranometer(info, input, k);
    if (input.InUse() == 1) Create_Sensor(store_, sensor, sensorsNamed_);
  }

  void ReadSensorTexts(SensorRecord& sensor, const CfgChannelInfo& info, int k) {
    sensor.SetName(Cleaned(info.Name()));
    sensor.SetDesignation(Cleaned(info.Designation()));
    const std::string displayName = Cleaned(info.DisplayName());
    sensor.SetShortName(displayName);
    // The LCD name is emptied when the display text is the unassigned marker, while the sensor's
    // short name keeps the marker.
    station_.SetLcdName(k, displayName == kCfgUnassignedText ? std::string() : displayName);
    sensor.SetUnit(info.Unit());
    sensor.bytes.at(SensorRecord::kPcTypeCode.offset) = info.bytes.at(CfgChannelInfo::kPcTypeCode);
    sensor.SetDecimals(info.Decimals());
    sensor.SetProcessing(info.Processing());
    sensor.SetMmPerImpulse(info.MmPerImpulse());
  }

  static void ReadSensorModuleInput(SensorRecord& sensor, const CfgModuleChannel& input) {
    sensor.SetChannelType(input.ChannelType());
    sensor.SetMeasuringRange(input.MeasuringRange());
    // Channel bytes 0 and 1 come from the input; bytes 2 and 3 are set to fixed values instead.
    sensor.SetChannelBytes(0, input.Decimals());
    sensor.SetChannelBytes(1, input.SupplySwitched());
    sensor.SetChannelBytes(2, 2);
    sensor.SetChannelBytes(3, 0);
    sensor.SetScalingType(input.ScalingType());
    sensor.SetSignalMin(input.SignalMin());
    sensor.SetSignalMax(input.SignalMax());
    sensor.SetValueMin(input.ValueMin());
    sensor.SetValueMax(input.ValueMax());
    sensor.SetScaleA(input.ScaleA());
    sensor.SetScaleB(input.ScaleB());
    sensor.SetLimitMin(input.LimitMin());
    sensor.SetLimitMax(input.LimitMax());
    sensor.SetBelowAction(input.BelowAction());
    sensor.SetAboveAction(input.AboveAction());
    sensor.SetSpecialFunction(input.SpecialFunction());
  }

  // A radiation sensor on an analog input was sent with A = 1000 / sensitivity (mV per
  // 1000 W/m²); the sensitivity comes back from A.
  void ReadPyranometer(const CfgChannelInfo& info, const CfgModuleChannel& input, int k) {
    // Inputs past the analog ones on either module have no table entry and are left as they are.
    if (InputOf(k) > kAnalogInputs) return;
    const int entry = k <= kAnalogInputs ? k : k - 4;
    // The entry is cleared first, so an input that is no longer a radiation sensor loses any
    // earlier sensitivity.
    station_.SetEmkTable(entry, 0.0f);
    station_.SetEmkFlags(entry, 0);
    // A zero A stops here before the division, leaving the entry cleared.
    if (info.bytes.at(CfgChannelInfo::kPcTypeCode) != kRadiationLetter || input.ScaleA() == 0.0f) return;
    // Computed in double and stored as float; A = 200 gives 1000 / 200 = 5.
    station_.SetEmkTable(entry, static_cast<float>(1000.0 / static_cast<double>(input.ScaleA())));
    station_.SetEmkFlags(entry, 1);
  }

  RecordStore& store_;
  StationRecord& station_;
  const CfgRecordSet& logger_;
  std::int32_t& sensorsNamed_;
};

}  // namespace

void Create_Sensor(RecordStore& store, const SensorRecord& sensor, std::int32_t& sensorsNamed) {
  try {
    // An empty or "---" name returns here without touching sensorsNamed.
    if (!IsAssignedName(sensor.Name())) return;
    // Raised before the lookup, so a name the sensor file already holds still counts.
    sensorsNamed = 1;
    const std::string key = ToText(sensor.Key());
    SensorRecord found = sensor;  // a get overwrites its buffer
    int status = kStoreOk;
    // Any status other than kStoreOk from the lookup, not only a missing key, leads on to the
    // insert.
    TDS_Sensor(store, kOpGetEqual, found.bytes, key, status);
    if (status == kStoreOk) {
      store.rt.debug.Line(kSensorExistsLine);
      return;
    }
    // A fresh copy goes to the insert, because the lookup may have rewritten found.
    SensorRecord created = sensor;
    // The status of the insert is not checked here.
    TDS_Sensor(store, kOpInsert, created.bytes, key, status);
  } catch (...) {
    // Any exception from the lookup or the insert is logged under Create_Sensor and swallowed, so
    // the rebuild goes on.
    store.rt.debug.RuntimeError(std::current_exception(), kCreateProcedure);
  }
}

void Rebuild_STAT_SEN(RecordStore& store, StationRecord& station, const CfgRecordSet& logger,
                      std::int32_t& sensorsNamed) {
  // A temporary rebuilder, so no state survives from one rebuild to the next.
  Rebuilder(store, station, logger, sensorsNamed).Run();
}

}  // namespace kelmos
