/*
 * Fills a CfgRecordSet from one station record and the sensors it names, then writes the built
 * station record to a file. Build_CFG_Records creates a temporary CfgBuilder that holds references
 * to the context and the station. Its Build runs each record fill as a separate step, so a thrown
 * fault is logged under the procedure name and the remaining steps still run. Channel sensors are
 * found by name through LookUp, which shows a message box whenever a named sensor is absent; that
 * channel is then built as unassigned. The station record must be built before the file write,
 * because the write copies out.station as it stands at that moment.
 */
#include "model/build_cfg.h"

#include <array>
#include <exception>
#include <functional>
#include <string>

#include "base/message_box.h"
#include "base/file_replace.h"
#include "base/language.h"

namespace kelmos {

namespace {

// Procedure name sent with every run-time error this file reports, whether the error is a caught
// exception or a numeric error code.
constexpr std::string_view kProcedure = "Build_CFG_Records";

// Minutes of the mean-value interval by MeanInterval; the ninth entry is never offered.
constexpr std::array<std::uint8_t, 9> kMeanIntervalMinutes{1, 2, 5, 10, 15, 20, 30, 60, 0};
// Hours between modem switch-ons by SwitchInterval; 25 stands for permanently on.
constexpr std::array<std::uint8_t, 10> kSwitchIntervalHours{0, 1, 2, 3, 4, 6, 8, 12, 24, 25};

// Error number reported by SetFromTable when a station code falls outside its table. Both tables
// are indexed from zero by the stored code: MeanInterval 3 gives 10 minutes, SwitchInterval 5
// gives 6 hours, and SwitchInterval 10 lies past the ten hour entries and raises this error.
constexpr int kIndexOutsideArray = 9;
// Error number reported when Station.DAT cannot be written.
constexpr int kFileAccessError = 75;
// Operating-mode value that turns the sensor supply switching off for every module input, but only
// when Solar Plus is also 1.
constexpr std::uint8_t kSolarOperation = 1;
// Station type mapped to type code 2 in the station record; every other type gives 10.
constexpr std::int32_t kStationTypeKelmos112 = 1;

// Holds only references, so it must not outlive the context and station it was made from;
// Build_CFG_Records uses it as a temporary for one call. Every method except Build is const and
// writes only into the records handed to it.
class CfgBuilder {
 public:
  CfgBuilder(const CfgBuildContext& context, const StationRecord& station)
      : context_(context), station_(station) {}

  // Each record, and each single module input, is its own step, so one faulty channel leaves the
  // others built. The lambdas capture the loop counters by reference, which works because Step
  // runs each lambda before returning.
  void Build(CfgRecordSet& out) {
    for (int m = 1; m <= CfgRecordSet::kModules; ++m) {
      // Two modules of twelve inputs give 24 steps. Both m and c count from 1, matching Module and
      // SetInput.
      for (int c = 1; c <= CfgModule::kInputs; ++c) Step([&] { BuildModuleInput(out.Module(m), m, c); });
    }
    // Channel 0 is the precipitation channel, looked up like any other channel.
    Step([&] { BuildPrecipitation(out.precipitation); });
    // Physical channel descriptions run from 1 up to, but not including, the first virtual
    // channel.
    for (int k = 1; k < kFirstVirtualChannel; ++k) Step([&] { BuildPhysicalInfo(out.ChannelInfo(k), k); });
    for (int j = 0; j < kVirtualChannels; ++j) {
      // j counts from 0 for the station's virtual accessors, while the description slot is the
      // logger channel number kFirstVirtualChannel + j.
      Step([&] { BuildVirtualInfo(out.ChannelInfo(kFirstVirtualChannel + j), j); });
    }
    for (int j = 0; j < kVirtualChannels; ++j) {
      // at() turns an index past the ten entries into std::out_of_range, which Step then logs.
      Step([&] { BuildVirtual(out.virtuals.at(static_cast<std::size_t>(j)), j); });
    }
    Step([&] { BuildStation(out.station); });
    // Runs after BuildStation so that the file receives the built bytes. If BuildStation threw
    // partway, the partly filled record is still written.
    Step([&] { WriteStationDat(out.station); });
  }

