// kelmos-screenshots OUTDIR [--language NAME]: renders every window of the desktop program
// as it looks now to OUTDIR/<form>.png, offscreen. The program starts as usual in a
// throw-away working directory that holds a few sample definitions, so lists are not empty:
// the current station is equipped with sensors and virtual channels, so the dialogs of the
// station window have something to show.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QEventLoop>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "editors/partner_dialog.h"
#include "editors/sensitivity_dialog.h"
#include "editors/sensor_window.h"
#include "editors/station_window.h"
#include "editors/virtual_sensor_dialog.h"
#include "exchange/export_dialog.h"
#include "exchange/import_dialog.h"
#include "kit/copy_dialog.h"
#include "maintenance/identity_dialog.h"
#include "maintenance/maintenance_dialogs.h"
#include "measure/instant_window.h"
#include "measure/mean_window.h"
#include "measure/rain_window.h"
#include "data/mean_download.h"
#include "model/import_export.h"
#include "modem/modem_dialog.h"
#include "modem/modem_init_dialog.h"
#include "model/modem_record.h"
#include "model/sensor_record.h"
#include "model/station_editor_lists.h"
#include "model/station_record.h"
#include "model/cfg_records.h"
#include "base/bytes.h"
#include "data/status_codes.h"
#include "readout/card_reader_window.h"
#include "readout/readout_windows.h"
#include "shell/application.h"
#include "shell/csv_dialog.h"
#include "shell/data_paths.h"
#include "shell/help_binding.h"
#include "shell/info_dialog.h"
#include "base/language.h"
#include "shell/language_dialog.h"
#include "shell/master_mode_dialog.h"
#include "shell/workstation_dialog.h"
#include "store/record_store.h"
#include "store/tsunami.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "ui/modem_status_window.h"
#include "viewer/csv_chart_view.h"
#include "viewer/csv_viewer_window.h"

