// The soft keys' menus as trees: nested menus and their keys (separators skipped, greyed rows
// never chosen, no wrap-around), and the application manager's table mode (the two sub-menus,
// placeholders replaced at their computed positions, group 1 greyed when none of it is on offer,
// the left key's entry, the keep-running item and its check mark, the context menu).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/menu.h"
#include "graphics/soft_keys.h"
#include "host/main_window.h"

namespace mivo::graphics {
namespace {

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// A menu as one line: "-" a separator, "~" after a greyed row, "*" after a checked one, a
// sub-menu as its title and its rows in brackets.
std::string Render(const Menu& m) {
  std::string out;
  for (size_t i = 0; i < m.size(); ++i) {
    const MenuItem& item = m.at(i);
    if (i > 0) out += ", ";
    if (item.kind == MenuItem::kSeparator) {
      out += "-";
      continue;
    }
    out += Narrow(item.text);
    if (item.kind == MenuItem::kSubMenu) out += "[" + Render(*item.sub) + "]";
    if (item.greyed) out += "~";
    if (item.checked) out += "*";
  }
  return out;
}

// ---------------------------------------------------------------- nested menus

std::shared_ptr<Menu> Nested() {
  auto sub = std::make_shared<Menu>();
  sub->Append(MenuItem::String(21, u"Inner"));
  sub->Append(MenuItem::Separator());
  sub->Append(MenuItem::String(22, u"Grey", true));
  sub->Append(MenuItem::String(23, u"Last"));
  auto root = std::make_shared<Menu>();
  root->Append(MenuItem::Separator());  // a leading separator is never highlighted
  root->Append(MenuItem::SubMenu(u"Sub", sub));
  root->Append(MenuItem::Separator());
  root->Append(MenuItem::String(11, u"Plain"));
  auto greyed_sub = MenuItem::SubMenu(u"Closed", sub);
  greyed_sub.greyed = true;
  root->Append(greyed_sub);
  return root;
}

TEST(MenuPathTest, KeysWalkNestedMenus) {
  MenuPath p;
  p.Open(Nested());
  EXPECT_EQ(p.RowAt(0), 1);
  EXPECT_EQ(p.Up(), MenuPath::kNothing);  // no wrap-around, and the separator above is skipped
  EXPECT_EQ(p.Down(), MenuPath::kMoved);
  EXPECT_EQ(p.RowAt(0), 3);
  EXPECT_EQ(p.Left(), MenuPath::kNothing);  // nothing to close at the pop-up
  EXPECT_EQ(p.Right(), MenuPath::kNothing);  // not a sub-menu row
  EXPECT_EQ(p.Down(), MenuPath::kMoved);
  int32_t id = 0;
  EXPECT_EQ(p.Select(&id), MenuPath::kNothing);  // a greyed sub-menu does not open
  EXPECT_EQ(p.Down(), MenuPath::kNothing);
  EXPECT_EQ(p.Up(), MenuPath::kMoved);
  EXPECT_EQ(p.Up(), MenuPath::kMoved);
  EXPECT_EQ(p.Select(&id), MenuPath::kMoved);  // opens the sub-menu
  ASSERT_EQ(p.depth(), 2u);
  EXPECT_EQ(p.Down(), MenuPath::kMoved);
  EXPECT_EQ(p.RowAt(1), 2);  // onto the greyed row, past the separator
  EXPECT_EQ(p.Select(&id), MenuPath::kNothing);
  EXPECT_EQ(p.Left(), MenuPath::kMoved);  // back to the pop-up, its row kept
  EXPECT_EQ(p.RowAt(0), 1);
  EXPECT_EQ(p.Right(), MenuPath::kMoved);
  EXPECT_EQ(p.RowAt(1), 0);  // a sub-menu opens at its first row
  EXPECT_EQ(p.Down(), MenuPath::kMoved);
  EXPECT_EQ(p.Down(), MenuPath::kMoved);
  EXPECT_EQ(p.Select(&id), MenuPath::kChosen);
  EXPECT_EQ(id, 23);
  EXPECT_FALSE(p.open());

  p.Open(Nested());
  p.Right();
  EXPECT_EQ(p.Back(), MenuPath::kMoved);  // Back closes one level, then the menu
  EXPECT_EQ(p.Back(), MenuPath::kClosed);
  EXPECT_FALSE(p.open());
}

TEST(MenuTest, InsertPastTheEndAppendsAndFindTellsPlaceholdersApart) {
  Menu m;
  m.Append(MenuItem::String(5, u"Placeholder", true));
  m.Insert(99, MenuItem::String(5, u"Live"));
  EXPECT_EQ(Render(m), "Placeholder~, Live");
  EXPECT_EQ(m.Find(5), 0);
  EXPECT_EQ(m.Find(5, true), 0);
  EXPECT_TRUE(m.RemoveAt(m.Find(5, true)));
  EXPECT_EQ(m.Find(5, true), -1);
  EXPECT_FALSE(m.RemoveAt(-1));
  EXPECT_EQ(Render(m), "Live");
}

TEST(MenuPathTest, OpenAtKeepsARowOrTakesTheOneInItsPlace) {
  auto m = std::make_shared<Menu>();
  m->Append(MenuItem::String(1, u"A"));
  m->Append(MenuItem::Separator());
  m->Append(MenuItem::String(2, u"B"));
  const int32_t cases[][2] = {{0, 0}, {2, 2}, {1, 2}, {7, 2}, {-3, 0}};  // asked, highlighted
  for (const auto& c : cases) {
    MenuPath p;
    p.OpenAt(m, c[0]);
    ASSERT_TRUE(p.open());
    EXPECT_EQ(p.RowAt(0), c[1]) << c[0];
  }
  m->RemoveAt(2);
  MenuPath p;
  p.OpenAt(m, 2);  // past a trailing separator: the row above
  EXPECT_EQ(p.RowAt(0), 0);
  p.OpenAt(std::make_shared<Menu>(), 0);
  EXPECT_FALSE(p.open());
}

// ---------------------------------------------------------------- the menu while commands change

std::vector<CommandInfo> Without(std::vector<CommandInfo> cs, int32_t id) {
  cs.erase(std::remove_if(cs.begin(), cs.end(), [id](const CommandInfo& c) { return c.id == id; }), cs.end());
  return cs;
}

// A command added or removed while the menu is open leaves it open with the highlight on the
// command it was on; the highlighted command's removal highlights the row that took its place; the
// menu closes once it has nothing to offer (two commands sit on the keys).
TEST(SoftKeysMenuTest, TheOpenMenuFollowsItsCommands) {
  SoftKeys k;
  std::vector<CommandInfo> cs = {{1, 4, 1, u"Ok"}, {2, 1, 1, u"A"}, {3, 1, 2, u"B"}, {4, 1, 3, u"C"}};
  k.SetScreenCommands(cs);
  ASSERT_EQ(k.PressSoftKey(1).kind, SoftKeyAction::kMenuOpened);
  k.MenuDown();
  k.MenuDown();
  ASSERT_EQ(k.open_menu().RowAt(0), 2);  // C
  struct Step {
    std::vector<CommandInfo> commands;
    const char* menu;  // "" closed
    int32_t row;
  };
  const CommandInfo d{5, 1, 0, u"D"};
  std::vector<CommandInfo> with_d = cs;
  with_d.push_back(d);
  const Step steps[] = {
      {Without(cs, 2), "B, C", 1},                      // A went: C stays lit
      {Without(with_d, 2), "D, B, C", 2},               // D came before: C stays lit
      {Without(Without(with_d, 2), 4), "D, B", 1},      // C went, the last row: B above it
      {Without(Without(Without(with_d, 2), 4), 3), "", -1},  // Ok and D: no menu left
  };
  for (const Step& s : steps) {
    k.SetScreenCommands(s.commands);
    EXPECT_EQ(k.menu_open() ? Render(k.open_menu().MenuAt(0)) : "", s.menu);
    EXPECT_EQ(k.menu_open() ? k.open_menu().RowAt(0) : -1, s.row);
  }
  // Full screen: one command is a menu of its own, and its removal closes it.
  SoftKeys full;
  full.SetBarHidden(true);
  full.SetScreenCommands({{1, 7, 1, u"Exit"}, {2, 1, 1, u"Pause"}});
  full.PressSoftKey(1);
  full.SetScreenCommands({{2, 1, 1, u"Pause"}});
  ASSERT_TRUE(full.menu_open());
  EXPECT_EQ(Render(full.open_menu().MenuAt(0)), "Pause");
  full.SetScreenCommands({});
  EXPECT_FALSE(full.menu_open());
}

// Full screen shows no labels: the left key fires nothing (the Canvas hears it as its key), the
// right key's menu offers every command.
TEST(SoftKeysMenuTest, FullScreenLeftKeyFiresNoUnseenCommand) {
  SoftKeys k;
  k.SetBarHidden(true);
  k.SetScreenCommands({{1, 7, 1, u"Exit"}, {2, 4, 1, u"Ok"}});
  EXPECT_EQ(k.LeftLabel(), u"");
  EXPECT_EQ(k.PressSoftKey(0).kind, SoftKeyAction::kNone);
  EXPECT_EQ(k.PressSoftKey(1).kind, SoftKeyAction::kMenuOpened);
  EXPECT_EQ(Render(k.open_menu().MenuAt(0)), "Ok, Exit");
  SoftKeyAction a = k.MenuSelect();
  EXPECT_EQ(a.kind, SoftKeyAction::kScreenCommand);
  EXPECT_EQ(a.id, 2);
  k.SetBarHidden(false);
  a = k.PressSoftKey(0);  // with the bar shown the left key is Ok's
  EXPECT_EQ(a.kind, SoftKeyAction::kScreenCommand);
  EXPECT_EQ(a.id, 2);
}

// A soft key is the system's exactly when pressing it does something (a Canvas hears it
// otherwise): for none to three commands, with the bar and in full screen, the menu shut and open.
TEST(SoftKeysMenuTest, AKeyServesExactlyWhenItsPressActs) {
  const std::vector<CommandInfo> all = {{1, 4, 1, u"Ok"}, {2, 2, 1, u"Back"}, {3, 5, 1, u"Help"}};
  for (size_t count = 0; count <= all.size(); ++count) {
    for (bool hidden : {false, true}) {
      for (bool open : {false, true}) {
        SoftKeys k;
        k.SetBarHidden(hidden);
        k.SetScreenCommands(std::vector<CommandInfo>(all.begin(), all.begin() + std::ptrdiff_t(count)));
        if (open && k.PressSoftKey(1).kind != SoftKeyAction::kMenuOpened) continue;  // no menu to open
        for (int key : {0, 1}) {
          SoftKeys pressed = k;
          bool serves = k.SoftKeyServes(key);
          EXPECT_EQ(serves, pressed.PressSoftKey(key).kind != SoftKeyAction::kNone)
              << count << " commands, hidden " << hidden << ", open " << open << ", key " << key;
        }
      }
    }
  }
  SoftKeys one;
  one.SetScreenCommands({all[0]});
  EXPECT_TRUE(one.SoftKeyServes(0));  // the left key fires Ok: never the Canvas's -6
  EXPECT_FALSE(one.SoftKeyServes(1));  // nothing on the right key: the Canvas's -7
  one.SetBarHidden(true);
  EXPECT_FALSE(one.SoftKeyServes(0));  // full screen: the unlabelled left key is the game's
  EXPECT_TRUE(one.SoftKeyServes(1));   // and the right key opens the menu of Ok
}

// ---------------------------------------------------------------- table mode

struct Entry {
  const char16_t* label;
  int32_t type;
  int32_t priority;
  int32_t placement;
  bool separator;
};
// The manager's table: group 1 (seven entries), group 2 (two), the left key's entry, five more.
const Entry kTable[] = {
    {u"Open folder", 8, 10, 1, true}, {u"Delete", 8, 30, 1, false},  {u"Update", 8, 40, 1, false},
    {u"Rename", 8, 60, 1, false},     {u"Move", 1, 10, 1, true},     {u"Permissions", 8, 50, 1, false},
    {u"Details", 8, 20, 1, false},    {u"Browser", 1, 666666, 2, false}, {u"Local", 1, 10, 2, false},
    {u"Open", 1, 10, 3, false},       {u"New", 1, 10, 0, false},     {u"Delete all", 1, 30, 0, false},
    {u"Certificates", 1, 50, 0, false}, {u"About", 1, 666, 0, true}, {u"Exit", 7, 990, 0, false},
};
constexpr int32_t kEntries = int32_t(sizeof(kTable) / sizeof(kTable[0]));

void PublishTable() {
  ASSERT_TRUE(SetMenuTableCount(kEntries, 7, 2));
  SetMenuTableEntry(0, u"", 0, 3, false);  // entry 0 differs from before, so everything is stored
  for (int32_t i = 0; i < kEntries; ++i) {
    const Entry& e = kTable[i];
    EXPECT_EQ(SetMenuTableEntry(i, e.label, e.priority, e.placement, e.separator), 1);
  }
}

// The commands of a case: table entries by index (ids 100 + index), and others.
std::vector<CommandInfo> Commands(const std::vector<int32_t>& entries, const std::vector<CommandInfo>& others) {
  std::vector<CommandInfo> out = others;
  for (int32_t e : entries) out.push_back({100 + e, kTable[e].type, kTable[e].priority, kTable[e].label});
  return out;
}

const CommandInfo kAddress{200, 1, 10, u"Address"};  // in no table entry

TEST(TableModeTest, PlacementsFollowTheTable) {
  OPL_os_setKeepRunning(0);
  PublishTable();
  struct Case {
    const char* name;
    std::vector<int32_t> entries;
    const char* left;
    bool left_greyed;
    const char* popup;
  } cases[] = {
      {"a suite row: every entry but open folder",
       {3, 12, 8, 10, 13, 14, 7, 6, 1, 2, 5, 11, 4, 9}, "Open", false,
       "Manage[Open folder~, -, Delete, Update, Rename, Move, -, Permissions, Details], -, "
       "Get applications[Browser, Local], New, Delete all, Certificates, Keep running, About, -, Exit, Address"},
      {"a folder row: open folder in place, no command for the left key",
       {0, 12, 8, 10, 13, 14, 7, 1, 11, 4}, "Open", true,
       "Manage[Open folder, -, Delete, Update~, Rename~, Move, -, Permissions~, Details~], -, "
       "Get applications[Browser, Local], New, Delete all, Certificates, Keep running, About, -, Exit, Address"},
      {"an empty folder: nothing of group 1, no exit (no keep-running item)",
       {12, 8, 13, 7}, "Open", true,
       "Manage[Open folder~, -, Delete~, Update~, Rename~, Move~, -, Permissions~, Details~]~, -, "
       "Get applications[Browser, Local], New~, Delete all~, Certificates, About, -, Exit~, Address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftKeys k;
    k.SetScreenCommands(Commands(c.entries, {kAddress}));
    EXPECT_TRUE(k.table_mode());
    EXPECT_EQ(Narrow(k.LeftLabel()), c.left);
    EXPECT_EQ(k.LeftGreyed(), c.left_greyed);
    EXPECT_EQ(Narrow(k.RightLabel()), "Menu");
    EXPECT_EQ(Render(k.popup()), c.popup);
  }
}

TEST(TableModeTest, TheLeftKeyFiresItsEntryAndAGreyedKeyNothing) {
  PublishTable();
  SoftKeys k;
  k.SetScreenCommands(Commands({7, 10, 9, 14}, {}));
  // Sorted: New (SCREEN 10), Open (SCREEN 10), Browser, Exit: the left key's entry is the second.
  EXPECT_EQ(k.selected(), 1);
  SoftKeyAction a = k.PressSoftKey(0);
  EXPECT_EQ(a.kind, SoftKeyAction::kScreenCommand);
  EXPECT_EQ(a.id, 109);
  k.SetScreenCommands(Commands({7, 10, 14}, {}));
  EXPECT_EQ(k.selected(), -1);
  EXPECT_EQ(k.PressSoftKey(0).kind, SoftKeyAction::kNone);
  // Outside table mode (no marker command) the table is not used.
  SoftKeys plain;
  plain.SetScreenCommands(Commands({9, 10, 14}, {}));
  EXPECT_FALSE(plain.table_mode());
  EXPECT_EQ(Render(plain.popup()), "New, Exit");
}

TEST(TableModeTest, SubMenuCommandAndTheKeepRunningCheckMark) {
  PublishTable();
  OPL_os_setKeepRunning(1);
  SoftKeys k;
  k.SetScreenCommands(Commands({1, 7, 9, 12, 14}, {}));
  EXPECT_EQ(Render(k.popup()),
            "Manage[Open folder~, -, Delete, Update~, Rename~, Move~, -, Permissions~, Details~], -, "
            "Get applications[Browser, Local~], New~, Delete all~, Certificates, Keep running*, About~, -, Exit");
  // Into the first sub-menu and onto Delete.
  EXPECT_EQ(k.PressSoftKey(1).kind, SoftKeyAction::kMenuOpened);
  EXPECT_EQ(k.MenuSelect().kind, SoftKeyAction::kMenuMoved);
  EXPECT_EQ(k.MenuDown().kind, SoftKeyAction::kMenuMoved);
  SoftKeyAction a = k.MenuSelect();
  EXPECT_EQ(a.kind, SoftKeyAction::kScreenCommand);
  EXPECT_EQ(a.id, 101);
  // The keep-running item: the sixth row of the pop-up; choosing it clears the flag and the mark,
  // and posts no command.
  k.PressSoftKey(1);
  for (int i = 0; i < 5; ++i) k.MenuDown();
  EXPECT_EQ(k.open_menu().RowAt(0), 6);
  EXPECT_EQ(k.MenuSelect().kind, SoftKeyAction::kMenuClosed);
  EXPECT_EQ(OPL_os_isKeepRunning(), 0);
  EXPECT_EQ(Render(k.popup()).find("Keep running*"), std::string::npos);
  k.PressSoftKey(1);
  for (int i = 0; i < 5; ++i) k.MenuDown();
  k.MenuSelect();
  EXPECT_EQ(OPL_os_isKeepRunning(), 1);
  EXPECT_NE(Render(k.popup()).find("Keep running*"), std::string::npos);
  OPL_os_setKeepRunning(0);
}

TEST(TableModeTest, ContextMenuOffersGroupOneAndFiresScreenCommandsOnly) {
  PublishTable();
  SoftKeys k;
  k.SetScreenCommands(Commands({2, 7, 9, 14}, {}));
  k.SetItemCommands(55, {{100, 8, 30, u"Delete"}});  // matches entry 1, but is the item's
  EXPECT_EQ(k.OpenContextMenu().kind, SoftKeyAction::kMenuOpened);
  EXPECT_TRUE(k.context_menu_open());
  EXPECT_EQ(Render(k.open_menu().MenuAt(0)),
            "Open folder~, -, Delete, Update, Rename~, Move~, -, Permissions~, Details~");
  k.MenuDown();
  EXPECT_EQ(k.MenuSelect().kind, SoftKeyAction::kMenuClosed);  // the item's command: not fired
  k.OpenContextMenu();
  k.MenuDown();
  k.MenuDown();
  SoftKeyAction a = k.MenuSelect();
  EXPECT_EQ(a.kind, SoftKeyAction::kScreenCommand);
  EXPECT_EQ(a.id, 102);
  SoftKeys plain;  // outside table mode there is none
  plain.SetScreenCommands({{1, 1, 1, u"A"}});
  EXPECT_EQ(plain.OpenContextMenu().kind, SoftKeyAction::kNone);
}

TEST(TableModeTest, TheTableRefusesWhatItCannotHold) {
  ASSERT_TRUE(SetMenuTableCount(0, 0, 0));  // nothing published: a marked screen keeps the plain layout
  SoftKeys k;
  k.SetScreenCommands(Commands({7, 9, 14}, {}));
  EXPECT_FALSE(k.table_mode());
  EXPECT_EQ(Render(k.popup()), "Browser, Exit");

  EXPECT_FALSE(SetMenuTableCount(21, 0, 0));
  EXPECT_FALSE(SetMenuTableCount(5, 4, 2));
  EXPECT_FALSE(SetMenuTableCount(-1, 0, 0));
  ASSERT_TRUE(SetMenuTableCount(2, 1, 0));
  EXPECT_EQ(SetMenuTableEntry(2, u"x", 1, 0, false), 0);  // at the count: nothing stored
  EXPECT_EQ(SetMenuTableEntry(-1, u"x", 1, 0, false), 0);
  EXPECT_EQ(SetMenuTableEntry(0, u"First", 1, 1, true), 1);
  EXPECT_EQ(SetMenuTableEntry(0, u"First", 2, 1, true), 0);  // entry 0 unchanged: the same table
  EXPECT_EQ(MenuTableSnapshot().entries[0].priority, 1);
  EXPECT_EQ(SetMenuTableEntry(1, std::u16string(300, u'x'), 1, 0, false), 1);
  MenuTable t = MenuTableSnapshot();
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(int32_t(t.entries[1].label.size()), kMaxLabelUnits);
}

}  // namespace
}  // namespace mivo::graphics