 private:
  // A fault inside one step is logged; the build goes on with the next step.
  void Step(const std::function<void()>& step) const {
    // Catching everything, including non-standard exceptions, and passing std::current_exception
    // to the debug log keeps one step's failure from ending the build.
    try {
      step();
    } catch (...) {
      context_.rt.debug.RuntimeError(std::current_exception(), kProcedure);
    }
  }

  // The sensor of a physical channel: nullptr when nothing is assigned or when the named
  // sensor is no longer in the cache (then the user is told).
  const SensorRecord* LookUp(int channel) const {
    // An unassigned name returns here without any message; only a sensor that is named but absent
    // is reported.
    if (!IsAssignedName(station_.SensorName(channel))) return nullptr;
    // The cache is searched with the raw bytes of the station's sensor-name field for this
    // channel.
    const SensorRecord* sensor = context_.sensors.Find(station_.FieldBytes<StationRecord::kSensorName>(channel));
    // Runs on every failed lookup. A channel looked up both for its module input and for its
    // description therefore shows the message once for each lookup.
    if (sensor == nullptr) ReportMissingSensor();
    return sensor;
  }

  void ReportMissingSensor() const {
    // With a Language, the text comes from section MLSTATION, key msgText_23, with the German text
    // passed along. Without one, the German text is shown with a CR LF appended.
    ShowStop(context_.rt.ui, context_.language != nullptr
                                 ? context_.language->Message("MLSTATION", "msgText_23", kMissingSensorText)
                                 : std::string(kMissingSensorText) + "\r\n");
  }

  // Example: mode 1 with Solar Plus 1 gives 0; mode 1 with Solar Plus 0, or any other mode, gives
  // 1.
  std::uint8_t SupplySwitched() const {
    return station_.OperatingMode() == kSolarOperation && station_.SolarPlus() == 1 ? 0 : 1;
  }

  // Starts from the unassigned defaults and overlays the sensor when one is found. The pyranometer
  // override and the supply flag are then applied whether or not a sensor is assigned.
  void BuildModuleInput(CfgModule& module, int m, int c) const {
    const int channel = ModuleChannel(m, c);
    CfgModuleChannel input = UnassignedInput();
    if (const SensorRecord* sensor = LookUp(channel)) AssignInput(input, *sensor, channel);
    // Only inputs 1..8 have a sensitivity entry, so the digital inputs keep their scaling.
    if (c <= CfgModule::kAnalogInputs) {
      // A pyranometer's sensitivity (mV per 1000 W/m²) replaces the sensor's scaling.
      const float sensitivity = station_.EmkTable((m - 1) * CfgModule::kAnalogInputs + c);
      // Zero means no entry, which also avoids dividing by zero. The table index counts across
      // modules: module 2, input 3 reads entry 11. A sensitivity of 12.5 gives ScaleA = 1000 /
      // 12.5 = 80 and ScaleB 0; the quotient is computed in double and narrowed to float.
      if (sensitivity != 0.0f) {
        input.SetScaleA(static_cast<float>(1000.0 / static_cast<double>(sensitivity)));
        input.SetScaleB(0.0f);
      }
    }
    // Set for every input, assigned or not.
    input.SetSupplySwitched(SupplySwitched());
    module.SetInput(c, input);
  }

  // Defaults for an input with no sensor: constants 5 and 6 set to 2 and 0, interval code 3 and a
  // scale factor of 1. Fields not set here keep the value a new CfgModuleChannel holds.
  static CfgModuleChannel UnassignedInput() {
    CfgModuleChannel input;
    input.SetConstant5(2);
    input.SetConstant6(0);
    input.SetIntervalCode(3);
    input.SetScaleA(1.0f);
    return input;
  }

