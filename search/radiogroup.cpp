#include "search/radiogroup.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 2, 4, 2);
  layout->setSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group.addButton(button, i);
    layout->addWidget(button);
  }
  // A button becomes checked only when the choice changes: a click on the chosen one, or choosing it again,
  // toggles nothing.
  connect(&group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) Q_EMIT clicked();
  });
}

void TRadioGroup::setItemIndex(int requested) {
  if (count() == 0) return;
  group.button(std::clamp(requested, 0, count() - 1))->setChecked(true);
}

QString TRadioGroup::itemCaption(int item) const {
  const QAbstractButton* button = group.button(item);
  return button ? button->text() : QString();
}

void TRadioGroup::setItemCaption(int item, const QString& caption) {
  if (QAbstractButton* button = group.button(item)) button->setText(caption);
}
