#pragma once
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;

// A captioned group of choices with one chosen item. Choosing an item, by the user or by the program,
// emits clicked() only when the chosen item really changes.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

  int itemIndex() const { return index; }
  // Clamps to the items: asking for item 5 of three chooses item 2.
  void setItemIndex(int requested);
  int count() const { return static_cast<int>(buttons.size()); }
  QString itemCaption(int item) const;
  void setItemCaption(int item, const QString& caption);

Q_SIGNALS:
  void clicked();

private:
  std::vector<QRadioButton*> buttons;
  int index = -1;
};
