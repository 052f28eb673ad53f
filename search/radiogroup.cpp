#include "search/radiogroup.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 2, 4, 2);
  layout->setSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons.push_back(button);
    layout->addWidget(button);
    connect(button, &QRadioButton::clicked, this, [this, i] { setItemIndex(i); });
  }
}

void TRadioGroup::setItemIndex(int requested) {
  if (buttons.empty()) return;
  const int chosen = std::clamp(requested, 0, count() - 1);
  {
    // Exclusive radio buttons uncheck each other; we keep the index ourselves.
    const QSignalBlocker blocker(this);
    buttons[static_cast<std::size_t>(chosen)]->setChecked(true);
  }
  if (chosen == index) return;
  index = chosen;
  Q_EMIT clicked();
}

QString TRadioGroup::itemCaption(int item) const {
  return item >= 0 && item < count() ? buttons[static_cast<std::size_t>(item)]->text() : QString();
}

void TRadioGroup::setItemCaption(int item, const QString& caption) {
  if (item >= 0 && item < count()) buttons[static_cast<std::size_t>(item)]->setText(caption);
}
