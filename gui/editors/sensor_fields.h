#pragma once
// The fields of MLSENSOR below the name line: the groups "Informationen", "Messbereich",
// "Skalierung", "Grenzwerte", "Sonderfunktion" and "Verarbeitung", captioned from the
// language section MLSENSOR, copied into the editor's form state and back.
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace kelmos {
class Language;
struct SensorForm;
struct SensorLists;
}  // namespace kelmos

namespace kelmos::gui {

class PageTexts;

class SensorFields : public QWidget {
  Q_OBJECT
 public:
  SensorFields(QWidget* parent, const kelmos::Language& language, const kelmos::SensorLists& lists);

  void ReadForm(kelmos::SensorForm& form) const;
  void ShowForm(const kelmos::SensorForm& form);

  // Called when the user picks a channel type.
  std::function<void(int position)> channelTypePicked;

 private:
  QGroupBox* BuildInformation(const PageTexts& texts, const kelmos::SensorLists& lists);
  QGroupBox* BuildRange(const PageTexts& texts, const kelmos::SensorLists& lists);
  QGroupBox* BuildScaling(const PageTexts& texts, const kelmos::SensorLists& lists);
  QGroupBox* BuildLimits(const PageTexts& texts, const kelmos::SensorLists& lists);
  QGroupBox* BuildSpecial(const PageTexts& texts, const kelmos::SensorLists& lists);
  QGroupBox* BuildProcessing(const PageTexts& texts, const kelmos::SensorLists& lists);

  QLineEdit* designation_ = nullptr;
  QLineEdit* shortName_ = nullptr;
  QLineEdit* unit_ = nullptr;
  QComboBox* decimals_ = nullptr;
  QLineEdit* document_ = nullptr;
  QComboBox* sensorType_ = nullptr;
  QCheckBox* factory_ = nullptr;
  QComboBox* channelType_ = nullptr;
  QComboBox* range_ = nullptr;
  QComboBox* interval_ = nullptr;
  QComboBox* scaling_ = nullptr;
  QLineEdit* signalMin_ = nullptr;
  QLineEdit* signalMax_ = nullptr;
  QLineEdit* valueMin_ = nullptr;
  QLineEdit* valueMax_ = nullptr;
  QLineEdit* limitMin_ = nullptr;
  QLineEdit* limitMax_ = nullptr;
  QComboBox* below_ = nullptr;
  QComboBox* above_ = nullptr;
  QComboBox* special_ = nullptr;
  QComboBox* processing_ = nullptr;
  QLineEdit* mmPerImpulse_ = nullptr;
  std::vector<QWidget*> editing_;  // the controls a factory definition locks
};

}  // namespace kelmos::gui
