// The module's copy of every window, kept in the module's thread: a
// window's new nodes become changes to its objects and the events a screen
// reader follows (focus, states, names, text, caret, children, windows
// opened and closed).
#ifndef CINDRAL_ATK_MODEL_H
#define CINDRAL_ATK_MODEL_H

#include "AccessibleModule.h"

#include <atk/atk.h>

#include <map>
#include <string>
#include <vector>

namespace cindral {

// A node as copied out of the window's thread.
struct NodeCopy {
	cindral_a11y_node node;
	std::string name;
	std::string text;
	// The layout's own parts; node.layout is NULL once copied.
	bool hasLayout = false;
	cindral_a11y_text_layout layout = {};
	std::vector<int32_t> edges;
	std::string fontFamily;
};

class AtkModel {
public:
	AtkModel();
	AtkObject*
	Root() const
	{
		return fRoot;
	}
	void Apply(uint64_t window, const std::vector<NodeCopy>& nodes);
	void Remove(uint64_t window);
	// Tells again of every window made and activated so far.
	void Announce();

private:
	struct WindowObjects {
		AtkObject* object = NULL;
		std::map<uint64_t, AtkObject*> byId;
	};

	void _Forget(AtkObject* object);
	void _SetChildren(AtkObject* parent, const std::vector<AtkObject*>& children);

	AtkObject* fRoot;
	std::map<uint64_t, WindowObjects> fWindows;
};

} // namespace cindral

#endif
