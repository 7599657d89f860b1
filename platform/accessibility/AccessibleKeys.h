// A window's key message as screen readers count keys (AccessibleModule.h).
#ifndef CINDRAL_ACCESSIBLE_KEYS_H
#define CINDRAL_ACCESSIBLE_KEYS_H

#include "AccessibleModule.h"

#include <string>

class BMessage;

namespace cindral {

// Fills `key` from a B_KEY_DOWN or B_KEY_UP message; its text points into
// `text`. False for a message that carries no key.
bool accessible_key(const BMessage* message, cindral_a11y_key* key, std::string* text);

} // namespace cindral

#endif
