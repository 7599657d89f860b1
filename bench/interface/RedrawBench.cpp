// A full redraw of a 337 x 183 window with a box, two text fields, two
// buttons and two check boxes, on the headless display: every view drawn
// and the frame handed to the display, as after an expose.
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <TextControl.h>
#include <Window.h>

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <thread>

static BWindow*
make_window()
{
	BWindow* window =
		new BWindow(BRect(300, 200, 636, 382), "bench", B_TITLED_WINDOW, B_NOT_V_RESIZABLE);
	BBox* box = new BBox(BRect(1, 22, 336, 182), "box", B_FOLLOW_ALL_SIDES);
	box->AddChild(new BTextControl(BRect(5, 60, 318, 80), "dir", "Working dir",
		"/home/user/projects", NULL, B_FOLLOW_LEFT_RIGHT));
	box->AddChild(new BTextControl(BRect(5, 85, 318, 105), "args", "Arguments",
		"--verbose input.txt", NULL, B_FOLLOW_LEFT_RIGHT));
	box->AddChild(new BButton(
		BRect(93, 115, 205, 140), "cancel", "Cancel", new BMessage(0x63616E63), B_FOLLOW_RIGHT));
	box->AddChild(new BButton(
		BRect(210, 115, 318, 140), "save", "Save", new BMessage(0x73617665), B_FOLLOW_RIGHT));
	box->AddChild(
		new BCheckBox(BRect(5, 115, 90, 140), "keep", "Keep open", new BMessage(0x6B656570)));
	box->AddChild(new BCheckBox(
		BRect(5, 5, 130, 25), "terminal", "Open in Terminal", new BMessage(0x7465726D)));
	window->AddChild(box);
	return window;
}

static void
BM_FullRedraw(benchmark::State& state)
{
	setenv("CINDRAL_DISPLAY", "headless", 1);
	setenv("CINDRAL_MODULE_DIR", CINDRAL_BUILD_DIR, 0);
	BWindow* window = make_window();
	window->Show();
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	window->Lock();
	BView* box = window->ChildAt(0);
	for (auto _ : state) {
		box->Invalidate();
		window->UpdateIfNeeded();
	}
	window->Quit();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
