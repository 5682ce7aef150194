#include "graphics/soft_keys.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

#include "classlib/natives/texts/texts.h"
#include "host/main_window.h"
#include "host/text.h"

namespace mivo::graphics {
namespace {

// Resource numbers of the texts the keys and menus show.
constexpr int32_t kMenuKeyText = 4000;         // the right key when it opens the menu
constexpr int32_t kFullScreenMenuText = 40002;  // the right key in full-screen mode
constexpr int32_t kGroup1Text = 4633;          // table mode: the first sub-menu
constexpr int32_t kGroup2Text = 4235;          // table mode: the second sub-menu
constexpr int32_t kKeepRunningText = kKeepRunningItemId;

// A resource text as UTF-16 ("Menu" when the resource module has none).
std::u16string ResourceText(int32_t number) {
  const char* utf8 = OPL_os_loadString(number);
  if (utf8 == nullptr) return u"Menu";
  return host::Utf8ToUtf16String(utf8);
}

bool SameIds(const std::vector<CommandInfo>& a, const std::vector<CommandInfo>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id) return false;
  }
  return true;
}

bool Matches(const CommandInfo& c, const MenuTableEntry& e) { return c.label == e.label && c.priority == e.priority; }

// A command's row in a menu: its short label, and its long one for a menu wide enough.
MenuItem CommandItem(const CommandInfo& c) {
  MenuItem item = MenuItem::String(c.id, c.label);
  item.long_text = c.long_label;
  return item;
}

// The manager's table: written by the VM thread, copied by rebuilds on the user-interface thread.
std::mutex g_table_mu;
MenuTable g_table;

}  // namespace

void ClampLabel(std::u16string* label) {
  if (int32_t(label->size()) > kMaxLabelUnits) label->resize(kMaxLabelUnits);
}

void ClampLabels(CommandInfo* command) {
  ClampLabel(&command->label);
  ClampLabel(&command->long_label);
}

bool SetMenuTableCount(int32_t count, int32_t group1, int32_t group2) {
  if (count < 0 || count > kMaxMenuTableEntries || group1 < 0 || group2 < 0 || group1 + group2 > count) return false;
  std::lock_guard<std::mutex> lock(g_table_mu);
  g_table.count = count;
  g_table.group1 = group1;
  g_table.group2 = group2;
  return true;
}

int32_t SetMenuTableEntry(int32_t index, std::u16string label, int32_t priority, int32_t placement,
                          bool separator_after) {
  ClampLabel(&label);
  std::lock_guard<std::mutex> lock(g_table_mu);
  if (index < 0 || index >= g_table.count) return 0;
  MenuTableEntry& e = g_table.entries[index];
  if (index == 0 && e.label == label) return 0;
  e.label = std::move(label);
  e.priority = priority;
  e.placement = placement;
  e.separator_after = separator_after;
  return 1;
}

MenuTable MenuTableSnapshot() {
  std::lock_guard<std::mutex> lock(g_table_mu);
  return g_table;
}

