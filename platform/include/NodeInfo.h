// BNodeInfo: what the file manager knows of a node, here its icon.
#ifndef _NODE_INFO_H
#define _NODE_INFO_H

#include <Mime.h>
#include <Node.h>

class BBitmap;

class BNodeInfo {
public:
	BNodeInfo(BNode* node);
	virtual ~BNodeInfo();

	status_t SetTo(BNode* node);
	status_t InitCheck() const;

	// The node's own icon attribute ("BEOS:L:STD_ICON" or "BEOS:M:STD_ICON")
	// if it has one, else the icon for its kind: folder, program, document.
	status_t GetTrackerIcon(BBitmap* icon, icon_size which = B_LARGE_ICON) const;
	static status_t GetTrackerIcon(
		const entry_ref* ref, BBitmap* icon, icon_size which = B_LARGE_ICON);

private:
	BNode* fNode;
};

#endif