namespace {

using namespace kelmos;
using namespace kelmos::gui;
namespace fs = std::filesystem;

// The language choice of the working directory: one 32-byte record, blank padded.
void WriteLanguageChoice(const fs::path& dir, const std::string& language) {
  std::string record = language;
  record.resize(kLanguageRecordLength, ' ');
  std::ofstream(dir / std::string(kLanguageChoiceFile), std::ios::binary) << record;
}

// Sample sensor definitions: what fits which input follows from the channel type.
struct SampleSensor {
  const char* name;
  const char* shortName;
  const char* pcType;  // the letter of the PC sensor type
  std::uint8_t processing;
  std::uint8_t channelType;  // 0 analog with resistance, 1 analog, 2 digital, 4 mV
  std::uint8_t range;
  int channel;  // where the sample station has it
};
constexpr int kWindDirectionChannel = 4;  // module I, A 4
constexpr int kWindSpeedChannel = 9;      // module I, D 1
constexpr int kRadiationChannel = 19;     // module II, A 7 (mV): pyranometer entry 15
constexpr int kRadiationEntry = 15;
constexpr SampleSensor kSensors[] = {
    {"Niederschlag 0,1 mm", "Niederschlag", "N", 10, 2, 1, 0},
    {"Lufttemperatur PT100", "Lufttemp.", "T", 1, 0, 1, 1},
    {"Relative Feuchte", "Feuchte", "H", 1, 1, 4, 3},
    {"Windrichtung", "Windrichtung", "R", 2, 1, 4, kWindDirectionChannel},
    {"Windgeschwindigkeit", "Windgeschw.", "G", 3, 2, 2, kWindSpeedChannel},
    {"Globalstrahlung", "Globalstrahlung", "S", 1, 4, 1, kRadiationChannel},
};

// Virtual channel 1 by a fixed formula (dew point from temperature and humidity), 2 by a
// free one (the temperature in Fahrenheit).
void AddVirtualChannels(StationRecord& station) {
  const auto define = [&station](int j, const char* name, const char* shortName, const char* unit, const char* pcType) {
    station.SetVirtualName(j, name);
    station.SetVirtualDesignation(j, name);
    station.SetVirtualShortName(j, shortName);
    station.SetVirtualUnit(j, unit);
    station.SetVirtualPcTypeCode(j, pcType);
    station.SetVirtualDecimals(j, 1);
    station.SetVirtualProcessing(j, 1);
  };
  define(0, "Taupunkt", "Taupunkt", "C", "D");
  VirtualFormula dewPoint;
  dewPoint.SetFormulaCode(3);
  dewPoint.SetOperandSensor(0, 1);
  dewPoint.SetOperandSensor(1, 3);
  station.SetVirtualFormula(0, dewPoint);
  define(1, "Lufttemperatur Fahrenheit", "Temp. F", "F", "T");
  VirtualFormula fahrenheit;
  fahrenheit.SetOperandSensor(0, 1);
  fahrenheit.SetConstant(0, 1.8f);
  fahrenheit.SetConstant(1, 32.0f);
  fahrenheit.SetFreeFormula("#0 * #5 + #6");
  station.SetVirtualFormula(1, fahrenheit);
}

// The sensors on their channels of a "KELMOS 124": wind direction and speed as vector
// partners, the pyranometer with its sensitivity.
void EquipStation(StationRecord& station) {
  station.SetStationType(2);
  station.SetStationNumber(1207);
  station.SetSerialNumber("K124-0815");
  station.SetRelayMode(1);  // the modem switched every 2 h from 6 h on
  station.SetSwitchInterval(2);
  station.SetSwitchOnHour(6);
  for (const SampleSensor& sensor : kSensors) {
    station.SetSensorName(sensor.channel, sensor.name);
    station.SetLcdName(sensor.channel, sensor.shortName);
  }
  station.SetVectorPartner(kWindDirectionChannel, kWindSpeedChannel);
  station.SetVectorPartner(kWindSpeedChannel, kWindDirectionChannel);
  station.SetEmkTable(kRadiationEntry, 9.87f);
  station.SetEmkFlags(kRadiationEntry, 1);
  AddVirtualChannels(station);
}

// A "KELMOS 100" precipitation logger in alarm mode: the only kind with the alarm page.
void MakeAlarmLogger(StationRecord& station) {
  station.SetStationType(0);
  station.SetStationNumber(31);
  station.SetOperatingMode(3);
  station.SetSensorName(0, kSensors[0].name);
  station.SetLcdName(0, kSensors[0].shortName);
  station.SetAlarmSystem(1);
  station.SetRainStartAlarm(1);
  station.SetAmountAlarm1(1);
  station.SetAmount1(5.0f);
  station.SetAlarmPhone1("01711234567");
}

void Protect(StationRecord& station) { station.SetWriteProtected(1); }

constexpr const char* kLockedStation = "Wetterstation Nord";
constexpr const char* kCurrentStation = "Wetterstation Süd";
constexpr const char* kAlarmStation = "Pegel Mühlbach";

// Sample sensors, stations and a modem; the equipped station and the modem become the
// current ones.
void AddSampleDefinitions(const Runtime& rt, AppState& app) {
  int status = 0;
  for (const SampleSensor& sample : kSensors) {
    SensorRecord sensor;
    Init_Sensor(sensor);
    sensor.SetName(sample.name);
    sensor.SetDesignation(sample.name);
    sensor.SetShortName(sample.shortName);
    sensor.SetPcTypeCode(sample.pcType);
    sensor.SetProcessing(sample.processing);
    sensor.SetChannelType(sample.channelType);
    sensor.SetMeasuringRange(sample.range);
    TDS_Sensor(*app.store, kOpInsert, sensor.bytes, std::string_view(), status);
  }
  const std::pair<const char*, void (*)(StationRecord&)> stations[] = {
      {kLockedStation, Protect}, {kCurrentStation, EquipStation}, {kAlarmStation, MakeAlarmLogger}};
  for (const auto& [name, prepare] : stations) {
    StationRecord station;
    Init_Station(station, rt.clock);
    station.SetName(name);
    prepare(station);
    TDS_Station(*app.store, kOpInsert, station.bytes, std::string_view(), status);
  }
  ModemRecord modem;
  Init_Modem(modem);
  modem.SetName("GSM Standard");
  TDS_Modem(*app.store, kOpInsert, modem.bytes, std::string_view(), status);
  app.workstation.record.SetCurrentStationName(kCurrentStation);
  app.workstation.record.SetCurrentModemName("GSM Standard");
  GetSetArbeitsplatz(rt, *app.store, app.language, app.workstation, app.current, 1);
}

constexpr const char* kFactorySensor = "Luftdruck 800-1100 hPa";

// A humidity sensor with a linear scale 0..1 V -> 0..100 %, and a factory definition.
void AddSensorSamples(AppState& app) {
  int status = 0;
  SensorRecord humidity;
  humidity.SetName("Relative Feuchte");
  const std::string key(humidity.Key().begin(), humidity.Key().end());
  TDS_Sensor(*app.store, kOpGetEqual, humidity.bytes, key, status);
  humidity.SetUnit("%");
  humidity.SetDecimals(1);
  humidity.SetScalingType(1);
  humidity.SetSignalMax(1.0f);
  humidity.SetValueMax(100.0f);
  humidity.SetLimitMax(100.0f);
  humidity.SetAboveAction(1);
  DeriveScale(humidity);
  TDS_Sensor(*app.store, kOpUpdate, humidity.bytes, std::string_view(), status);
  SensorRecord pressure;
  Init_Sensor(pressure);
  pressure.SetName(kFactorySensor);
  pressure.SetDesignation("Luftdruck");
  pressure.SetShortName("Luftdruck");
  pressure.SetUnit("hPa");
  pressure.SetPcTypeCode("P");
  pressure.SetProcessing(1);
  pressure.SetChannelType(1);
  pressure.SetMeasuringRange(4);
  pressure.SetScalingType(1);
  pressure.SetSignalMax(5.0f);
  pressure.SetValueMin(800.0f);
  pressure.SetValueMax(1100.0f);
  DeriveScale(pressure);
  pressure.SetFactoryDefinition(1);
  TDS_Sensor(*app.store, kOpInsert, pressure.bytes, std::string_view(), status);
}

// Dialogs take their natural size; a window with a size of its own keeps it.
bool Save(QWidget& window, const QDir& out, const QString& name, bool naturalSize = true) {
  if (naturalSize) window.adjustSize();
  window.show();
  QApplication::processEvents();
  const QString file = out.filePath(name + QStringLiteral(".png"));
  const bool saved = window.grab().save(file);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.toLocal8Bit().constData());
  return saved;
}

