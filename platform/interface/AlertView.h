// AlertView: the background of an alert: the stripe with the icon of the
// alert's kind and the text, wrapped at word boundaries. The buttons are
// its children.
#ifndef ALERT_VIEW_H
#define ALERT_VIEW_H

#include <InterfaceDefs.h>
#include <View.h>

#include <string>
#include <vector>

class AlertView : public BView {
public:
	static const float kStripeWidth;
	static const float kTextLeft;
	static const float kMargin;

	AlertView(BRect frame, const std::string& text, alert_type type);

	virtual void Draw(BRect updateRect);

	// Wraps the text for `width` and returns the height it takes.
	float LayOutText(float width);

private:
	std::string fText;
	alert_type fType;
	std::vector<std::string> fLines;
	float fLineHeight;
};

#endif
