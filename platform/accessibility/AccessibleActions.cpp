// What a screen reader asks of a window's views, done in the window's
// thread as the user's own keys would do it: a press is the key that
// presses the control, so a check box flips and tells its target exactly
// as a click does.
#include "Accessibility.h"

#include <Control.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include "AccessibleModule.h"
#include "AccessibleTree.h"
#include "MenuTracker.h"
#include "WindowPrivate.h"

namespace cindral {

static BView*
find_view(BView* view, uint64_t id, bool* isLabel)
{
	if (reinterpret_cast<uintptr_t>(view) == id)
		return view;
	if (AccessibleTree::LabelId(view) == id && dynamic_cast<BTextControl*>(view) != NULL) {
		*isLabel = true;
		return view;
	}
	for (int32 i = 0; i < view->CountChildren(); i++) {
		if (BView* found = find_view(view->ChildAt(i), id, isLabel))
			return found;
	}
	return NULL;
}

static BMenuItem*
find_item(BMenu* menu, uint64_t id)
{
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		if (reinterpret_cast<uintptr_t>(item) == id)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = find_item(item->Submenu(), id))
				return found;
		}
	}
	return NULL;
}

// The menus open in the window: a pop-up's are reached only there.
static BMenuItem*
find_open_item(BView* view, uint64_t id, MenuTracker** tracker)
{
	if (MenuTracker* layer = dynamic_cast<MenuTracker*>(view)) {
		for (int32 i = 0; i < layer->CountChildren(); i++) {
			BMenu* menu = dynamic_cast<BMenu*>(layer->ChildAt(i));
			BMenuItem* item = menu != NULL ? find_item(menu, id) : NULL;
			if (item != NULL) {
				*tracker = layer;
				return item;
			}
		}
		return NULL;
	}
	for (int32 i = 0; i < view->CountChildren(); i++) {
		if (BMenuItem* item = find_open_item(view->ChildAt(i), id, tracker))
			return item;
	}
	return NULL;
}

// A pick closes the open menus first, as a click on the item does.
static void
press_item(BWindow* window, BMenuItem* item, MenuTracker* tracker)
{
	if (!item->IsEnabled())
		return;
	if (item->Submenu() == NULL) {
		if (tracker != NULL)
			tracker->Close();
		item->Invoke();
		return;
	}
	// A menu of the bar opens as the menu key opens it.
	if (window->KeyMenuBar() != NULL && window->KeyMenuBar()->ItemAt(0) == item)
		WindowInternals::ToggleMenu(window);
}

static void
edit_text(BTextControl* field, int32 action, const char* text, int32 a, int32 b)
{
	if (!field->IsEnabled())
		return;
	if (action == CINDRAL_A11Y_SET_TEXT) {
		field->SetText(text);
		return;
	}
	const char* current = field->Text();
	if (action == CINDRAL_A11Y_PASTE)
		b = a;
	field->Select(byte_offset(current, a), byte_offset(current, b));
	// Through the kit's clipboard, as the field's own menu does it.
	if (action == CINDRAL_A11Y_COPY)
		field->Copy();
	else if (action == CINDRAL_A11Y_CUT)
		field->Cut();
	else if (action == CINDRAL_A11Y_PASTE)
		field->Paste();
}

void
accessibility_perform(BWindow* window, BMessage* message)
{
	int64 id = 0;
	int32 action = -1;
	if (message->FindInt64("node", &id) != B_OK || message->FindInt32("action", &action) != B_OK)
		return;
	const char* text = "";
	int32 a = 0;
	int32 b = 0;
	message->FindString("text", &text);
	message->FindInt32("a", &a);
	message->FindInt32("b", &b);

	if ((uint64_t)id == reinterpret_cast<uintptr_t>(window)) {
		if (action == CINDRAL_A11Y_FOCUS)
			window->Activate(true);
		return;
	}
	bool isLabel = false;
	BView* view = find_view(WindowInternals::TopView(window), (uint64_t)id, &isLabel);
	if (view == NULL) {
		MenuTracker* tracker = NULL;
		BMenuItem* item = find_open_item(WindowInternals::TopView(window), (uint64_t)id, &tracker);
		BMenuBar* bar = window->KeyMenuBar();
		if (item == NULL && bar != NULL)
			item = find_item(bar, (uint64_t)id);
		if (item != NULL && action == CINDRAL_A11Y_PRESS)
			press_item(window, item, tracker);
		return;
	}
	switch (action) {
		case CINDRAL_A11Y_PRESS: {
			BControl* control = dynamic_cast<BControl*>(view);
			if (control != NULL && control->IsEnabled() && !isLabel
				&& dynamic_cast<BTextControl*>(view) == NULL)
				view->KeyDown(" ", 1);
			break;
		}
		case CINDRAL_A11Y_FOCUS:
			window->Activate(true);
			view->MakeFocus(true);
			break;
		case CINDRAL_A11Y_SET_TEXT:
		case CINDRAL_A11Y_SELECT:
		case CINDRAL_A11Y_COPY:
		case CINDRAL_A11Y_CUT:
		case CINDRAL_A11Y_PASTE:
			if (BTextControl* field = dynamic_cast<BTextControl*>(view))
				edit_text(field, action, text, a, b);
			break;
		default:
			break;
	}
}

} // namespace cindral