template <typename Window, typename... Args>
bool SaveNew(const QDir& out, const QString& name, Args&&... args) {
  Window window(std::forward<Args>(args)...);
  return Save(window, out, name);
}

// A dialog that only its Run function builds and shows modally: grabbed once it shows, then
// closed without doing anything.
bool SaveModal(const QDir& out, const QString& name, const std::function<void()>& run) {
  bool saved = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    saved = Save(*dialog, out, name);
    dialog->reject();
  });
  run();
  return saved;
}

// The measured data window on a day of ten-minute mean values (decimal comma), with a
// sensor error at noon and a missing value in the afternoon: its table, then its chart of
// the temperature in its min/max band.
bool SaveCsvViewer(const Runtime& rt, AppState& app, const QDir& out) {
  const char* const name = "MITTEL.CSV";
  {
    std::ofstream file(name, std::ios::binary);
    file << "Wetterwarte Nord    0007\r\n\"Datum\";\"Zeit\";\"Temp\";\"Temp Min.\";\"Temp Max.\";\"Regen\"\r\n";
    for (int slot = 1; slot <= 144; ++slot) {
      const int tenths = 40 + (slot < 90 ? slot : 180 - slot);  // 4.0 to 13.0 degrees and back
      const auto comma = [](int value) { return std::to_string(value / 10) + "," + std::to_string(value % 10); };
      char time[16];
      std::snprintf(time, sizeof time, "%02d:%02d:00", slot / 6, slot % 6 * 10);
      file << "\"01.03.2024\";\"" << time << "\";";
      if (slot == 72) file << "9999951;9999951;9999951;";
      else if (slot >= 100 && slot < 104) file << "9999919;9999919;9999919;";
      else file << comma(tenths) << ";" << comma(tenths - 6 - slot % 4) << ";" << comma(tenths + 5 + slot % 3) << ";";
      file << (slot > 110 && slot < 120 ? "0,2" : "0") << "\r\n";
    }
  }
  CsvViewerWindow window(nullptr, rt, app, [name](const FileRequest&) { return std::optional<std::string>(name); });
  window.Load(name);
  bool ok = Save(window, out, QStringLiteral("MLSHOWCSV"), false);
  window.Tabs()->setCurrentIndex(1);
  window.Chart()->ShowColumns({2});
  // The chart draws again for its shown width a moment later; the picture waits for it.
  QEventLoop settle;
  QTimer::singleShot(200, &settle, &QEventLoop::quit);
  settle.exec();
  ok &= Save(window, out, QStringLiteral("MLSHOWCSV_CHART"), false);
  return ok;
}

