// A full redraw of the main window with the editor open, on the headless
// display: every view of the window drawn and the frame handed to the
// display, as after an expose. The editor shows a real file with its
// attributes; the settings folder is a fresh one. The argument is the
// display's scale in hundredths (100, 150, 200): the goal of 0.15 ms is
// for 100.
//
//   build/bench/window/window_redraw_bench [--benchmark_repetitions=5]
#include "FavoriteWindow.h"
#include "HeadlessBackend.h"
#include "WindowHarness.h"

#include <Application.h>
#include <Node.h>
#include <TypeConstants.h>
#include <View.h>

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

std::string
make_sandbox()
{
	char pattern[] = "/tmp/cindral-window-bench-XXXXXX";
	const char* made = mkdtemp(pattern);
	if (made == NULL) {
		perror("mkdtemp");
		exit(1);
	}
	std::string folder(made);
	std::filesystem::create_directories(folder + "/config");
	setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
	setenv("CINDRAL_MODULE_DIR", CINDRAL_BUILD_DIR, 0);
	std::string file = folder + "/build tools.sh";
	FILE* out = fopen(file.c_str(), "w");
	fputs("#!/bin/sh\n", out);
	fclose(out);
	BNode node(file.c_str());
	const char args[] = "-v \"two words\"";
	const char dir[] = "/home/user/projects";
	const char signature[] = "application/x-vnd.Tovanik-Cindral";
	node.WriteAttr("Cindral:Args", B_STRING_TYPE, 0, args, strlen(args));
	node.WriteAttr("Cindral:Dir", B_STRING_TYPE, 0, dir, strlen(dir));
	node.WriteAttr("BEOS:PREF_APP", B_MIME_TYPE, 0, signature, sizeof(signature));
	return folder;
}

void
BM_FullRedrawWithEditor(benchmark::State& state)
{
	std::string folder = make_sandbox();
	// The window's icon item asks the application for the executable.
	BApplication application("application/x-vnd.Tovanik-Cindral");
	cindral::HeadlessBackend::Instance()->SetScale(state.range(0) / 100.0f);
	FavoriteWindow* window = new FavoriteWindow;
	WindowHarness harness(window);
	if (!harness.Show()) {
		state.SkipWithError("the window did not show");
		return;
	}
	harness.Drop({folder + "/build tools.sh"}, BPoint(30, 60));
	if (window->FindView("EditView") == NULL) {
		state.SkipWithError("the drop opened no editor");
		return;
	}
	window->Lock();
	for (auto _ : state) {
		for (int32 i = 0; i < window->CountChildren(); i++)
			window->ChildAt(i)->Invalidate();
		window->UpdateIfNeeded();
	}
	window->Unlock();
	harness.Quit();
	std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FullRedrawWithEditor)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
