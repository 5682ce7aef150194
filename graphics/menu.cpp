/*
 * Keeps menus as item lists and an open menu as a stack of levels, the innermost last. Keyboard
 * steps act on the last level only: opening a sub-menu pushes a level, going back pops one, and a
 * choice writes the id and empties the stack. A tap first cuts the stack down to the tapped level,
 * then goes on in the same way. Row 0 stands in when a menu has nothing to highlight, even an
 * empty one, so the row is checked against the size before use.
 */
#include "graphics/menu.h"

#include <algorithm>

namespace mivo::graphics {

MenuItem MenuItem::String(int32_t id, std::u16string text, bool greyed) {
  MenuItem item;
  item.id = id;
  item.text = std::move(text);
  item.greyed = greyed;
  return item;
}

MenuItem MenuItem::Separator() {
  MenuItem item;
  item.kind = kSeparator;
  return item;
}

MenuItem MenuItem::SubMenu(std::u16string text, std::shared_ptr<Menu> sub) {
  MenuItem item;
  item.kind = kSubMenu;
  item.text = std::move(text);
  item.sub = std::move(sub);
  return item;
}

void Menu::Insert(size_t position, MenuItem item) {
  // Position 9 in a menu of three items becomes 3, the end.
  if (position > items_.size()) position = items_.size();
  items_.insert(items_.begin() + std::ptrdiff_t(position), std::move(item));
}

int32_t Menu::Find(int32_t id, bool greyed_only) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const MenuItem& m = items_[i];
    // The kind is tested too because separators and sub-menu items keep the default id 0, which a
    // command may also use.
    if (m.kind == MenuItem::kString && m.id == id && (m.greyed || !greyed_only)) return int32_t(i);
  }
  return -1;
}

bool Menu::RemoveAt(int32_t position) {
  if (position < 0 || size_t(position) >= items_.size()) return false;
  items_.erase(items_.begin() + position);
  return true;
}

namespace {

// The first row from `from` in the direction that is not a separator, or -1.
int32_t RowFrom(const Menu& m, int32_t from, int32_t direction) {
  // A start of -1 or size() is allowed and finds nothing, which is how Move stops at the ends.
  for (int32_t i = from; i >= 0 && size_t(i) < m.size(); i += direction) {
    if (m.at(size_t(i)).kind != MenuItem::kSeparator) return i;
  }
  return -1;
}

}  // namespace

void MenuPath::Open(std::shared_ptr<const Menu> root) {
  levels_.clear();
  if (!root) return;
  int32_t row = RowFrom(*root, 0, 1);
  levels_.push_back({std::move(root), row < 0 ? 0 : row});
}

void MenuPath::OpenAt(std::shared_ptr<const Menu> root, int32_t row) {
  levels_.clear();
  if (!root || root->size() == 0) return;
  int32_t at = std::min(std::max(row, 0), int32_t(root->size()) - 1);
  // Looks down first, then up: row 5 of {item, separator} is held to 1, nothing follows it, and
  // the search upwards lights row 0.
  int32_t lit = RowFrom(*root, at, 1);
  if (lit < 0) lit = RowFrom(*root, at, -1);
  levels_.push_back({std::move(root), lit < 0 ? 0 : lit});
}

MenuPath::Step MenuPath::Move(int32_t direction) {
  if (!open()) return kNothing;
  Level& l = levels_.back();
  int32_t row = RowFrom(*l.menu, l.row + direction, direction);
  if (row < 0) return kNothing;
  l.row = row;
  return kMoved;
}

MenuPath::Step MenuPath::Up() { return Move(-1); }
MenuPath::Step MenuPath::Down() { return Move(1); }

MenuPath::Step MenuPath::Right() {
  if (!open()) return kNothing;
  const Level& l = levels_.back();
  if (size_t(l.row) >= l.menu->size()) return kNothing;
  const MenuItem& item = l.menu->at(size_t(l.row));
  if (item.kind != MenuItem::kSubMenu || item.greyed || !item.sub) return kNothing;
  int32_t row = RowFrom(*item.sub, 0, 1);
  // The push may reallocate levels_, so l is not to be used after it; item lies in the menu and is
  // unaffected.
  levels_.push_back({item.sub, row < 0 ? 0 : row});
  return kMoved;
}

MenuPath::Step MenuPath::Select(int32_t* id) {
  if (!open()) return kNothing;
  const Level& l = levels_.back();
  if (size_t(l.row) >= l.menu->size()) return kNothing;
  const MenuItem& item = l.menu->at(size_t(l.row));
  if (item.greyed || item.kind == MenuItem::kSeparator) return kNothing;
  if (item.kind == MenuItem::kSubMenu) return Right();
  *id = item.id;
  // Comes after the read of item.id, since dropping the levels may free the menu that holds item.
  levels_.clear();
  return kChosen;
}

MenuPath::Step MenuPath::Tap(size_t level, int32_t row, int32_t* id) {
  if (level >= levels_.size()) return kNothing;
  const Menu& menu = *levels_[level].menu;
  if (row < 0 || size_t(row) >= menu.size() || menu.at(size_t(row)).kind == MenuItem::kSeparator) return kNothing;
  // Worked out before the stack is cut: a tap on the lit row of level 0 with three levels open
  // still counts as a move, because levels close.
  bool moved = levels_.size() != level + 1 || levels_[level].row != row;
  levels_.erase(levels_.begin() + std::ptrdiff_t(level) + 1, levels_.end());
  levels_[level].row = row;
  const MenuItem& item = menu.at(size_t(row));
  if (item.greyed) return moved ? kMoved : kNothing;
  // Right opens from the last level, which is now the tapped one with its new row.
  if (item.kind == MenuItem::kSubMenu) return Right() == kMoved || moved ? kMoved : kNothing;
  *id = item.id;
  levels_.clear();
  return kChosen;
}

MenuPath::Step MenuPath::Back() {
  if (!open()) return kNothing;
  levels_.pop_back();
  return open() ? kMoved : kClosed;
}

MenuPath::Step MenuPath::Left() {
  if (levels_.size() < 2) return kNothing;
  levels_.pop_back();
  return kMoved;
}

}  // namespace mivo::graphics
