/*
 * Turns a window's views into the flat node list that the module reads, as a snapshot taken in one
 * go by the constructor. It adds the window as node 0, then walks the views depth first, so a
 * parent has its index before its children name it. _Add makes a node and _Place gives it a
 * rectangle; the other methods choose role, states and name from the view's class. Names, texts,
 * edges and layouts are held in the tree's own storage and the nodes point into it, so the list is
 * good only while the tree lives.
 */
#include "AccessibleTree.h"

#include <Alert.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <TextControl.h>
#include <Window.h>

#include "AlertView.h"
#include "Display.h"
#include "DisplayBackend.h"
#include "MenuTracker.h"
#include "TextControlPrivate.h"
#include "TextFaces.h"
#include "ViewPrivate.h"
#include "WindowPrivate.h"

#include <math.h>
#include <string.h>

namespace cindral {

// Counts the bytes that start a UTF-8 character, skipping continuation bytes (10xxxxxx). In "aéb"
// the é takes bytes 1 and 2, so byte offset 3 gives 2 characters. An offset past the end stops at
// the terminator.
int32_t
character_offset(const char* text, int32_t byteOffset)
{
	int32_t count = 0;
	for (int32_t i = 0; i < byteOffset && text[i] != '\0'; i++) {
		if ((text[i] & 0xC0) != 0x80)
			count++;
	}
	return count;
}

// The way back, used for the offsets a screen reader sends: in "aéb" character 2 is at byte 3. The
// result is the first byte of a character, so a selection cannot split one. An offset at or past
// the last character's end gives the length in bytes, and so does a negative one.
int32_t
byte_offset(const char* text, int32_t characterOffset)
{
	int32_t i = 0;
	int32_t count = 0;
	for (; text[i] != '\0'; i++) {
		if ((text[i] & 0xC0) != 0x80) {
			if (count == characterOffset)
				return i;
			count++;
		}
	}
	return i;
}

uint64_t
AccessibleTree::LabelId(const BView* field)
{
	// Views are aligned, so the address plus one is no other thing's.
	return reinterpret_cast<uintptr_t>(field) + 1;
}

// The address is the identity: find_view and find_item compare the same cast to find the object
// again when a request comes back.
static uint64_t
id_of(const void* thing)
{
	return reinterpret_cast<uintptr_t>(thing);
}

AccessibleTree::AccessibleTree(BWindow* window)
	: fWindow(window),
	  fScale(WindowInternals::Scale(window)),
	  fShowing(!window->IsHidden())
{
	DisplayBackend* display = Display::Current();
	// Must be set before the first _Place, which subtracts it. Where the display does not know
	// places, they are counted from the window's corner: with the window at (100, 50), a view at
	// (110, 70) is put at (10, 20) before scaling.
	if (display != NULL && !display->KnowsPlaces())
		fOrigin = window->Frame().LeftTop();
	BWindow::Private* p = WindowInternals::P(window);
	int32_t role = CINDRAL_A11Y_FRAME;
	uint32_t states = CINDRAL_A11Y_ENABLED | CINDRAL_A11Y_FOCUSABLE;
	// Asked before the feel, so that a modal alert keeps the alert role; the modal state is added
	// separately below.
	if (dynamic_cast<BAlert*>(window) != NULL)
		role = CINDRAL_A11Y_ALERT;
	else if (p->feel == B_MODAL_APP_WINDOW_FEEL || p->feel == B_MODAL_ALL_WINDOW_FEEL)
		role = CINDRAL_A11Y_DIALOG;
	if (p->feel == B_MODAL_APP_WINDOW_FEEL || p->feel == B_MODAL_ALL_WINDOW_FEEL)
		states |= CINDRAL_A11Y_MODAL;
	if (fShowing)
		states |= CINDRAL_A11Y_SHOWING;
	if (p->active)
		states |= CINDRAL_A11Y_ACTIVE;
	// With no view to take the keys (the drop box is back), the window
	// has the focus, and a reader says where the user is.
	if (p->active && window->CurrentFocus() == NULL)
		states |= CINDRAL_A11Y_FOCUSED;
	int32_t root = _Add(-1, id_of(window), role, states, p->title);
	_Place(root, window->Frame());
	BView* top = WindowInternals::TopView(window);
	for (int32 i = 0; i < top->CountChildren(); i++)
		_AddView(root, top->ChildAt(i));
}

// Returns an index, since a pointer or reference into fNodes may go stale when the next node is
// added. The name is copied first, and its characters must stay where they are while fStrings
// grows.
int32_t
AccessibleTree::_Add(
	int32_t parent, uint64_t id, int32_t role, uint32_t states, const std::string& name)
{
	fStrings.push_back(name);
	cindral_a11y_node node = {};
	node.id = id;
	node.parent = parent;
	node.role = role;
	node.states = states;
	node.name = fStrings.back().c_str();
	node.text = "";
	fNodes.push_back(node);
	return (int32_t)fNodes.size() - 1;
}

// Screen coordinates of the bus are the display's device pixels.
int32_t
AccessibleTree::_Device(float value) const
{
	// Rounds to the nearest pixel, halves upwards: 7 at scale 1.5 is 10.5 and becomes 11. floorf
	// keeps this right for negative places, where a plain cast would round towards zero.
	return (int32_t)floorf(value * fScale + 0.5f);
}

void
AccessibleTree::_Place(int32_t index, const BRect& rect)
{
	cindral_a11y_node& node = fNodes[index];
	node.x = _Device(rect.left - fOrigin.x);
	node.y = _Device(rect.top - fOrigin.y);
	// A BRect includes its right and bottom edges, so left 5 and right 92 have Width() 87 but
	// cover 88 pixels.
	node.width = _Device(rect.Width() + 1);
	node.height = _Device(rect.Height() + 1);
}

static uint32_t
rgb_of(rgb_color color)
{
	return (uint32_t)color.red << 16 | (uint32_t)color.green << 8 | color.blue;
}

// The characters where the field draws them, and the font and colours it
// draws them in.
void
AccessibleTree::_AddTextLayout(int32_t node, BTextControl* field)
{
	BPoint origin = field->ConvertToScreen(BPoint(0, 0));
	fEdges.emplace_back();
	std::vector<int32_t>& edges = fEdges.back();
	for (float x : TextControlInternals::CharacterEdges(field))
		edges.push_back(_Device(origin.x + x - fOrigin.x));
	BRect line = field->ConvertToScreen(TextControlInternals::TextLine(field));
	BFont font;
	field->GetFont(&font);
	cindral_a11y_text_layout layout = {};
	// Taken after the loop, because adding edges may move the array.
	layout.edges = edges.data();
	layout.edgeCount = (int32_t)edges.size();
	layout.lineY = _Device(line.top - fOrigin.y);
	layout.lineHeight = _Device(line.Height() + 1);
	layout.fontFamily = default_family();
	// The kit's sizes are pixels; desktops name sizes in points of 1/72
	// inch on a screen of 96 dots an inch.
	layout.fontPoints = (int32_t)lroundf(pixel_size(font) * 72.0f / 96.0f);
	layout.fontWeight = (font.Face() & B_BOLD_FACE) != 0 ? 700 : 400;
	layout.foreground = rgb_of(TextControlInternals::TextColor(field));
	layout.background = rgb_of(TextControlInternals::BackgroundColor(field));
	fLayouts.push_back(layout);
	fNodes[node].layout = &fLayouts.back();
}

uint32_t
AccessibleTree::_ViewStates(BView* view) const
{
	uint32_t states = 0;
	if (fShowing)
		states |= CINDRAL_A11Y_SHOWING;
	BControl* control = dynamic_cast<BControl*>(view);
	if (control == NULL || control->IsEnabled())
		states |= CINDRAL_A11Y_ENABLED;
	if (control != NULL || (view->Flags() & B_NAVIGABLE) != 0)
		states |= CINDRAL_A11Y_FOCUSABLE;
	// A view may stay its window's focus while another window is active; it is reported as focused
	// only in the active one.
	if (view->IsFocus() && WindowInternals::P(fWindow)->active)
		states |= CINDRAL_A11Y_FOCUSED;
	return states;
}

// A hidden view leaves out everything below it. Branches that place their own nodes and have no
// children to walk return early; the others share the placing and the walk at the end.
void
AccessibleTree::_AddView(int32_t parent, BView* view)
{
	if (view->IsHidden())
		return;
	uint32_t states = _ViewStates(view);
	BRect screen = view->ConvertToScreen(view->Bounds());
	int32_t node = -1;
	if (BTextControl* field = dynamic_cast<BTextControl*>(view)) {
		BRect labelRect = screen;
		labelRect.right = labelRect.left + field->Divider();
		// The label is a node of its own with an id that find_view leads back to the field. It
		// takes over neither the focus nor the focusable state, which belong to the text.
		int32_t label = _Add(parent, LabelId(field), CINDRAL_A11Y_LABEL,
			states & (CINDRAL_A11Y_SHOWING | CINDRAL_A11Y_ENABLED), field->Label());
		_Place(label, labelRect);
		if (field->IsEnabled())
			states |= CINDRAL_A11Y_EDITABLE;
		node = _Add(parent, id_of(view), CINDRAL_A11Y_TEXT, states, field->Label());
		BRect textRect = screen;
		textRect.left += field->Divider() + 1;
		_Place(node, textRect);
		fStrings.push_back(field->Text());
		const char* text = fStrings.back().c_str();
		int32 start;
		int32 end;
		field->GetSelection(&start, &end);
		// Taken after both _Add calls, which could have moved the nodes; nothing below adds
		// another.
		cindral_a11y_node& n = fNodes[node];
		n.labelledBy = LabelId(field);
		n.text = text;
		// The field selects in bytes, the module counts characters.
		n.selectionStart = character_offset(text, start);
		n.selectionEnd = character_offset(text, end);
		n.caret = n.selectionEnd;
		_AddTextLayout(node, field);
		return;
	}
	if (BCheckBox* box = dynamic_cast<BCheckBox*>(view)) {
		states |= CINDRAL_A11Y_CHECKABLE;
		if (box->Value() != B_CONTROL_OFF)
			states |= CINDRAL_A11Y_CHECKED;
		node = _Add(parent, id_of(view), CINDRAL_A11Y_CHECK_BOX, states, box->Label());
	} else if (BButton* button = dynamic_cast<BButton*>(view)) {
		if (fWindow->DefaultButton() == button)
			states |= CINDRAL_A11Y_DEFAULT;
		node = _Add(parent, id_of(view), CINDRAL_A11Y_PUSH_BUTTON, states, button->Label());
	} else if (BMenuBar* bar = dynamic_cast<BMenuBar*>(view)) {
		node = _Add(parent, id_of(view), CINDRAL_A11Y_MENU_BAR, states, "");
		_Place(node, screen);
		// This also fills fBarMenus, which the MenuTracker branch consults, so the bar has to be
		// walked before the layer; otherwise an open menu's items would be listed twice under the
		// same ids.
		_AddMenu(node, bar, fShowing);
		return;
	} else if (dynamic_cast<MenuTracker*>(view) != NULL) {
		// The open menus' layer: the menus of the bar are read under the
		// bar, a pop-up menu where the layer is.
		for (int32 i = 0; i < view->CountChildren(); i++) {
			BMenu* menu = dynamic_cast<BMenu*>(view->ChildAt(i));
			// Submenus of a pop-up listed earlier in this loop are in the set too, and are skipped
			// likewise.
			if (menu == NULL || fBarMenus.count(menu) != 0)
				continue;
			int32_t popUp = _Add(parent, id_of(menu), CINDRAL_A11Y_MENU, states, "");
			_Place(popUp, menu->ConvertToScreen(menu->Bounds()));
			_AddMenu(popUp, menu, fShowing);
		}
		return;
	} else if (dynamic_cast<AlertView*>(view) != NULL) {
		node = _Add(parent, id_of(view), CINDRAL_A11Y_PANEL, states, "");
		BAlert* alert = dynamic_cast<BAlert*>(fWindow);
		if (alert != NULL) {
			int32_t text = _Add(node, id_of(view) + 1, CINDRAL_A11Y_LABEL,
				states & (CINDRAL_A11Y_SHOWING | CINDRAL_A11Y_ENABLED), alert->Text());
			_Place(text, screen);
		}
	} else if (BBox* box = dynamic_cast<BBox*>(view)) {
		std::string name = box->Label() != NULL ? box->Label() : "";
		BControl* labelControl = dynamic_cast<BControl*>(box->LabelView());
		// A box labelled by a control takes that control's label, as the editor's box does with
		// "Open in Terminal".
		if (name.empty() && labelControl != NULL)
			name = labelControl->Label();
		node = _Add(parent, id_of(view), CINDRAL_A11Y_PANEL, states, name);
		_AddDrawnText(node, view, name);
	} else {
		node = _Add(parent, id_of(view), CINDRAL_A11Y_PANEL, states, "");
		_AddDrawnText(node, view, "");
	}
	_Place(node, screen);
	for (int32 i = 0; i < view->CountChildren(); i++)
		_AddView(node, view->ChildAt(i));
}

// What a view of the application draws itself, the file's name beside its
// icon say, is read as labels; a box's own label names the box instead.
void
AccessibleTree::_AddDrawnText(int32_t parent, BView* view, const std::string& ownLabel)
{
	const auto& drawn = ViewInternals::P(view)->drawnText;
	// The view itself has offset 0 and a label node offset 1, which leaves 2 to 15: at most 14
	// drawn texts are read.
	uint64_t next = id_of(view) + 2;
	for (const auto& text : drawn) {
		if (text.first == ownLabel)
			continue;
		// Views are aligned to 16 bytes: the ids up to the next view's are free.
		if (next > id_of(view) + 15)
			break;
		int32_t label = _Add(parent, next++, CINDRAL_A11Y_LABEL,
			fShowing ? CINDRAL_A11Y_SHOWING | CINDRAL_A11Y_ENABLED : CINDRAL_A11Y_ENABLED,
			text.first);
		_Place(label, view->ConvertToScreen(text.second));
	}
}

// Closed submenus are walked as well, so a reader can go through the whole menu. An item with a
// submenu stands for that menu, and the submenu's items hang directly under it.
void
AccessibleTree::_AddMenu(int32_t parent, BMenu* menu, bool showing)
{
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		uint32_t states = showing ? CINDRAL_A11Y_SHOWING : 0;
		if (item->IsEnabled())
			states |= CINDRAL_A11Y_ENABLED;
		if (item->IsSelected())
			states |= CINDRAL_A11Y_SELECTED;
		if (item->IsMarked())
			states |= CINDRAL_A11Y_CHECKED;
		BMenu* submenu = item->Submenu();
		if (submenu != NULL)
			fBarMenus.insert(submenu);
		// A separator is known by having no label, no submenu and no message.
		bool separator = item->Label()[0] == '\0' && submenu == NULL && item->Message() == NULL;
		int32_t role = submenu != NULL ? CINDRAL_A11Y_MENU
			: separator                ? CINDRAL_A11Y_SEPARATOR
									   : CINDRAL_A11Y_MENU_ITEM;
		std::string name = item->Label();
		if (name.empty() && submenu != NULL)
			name = submenu->Name() != NULL ? submenu->Name() : "";
		int32_t node = _Add(parent, id_of(item), role, states, name);
		// Only a menu in a window has a place on the screen; items of a closed one keep the zero
		// rectangle from _Add.
		if (showing && menu->Window() != NULL)
			_Place(node, menu->ConvertToScreen(item->Frame()));
		if (submenu != NULL)
			_AddMenu(node, submenu, showing && submenu->Window() != NULL);
	}
}

} // namespace cindral
