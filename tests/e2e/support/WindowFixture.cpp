/*
 * Starts a server, then the program's window on it, and clicks in that window; StartServer() must
 * run first, as the other methods use fServer.
 */
#include "WindowFixture.h"

WindowFixture::WindowFixture()
{
	fRecorder = fSandbox.WriteFile(
		"bin/recorder", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$RECORD\"\n", 0755);
}

void
WindowFixture::StartServer(bool windowManager)
{
	fServer.reset(new Xvfb(windowManager));
	ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
}

Environment
WindowFixture::Env() const
{
	Environment env = fSandbox.Env(fServer->Display());
	env.set["CINDRAL_TERMINAL"] = fRecorder;
	env.set["RECORD"] = fSandbox.Sub("record");
	return env;
}

void
WindowFixture::StartWindow()
{
	ASSERT_TRUE(fSandbox.StartWindow(*fServer, &fProgram, Env(), &fWindow));
}

WindowPlace
WindowFixture::Place() const
{
	return fServer->Place(fWindow);
}

void
WindowFixture::Click(int x, int y) const
{
	// Looked up anew for each click, since the window may have moved.
	WindowPlace place = Place();
	fServer->Click(place.x + x, place.y + y);
}
