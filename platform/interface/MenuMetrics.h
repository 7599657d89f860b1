// Spacing shared by menus and their items, so that an item's content
// location agrees with how its menu lays it out.
#ifndef MENU_METRICS_H
#define MENU_METRICS_H

namespace menu_metrics {

// Left of the content inside an item: in a row, and in a column, where
// the first pixels are kept for the mark.
const float kRowContentInset = 8;
const float kColumnContentInset = 14;
// Above and below the content of every item.
const float kVerticalPadding = 2;
// Right of the content in a row item.
const float kRowRightInset = 8;
// Right of the content (and shortcut) in a column item.
const float kColumnRightInset = 10;
// Between the label and the shortcut, and the room for a submenu arrow.
const float kShortcutGap = 20;
const float kSubmenuArrowRoom = 14;
// The frame of an open menu.
const float kMenuBorder = 2;

}

#endif