// The modem dialogs (the initialisation on a sample port list), the maintenance dialogs and
// the export and import dialogs of both kinds: the export with its second entry marked, the
// import after its file was chosen.
bool SaveMenuDialogs(const Runtime& rt, AppState& app, const QDir& out) {
  bool ok = SaveNew<ModemDialog>(out, QStringLiteral("MLMODEM"), nullptr, rt, app);
  PortList ports;
  ports.PortTable[0] = {0, "", kTcpPortText};
  ports.PortTable[1] = {1, "/dev/ttyS0", "COM1"};
  ports.PortCount = 1;
  ok &= SaveNew<ModemInitDialog>(out, QStringLiteral("MLMODEMINIT"), nullptr, rt, app, std::move(ports));
  const std::pair<const char*, int (*)(QWidget*, const Runtime&, AppState&)> commands[] = {
      {"MLCLOCK", RunClockDialog},
      {"MLRESTART", RunRebootDialog},
      {"MLRESET", RunFactoryResetDialog},
      {"MLCLEARCF", RunClearCardDialog}};
  for (const auto& [name, run] : commands) {
    ok &= SaveModal(out, QString::fromLatin1(name), [&, run = run] { run(nullptr, rt, app); });
  }
  ok &= SaveNew<IdentityDialog>(out, QStringLiteral("MLIDENTITAET"), nullptr, rt, app);
  for (const auto& [kind, suffix] : {std::pair(DefinitionKind::Station, "STATION"), std::pair(DefinitionKind::Sensor, "SENSOR")}) {
    const std::string file = DefaultExportFileName(kind);
    const FileChooser chooser = [file](const FileRequest&) { return std::optional<std::string>(file); };
    ExportDialog exporter(nullptr, rt, app, kind, chooser);
    QListWidget* list = exporter.findChild<QListWidget*>();
    if (list != nullptr && list->count() > 1) list->item(1)->setCheckState(Qt::Checked);
    ok &= Save(exporter, out, QStringLiteral("MLEXPORT_%1").arg(QLatin1String(suffix)));
    ImportDialog importer(nullptr, rt, app, kind, chooser);
    ok &= importer.ChooseFile() && Save(importer, out, QStringLiteral("MLIMPORT_%1").arg(QLatin1String(suffix)));
  }
  return ok;
}

// A modal window grabbed once ready() holds for it (at most 10 s), then closed.
bool SaveWhenReady(const QDir& out, const QString& name, const std::function<bool(QWidget*)>& ready,
                   const std::function<void()>& run) {
  bool saved = false;
  QTimer poll;
  int polls = 0;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr || (!ready(dialog) && ++polls < 200)) return;
    poll.stop();
    saved = Save(*dialog, out, name);
    dialog->reject();
  });
  poll.start();
  run();
  return saved;
}