  // Per-channel timing (interval code, E-Kanal, warm-up) comes from the station. Type, range,
  // scaling, limits and actions come from the sensor definition, which also overwrites the default
  // ScaleA of 1.
  void AssignInput(CfgModuleChannel& input, const SensorRecord& sensor, int channel) const {
    input.SetInUse(1);
    input.SetChannelType(sensor.ChannelType());
    input.SetMeasuringRange(sensor.MeasuringRange());
    input.SetDecimals(sensor.Decimals());
    input.SetIntervalCode(station_.IntervalCode(channel));
    input.SetExtraChannel(station_.ExtraChannel(channel));
    // The warm-up time only matters with an E-Kanal.
    input.SetWarmUp(station_.ExtraChannel(channel) != 0 ? station_.WarmUp(channel) : std::uint8_t{0});
    input.SetScalingType(sensor.ScalingType());
    input.SetSignalMin(sensor.SignalMin());
    input.SetSignalMax(sensor.SignalMax());
    input.SetValueMin(sensor.ValueMin());
    input.SetValueMax(sensor.ValueMax());
    input.SetScaleA(sensor.ScaleA());
    input.SetScaleB(sensor.ScaleB());
    input.SetLimitMin(sensor.LimitMin());
    input.SetLimitMax(sensor.LimitMax());
    input.SetBelowAction(sensor.BelowAction());
    input.SetAboveAction(sensor.AboveAction());
    input.SetSpecialFunction(sensor.SpecialFunction());
  }

  // Placeholders are written first, so an unassigned or missing sensor leaves a complete
  // unassigned record with processing code 9 and 0.1 mm per impulse.
  void BuildPrecipitation(CfgPrecipitation& rec) const {
    rec.SetInUse(0);
    rec.SetSingleValues(0);
    rec.SetSensorName(kCfgUnassignedText);
    rec.SetDesignation(kCfgUnassignedText);
    rec.SetDisplayName(kCfgUnassignedText);
    rec.SetUnit(kCfgUnassignedText);
    rec.SetPcTypeCode(kCfgUnassignedTypeLetter);
    rec.SetDecimals(0);
    rec.SetProcessing(CfgPrecipitation::kUnassignedProcessing);
    rec.SetMmPerImpulse(kCfgDefaultMmPerImpulse);
    const SensorRecord* sensor = LookUp(0);
    if (sensor == nullptr) return;
    rec.SetInUse(1);
    // Single values and the display name come from the station; all other fields come from the
    // sensor.
    rec.SetSingleValues(station_.SingleValues());
    rec.SetSensorName(sensor->Name());
    rec.SetDesignation(sensor->Designation());
    rec.SetDisplayName(station_.LcdName(0));
    rec.SetUnit(sensor->Unit());
    // The type code is copied as one raw byte from the sensor record instead of through the text
    // setter, so it reaches the record unchanged.
    rec.bytes[CfgPrecipitation::kPcTypeCode] = sensor->bytes[SensorRecord::kPcTypeCode.offset];
    rec.SetDecimals(sensor->Decimals());
    rec.SetProcessing(sensor->Processing());
    rec.SetMmPerImpulse(sensor->MmPerImpulse());
  }

  // Shared starting state for physical and virtual descriptions. BuildVirtualInfo sets neither the
  // vector partner nor the mm per impulse, so a virtual description keeps 0 and 0.1 for them.
  static void UnassignedInfo(CfgChannelInfo& info) {
    info.SetInUse(0);
    info.SetName(kCfgUnassignedText);
    info.SetDesignation(kCfgUnassignedText);
    info.SetDisplayName(kCfgUnassignedText);
    info.SetUnit(kCfgUnassignedText);
    info.SetPcTypeCode(kCfgUnassignedTypeLetter);
    info.SetDecimals(0);
    info.SetProcessing(0);
    info.SetVectorPartner(0);
    info.SetMmPerImpulse(kCfgDefaultMmPerImpulse);
  }