int32_t SoftKeys::TypeRank(int32_t type) {
  switch (type) {
    case 4: return 1;  // OK
    case 1: return 2;  // SCREEN
    case 8: return 3;  // ITEM
    case 3: return 4;  // CANCEL
    case kCommandTypeBack: return 5;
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
  Rebuild();
}

// A menu open while the commands change stays open with what is left: the highlight stays on its
// command (or, when that one went, on the row that took its place) and the menu closes only when
// it no longer has anything to offer. Its sub-menus and a context menu close.
void SoftKeys::Rebuild() {
  const bool reopen = path_.open() && !context_;
  int32_t row = reopen ? path_.RowAt(0) : -1;
  const MenuItem* lit = reopen && size_t(row) < path_.MenuAt(0).size() ? &path_.MenuAt(0).at(size_t(row)) : nullptr;
  const MenuItem kept = lit != nullptr ? *lit : MenuItem::Separator();
  LayOut();
  if (!reopen || !MenuOffered()) return;
  for (size_t i = 0; i < popup_->size(); ++i) {
    const MenuItem& m = popup_->at(i);
    bool same = m.kind == kept.kind && (m.kind == MenuItem::kSubMenu ? m.text == kept.text : m.id == kept.id);
    if (kept.kind != MenuItem::kSeparator && same) row = int32_t(i);
  }
  path_.OpenAt(popup_, row);
}

bool SoftKeys::MenuOffered() const {
  if (popup_->size() == 0) return false;
  return bar_hidden_ ? !merged_.empty() : merged_.size() > 2;
}

void SoftKeys::LayOut() {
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
  path_.Close();
  context_ = false;
  // A new pop-up each time: a menu a closed path still shares is never changed under it.
  popup_ = std::make_shared<Menu>();
  table_mode_ = false;
  selected_ = -1;
  for (const CommandInfo& c : merged_) {
    if (c.priority == kManagerMarkerPriority) table_mode_ = true;
  }
  if (table_mode_) {
    table_ = MenuTableSnapshot();
    // Until the manager has published its table the marked screens keep the plain layout.
    table_mode_ = table_.count > 0;
  }
  if (table_mode_) LayOutTable();
  if (bar_hidden_) {
    for (const CommandInfo& c : merged_) popup_->Append(CommandItem(c));
    return;
  }
  if (merged_.size() < 3) return;
  if (!table_mode_) {
    for (size_t i = 1; i < merged_.size(); ++i) popup_->Append(CommandItem(merged_[i]));
    return;
  }
  bool group1_placed = false;
  for (const CommandInfo& c : merged_) PlaceInTable(c, &group1_placed);
  // Nothing of group 1 is on offer: its sub-menu cannot be opened.
  for (size_t i = 0; i < popup_->size() && !group1_placed; ++i) {
    if (popup_->at(i).sub == group1_) popup_->at(i).greyed = true;
  }
}

// The table's frame: the two sub-menus of placeholders, then the entries after the groups.
void SoftKeys::LayOutTable() {
  const MenuTable& t = table_;
  int32_t key = t.group1 + t.group2;
  if (key < t.count) selected_ = MergedFor(key);
  auto placeholders = [&t](Menu* m, int32_t from, int32_t to) {
    for (int32_t e = from; e < to; ++e) {
      m->Append(MenuItem::String(e, t.entries[e].label, true));
      if (t.entries[e].separator_after) m->Append(MenuItem::Separator());
    }
  };
  group1_ = std::make_shared<Menu>();
  group2_ = std::make_shared<Menu>();
  placeholders(group1_.get(), 0, t.group1);
  placeholders(group2_.get(), t.group1, key);
  popup_->Append(MenuItem::SubMenu(ResourceText(kGroup1Text), group1_));
  popup_->Append(MenuItem::Separator());
  popup_->Append(MenuItem::SubMenu(ResourceText(kGroup2Text), group2_));
  for (int32_t e = key; e < t.count; ++e) {
    if (t.entries[e].placement == 3) continue;
    popup_->Append(MenuItem::String(e, t.entries[e].label, true));
    if (t.entries[e].separator_after) popup_->Append(MenuItem::Separator());
  }
}

// A merged command in table mode: in place of its entry's placeholder, or at the end of the
// pop-up when no entry matches it. Positions count the menu as it stands at this point, so
// they follow the order of the merged list.
void SoftKeys::PlaceInTable(const CommandInfo& c, bool* group1_placed) {
  const MenuTable& t = table_;
  int32_t e = TableEntryOf(c);
  if (e < 0) {
    popup_->Append(CommandItem(c));
    return;
  }
  int32_t placement = t.entries[e].placement;
  if (placement < 0 || placement > 2) return;  // not in the menu
  Menu& target = placement == 0 ? *popup_ : placement == 1 ? *group1_ : *group2_;
  target.RemoveAt(target.Find(e, true));
  int32_t position;
  if (placement == 1) {
    position = e;
    for (int32_t before = 0; before < e; ++before) position += t.entries[before].separator_after ? 1 : 0;
    *group1_placed = true;
  } else if (placement == 2) {
    position = e - t.group1;
  } else if (e == t.count - 1) {
    MenuItem keep = MenuItem::String(kKeepRunningItemId, ResourceText(kKeepRunningText));
    keep.checked = OPL_os_isKeepRunning() != 0;
    popup_->Insert(size_t(std::max(e - t.group1 - t.group2 + 1, 0)), keep);
    position = e - t.group1 - t.group2 + 4;
  } else {
    position = e - t.group1 - t.group2 + 2;
  }
  target.Insert(size_t(std::max(position, 0)), CommandItem(c));
}

int32_t SoftKeys::TableEntryOf(const CommandInfo& c) const {
  for (int32_t e = 0; e < table_.count; ++e) {
    if (Matches(c, table_.entries[e])) return e;
  }
  return -1;
}

int32_t SoftKeys::MergedFor(int32_t e) const {
  for (size_t i = 0; i < merged_.size(); ++i) {
    if (Matches(merged_[i], table_.entries[e])) return int32_t(i);
  }
  return -1;
}

bool SoftKeys::LeftGreyed() const {
  return table_mode_ && !bar_hidden_ && merged_.size() >= 3 && selected_ < 0;
}

std::u16string SoftKeys::LeftLabel() const {
  if (merged_.empty() || bar_hidden_) return u"";
  if (table_mode_ && merged_.size() >= 3) {
    int32_t key = table_.group1 + table_.group2;
    return key < table_.count ? table_.entries[key].label : u"";
  }
  return merged_[0].label;
}

std::u16string SoftKeys::RightLabel() const {
  if (bar_hidden_) return merged_.empty() ? u"" : ResourceText(kFullScreenMenuText);
  if (merged_.size() == 2) return merged_[1].label;
  if (merged_.size() > 2) return ResourceText(kMenuKeyText);
  return u"";
}

std::u16string SoftKeys::LeftLongLabel() const {
  if (merged_.empty() || bar_hidden_ || (table_mode_ && merged_.size() >= 3)) return u"";
  return merged_[0].long_label;
}

std::u16string SoftKeys::RightLongLabel() const {
  return !bar_hidden_ && merged_.size() == 2 ? merged_[1].long_label : u"";
}

SoftKeyAction SoftKeys::Fire(int32_t id) {
  if (id == kKeepRunningItemId) {
    int32_t at = popup_->Find(id);
    bool on = OPL_os_isKeepRunning() == 0;
    if (at >= 0) popup_->at(size_t(at)).checked = on;
    OPL_os_setKeepRunning(on ? 1 : 0);
    return {SoftKeyAction::kMenuClosed, 0};  // no command of the screen or the item
  }
  for (const CommandInfo& c : screen_) {
    if (c.id == id) return {SoftKeyAction::kScreenCommand, id};
  }
  if (item_ != 0) return {SoftKeyAction::kItemCommand, id};
  return {};
}

bool SoftKeys::SoftKeyServes(int key) const {
  if (path_.open()) return true;
  if (key == 0) return !merged_.empty() && !LeftGreyed() && !bar_hidden_;
  return (!bar_hidden_ && merged_.size() == 2) || MenuOffered();
}

SoftKeyAction SoftKeys::PressSoftKey(int key) {
  if (path_.open()) {
    // The left key picks the highlighted entry; the right key closes the menu.
    return key == 0 ? MenuSelect() : CloseMenu();
  }
  if (key == 0) {
    // Full screen shows no label on the left key: it fires no command the user cannot see (the
    // Canvas has heard it as a key; the right key's menu offers every command).
    if (merged_.empty() || LeftGreyed() || bar_hidden_) return {};  // a greyed key does nothing
    return Fire(merged_[table_mode_ && selected_ >= 0 ? size_t(selected_) : 0].id);
  }
  if (!bar_hidden_ && merged_.size() == 2) return Fire(merged_[1].id);
  if (MenuOffered()) {
    path_.Open(popup_);
    context_ = false;
    return {SoftKeyAction::kMenuOpened, 0};
  }
  return {};
}

SoftKeyAction SoftKeys::PressBack() {
  if (path_.open()) return {};
  for (const CommandInfo& c : merged_) {
    if (c.type == kCommandTypeBack) return Fire(c.id);
  }
  return {};
}

SoftKeyAction SoftKeys::OpenContextMenu() {
  if (!table_mode_ || path_.open()) return {};
  auto menu = std::make_shared<Menu>();
  for (int32_t e = 0; e < table_.group1; ++e) {
    int32_t m = MergedFor(e);
    menu->Append(m >= 0 ? CommandItem(merged_[size_t(m)])
                        : MenuItem::String(e, table_.entries[e].label, true));
    if (table_.entries[e].separator_after) menu->Append(MenuItem::Separator());
  }
  path_.Open(menu);
  context_ = true;
  return {SoftKeyAction::kMenuOpened, 0};
}

SoftKeyAction SoftKeys::AfterStep(MenuPath::Step step, int32_t id) {
  switch (step) {
    case MenuPath::kMoved: return {SoftKeyAction::kMenuMoved, 0};
    case MenuPath::kClosed: return {SoftKeyAction::kMenuClosed, 0};
    case MenuPath::kChosen: {
      bool context = context_;
      context_ = false;
      SoftKeyAction a = Fire(id);
      if (context && a.kind == SoftKeyAction::kItemCommand) a = {};  // the context menu fires screen commands only
      if (a.kind == SoftKeyAction::kNone) a.kind = SoftKeyAction::kMenuClosed;
      return a;
    }
    default: return {};
  }
}

SoftKeyAction SoftKeys::MenuUp() { return AfterStep(path_.Up(), 0); }
SoftKeyAction SoftKeys::MenuDown() { return AfterStep(path_.Down(), 0); }
SoftKeyAction SoftKeys::MenuRight() { return AfterStep(path_.Right(), 0); }
SoftKeyAction SoftKeys::MenuLeft() { return AfterStep(path_.Left(), 0); }
SoftKeyAction SoftKeys::MenuBack() { return AfterStep(path_.Back(), 0); }

SoftKeyAction SoftKeys::MenuSelect() {
  int32_t id = 0;
  MenuPath::Step step = path_.Select(&id);  // sets id before AfterStep reads it
  return AfterStep(step, id);
}

SoftKeyAction SoftKeys::TapMenu(size_t level, int32_t row) {
  int32_t id = 0;
  MenuPath::Step step = path_.Tap(level, row, &id);  // sets id before AfterStep reads it
  return AfterStep(step, id);
}

SoftKeyAction SoftKeys::CloseMenu() {
  if (!path_.open()) return {};
  path_.Close();
  context_ = false;
  return {SoftKeyAction::kMenuClosed, 0};
}

}  // namespace mivo::graphics