template <typename Field>
std::function<bool(QWidget*)> Filled(const char* name) {
  return [name](QWidget* form) {
    auto* field = form->findChild<Field*>(QString::fromLatin1(name));
    if constexpr (std::is_same_v<Field, QLabel>) return field != nullptr && !field->text().isEmpty();
    else return field != nullptr && !field->toPlainText().isEmpty();
  };
}

// The simulated logger's state: station 7 with channel 1 in use, a mean value every 10
// minutes from 01.03.2031 10:00 to 10:20, the last one with a status word.
std::string LoggerState() {
  CfgStation station;
  station.SetStationNumber(7);
  station.SetStationName("SIM");
  station.SetOperatingMode(1);
  station.SetMeanIntervalMinutes(10);
  CfgChannelInfo channel;
  channel.SetInUse(1);
  channel.SetDecimals(1);
  CfgModule module;
  CfgModuleChannel input;
  input.SetInUse(1);
  module.SetInput(1, input);
  return "address = 7\nstation = " + HexString(station.bytes) + "\nchannel.1 = " + HexString(channel.bytes) +
         "\nmodule.1 = " + HexString(module.bytes) +
         "\nmean.from = 2031-03-01 10:00\nmean.to = 2031-03-01 10:20\nmean.status.2031-03-01T10:20 = 0009\n";
}

// kelmos-sim of the build tree answering as station 7 on a loopback port, for the windows
// that ask a logger: mean values stored up to 01.03.2031 10:20, the last one with a status.
class SimulatedLogger {
 public:
  SimulatedLogger(const fs::path& dir, const QStringList& options) {
    const fs::path state = dir / "logger.state";
    std::ofstream(state) << LoggerState();
    process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../sim/kelmos-sim"),
                   QStringList{"--tcp", "0", "--station", "7", "--state", ToQString(state.string())} + options);
    while (port_ == 0 && process_.waitForReadyRead(3000)) {
      while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("tcp "))) port_ = line.section(QLatin1Char(':'), -1).toInt();
      }
    }
  }
  ~SimulatedLogger() {
    process_.terminate();
    process_.waitForFinished(3000);
  }
  SimulatedLogger(const SimulatedLogger&) = delete;
  SimulatedLogger& operator=(const SimulatedLogger&) = delete;
  int port() const { return port_; }

 private:
  QProcess process_;
  int port_ = 0;
};

// The current station, for a while, as the simulated logger reaches it.
StationRecord StationOfSimulator(const Runtime& rt, int port) {
  StationRecord station;
  Init_Station(station, rt.clock);
  station.SetName(kCurrentStation);
  station.SetStationNumber(7);
  station.SetConfiguredStationNumber(7);
  station.SetPcPort(0);
  station.SetHostName("127.0.0.1");
  station.SetHostPort(port);
  station.SetTimeoutIndex(5);
  station.SetMaxErrors(3);
  station.SetMeanInterval(3);  // 10 minutes
  station.SetStoreExtremes(0);
  station.SetSensorName(1, kSensors[1].name);
  station.SetLcdName(1, kSensors[1].shortName);
  return station;
}