  void BuildPhysicalInfo(CfgChannelInfo& info, int k) const {
    UnassignedInfo(info);
    const SensorRecord* sensor = LookUp(k);
    if (sensor == nullptr) return;
    info.SetInUse(1);
    info.SetName(sensor->Name());
    info.SetDesignation(sensor->Designation());
    info.SetDisplayName(station_.LcdName(k));
    info.SetUnit(sensor->Unit());
    info.bytes[CfgChannelInfo::kPcTypeCode] = sensor->bytes[SensorRecord::kPcTypeCode.offset];
    info.SetDecimals(sensor->Decimals());
    info.SetProcessing(sensor->Processing());
    // The partner channel number is stored as a single byte.
    info.SetVectorPartner(static_cast<std::uint8_t>(station_.VectorPartnerChannel(k)));
    info.SetMmPerImpulse(sensor->MmPerImpulse());
  }

  // Both the description and the formula of a virtual channel use this test, so a virtual channel
  // without a name is unassigned in both records.
  bool VirtualDefined(int j) const { return IsAssignedName(station_.VirtualName(j)); }

  void BuildVirtualInfo(CfgChannelInfo& info, int j) const {
    UnassignedInfo(info);
    if (!VirtualDefined(j)) return;
    info.SetInUse(1);
    info.SetName(station_.VirtualName(j));
    info.SetDesignation(station_.VirtualDesignation(j));
    info.SetDisplayName(station_.VirtualShortName(j));
    info.SetUnit(station_.VirtualUnit(j));
    // Only the first byte of the station's virtual type code field is taken.
    info.bytes[CfgChannelInfo::kPcTypeCode] = station_.FieldBytes<StationRecord::kVirtualPcTypeCode>(j)[0];
    info.SetDecimals(station_.VirtualDecimals(j));
    info.SetProcessing(station_.VirtualProcessing(j));
  }

  void BuildVirtual(CfgVirtual& rec, int j) const {
    constexpr int kOperands = 5;
    // All five operands and constants are cleared first, so an undefined virtual channel leaves a
    // zeroed formula record.
    for (int i = 0; i < kOperands; ++i) {
      rec.SetOperandSensor(i, 0);
      rec.SetConstant(i, 0.0f);
    }
    rec.SetFormulaCode(0);
    rec.SetFreeFormula("");
    if (!VirtualDefined(j)) return;
    const VirtualFormula formula = station_.VirtualFormula(j);
    for (int i = 0; i < kOperands; ++i) {
      rec.SetOperandSensor(i, formula.OperandSensor(i));
      rec.SetConstant(i, formula.Constant(i));
    }
    rec.SetFormulaCode(formula.FormulaCode());
    rec.SetFreeFormula(formula.FreeFormula());  // cut at the first NUL, terminated again
  }

  // An entry of a numeric table; an index outside it is the run-time fault "index outside
  // an array" and leaves the record's byte as it was.
  template <std::size_t N>
  void SetFromTable(CfgStation& rec, std::size_t at, const std::array<std::uint8_t, N>& table,
                    std::size_t index) const {
    // SwitchInterval 9 reads 25 (permanently on), while 10 reports error 9. With the zero-filled
    // records the caller hands in, the untouched byte stays 0.
    if (index >= N) {
      context_.rt.debug.RuntimeError(kIndexOutsideArray, kProcedure);
      return;
    }
    // The byte offset goes through at(), so an offset past the record throws and Step logs it.
    rec.bytes.at(at) = table[index];
  }

