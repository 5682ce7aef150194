// The pop-up menus of the soft keys: string items that carry a command id, separators, and items
// that lead to a sub-menu; an item may be greyed (shown, never chosen) and carry a check mark.
// `MenuPath` is an open menu: the chain of menus opened from the pop-up, each with its
// highlighted row. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mivo::graphics {

class Menu;

struct MenuItem {
  enum Kind : uint8_t { kString, kSeparator, kSubMenu };
  Kind kind = kString;
  int32_t id = 0;  // a string item's command id
  std::u16string text;
  std::u16string long_text;  // a command's long label, shown instead where it fits
  bool greyed = false;
  bool checked = false;
  std::shared_ptr<Menu> sub;  // a sub-menu item's menu

  static MenuItem String(int32_t id, std::u16string text, bool greyed = false);
  static MenuItem Separator();
  static MenuItem SubMenu(std::u16string text, std::shared_ptr<Menu> sub);
};

class Menu {
 public:
  size_t size() const { return items_.size(); }
  const MenuItem& at(size_t i) const { return items_[i]; }
  MenuItem& at(size_t i) { return items_[i]; }
  const std::vector<MenuItem>& items() const { return items_; }

  void Clear() { items_.clear(); }
  void Append(MenuItem item) { items_.push_back(std::move(item)); }
  // At the position; a position past the end appends.
  void Insert(size_t position, MenuItem item);
  // The position of the first string item with the id (greyed ones only when asked), or -1.
  int32_t Find(int32_t id, bool greyed_only = false) const;
  // Removes the item at the position; false when there is none.
  bool RemoveAt(int32_t position);

 private:
  std::vector<MenuItem> items_;
};

// An open menu and its sub-menus. Up and Down move the highlight over every row but separators
// (a greyed row can be highlighted, never chosen) and stop at the ends; Select (or Right) on a
// sub-menu item opens it, Back (or Left) closes the innermost level.
class MenuPath {
 public:
  enum Step {
    kNothing,    // no change
    kMoved,      // the highlight moved, or a level opened or closed
    kClosed,     // the whole menu closed
    kChosen,     // a string item was chosen: the menu closed, the id is set
  };

  // Opens the pop-up with its first row that is not a separator highlighted.
  void Open(std::shared_ptr<const Menu> root);
  // Opens the pop-up with row `row` highlighted; a row that is a separator or past the end gives
  // way to the next row below it, else the nearest above (the row that took a removed one's place).
  void OpenAt(std::shared_ptr<const Menu> root, int32_t row);
  void Close() { levels_.clear(); }
  bool open() const { return !levels_.empty(); }

  size_t depth() const { return levels_.size(); }
  const Menu& MenuAt(size_t level) const { return *levels_[level].menu; }
  int32_t RowAt(size_t level) const { return levels_[level].row; }

  Step Up();
  Step Down();
  Step Select(int32_t* id);
  Step Right();  // opens the highlighted sub-menu, else nothing
  Step Back();   // closes the innermost level; at the pop-up the whole menu
  Step Left();   // closes the innermost sub-menu; nothing at the pop-up
  // A tap on row `row` of open level `level`: the levels opened from it close and the row is
  // highlighted; a sub-menu item opens its menu, a string item is chosen (id set). A greyed row is
  // only highlighted; a separator, or a level or row that is not there, does nothing.
  Step Tap(size_t level, int32_t row, int32_t* id);

 private:
  struct Level {
    std::shared_ptr<const Menu> menu;
    int32_t row;
  };
  Step Move(int32_t direction);
  std::vector<Level> levels_;
};

}  // namespace mivo::graphics
