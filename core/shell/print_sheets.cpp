/*
 * Writes the station sheet and the sensor sheet into a PrintDocument through a SheetWriter, which
 * holds the document handle, the current row position y and the procedure name used when reporting
 * failures. Do_STAT_Print starts a document and draws a portrait first page with the station name,
 * the general, communication and virtual-channel sections. It then draws a landscape second page
 * with one row per assigned physical channel, and ends the document. Do_SEN_Print writes one
 * portrait page of sensor rows. Each row writes a caption at a label x and a value at a value x,
 * then moves y down one step; values built by a step that can throw go through Step, so a fault
 * writes a debug line and the rest of the sheet still prints. Start must come before any drawing
 * call, because every later call passes the handle it returns.
 */
#include "shell/print_sheets.h"

#include <exception>
#include <string_view>

#include "base/cp1252.h"
#include "base/diagnostics.h"
#include "base/language.h"
#include "base/number_mask.h"
#include "data/date_mask.h"
#include "model/channel_page.h"
#include "model/editor_captions.h"
#include "model/virtual_channels.h"
#include "model/vocabulary.h"
#include "store/record_store_client.h"
#include "store/tsunami.h"

namespace kelmos {
namespace {

constexpr double kRowStep = 0.25;
// One procedure name per sheet, passed to the debug output with each caught fault.
constexpr std::string_view kStationProcedure = "Do_STAT_Print";
constexpr std::string_view kSensorProcedure = "Do_SEN_Print";
// The footer mask has three blanks between date and time and the configuration-time mask below has
// two, so each is kept as its own constant.
constexpr std::string_view kFooterMask = "DD.MM.YYYY   HH:NN:SS";
constexpr std::string_view kConfigTimeMask = "DD.MM.YYYY  HH:NN:SS";

// A UTF-8 text of ours as the document's Windows-1252 bytes.
std::string Cp(std::string_view utf8) {
  // The converted bytes may lie above 127; they are copied one by one into a std::string, the type
  // the writer's text calls take.
  const Bytes bytes = Utf8ToCp1252(utf8);
  return std::string(bytes.begin(), bytes.end());
}

// A fixed-width text field as stored, trailing blanks included (up to a NUL of a field
// never written).
template <class Record>
std::string Stored(const Record& record, const FieldInfo& field, std::size_t entry = 0) {
  // entry selects one element of an array field: entry 2 of a field at offset 100 with width 32
  // starts at byte 100 + 2 × 32 = 164. The field and entry must lie within record.bytes.
  const auto* first = reinterpret_cast<const char*>(record.bytes.data()) + field.offset + entry * field.width;
  const std::string_view text(first, field.width);
  // find returns npos when there is no NUL, and substr(0, npos) keeps the whole width, so a fully
  // written field prints with its trailing blanks.
  return std::string(text.substr(0, text.find('\0')));
}

// The page's writer: the running row position, the document and the fault rule (a failing
// step writes its line to the debug output and the sheet goes on with the next one).
class SheetWriter {
 public:
  // Keeps references to the document and the context, so both must outlive the writer; procedure
  // is a view, and the callers pass constants with static storage.
  SheetWriter(PrintDocument& doc, const SheetContext& context, std::string_view procedure)
      : doc_(doc), context_(context), procedure_(procedure) {}

  // The handle returned here is passed to every later call; before Start the writer would pass
  // handle 0.
  void Start(int sheetKind) { handle_ = doc_.dpStartDoc(sheetKind, kSheetTitle); }
  void NewPage() { doc_.dpNewPage(handle_); }
  void End() { doc_.dpEndDoc(handle_, 0); }
  // Callers pass heading 1 (with size 18 or 10) for titles and section headings, and 0 for body
  // text.
  void Font(int heading, int size) { doc_.dpFont(handle_, heading, size, 0, kSheetFont); }
  void Line(double x1, double y1, double x2, double y2, int width) { doc_.dpLine(handle_, x1, y1, x2, y2, width, 0); }
  void Logo(double x1, double y1, double x2, double y2) { doc_.dpEmbedGraphic(handle_, x1, y1, x2, y2, kSheetLogo); }
  // Text at (x, y) of bytes ready for the document.
  void At(double x, double atY, const std::string& cp1252) { doc_.dpText(handle_, x, atY, 0, cp1252); }
  // Text at x on the current row.
  void Text(double x, const std::string& cp1252) { At(x, y, cp1252); }
  // Text at x on the current row, made by a step that may fail.
  template <class Make>
  void Step(double x, Make make) {
    // make runs before Text, so a throwing make writes nothing at x; y is untouched, and the
    // caller's NextRow still moves on as usual.
    try {
      Text(x, make());
    } catch (...) {
      // Any exception type is caught, reported under this sheet's procedure name, and drawing goes
      // on.
      context_.debug.RuntimeError(std::current_exception(), procedure_);
    }
  }
  std::string Caption(const CaptionKey& key) const { return Cp(CaptionText(context_.language, key)); }
  void NextRow() { y += kRowStep; }

