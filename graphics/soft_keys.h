// The soft keys and the command menu of the form window: the commands of the shown screen and
// of the focused item, merged and sorted (OK, SCREEN, ITEM, CANCEL, BACK, STOP, HELP, EXIT, then
// by priority, lower first), placed on the two soft keys and in a pop-up menu. One or two
// commands sit on the left and right keys; with three or more the left key carries the first and
// the right key opens the menu of the others. While the bar is hidden (a full-screen Canvas) the
// right key opens a menu of every command. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::graphics {

// One command as the form window keeps it (read from the Java Command on the VM thread).
struct CommandInfo {
  int32_t id = 0;
  int32_t type = 0;
  int32_t priority = 0;
  std::u16string label;
};

// The longest label the command table keeps (its buffers hold 260 UTF-16 units with the
// terminator); longer labels are cut.
constexpr int32_t kMaxLabelUnits = 259;
void ClampLabel(std::u16string* label);

// What a soft key or menu choice asks the frame to do.
struct SoftKeyAction {
  enum Kind { kNone, kScreenCommand, kItemCommand, kMenuOpened, kMenuClosed, kMenuMoved } kind = kNone;
  int32_t id = 0;
};

class SoftKeys {
 public:
  // The screen's commands and the focused item's (item 0: none). Each call rebuilds only when
  // the list differs from the one held (same ids in the same order count as equal); true then.
  bool SetScreenCommands(const std::vector<CommandInfo>& commands);
  bool SetItemCommands(int32_t item, const std::vector<CommandInfo>& commands);
  // Full-screen mode: no key labels; the right key opens a menu of all commands.
  void SetBarHidden(bool hidden);
  bool bar_hidden() const { return bar_hidden_; }

  // The sorted offer, and what the keys show: the left and right labels (empty: blank).
  const std::vector<CommandInfo>& merged() const { return merged_; }
  std::u16string LeftLabel() const;
  std::u16string RightLabel() const;
  int32_t focused_item() const { return item_; }

  // The menu: open while the right key's list is up; the highlighted row.
  bool menu_open() const { return menu_open_; }
  int32_t menu_row() const { return menu_row_; }
  // The commands of the menu (merged entries 1 and up; all of them while the bar is hidden).
  std::vector<CommandInfo> MenuEntries() const;

  // Key handling. Soft key 0 is the left, 1 the right. While the menu is open, Up, Down, Select
  // and Back act on it (the others close it).
  SoftKeyAction PressSoftKey(int key);
  SoftKeyAction MenuUp();
  SoftKeyAction MenuDown();
  SoftKeyAction MenuSelect();
  SoftKeyAction CloseMenu();

  // Type ranking of the sort (lower first).
  static int32_t TypeRank(int32_t type);

 private:
  void Rebuild();
  SoftKeyAction Fire(int32_t id);
  // The merged entry the menu's first row shows.
  size_t MenuFirst() const { return bar_hidden_ ? 0 : 1; }

  std::vector<CommandInfo> screen_;
  std::vector<CommandInfo> item_commands_;
  int32_t item_ = 0;
  std::vector<CommandInfo> merged_;
  bool menu_open_ = false;
  int32_t menu_row_ = 0;
  bool bar_hidden_ = false;
};

}  // namespace mivo::graphics
