#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

// A captioned group of choices with one chosen item. Choosing an item, by the user or by the program,
// emits clicked() only when the chosen item really changes.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

  int itemIndex() const { return group.checkedId(); }
  // Clamps to the items: asking for item 5 of three chooses item 2.
  void setItemIndex(int requested);
  int count() const { return static_cast<int>(group.buttons().size()); }
  QString itemCaption(int item) const;
  void setItemCaption(int item, const QString& caption);

Q_SIGNALS:
  void clicked();

private:
  QButtonGroup group; // exclusive: the checked button is the chosen item, its id the index
};
