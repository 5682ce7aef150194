// The soft keys and the command menu of the form window: the commands of the shown screen and
// of the focused item, merged and sorted (OK, SCREEN, ITEM, CANCEL, BACK, STOP, HELP, EXIT, then
// by priority, lower first), placed on the two soft keys and in a pop-up menu. One or two
// commands sit on the left and right keys; with three or more the left key carries the first and
// the right key opens the menu of the others. While the bar is hidden (a full-screen Canvas) the
// right key opens a menu of every command (the Canvas then does not hear it), and the unlabelled
// left key reaches the Canvas only as its key. A soft key that fires a command or works a menu is
// never the Canvas's key, with the bar or without it.
//
// Table mode: the application manager marks its screens with a command of priority 666666 and
// publishes a table of its commands (SetMenuTableCount, SetMenuTableEntry). While a marked screen
// is shown the menu follows the table: a sub-menu of group 1 (entries 0 .. k1-1), a separator, a
// sub-menu of group 2 (k1 .. k1+k2-1), then the entries after the groups; each entry stands as a
// greyed placeholder until a command with its label and priority takes its place. The left key
// shows entry k1+k2 (greyed while no command matches it), and the item 46666 before the last
// entry switches the host's keep-running flag. Without a published table (count 0) marked screens
// keep the plain layout. User-interface thread only, but the table, which the VM thread writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/menu.h"

namespace mivo::graphics {

// One command as the form window keeps it (read from the Java Command on the VM thread).
struct CommandInfo {
  int32_t id = 0;
  int32_t type = 0;
  int32_t priority = 0;
  std::u16string label;
  std::u16string long_label{};  // empty when the command has none (the braces: callers may leave it out)
};

// MIDP's BACK command type, the one the back key fires (SoftKeys::PressBack).
constexpr int32_t kCommandTypeBack = 2;

// The longest label the command table keeps (its buffers hold 260 UTF-16 units with the
// terminator); longer labels are cut.
constexpr int32_t kMaxLabelUnits = 259;
void ClampLabel(std::u16string* label);
// Both labels of a command cut to kMaxLabelUnits.
void ClampLabels(CommandInfo* command);

// The priority that marks the application manager's screens.
constexpr int32_t kManagerMarkerPriority = 666666;
// The menu item that switches the host's keep-running flag.
constexpr int32_t kKeepRunningItemId = 46666;

// The manager's command table. Placement of an entry: 0 the pop-up menu, 1 the first sub-menu,
// 2 the second, 3 not in the menu (the left key's entry).
constexpr int32_t kMaxMenuTableEntries = 20;
struct MenuTableEntry {
  std::u16string label;
  int32_t priority = 0;
  int32_t placement = 3;
  bool separator_after = false;
};
struct MenuTable {
  int32_t count = 0;
  int32_t group1 = 0;  // k1
  int32_t group2 = 0;  // k2
  MenuTableEntry entries[kMaxMenuTableEntries];
};
// Any thread (the VM thread's natives write, rebuilds read a copy). The count: at most 20, the
// groups within it; false (nothing stored) otherwise.
bool SetMenuTableCount(int32_t count, int32_t group1, int32_t group2);
// Stores entry index (label cut to kMaxLabelUnits). 0, nothing stored: an index outside the
// count, or entry 0 with the label it already has (the table is the one published before, and
// the publisher stops there). 1 otherwise.
int32_t SetMenuTableEntry(int32_t index, std::u16string label, int32_t priority, int32_t placement,
                          bool separator_after);
MenuTable MenuTableSnapshot();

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

  // The sorted offer, and what the keys show: the left and right labels (empty: blank), and
  // whether the left key is greyed (table mode, no command for its entry).
  const std::vector<CommandInfo>& merged() const { return merged_; }
  std::u16string LeftLabel() const;
  bool LeftGreyed() const;
  std::u16string RightLabel() const;
  // The long labels of the commands the keys fire (empty: none, or the key opens the menu).
  std::u16string LeftLongLabel() const;
  std::u16string RightLongLabel() const;
  int32_t focused_item() const { return item_; }
  bool table_mode() const { return table_mode_; }
  // Table mode: the merged entry the left key fires, -1 when none.
  int32_t selected() const { return selected_; }

  // The right key's pop-up menu as the last rebuild laid it out.
  const Menu& popup() const { return *popup_; }
  // The open menu (the pop-up or the context menu) and its open sub-menus.
  bool menu_open() const { return path_.open(); }
  const MenuPath& open_menu() const { return path_; }
  bool context_menu_open() const { return path_.open() && context_; }

  // Key handling. Soft key 0 is the left, 1 the right. While the menu is open, Up, Down, Select,
  // Left, Right and Back act on it (the others close it).
  SoftKeyAction PressSoftKey(int key);
  // Whether PressSoftKey(key) acts: the key works the open menu, fires a command or opens the
  // menu. Such a key is the system's: a Canvas hears a soft key only when it does not
  // (form_canvas_front), so a game reads the bare soft keys and never a key that chose a command.
  bool SoftKeyServes(int key) const;
  SoftKeyAction MenuUp();
  SoftKeyAction MenuDown();
  SoftKeyAction MenuSelect();
  SoftKeyAction MenuRight();
  SoftKeyAction MenuLeft();
  SoftKeyAction MenuBack();
  SoftKeyAction CloseMenu();
  // The back key (Escape, Backspace) on a screen whose focused item did not use it: the first BACK
  // command on offer fires, as from its soft key or menu row; nothing when none is offered or a
  // menu is open (the menu takes the key).
  SoftKeyAction PressBack();
  // A tap on a row of the open menu (MenuPath::Tap): a command chosen there fires as Select would.
  SoftKeyAction TapMenu(size_t level, int32_t row);
  // Table mode only: the commands of group 1 for the focused entry (matching commands, else the
  // table's greyed labels), opened as a menu of its own; choosing fires only screen commands.
  SoftKeyAction OpenContextMenu();

  // Type ranking of the sort (lower first).
  static int32_t TypeRank(int32_t type);

 private:
  void Rebuild();
  void LayOut();
  // The right key opens the pop-up: three commands or more, or any in full-screen mode.
  bool MenuOffered() const;
  void LayOutTable();
  void PlaceInTable(const CommandInfo& c, bool* group1_placed);
  // The first table entry a command matches (same label and priority), -1 when none; the first
  // merged command that matches table entry e, -1 when none.
  int32_t TableEntryOf(const CommandInfo& c) const;
  int32_t MergedFor(int32_t e) const;
  SoftKeyAction Fire(int32_t id);
  SoftKeyAction AfterStep(MenuPath::Step step, int32_t id);

  std::vector<CommandInfo> screen_;
  std::vector<CommandInfo> item_commands_;
  int32_t item_ = 0;
  std::vector<CommandInfo> merged_;
  bool bar_hidden_ = false;
  bool table_mode_ = false;
  int32_t selected_ = -1;
  MenuTable table_;  // the copy the last rebuild in table mode used
  std::shared_ptr<Menu> popup_ = std::make_shared<Menu>();
  std::shared_ptr<Menu> group1_, group2_;  // table mode: the two sub-menus of the pop-up
  MenuPath path_;
  bool context_ = false;
};

}  // namespace mivo::graphics