// The read-out windows: the card reader waiting for the card and, without a card
// directory, offering the mounted media; the status list of a few sample records; the
// critical error and the last mean value of a simulated logger.
bool SaveReadoutWindows(const Runtime& rt, AppState& app, const QDir& out) {
  const std::string cardDirectory = app.workstation.cardDirectory;
  app.workstation.cardDirectory = "/media/kelmos/CF-KARTE";
  bool ok = SaveWhenReady(out, QStringLiteral("MLREADCF"), Filled<QPlainTextEdit>("txtInfo"),
                          [&] { CardReaderDialog(nullptr, rt, app).exec(); });
  app.workstation.cardDirectory.clear();
  ok &= SaveWhenReady(out, QStringLiteral("MLREADCF_MEDIA"), Filled<QPlainTextEdit>("txtInfo"), [&] {
    CardReaderDialog(nullptr, rt, app, {}, std::vector<std::string>{"/media/kelmos/CF-KARTE", "/mnt/usb"}).exec();
  });
  app.workstation.cardDirectory = cardDirectory;

  const StationRecord current = app.current.station;
  app.current.station = StationOfSimulator(rt, 0);
  const double march1 = 47908.0;  // 01.03.2031
  const auto number = static_cast<std::uint16_t>(app.current.station.StationNumber());
  std::ofstream status(std::string(kStatusFileName), std::ios::binary);
  for (const StatusRecord& record : {StatusRecord{march1 + 10.5 / 24, number, 0x0001, 0, 1},
                                     StatusRecord{march1 + 11.0 / 24, number, 0x0088, 0, 0},
                                     StatusRecord{march1 + 1 + 8.0 / 24, number, 0x0008, 0, 1}}) {
    const Bytes bytes = record.Pack();
    status.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  status.close();
  ok &= SaveWhenReady(out, QStringLiteral("MLSTATUSCODE"), Filled<QPlainTextEdit>("txtStatus"),
                      [&] { RunStatusCodeWindow(nullptr, rt, app); });

  for (const auto& [name, options] : {std::pair(QStringLiteral("MLCRITICALERROR"), QStringList{}),
                                      std::pair(QStringLiteral("MLCRITICALERROR_ERROR"),
                                                QStringList{"--critical-error", "3"})}) {
    SimulatedLogger logger(fs::current_path(), options);
    app.current.station = StationOfSimulator(rt, logger.port());
    ok &= logger.port() != 0 && SaveWhenReady(out, name, Filled<QLabel>("lblMessage"),
                                              [&] { RunCriticalErrorWindow(nullptr, rt, app); });
  }
  {
    SimulatedLogger logger(fs::current_path(), {});
    app.current.station = StationOfSimulator(rt, logger.port());
    ok &= logger.port() != 0 && SaveWhenReady(out, QStringLiteral("MLGETLASTMW"), Filled<QPlainTextEdit>("txtLastMW"),
                                              [&] { RunLastMeanWindow(nullptr, rt, app); });
  }
  app.current.station = current;
  return ok;
}

// The measurement windows as a download leaves them: the mean values and the events with
// their final message and result, the instantaneous values after a reply (one channel
// switched off).
bool SaveMeasureWindows(const Runtime& rt, AppState& app, const QDir& out) {
  const FileChooser none = [](const FileRequest&) { return std::optional<std::string>(); };
  MeanWindow mean(nullptr, rt, app, none);
  mean.ShowStatus(ToQString(MeanEndText(kMeanAllRead, app.language)), ToQColor(kAllReadForeground),
                  ToQColor(kAllReadBackground));
  mean.ShowResult(ToQString(DownloadResultText(5, 144)));
  bool ok = Save(mean, out, QStringLiteral("MLMITTELWERT"));

  RainWindow rain(nullptr, rt, app, none);
  rain.ShowFileName("REW.CSV");
  rain.ShowStatus(ToQString(app.language.LangText("MLMITTELWERT", "msgText_14", "Fertig!")),
                  ToQColor(kAllReadForeground), ToQColor(kAllReadBackground));
  rain.ShowResult(ToQString(DownloadResultText(3, 36)));
  ok &= Save(rain, out, QStringLiteral("MLREW"));

  InstantWindow instant(nullptr, rt, app, false);
  InstantView view = PrepareInstantView(*app.store, app.current.station);
  const char* const values[] = {"0.0", "3.2", "Ch-Off", "214.0", "3.4", "412.0", "1.1", "37.8"};
  for (std::size_t k = 0; k < view.rows.size() && k < std::size(values); ++k) view.rows[k].value = values[k];
  for (InstantRow& row : view.rows) {
    if (row.value != "Ch-Off") continue;
    row.valueForeground = kInstantSpecialForeground;
    row.valueBackground = kInstantSpecialBackground;
  }
  view.dateTime = "01.03.2031    10.30.00";
  instant.Show(view);
  ok &= Save(instant, out, QStringLiteral("MLMOMENTAN"));
  return ok;
}

// A help window showing one page (the contents without a topic).
bool SaveHelp(const AppState& app, const QDir& out, const QString& name, std::optional<int> topic) {
  QWidget owner;
  if (topic) {
    ShowContextHelp(&owner, app, *topic);
  } else {
    ShowHelpContents(&owner, app);
  }
  HelpWindow* help = FindHelpWindow(&owner);
  return help != nullptr && Save(*help, out, name, false);
}

// Shows the station of that name in the window, as picking it from the list does.
void PickStation(StationEditorWindow& window, std::string_view name) {
  StationEditor& editor = window.editor();
  const int position = SelectByText(editor.stationNames, name);
  window.Run([&] { editor.PickStation(position); });
}

// The station window's dialogs, opened the way its buttons open them: the copy dialog, the
// Details dialogs of the wind direction and the pyranometer, and the dialog of both virtual
// channels.
bool SaveStationDialogs(StationEditorWindow& window, const AppState& app, const QDir& out) {
  StationEditor& editor = window.editor();
  window.Run([&] { editor.Copy(); });
  if (!editor.copyDialog) return false;
  CopyRequest copy{"MLSTATIONCOPY", ToQString(editor.copyDialog->source), ToQString(editor.copyDialog->target),
                   static_cast<int>(kStationNameInput), [](const QString&) { return true; }};
  bool ok = SaveNew<CopyDialog>(out, QStringLiteral("MLSTATIONCOPY"), &window, app.language, std::move(copy));
  window.Run([&] { editor.CopyCancel(); });

  const auto details = [&](int channel) {
    DetailsDialog dialog{};
    window.Run([&] { dialog = editor.OpenDetails(channel); });
    return dialog;
  };
  ok &= details(kWindDirectionChannel) == DetailsDialog::VectorPartner &&
        SaveNew<PartnerDialog>(out, QStringLiteral("MLVPDEF"), window, &window);
  ok &= details(kRadiationChannel) == DetailsDialog::Sensitivity &&
        SaveNew<SensitivityDialog>(out, QStringLiteral("MLEMKDEF"), window, &window);
  for (int j : {0, 1}) {
    std::optional<VirtualDialog> state;
    window.Run([&] { state = editor.OpenVirtual(j); });
    ok &= SaveNew<VirtualSensorDialog>(out, QStringLiteral("MLVSDEF_%1").arg(j), window, std::move(*state), &window);
  }
  return ok;
}

// The sensor window on a sensor with a linear scale and on a factory definition (added
// here, after the other pictures, so their lists stay as they are), and its copy dialog.
bool SaveSensorWindow(const AppState& app, SensorEditorWindow& window, const QDir& out) {
  SensorEditor& editor = window.editor();
  const auto pick = [&](std::string_view name) {
    const int position = SelectByText(editor.sensorNames, name);
    window.Run([&] { editor.PickSensor(position); });
  };
  pick("Relative Feuchte");
  bool ok = Save(window, out, QStringLiteral("MLSENSOR"));
  window.Run([&] { editor.Copy(); });
  if (!editor.copyDialog) return false;
  CopyRequest copy{"MLSENSORCOPY", ToQString(editor.copyDialog->source), ToQString(editor.copyDialog->target),
                   static_cast<int>(kSensorNameInput), [](const QString&) { return true; }};
  ok &= SaveNew<CopyDialog>(out, QStringLiteral("MLSENSORCOPY"), &window, app.language, std::move(copy));
  window.Run([&] { editor.CopyCancel(); });
  pick(kFactorySensor);
  ok &= Save(window, out, QStringLiteral("MLSENSOR_FACTORY"));
  return ok;
}

// The print preview that "Drucken" of an editor window opens, all pages in view.
bool SavePreview(QWidget& window, const QDir& out, const QString& name) {
  bool saved = false;
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (preview == nullptr) return;
    preview->resize(1000, 760);
    if (auto* pages = preview->findChild<QPrintPreviewWidget*>()) {
      pages->setViewMode(QPrintPreviewWidget::AllPagesView);
      pages->fitInView();
    }
    saved = Save(*preview, out, name, false);
    preview->reject();
  });
  window.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
  return saved;
}