  // Public so the page functions and Footer can jump to an absolute row (1.4, 1.0, the footer's
  // date row) and continue from there with NextRow.
  double y = 0;

 private:
  PrintDocument& doc_;
  const SheetContext& context_;
  std::string_view procedure_;
  std::uint16_t handle_ = 0;
};

// Header and footer of the portrait page (x from 1.0 to 8.0) and the landscape page
// (0.75 to 11.25).
struct PageFrame {
  // left and right bound the header and footer rules, logoLeft and logoRight the logo's x span,
  // footerY the footer rule, and dateX and dateY the footer date.
  double left, right, logoLeft, logoRight, footerY, dateX, dateY;
};
// The portrait footer rule is at 10.9 with the date 0.1 below it at 11.0; the landscape values are
// 7.7 and 7.8.
constexpr PageFrame kPortrait{1.0, 8.0, 5.2, 8.0, 10.9, 6.5, 11.0};
constexpr PageFrame kLandscape{0.75, 11.25, 8.7, 11.5, 7.7, 9.5, 7.8};

// Draws the title in the 18 heading font at y 0.485, the logo between y 0.25 and 0.7, and a
// width-3 rule at 0.8 across the frame. The font stays at 18 heading, so callers set their own
// font afterwards.
void Header(SheetWriter& w, const PageFrame& page, const std::string& title) {
  w.Font(1, 18);
  w.At(page.left, 0.485, title);
  w.Logo(page.logoLeft, 0.25, page.logoRight, 0.7);
  w.Line(page.left, 0.8, page.right, 0.8, 3);
}

// Overwrites y with the frame's date row, so it must be the last drawing on its page.
void Footer(SheetWriter& w, const PageFrame& page, double now) {
  w.Line(page.left, page.footerY, page.right, page.footerY, 1);
  w.y = page.dateY;
  // A formatting failure only skips the date; the rule above it is already drawn.
  w.Step(page.dateX, [&] { return FormatDateMask(now, kFooterMask); });
}

// The value column is fixed at 3.0. The row advances even when the value step fails, which keeps
// the following rows aligned.
template <class Make>
void Row(SheetWriter& w, double labelX, const CaptionKey& label, Make value) {
  w.Text(labelX, w.Caption(label));
  w.Step(3.0, value);
  w.NextRow();
}

// The channel column of the measuring channels: "Reed", " I - A 1", "II - D 4".
std::string ChannelText(int channel) {
  // at throws for a channel outside the table; both callers reach this inside Step. Channels 1 to
  // 12 get " I - " and 13 and above "II - "; for example channel 13 gives "II - " plus its
  // caption, while channel 0 keeps its caption bare.
  const std::string caption(ChannelRowTable().at(static_cast<std::size_t>(channel)).caption);
  if (channel == 0) return caption;
  return (channel <= 12 ? " I - " : "II - ") + caption;
}

std::string Number(int value) { return std::to_string(value); }

// x is the label column. Every value goes through Row, so a code outside a vocabulary list (at
// throws) skips just that value.
void GeneralSection(SheetWriter& w, const StationRecord& s, const Vocabulary& v, double x) {
  Row(w, x, captions::kStationType, [&] { return Cp(v.stationTypes.at(static_cast<std::size_t>(s.StationType()))); });
  Row(w, x, captions::kStationNumber,
      [&] { return FormatNumberMask(static_cast<std::uint16_t>(s.StationNumber()), "0000"); });
  Row(w, x, captions::kSerialNumber, [&] { return Stored(s, StationRecord::kSerialNumber); });
  Row(w, x, captions::kLastConfig, [&] { return FormatDateMask(s.LastConfigTime(), kConfigTimeMask); });
  Row(w, x, captions::kOperatingMode, [&] { return Cp(v.operatingModes.at(s.OperatingMode())); });
  // The code indexes the minutes table, and " min" is appended after masking.
  Row(w, x, captions::kMeanInterval,
      [&] { return FormatNumberMask(v.meanIntervalMinutes.at(s.MeanInterval()), "#0") + " min"; });
  // Any non-zero flag prints X and zero prints a dash.
  Row(w, x, captions::kStoreExtremes, [&] { return std::string(s.StoreExtremes() == 0 ? "-" : "X"); });
}

void CommunicationSection(SheetWriter& w, const StationRecord& s, const Vocabulary& v, double x) {
  // Baud codes index the vocabulary's rates. group writes a caption alone at 1.15 and advances one
  // row.
  const auto baud = [&](int code) { return FormatNumberMask(v.baudRates.at(static_cast<std::size_t>(code)), "#0000"); };
  const auto group = [&](const CaptionKey& caption) {
    w.Text(1.15, w.Caption(caption));
    w.NextRow();
  };
  group(captions::kCom1Group);
  Row(w, x, captions::kCom1Baud, [&] { return baud(s.Com1Baud()); });
  Row(w, x, captions::kCom1Handshake, [&] { return Cp(v.handshakes.at(s.Com1Handshake())); });
  // Blank rows separate the COM1, COM2 and modem groups.
  w.NextRow();
  group(captions::kCom2Group);
  Row(w, x, captions::kCom2Baud, [&] { return baud(s.Com2Baud()); });
  w.NextRow();
  group(captions::kModemGroup);
  Row(w, x, captions::kRelayMode, [&] { return Cp(v.relayModes.at(s.RelayMode())); });
  // The switch interval hours are printed unmasked, after one leading blank.
  Row(w, x, captions::kSwitchInterval, [&] { return " " + Number(v.switchIntervalHours.at(s.SwitchInterval())); });
  Row(w, x, captions::kSwitchOnHour, [&] { return FormatNumberMask(s.SwitchOnHour(), "00"); });
  Row(w, x, captions::kSwitchOnMinutes, [&] { return FormatNumberMask(s.SwitchOnMinutes(), "00"); });
  Row(w, x, captions::kRunOnMinutes, [&] { return FormatNumberMask(s.RunOnMinutes(), "00"); });
  w.NextRow();
}

// NextRow comes before each channel row rather than after it, so the last virtual row is not
// followed by an advance.
void VirtualSection(SheetWriter& w, const StationRecord& s) {
  w.Font(1, 10);
  w.Text(1.0, w.Caption(captions::kStationTabs[3]));
  w.NextRow();
  w.Font(0, 10);
  w.Text(1.25, w.Caption(captions::kVirtualChannelColumn));
  w.Text(3.0, w.Caption(captions::kVirtualSensorColumn));
  for (int i = 0; i < kVirtualChannels; ++i) {
    w.NextRow();
    w.Text(1.25, Cp(VirtualRowCaption(i)));
    // i is captured by reference, but Step runs the lambda at once within this iteration.
    w.Step(3.0, [&] { return Stored(s, StationRecord::kVirtualName, static_cast<std::size_t>(i)); });
  }
}

// The page starts at y 1.4, below the header rule at 0.8. Heading-font lines alternate with
// body-font sections, and the footer comes last because it resets y.
void FirstPage(SheetWriter& w, const StationRecord& s, const SheetContext& c) {
  Header(w, kPortrait, std::string(kSheetTitle));
  w.y = 1.4;
  w.Font(1, 10);
  w.Text(1.0, w.Caption(captions::kStationTabs[0]));
  w.NextRow();
  w.Text(1.0, w.Caption(captions::kStationName));
  w.Text(3.0, Stored(s, StationRecord::kName));
  w.NextRow();
  w.Font(0, 10);
  GeneralSection(w, s, c.vocabulary, 1.25);
  w.NextRow();
  w.Font(1, 10);
  w.Text(1.0, w.Caption(captions::kStationTabs[1]));
  w.NextRow();
  w.Font(0, 10);
  CommunicationSection(w, s, c.vocabulary, 1.25);
  VirtualSection(w, s);
  Footer(w, kPortrait, c.now);
}

// The document column: the sensor's document file + ".PDF", or nothing.
std::string DocumentOf(const SensorLookup& sensors, const std::string& key) {
  // An unknown key gives an empty document column; a throwing lookup propagates to ChannelRow's
  // catch.
  const std::optional<SensorRecord> sensor = sensors(key);
  if (!sensor) return {};
  const std::string file = sensor->DocumentFile();
  // An empty document file also gives an empty column; otherwise the converted name gets ".PDF"
  // appended.
  return file.empty() ? std::string() : Cp(file) + ".PDF";
}

void ChannelRow(SheetWriter& w, const StationRecord& s, const SheetContext& c, const SensorLookup& sensors,
                int i) {
  const auto entry = static_cast<std::size_t>(i);
  const std::string sensorKey = Stored(s, StationRecord::kSensorName, entry);
  std::string document;
  // The lookup runs before any text of the row, and a failure only leaves document empty, so the
  // row still prints with a blank last column.
  try {
    document = DocumentOf(sensors, sensorKey);
  } catch (...) {
    c.debug.RuntimeError(std::current_exception(), kStationProcedure);
  }
  w.Step(0.75, [&] { return ChannelText(i); });
  w.Text(1.5, sensorKey);
  w.Text(4.75, Stored(s, StationRecord::kLcdName, entry));
  // Channel 0 has no interval, extra channel, warm-up or vector details; its details column shows
  // the single-values caption when that flag is non-zero, and "---" otherwise.
  if (i > 0) {
    w.Step(6.25, [&] { return Cp(c.vocabulary.intervalTexts.at(s.IntervalCode(i))); });
    // Extra channel 0 prints a dash; otherwise its number prints.
    w.Text(7.1, s.ExtraChannel(i) == 0 ? std::string("-") : Number(s.ExtraChannel(i)));
    // Warm-up 255 prints "permanent"; any other value prints as seconds, for example 30 gives "30
    // sec".
    w.Text(7.8, s.WarmUp(i) == 255 ? std::string("permanent") : Number(s.WarmUp(i)) + " sec");
    w.Step(8.5, [&] {
      const int partner = s.VectorPartner(i);
      // Partner 0 prints three dashes; otherwise, for example, partner 14 gives "Vektor " followed
      // by ChannelText(14).
      return partner == 0 ? std::string("---") : "Vektor " + ChannelText(partner);
    });
  } else {
    w.Text(8.5, s.SingleValues() != 0 ? w.Caption(captions::kSingleValues) : std::string("---"));
  }
  w.Text(9.5, document);
  w.NextRow();
}

// Channels whose sensor name IsAssignedName rejects get no row and leave no gap.
void SecondPage(SheetWriter& w, const StationRecord& s, const SheetContext& c, const SensorLookup& sensors) {
  w.NewPage();
  Header(w, kLandscape, std::string(kSheetTitle));
  w.y = 1.0;
  w.Font(1, 10);
  w.Text(0.75, w.Caption(captions::kStationTabs[2]));
  w.Text(4.75, Stored(s, StationRecord::kName));
  w.NextRow();
  w.Font(0, 10);
  // These x positions match the ones in ChannelRow, so each head lines up with its values.
  const std::pair<double, const CaptionKey*> columns[] = {
      {0.75, &captions::kChannelColumn},    {1.5, &captions::kSensorColumn},
      {4.75, &captions::kLcdNameColumn},    {6.25, &captions::kIntervalColumn},
      {7.1, &captions::kExtraChannelColumn}, {7.8, &captions::kWarmUpColumn},
      {8.5, &captions::kDetailsColumn}};
  for (const auto& [x, caption] : columns) w.Text(x, w.Caption(*caption));
  w.Text(9.5, "PDF-File");
  w.NextRow();
  for (int i = 0; i < kPhysicalChannels; ++i) {
    if (IsAssignedName(s.SensorName(i))) ChannelRow(w, s, c, sensors, i);
  }
  Footer(w, kLandscape, c.now);
}

// The sensor sheet's rows: labels at 1.0, values at 3.0.
void SensorRows(SheetWriter& w, const SensorRecord& s, const Vocabulary& v) {
  namespace caption = captions;
  // text indexes a vocabulary list with at, so an out-of-range code throws inside the row's Step
  // and only that value is skipped.
  const auto text = [&](const std::vector<std::string>& list, int code) {
    return Cp(list.at(static_cast<std::size_t>(code)));
  };
  const auto number = [](double value, std::string_view mask) { return FormatNumberMask(value, mask); };
  // fixed writes a literal label instead of a language caption; it is used for the two
  // scaling-coefficient rows.
  const auto fixed = [&](const char* label, auto value) {
    w.Text(1.0, Cp(label));
    w.Step(3.0, value);
    w.NextRow();
  };
  Row(w, 1.0, caption::kSensorName, [&] { return Stored(s, SensorRecord::kName); });
  Row(w, 1.0, caption::kDesignation, [&] { return Stored(s, SensorRecord::kDesignation); });
  Row(w, 1.0, caption::kShortName, [&] { return Stored(s, SensorRecord::kShortName); });
  Row(w, 1.0, caption::kUnit, [&] { return Stored(s, SensorRecord::kUnit); });
  Row(w, 1.0, caption::kDecimals, [&] { return " " + Number(s.Decimals()); });
  Row(w, 1.0, caption::kDocument, [&] { return Stored(s, SensorRecord::kDocumentFile); });
  Row(w, 1.0, caption::kChannelType, [&] { return text(v.channelTypes, s.ChannelType()); });
  Row(w, 1.0, caption::kRange, [&] {
    // Two codes pick the range text: the measuring range selects the row, and the channel type,
    // through RangeColumnOf, selects the column.
    const auto column = static_cast<std::size_t>(Vocabulary::RangeColumnOf(s.ChannelType()));
    return Cp(v.measuringRanges.at(s.MeasuringRange()).at(column));
  });
  Row(w, 1.0, caption::kScaling, [&] { return text(v.scalingTypes, s.ScalingType()); });
  Row(w, 1.0, caption::kSignalMin, [&] { return number(s.SignalMin(), "####0.000"); });
  Row(w, 1.0, caption::kSignalMax, [&] { return number(s.SignalMax(), "####0.000"); });
  Row(w, 1.0, caption::kValueMin, [&] { return number(s.ValueMin(), "####0.000"); });
  Row(w, 1.0, caption::kValueMax, [&] { return number(s.ValueMax(), "####0.000"); });
  fixed("Y = (A * X) + B     A:", [&] { return number(s.ScaleA(), "####0.0000"); });
  fixed("Y = (A * X) + B     B:", [&] { return number(s.ScaleB(), "####0.0000"); });
  Row(w, 1.0, caption::kLimitMin, [&] { return number(s.LimitMin(), "####0.000"); });
  Row(w, 1.0, caption::kBelow, [&] { return text(v.belowActions, s.BelowAction()); });
  Row(w, 1.0, caption::kLimitMax, [&] { return number(s.LimitMax(), "####0.000"); });
  Row(w, 1.0, caption::kAbove, [&] { return text(v.aboveActions, s.AboveAction()); });
  Row(w, 1.0, caption::kSpecialGroup, [&] { return text(v.specialFunctions, s.SpecialFunction()); });
  Row(w, 1.0, caption::kProcessing, [&] { return text(v.processing, s.Processing()); });
  Row(w, 1.0, caption::kMmPerImpulse, [&] { return number(s.MmPerImpulse(), "#0.00"); });
  Row(w, 1.0, caption::kSensorType, [&] {
    // The stored type code is turned back into UTF-8 for the lookup, and the returned text is
    // converted to Windows-1252 for printing.
    return Cp(v.Get_PC_Sensor_Typ_Text(Cp1252ToUtf8(std::string_view(Stored(s, SensorRecord::kPcTypeCode)))));
  });
}

}  // namespace

SensorLookup StoreSensorLookup(RecordStore& store) {
  // The lambda captures store by reference, so the store must outlive the returned lookup. Any
  // status other than kStoreOk gives nothing.
  return [&store](const std::string& key) -> std::optional<SensorRecord> {
    SensorRecord sensor;
    int status = 0;
    TDS_Sensor(store, kOpGetEqual, sensor.bytes, key, status);
    if (status != kStoreOk) return std::nullopt;
    return sensor;
  };
}

void Do_STAT_Print(PrintDocument& doc, const StationRecord& station, const SheetContext& context,
                   const SensorLookup& sensors) {
  // Start opens the document that both pages draw into, and End closes it after the landscape
  // page.
  SheetWriter w(doc, context, kStationProcedure);
  w.Start(kStationSheetKind);
  FirstPage(w, station, context);
  SecondPage(w, station, context, sensors);
  w.End();
}

void Do_SEN_Print(PrintDocument& doc, const SensorRecord& sensor, const std::string& title,
                  const SheetContext& context) {
  SheetWriter w(doc, context, kSensorProcedure);
  w.Start(kSensorSheetKind);
  // Unlike the station sheet, the header shows the caller's title, converted from UTF-8 here.
  Header(w, kPortrait, Cp(title));
  w.Font(0, 10);
  // Rows start at 1.4, as on the station sheet's first page.
  w.y = 1.4;
  SensorRows(w, sensor, context.vocabulary);
  w.End();
}

}  // namespace kelmos