  void BuildStation(CfgStation& rec) const {
    rec.SetConfigTime(station_.LastConfigTime());
    rec.SetStationNumber(station_.StationNumber());
    rec.SetStationName(station_.Name());
    rec.SetTimeHandling(station_.TimeHandling());
    // Only the low byte of each baud value is stored.
    rec.SetCom1Baud(static_cast<std::uint8_t>(station_.Com1Baud() & 0xFF));
    rec.SetCom1Handshake(station_.Com1Handshake());
    rec.SetCom2Baud(static_cast<std::uint8_t>(station_.Com2Baud() & 0xFF));
    rec.SetOperatingMode(station_.OperatingMode());
    rec.SetRelayMode(station_.RelayMode());
    // The record receives the hours from the table, not the station's index.
    SetFromTable(rec, CfgStation::kSwitchIntervalHours, kSwitchIntervalHours, station_.SwitchInterval());
    rec.SetSwitchOnHour(station_.SwitchOnHour());
    rec.SetSwitchOnMinutes(station_.SwitchOnMinutes());
    rec.SetRunOnMinutes(station_.RunOnMinutes());
    BuildAlarms(rec);
    BuildAlarmModem(rec);
    rec.SetTypeCode(station_.StationType() == kStationTypeKelmos112 ? 2 : 10);
    // Fixed values, independent of the station.
    rec.SetConstant294(20);
    rec.SetConstant295(0);
    // Minutes from the table; index 8 stores 0.
    SetFromTable(rec, CfgStation::kMeanIntervalMinutes, kMeanIntervalMinutes, station_.MeanInterval());
    rec.SetStoreExtremes(station_.StoreExtremes());
  }

  void BuildAlarms(CfgStation& rec) const {
    rec.SetRainStartAlarm(station_.RainStartAlarm());
    rec.SetRainStartReset(station_.RainStartReset());
    rec.SetRainEndAlarm(station_.RainEndAlarm());
    rec.SetRainEndDelay(station_.RainEndDelay());
    rec.SetAmountAlarm1(station_.AmountAlarm1());
    rec.SetAmount1(station_.Amount1());
    rec.SetPeriod1(station_.Period1());
    rec.SetReset1(station_.Reset1());
    rec.SetAmountAlarm2(station_.AmountAlarm2());
    rec.SetAmount2(station_.Amount2());
    rec.SetPeriod2(station_.Period2());
    rec.SetReset2(station_.Reset2());
    rec.SetAlarmSystem(station_.AlarmSystem());
    // The logger code is copied as raw station bytes, five wide, with no text decoding or
    // trimming.
    rec.SetLoggerCodeBytes(
        ByteView(station_.bytes).subspan(StationRecord::kLoggerCode.offset, CfgStation::kLoggerCodeWidth));
    rec.SetSolarPlusCapable(station_.SolarPlusCapable());
    rec.SetSolarPlus(station_.SolarPlus());
  }

  void BuildAlarmModem(CfgStation& rec) const {
    rec.SetSwitchOnPause(station_.SwitchOnPause());
    rec.SetAlarmMaxConnectTime(station_.AlarmMaxConnectTime());
    rec.SetAlarmConnectPause(station_.AlarmConnectPause());
    rec.SetAlarmMaxRedial(station_.AlarmMaxRedial());
    rec.SetAlarmCommandPause(station_.AlarmCommandPause());
    rec.SetAlarmDialPause(station_.AlarmDialPause());
    rec.SetAlarmModemReset(station_.AlarmModemReset());
    // Initialisation commands 1 to 3, each in its own field.
    for (int n = 1; n <= 3; ++n) rec.SetAlarmModemInit(n, station_.AlarmModemInit(n));
    rec.SetAlarmDialCommand(station_.AlarmDialCommand());
    rec.SetAlarmPhone1(station_.AlarmPhone1());
    rec.SetAlarmPhone2(station_.AlarmPhone2());
  }

  // A copy of the built station record for other programs, from the file's first byte.
  void WriteStationDat(const CfgStation& rec) const {
    // A false return from WriteBytesAt becomes run-time error 75; the record set itself stays
    // built.
    if (!WriteBytesAt(context_.workDir / kStationDatFile, 0, rec.bytes)) {
      context_.rt.debug.RuntimeError(kFileAccessError, kProcedure);
    }
  }

  const CfgBuildContext& context_;
  const StationRecord& station_;
};

}  // namespace

// The outer handler logs, under the same procedure name, anything thrown outside the individual
// steps.
void Build_CFG_Records(const CfgBuildContext& context, const StationRecord& station, CfgRecordSet& out) {
  try {
    CfgBuilder(context, station).Build(out);
  } catch (...) {
    context.rt.debug.RuntimeError(std::current_exception(), kProcedure);
  }
}

}  // namespace kelmos