int Usage() {
  std::fprintf(stderr, "usage: kelmos-screenshots OUTDIR [--language NAME]\n");
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const QStringList args = QApplication::arguments().mid(1);
  if (args.isEmpty() || args.size() == 2 || args.size() > 3 || (args.size() == 3 && args[1] != "--language")) {
    return Usage();
  }
  QDir out(args[0]);
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot create %s\n", args[0].toLocal8Bit().constData());
    return 1;
  }
  out.setPath(out.absolutePath());

  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;
  const fs::path dir = ToUtf8(work.path());
  const std::string language = args.size() == 3 ? ToUtf8(args[2]) : std::string(kGermanLanguage);
  WriteLanguageChoice(dir, language);

  StartOptions options;
  options.dataDir = dir;
  options.languageDir = LanguageDirectory(fs::path(ToUtf8(QCoreApplication::applicationDirPath())));
  options.lockFile = dir / "kelmos-commander.lock";
  Application application(std::move(options), DefaultHelp());
  if (!application.Start()) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  const Runtime& rt = application.rt();
  AppState& app = application.state();
  AddSampleDefinitions(rt, app);

  bool ok = Save(application.window(), out, QStringLiteral("MLSTART"), false);
  // The dialog as the menu opens it: with the link trace switch (off; nothing is written).
  const LinkTraceControl trace{[] { return false; }, [](bool) { return true; }};
  ok &= SaveNew<WorkstationDialog>(out, QStringLiteral("MLARBEITSPLATZ"), nullptr, rt, app, &trace);
  ok &= SaveNew<CsvDialog>(out, QStringLiteral("MLCSV"), nullptr, rt, app);
  ok &= SaveNew<InfoDialog>(out, QStringLiteral("MLINFO"), nullptr, app);
  ok &= SaveNew<LanguageDialog>(out, QStringLiteral("MLSPRACHE"), nullptr, app.language, rt.debug);
  ok &= SaveNew<MasterModeDialog>(out, QStringLiteral("MLMASTERMODUS"), nullptr);
  {
    // The five pages of the equipped station, but the alarm page (the last one) of the
    // precipitation logger; then a write-protected station.
    StationEditorWindow window(nullptr, rt, app);
    ok &= SaveStationDialogs(window, app, out);
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("tabStation"));
    for (int page = 0; page < pages->count(); ++page) {
      if (page == pages->count() - 1) PickStation(window, kAlarmStation);
      pages->setCurrentIndex(page);
      ok &= Save(window, out, QStringLiteral("MLSTATION_%1").arg(page));
    }
    PickStation(window, kLockedStation);
    pages->setCurrentIndex(0);
    ok &= Save(window, out, QStringLiteral("MLSTATION_LOCKED"));
    PickStation(window, kCurrentStation);
    ok &= SavePreview(window, out, QStringLiteral("MLSTATION_PRINT"));
  }
  {
    ModemStatusWindow window;
    window.SetText(QStringLiteral("ATDT0123456789<CR>"));
    ok &= Save(window, out, QStringLiteral("FRMMODEM"));
  }
  ok &= SaveMenuDialogs(rt, app, out);
  {
    AddSensorSamples(app);
    SensorEditorWindow window(nullptr, rt, app);
    ok &= SaveSensorWindow(app, window, out);
    ok &= SavePreview(window, out, QStringLiteral("MLSENSOR_PRINT"));
  }
  ok &= SaveReadoutWindows(rt, app, out);
  ok &= SaveCsvViewer(rt, app, out);
  ok &= SaveMeasureWindows(rt, app, out);
  ok &= SaveHelp(app, out, QStringLiteral("HELP_CONTENTS"), std::nullopt);
  ok &= SaveHelp(app, out, QStringLiteral("HELP_1000"), 1000);
  application.ExitCommand();
  QDir::setCurrent(QDir::tempPath());
  return ok ? 0 : 1;
}
