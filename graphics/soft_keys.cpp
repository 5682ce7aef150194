#include "graphics/soft_keys.h"

#include <algorithm>
#include <cstddef>

namespace mivo::graphics {
namespace {

// The right key's label when it opens the menu.
constexpr char16_t kMenuLabel[] = u"Menu";

bool SameIds(const std::vector<CommandInfo>& a, const std::vector<CommandInfo>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id) return false;
  }
  return true;
}

}  // namespace

void ClampLabel(std::u16string* label) {
  if (int32_t(label->size()) > kMaxLabelUnits) label->resize(kMaxLabelUnits);
}

int32_t SoftKeys::TypeRank(int32_t type) {
  switch (type) {
    case 4: return 1;  // OK
    case 1: return 2;  // SCREEN
    case 8: return 3;  // ITEM
    case 3: return 4;  // CANCEL
    case 2: return 5;  // BACK
    case 6: return 6;  // STOP
    case 5: return 7;  // HELP
    case 7: return 8;  // EXIT
    default: return 9;
  }
}

bool SoftKeys::SetScreenCommands(const std::vector<CommandInfo>& commands) {
  if (SameIds(commands, screen_)) return false;
  screen_ = commands;
  Rebuild();
  return true;
}

bool SoftKeys::SetItemCommands(int32_t item, const std::vector<CommandInfo>& commands) {
  bool same_item = item == item_;
  item_ = item;
  if (same_item && SameIds(commands, item_commands_)) return false;
  item_commands_ = commands;
  Rebuild();
  return true;
}

void SoftKeys::SetBarHidden(bool hidden) {
  if (hidden == bar_hidden_) return;
  bar_hidden_ = hidden;
  menu_open_ = false;
  menu_row_ = 0;
}

void SoftKeys::Rebuild() {
  merged_ = screen_;
  merged_.insert(merged_.end(), item_commands_.begin(), item_commands_.end());
  // A stable sort: commands of equal rank and priority keep the order they were added in.
  std::stable_sort(merged_.begin(), merged_.end(), [](const CommandInfo& a, const CommandInfo& b) {
    int32_t ra = TypeRank(a.type), rb = TypeRank(b.type);
    if (ra != rb) return ra < rb;
    return a.priority < b.priority;
  });
  // An implicit List's select command (SCREEN, priority 0, no label) is fired by the select key,
  // never offered on a soft key or in the menu.
  for (size_t i = merged_.size(); i-- > 0;) {
    const CommandInfo& c = merged_[i];
    if (c.type == 1 && c.priority == 0 && c.label.empty()) {
      merged_.erase(merged_.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  menu_open_ = false;
  menu_row_ = 0;
}

std::u16string SoftKeys::LeftLabel() const { return merged_.empty() || bar_hidden_ ? u"" : merged_[0].label; }

std::u16string SoftKeys::RightLabel() const {
  if (bar_hidden_) return merged_.empty() ? u"" : kMenuLabel;
  if (merged_.size() == 2) return merged_[1].label;
  if (merged_.size() > 2) return kMenuLabel;
  return u"";
}

std::vector<CommandInfo> SoftKeys::MenuEntries() const {
  if (!bar_hidden_ && merged_.size() < 3) return {};
  return std::vector<CommandInfo>(merged_.begin() + std::ptrdiff_t(MenuFirst()), merged_.end());
}

SoftKeyAction SoftKeys::Fire(int32_t id) {
  for (const CommandInfo& c : screen_) {
    if (c.id == id) return {SoftKeyAction::kScreenCommand, id};
  }
  if (item_ != 0) return {SoftKeyAction::kItemCommand, id};
  return {};
}

SoftKeyAction SoftKeys::PressSoftKey(int key) {
  if (menu_open_) {
    // The left key picks the highlighted entry; the right key closes the menu.
    return key == 0 ? MenuSelect() : CloseMenu();
  }
  if (key == 0) {
    if (merged_.empty()) return {};
    return Fire(merged_[0].id);
  }
  if (!bar_hidden_ && merged_.size() == 2) return Fire(merged_[1].id);
  if (merged_.size() > 2 || (bar_hidden_ && !merged_.empty())) {
    menu_open_ = true;
    menu_row_ = 0;
    return {SoftKeyAction::kMenuOpened, 0};
  }
  return {};
}

SoftKeyAction SoftKeys::MenuUp() {
  if (!menu_open_ || menu_row_ == 0) return {};
  --menu_row_;
  return {SoftKeyAction::kMenuMoved, 0};
}

SoftKeyAction SoftKeys::MenuDown() {
  if (!menu_open_ || size_t(menu_row_) + MenuFirst() + 1 >= merged_.size()) return {};
  ++menu_row_;
  return {SoftKeyAction::kMenuMoved, 0};
}

SoftKeyAction SoftKeys::MenuSelect() {
  if (!menu_open_) return {};
  menu_open_ = false;
  int32_t id = merged_[size_t(menu_row_) + MenuFirst()].id;
  SoftKeyAction a = Fire(id);
  if (a.kind == SoftKeyAction::kNone) a.kind = SoftKeyAction::kMenuClosed;
  return a;
}

SoftKeyAction SoftKeys::CloseMenu() {
  if (!menu_open_) return {};
  menu_open_ = false;
  return {SoftKeyAction::kMenuClosed, 0};
}

}  // namespace mivo::graphics
