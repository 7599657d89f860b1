// cindral-sample: the sample window as a program of its own, for the tests
// that drive it under a real X server. It reports on stdout.
#include <Application.h>

#include "SampleWindow.h"

int
main()
{
	BApplication app("application/x-vnd.Tovanik-CindralSample");
	SampleWindow* window = new SampleWindow;
	window->Show();
	app.Run();
	return 0;
}
