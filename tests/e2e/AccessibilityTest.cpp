// The program as a screen reader meets it: on a desktop's accessibility
// bus (at-spi-bus-launcher on a session bus of the test's own), read and
// driven through pyatspi (tools/atspi_probe.py), under a real X server.
#include "AccessibilityBus.h"
#include "ChildProcess.h"
#include "Eventually.h"
#include "StoredBytes.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "Xvfb.h"

#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of the probe's tree.
struct Accessible {
	int depth = 0;
	std::string role;
	std::string name;
	std::set<std::string> states;
	std::string labelledBy;

	bool
	Has(const std::string& state) const
	{
		return states.count(state) != 0;
	}
};

struct Box {
	int x = -1;
	int y = -1;
	int width = -1;
	int height = -1;

	bool
	operator==(const Box& other) const
	{
		return x == other.x && y == other.y && width == other.width && height == other.height;
	}
	bool
	Contains(const Box& inner) const
	{
		return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width
			&& inner.y + inner.height <= y + height;
	}
};

std::ostream&
operator<<(std::ostream& out, const Box& box)
{
	return out << box.x << "," << box.y << " " << box.width << "x" << box.height;
}

std::vector<std::string>
split(const std::string& text, char separator)
{
	std::vector<std::string> parts;
	std::string part;
	std::istringstream in(text);
	while (std::getline(in, part, separator))
		parts.push_back(part);
	if (!text.empty() && text.back() == separator)
		parts.push_back("");
	return parts;
}

class AccessibilityTest : public WindowFixture {
protected:
	void
	SetUp() override
	{
		std::string missing = Xvfb::MissingTools(true) + AccessibilityBus::MissingTools();
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		mkdir(fSandbox.Sub("a11y").c_str(), 0700);
		fBus.reset(new AccessibilityBus(fSandbox.Sub("a11y")));
		ASSERT_TRUE(fBus->InitCheck()) << "the accessibility bus did not start";
	}

	// The program on the bus, on a server with or without the window
	// manager, at the desktop's scale.
	void
	Start(bool windowManager, const std::string& scale = "1")
	{
		fProgram.Stop();
		ASSERT_NO_FATAL_FAILURE(StartServer(windowManager));
		Environment env = Env();
		env.set["DBUS_SESSION_BUS_ADDRESS"] = fBus->Address();
		env.set["GDK_SCALE"] = scale;
		env.unset.push_back("AT_SPI_BUS_ADDRESS");
		env.unset.push_back("NO_AT_BRIDGE");
		ASSERT_TRUE(fSandbox.StartWindow(*fServer, &fProgram, env, &fWindow));
		ASSERT_TRUE(Eventually([&] { return Find("frame", "Cindral") != nullptr; }))
			<< "Cindral is not on the bus:\n"
			<< fBus->Probe({"tree"});
	}

	std::vector<Accessible>
	Tree() const
	{
		std::vector<Accessible> tree;
		for (const std::string& line : split(fBus->Probe({"tree"}), '\n')) {
			std::vector<std::string> fields = split(line, '|');
			if (fields.size() < 4)
				continue;
			Accessible a;
			a.depth = (int)(fields[0].find_first_not_of(' ') / 2);
			a.role = fields[0].substr(fields[0].find_first_not_of(' '));
			a.name = fields[1];
			for (const std::string& state : split(fields[2], ','))
				a.states.insert(state);
			a.labelledBy = fields[3];
			tree.push_back(a);
		}
		return tree;
	}

	// The first accessible of that role and name, kept for the test.
	const Accessible*
	Find(const std::string& role, const std::string& name)
	{
		fLastTree = Tree();
		for (const Accessible& a : fLastTree) {
			if (a.role == role && a.name == name)
				return &a;
		}
		return nullptr;
	}

	// Polls until an accessible of that role and name is there and
	// `holds` is true of it.
	bool
	Shows(const std::string& role, const std::string& name,
		const std::function<bool(const Accessible&)>& holds = [](const Accessible&) { return true; })
	{
		return Eventually([&] {
			const Accessible* a = Find(role, name);
			return a != nullptr && holds(*a);
		});
	}

	int
	Probe(const std::vector<std::string>& args, std::string* output = nullptr) const
	{
		int status = -1;
		std::string out = fBus->Probe(args, &status);
		if (output != nullptr)
			*output = out;
		return status;
	}

	// The probe's one line of output, without its line end.
	std::string
	Answer(const std::vector<std::string>& args) const
	{
		std::string out;
		Probe(args, &out);
		return out.empty() ? out : out.substr(0, out.size() - 1);
	}

	std::string
	TextOf(const std::string& field) const
	{
		std::string out;
		Probe({"text", "text", field}, &out);
		return out.empty() ? out : out.substr(0, out.size() - 1);
	}

	// What the probe prints as "x y width height".
	Box
	BoxOf(const std::vector<std::string>& args) const
	{
		std::string out;
		Box box;
		if (Probe(args, &out) != 0 || !Parse(out, &box))
			ADD_FAILURE() << "no extents for " << testing::PrintToString(args) << ": " << out;
		return box;
	}

	static bool
	Parse(const std::string& out, Box* box)
	{
		return sscanf(out.c_str(), "%d %d %d %d", &box->x, &box->y, &box->width, &box->height) == 4;
	}

	// The answers of one probe asked them all, each without its line end;
	// a failed command's answer is "failed".
	std::vector<std::string>
	Answers(const std::vector<std::vector<std::string>>& commands) const
	{
		std::vector<int> statuses;
		std::vector<std::string> outputs = fBus->ProbeEach(commands, &statuses);
		EXPECT_EQ(outputs.size(), commands.size()) << "the probe failed";
		outputs.resize(commands.size(), "\n");
		statuses.resize(commands.size(), -1);
		for (size_t i = 0; i < outputs.size(); i++) {
			if (statuses[i] != 0)
				outputs[i] = "failed\n";
			outputs[i].pop_back();
		}
		return outputs;
	}

	void
	DropFile(const std::string& file)
	{
		WindowPlace place = Place();
		ASSERT_EQ(fServer->Drop(place.x + place.width / 2, place.y + place.height / 2, {file}), 0)
			<< "the window refused the drop";
		ASSERT_TRUE(Shows("push button", "Cancel")) << "no editor on the bus";
	}

	std::string
	LastTree() const
	{
		std::string text;
		for (const Accessible& a : fLastTree)
			text += std::string(a.depth * 2, ' ') + a.role + " '" + a.name + "'\n";
		return text;
	}

	std::unique_ptr<AccessibilityBus> fBus;
	std::vector<Accessible> fLastTree;
};

bool
LookingForTheBus(pid_t pid)
{
	std::string tasks = RunAndCapture("cat /proc/" + std::to_string(pid) + "/task/*/comm");
	return tasks.find("a11y-lookup") != std::string::npos;
}

bool
sensitive(const Accessible& a)
{
	return a.Has("enabled") && a.Has("sensitive");
}

} // namespace

TEST_F(AccessibilityTest, TheEditorIsReadByRoleNameAndStateAndDrivenByItsActions)
{
	struct Case {
		bool windowManager;
		const char* scale;
	} cases[] = {{false, "1"}, {true, "1"}, {true, "2"}};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.windowManager ? "openbox" : "no window manager") + ", scale "
			+ c.scale);
		std::string file = fSandbox.WriteFile(std::string("tool-") + c.scale + ".sh", "#!/bin/sh\n", 0755);
		ASSERT_TRUE(MakePreferred(file));
		ASSERT_NO_FATAL_FAILURE(Start(c.windowManager, c.scale));
		EXPECT_TRUE(Shows("panel", "Drop App or Script here", sensitive)) << LastTree();
		EXPECT_TRUE(Shows("menu item", "About\xE2\x80\xA6")) << LastTree();

		ASSERT_NO_FATAL_FAILURE(DropFile(file));
		EXPECT_TRUE(Shows("push button", "Save", [](const Accessible& a) {
			return sensitive(a) && a.Has("focusable") && a.Has("is-default");
		})) << LastTree();
		EXPECT_TRUE(Shows("check box", "Keep open",
			[](const Accessible& a) { return a.Has("checked") && sensitive(a); }))
			<< LastTree();
		// The file opens with Cindral: the switch is on, the fields usable.
		EXPECT_TRUE(Shows("check box", "Open in Terminal",
			[](const Accessible& a) { return a.Has("checked") && a.Has("checkable"); }))
			<< LastTree();
		for (const char* field : {"Working dir", "Arguments"}) {
			EXPECT_TRUE(Shows("text", field, [&](const Accessible& a) {
				return a.labelledBy == field && a.Has("editable") && a.Has("single-line")
					&& sensitive(a);
			})) << field << "\n"
				<< LastTree();
			EXPECT_TRUE(Shows("label", field)) << LastTree();
		}
		EXPECT_EQ(Find("panel", "Drop App or Script here"), nullptr) << "the editor replaces it";
		// The file's name beside its icon, in the editor's panel.
		EXPECT_TRUE(Shows("label", std::string("tool-") + c.scale + ".sh")) << LastTree();

		// The Cancel button where the screen shows it, in device pixels.
		std::string extents;
		ASSERT_EQ(Probe({"extents", "push button", "Cancel"}, &extents), 0);
		int x, y, width, height;
		ASSERT_EQ(sscanf(extents.c_str(), "%d %d %d %d", &x, &y, &width, &height), 4) << extents;
		WindowPlace place = Place();
		int scale = atoi(c.scale);
		EXPECT_EQ(width, 113 * scale) << extents;
		EXPECT_EQ(height, 26 * scale) << extents;
		EXPECT_GE(x, place.x);
		EXPECT_GE(y, place.y);
		EXPECT_LE(x + width, place.x + place.width);
		EXPECT_LE(y + height, place.y + place.height);

		// The editor opens with the caret in Working dir: typing lands there
		// and reads back through Text, with the caret after it.
		fServer->Run({"xdotool", "type", "--delay", "20", "--", "/srv x"});
		EXPECT_TRUE(Eventually([&] { return TextOf("Working dir") == "/srv x|6|6|6"; }))
			<< TextOf("Working dir");
		EXPECT_TRUE(Shows("text", "Working dir", [](const Accessible& a) { return a.Has("focused"); }))
			<< "the focus is not on the field typed into";

		ASSERT_EQ(Probe({"act", "push button", "Cancel"}), 0);
		EXPECT_TRUE(Shows("panel", "Drop App or Script here")) << LastTree();
		EXPECT_EQ(Find("push button", "Cancel"), nullptr) << LastTree();
		EXPECT_EQ(AttributeBytes(file, "Cindral:Dir"), "<none>") << "Cancel stored nothing";
	}
}

TEST_F(AccessibilityTest, OpenInTerminalsActionWritesThePreferredApplicationAsAClickDoes)
{
	std::string file = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_NO_FATAL_FAILURE(Start(true));
	ASSERT_NO_FATAL_FAILURE(DropFile(file));
	ASSERT_TRUE(Shows("check box", "Open in Terminal",
		[](const Accessible& a) { return !a.Has("checked") && sensitive(a); }))
		<< LastTree();
	// Off, the switch leaves the rest greyed: nothing to press or type.
	EXPECT_TRUE(Shows("text", "Working dir", [](const Accessible& a) { return !sensitive(a); }))
		<< LastTree();
	EXPECT_TRUE(Shows("push button", "Save", [](const Accessible& a) { return !sensitive(a); }));
	// A greyed button does nothing when pressed: the press is over by the
	// time the switch's, asked after it, is seen.
	ASSERT_EQ(Probe({"act", "push button", "Save"}), 0);
	ASSERT_EQ(Probe({"act", "check box", "Open in Terminal"}), 0);
	EXPECT_TRUE(Eventually([&] {
		return ReadAttribute(file, "BEOS:PREF_APP") == StoredAttribute(B_MIME_TYPE, kSignatureText);
	})) << ReadAttribute(file, "BEOS:PREF_APP");
	EXPECT_NE(Find("push button", "Cancel"), nullptr) << "the greyed Save closed the editor";
	EXPECT_EQ(ReadAttribute(file, "Cindral:Args"), "<none>") << "the greyed Save stored";
	EXPECT_TRUE(Shows("check box", "Open in Terminal", [](const Accessible& a) { return a.Has("checked"); }));
	EXPECT_TRUE(Shows("text", "Arguments", sensitive)) << LastTree();
	EXPECT_TRUE(Shows("push button", "Save", sensitive));

	ASSERT_EQ(Probe({"act", "check box", "Open in Terminal"}), 0);
	EXPECT_TRUE(Eventually([&] { return ReadAttribute(file, "BEOS:PREF_APP") == "<none>"; }))
		<< ReadAttribute(file, "BEOS:PREF_APP");
	EXPECT_TRUE(Shows("text", "Arguments", [](const Accessible& a) { return !sensitive(a); }));
}

TEST_F(AccessibilityTest, TheFieldsAreWrittenThroughEditableTextAndEveryChangeIsAnnounced)
{
	std::string file = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	ASSERT_NO_FATAL_FAILURE(Start(true));
	std::string events = fSandbox.Sub("events");
	ASSERT_TRUE(fBus->Listen(events));
	ASSERT_NO_FATAL_FAILURE(DropFile(file));
	ASSERT_TRUE(Shows("text", "Arguments"));

	ASSERT_EQ(Probe({"settext", "text", "Arguments", "-v two"}), 0);
	EXPECT_TRUE(Eventually([&] { return TextOf("Arguments").rfind("-v two|", 0) == 0; }))
		<< TextOf("Arguments");
	ASSERT_EQ(Probe({"insert", "text", "Arguments", "2", "\xC3\xA9"}), 0);
	EXPECT_TRUE(Eventually([&] { return TextOf("Arguments") == "-v\xC3\xA9 two|3|3|3"; }))
		<< TextOf("Arguments");
	ASSERT_EQ(Probe({"caret", "text", "Arguments", "1"}), 0);
	EXPECT_TRUE(Eventually([&] { return TextOf("Arguments") == "-v\xC3\xA9 two|1|1|1"; }))
		<< TextOf("Arguments");
	// The field's right-click menu is read where it opens, and picked.
	std::string extents;
	ASSERT_EQ(Probe({"extents", "text", "Arguments"}, &extents), 0);
	int x, y, width, height;
	ASSERT_EQ(sscanf(extents.c_str(), "%d %d %d %d", &x, &y, &width, &height), 4) << extents;
	fServer->Click(x + width / 2, y + height / 2, 3);
	ASSERT_TRUE(Shows("menu item", "Select All", sensitive)) << LastTree();
	EXPECT_TRUE(Shows("menu item", "Copy")) << LastTree();
	ASSERT_EQ(Probe({"act", "menu item", "Select All"}), 0);
	EXPECT_TRUE(Eventually([&] { return TextOf("Arguments") == "-v\xC3\xA9 two|7|0|7"; }))
		<< TextOf("Arguments");
	EXPECT_TRUE(Eventually([&] { return Find("menu item", "Select All") == nullptr; }))
		<< "the menu stayed open\n"
		<< LastTree();

	ASSERT_EQ(Probe({"focus", "text", "Arguments"}), 0);
	EXPECT_TRUE(Shows("text", "Arguments", [](const Accessible& a) { return a.Has("focused"); }));

	ASSERT_EQ(Probe({"act", "push button", "Save"}), 0);
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(file, "Cindral:Args") == "-v\xC3\xA9 two"; }))
		<< AttributeBytes(file, "Cindral:Args");
	EXPECT_TRUE(Shows("panel", "Drop App or Script here"));

	// What a screen reader followed meanwhile, in characters.
	std::vector<std::string> heard = {
		"object:children-changed:add|panel|",
		"object:state-changed:focused|text|Working dir|1|",
		"object:text-changed:insert|text|Arguments|0|-v two",
		"object:text-changed:insert|text|Arguments|2|\xC3\xA9",
		"object:text-caret-moved|text|Arguments|1|",
		"object:state-changed:focused|text|Arguments|1|",
		"object:children-changed:remove|panel|",
	};
	for (const std::string& line : heard) {
		EXPECT_TRUE(Eventually([&] { return ReadWholeFile(events).find(line) != std::string::npos; }))
			<< line << "\nheard:\n"
			<< ReadWholeFile(events);
	}
}

// Copy, cut and paste asked through EditableText go through the kit's
// clipboard, as the field's own menu does them.
TEST_F(AccessibilityTest, TextIsCopiedCutAndPastedThroughTheClipboard)
{
	std::string file = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	ASSERT_NO_FATAL_FAILURE(Start(true));
	ASSERT_NO_FATAL_FAILURE(DropFile(file));
	ASSERT_EQ(Probe({"settext", "text", "Working dir", "/srv/\xC3\xA9t\xC3\xA9"}), 0);
	ASSERT_TRUE(Eventually([&] { return TextOf("Working dir").rfind("/srv/\xC3\xA9t\xC3\xA9|", 0) == 0; }))
		<< TextOf("Working dir");

	ASSERT_EQ(Probe({"copy", "text", "Working dir", "5", "8"}), 0);
	ASSERT_EQ(Probe({"paste", "text", "Arguments", "0"}), 0);
	EXPECT_TRUE(Eventually([&] { return TextOf("Arguments") == "\xC3\xA9t\xC3\xA9|3|3|3"; }))
		<< TextOf("Arguments");
	EXPECT_EQ(TextOf("Working dir").substr(0, 11), "/srv/\xC3\xA9t\xC3\xA9|") << "a copy leaves the text";

	ASSERT_EQ(Probe({"cut", "text", "Working dir", "0", "5"}), 0);
	EXPECT_TRUE(Eventually([&] { return TextOf("Working dir") == "\xC3\xA9t\xC3\xA9|0|0|0"; }))
		<< TextOf("Working dir");
	ASSERT_EQ(Probe({"paste", "text", "Arguments", "1"}), 0);
	EXPECT_TRUE(Eventually([&] { return TextOf("Arguments") == "\xC3\xA9/srv/t\xC3\xA9|6|6|6"; }))
		<< TextOf("Arguments");
}

// Under the window manager, at the desktop's scale of 1 and of 2.
class AccessibilityAtScaleTest : public AccessibilityTest,
								 public testing::WithParamInterface<std::string> {
};

INSTANTIATE_TEST_SUITE_P(Scales, AccessibilityAtScaleTest, testing::Values("1", "2"),
	[](const testing::TestParamInfo<std::string>& info) { return "Scale" + info.param; });

// The codes the X server has for the keysyms named, as it tells its clients.
const char* const kServerKeycodes = "import sys\n"
									"from Xlib import XK, display\n"
									"d = display.Display()\n"
									"print(' '.join(str(d.keysym_to_keycode(XK.string_to_keysym(n)))"
									" for n in sys.argv[1:]))\n";

// A screen reader's key echo and its own commands hear the keys typed in
// the window, pressed and released, with their text, X keysyms and the
// codes the X server gave the keys.
TEST_P(AccessibilityAtScaleTest, KeysTypedInAFieldReachTheScreenReadersKeystrokeListener)
{
	std::string file = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	ASSERT_NO_FATAL_FAILURE(Start(true, GetParam()));
	std::string events = fSandbox.Sub("events");
	ASSERT_TRUE(fBus->Listen(events));
	ASSERT_NO_FATAL_FAILURE(DropFile(file));
	ASSERT_TRUE(Shows("text", "Working dir", [](const Accessible& a) { return a.Has("focused"); }));

	std::string codes = fServer->Run(
		{"/usr/bin/python3", "-c", kServerKeycodes, "slash", "a", "space", "b", "BackSpace"});
	std::vector<std::string> code = split(codes.substr(0, codes.find('\n')), ' ');
	ASSERT_EQ(code.size(), 5u) << codes;
	for (const std::string& c : code)
		ASSERT_NE(c, "0") << "the server has no such key: " << codes;

	fServer->Run({"xdotool", "type", "--delay", "20", "--", "/a b"});
	fServer->Run({"xdotool", "key", "BackSpace"});
	EXPECT_TRUE(Eventually([&] { return TextOf("Working dir") == "/a |3|3|3"; })) << TextOf("Working dir");
	std::vector<std::string> heard = {
		"key:press|/|47|0|" + code[0],
		"key:release|/|47|0|" + code[0],
		"key:press|a|97|0|" + code[1],
		"key:press|space|32|0|" + code[2],
		"key:press|b|98|0|" + code[3],
		"key:release|b|98|0|" + code[3],
		"key:press|BackSpace|65288|0|" + code[4],
		"key:release|BackSpace|65288|0|" + code[4],
	};
	for (const std::string& line : heard) {
		EXPECT_TRUE(Eventually([&] { return ReadWholeFile(events).find(line + "\n") != std::string::npos; }))
			<< line << "\nheard:\n"
			<< ReadWholeFile(events);
	}
	// In the order typed.
	std::string all = ReadWholeFile(events);
	EXPECT_LT(all.find("key:press|/|"), all.find("key:press|a|")) << all;
	EXPECT_LT(all.find("key:press|b|"), all.find("key:press|BackSpace|")) << all;
}

// A magnifier and a screen reader find each character of a field where the
// field draws it: its box inside the field, each right after the one
// before, the character at its box's centre, the ink on the screen inside
// the boxes of letters and none between them; and the field's font.
TEST_P(AccessibilityAtScaleTest, EachCharacterOfAFieldIsWhereTheFieldDrawsIt)
{
	std::string file = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	ASSERT_NO_FATAL_FAILURE(Start(true, GetParam()));
	ASSERT_NO_FATAL_FAILURE(DropFile(file));
	const std::string text = "ab  W i";
	const int count = 7;
	ASSERT_EQ(Probe({"settext", "text", "Working dir", text}), 0);
	ASSERT_TRUE(Eventually([&] { return TextOf("Working dir").rfind(text + "|", 0) == 0; }))
		<< TextOf("Working dir");
	const int scale = atoi(GetParam().c_str());

	Box field = BoxOf({"extents", "text", "Working dir"});
	Box frame = BoxOf({"extents", "frame", "Cindral"});
	std::vector<std::vector<std::string>> asked;
	for (int i = 0; i <= count; i++) {
		for (const char* coordinates : {"screen", "window"})
			asked.push_back({"charextents", "text", "Working dir", std::to_string(i), coordinates});
	}
	std::vector<std::string> answers = Answers(asked);
	std::vector<Box> boxes;
	for (int i = 0; i <= count; i++) {
		SCOPED_TRACE("character " + std::to_string(i));
		Box box, inWindow;
		EXPECT_TRUE(Parse(answers[2 * i], &box)) << answers[2 * i];
		EXPECT_TRUE(Parse(answers[2 * i + 1], &inWindow)) << answers[2 * i + 1];
		EXPECT_TRUE(field.Contains(box)) << box << " in the field at " << field;
		EXPECT_EQ(inWindow, (Box{box.x - frame.x, box.y - frame.y, box.width, box.height}))
			<< inWindow << " in the window at " << frame;
		EXPECT_GE(box.height, 14 * scale) << box;
		// Past the last character is where the caret stands after it.
		if (i < count)
			EXPECT_GE(box.width, 2 * scale) << box;
		else
			EXPECT_EQ(box.width, 0) << box;
		if (i > 0) {
			EXPECT_EQ(box.x, boxes.back().x + boxes.back().width) << box << " after " << boxes.back();
			EXPECT_EQ(box.y, boxes.back().y) << "one line";
		}
		boxes.push_back(box);
	}
	ASSERT_EQ(boxes.size(), (size_t)count + 1);

	asked.clear();
	for (int i = 0; i < count; i++) {
		int x = boxes[i].x + boxes[i].width / 2;
		int y = boxes[i].y + boxes[i].height / 2;
		asked.push_back({"offsetat", "text", "Working dir", std::to_string(x), std::to_string(y), "screen"});
		asked.push_back({"offsetat", "text", "Working dir", std::to_string(x - frame.x),
			std::to_string(y - frame.y), "window"});
	}
	// Beside the text, and outside the field, no character is.
	int middle = boxes[0].y + boxes[0].height / 2;
	asked.push_back({"offsetat", "text", "Working dir", std::to_string(field.x + field.width - 2 * scale),
		std::to_string(middle), "screen"});
	asked.push_back({"offsetat", "text", "Working dir", std::to_string(boxes[0].x + 1),
		std::to_string(field.y + field.height + 2), "screen"});
	answers = Answers(asked);
	for (int i = 0; i < count; i++) {
		SCOPED_TRACE("character " + std::to_string(i));
		EXPECT_EQ(answers[2 * i], std::to_string(i)) << "on the screen";
		EXPECT_EQ(answers[2 * i + 1], std::to_string(i)) << "in the window";
	}
	EXPECT_EQ(answers[2 * count], "-1") << "beside the text";
	EXPECT_EQ(answers[2 * count + 1], "-1") << "below the field";
	EXPECT_EQ(BoxOf({"rangeextents", "text", "Working dir", "1", "5", "screen"}),
		(Box{boxes[1].x, boxes[1].y, boxes[5].x - boxes[1].x, boxes[1].height}));

	// The screen shows ink in the box of each letter and none in the two
	// spaces' (less a device pixel at each side, for the letters'
	// smoothed edges).
	WindowPlace area;
	area.x = field.x;
	area.y = field.y;
	area.width = field.width;
	area.height = field.height;
	std::string pixels = fServer->Pixels(area, fSandbox.Sub("field.png"));
	ASSERT_EQ(pixels.size(), (size_t)field.width * field.height * 3);
	auto inked = [&](int left, int right) {
		for (int y = boxes[0].y; y < boxes[0].y + boxes[0].height; y++) {
			for (int x = left; x < right; x++) {
				size_t at = ((size_t)(y - field.y) * field.width + (x - field.x)) * 3;
				if ((uint8_t)pixels[at] + (uint8_t)pixels[at + 1] + (uint8_t)pixels[at + 2] < 3 * 110)
					return true;
			}
		}
		return false;
	};
	for (int i : {0, 1, 4, 6})
		EXPECT_TRUE(inked(boxes[i].x, boxes[i].x + boxes[i].width)) << "no ink in the box of " << text[i];
	EXPECT_FALSE(inked(boxes[2].x + scale, boxes[4].x - scale)) << "ink between the words";

	// One run of text in the field's font (DejaVu Sans of 12 pixels, 9
	// points), black on white, as GTK words it.
	std::string attributes;
	ASSERT_EQ(Probe({"attributes", "text", "Working dir", "3"}, &attributes), 0);
	EXPECT_EQ(attributes.rfind("run|0|7\n", 0), 0u) << attributes;
	for (std::string line : {"family-name:DejaVu Sans", "size:9", "weight:400", "style:normal",
			 "fg-color:0,0,0", "bg-color:65535,65535,65535", "editable:true"}) {
		EXPECT_NE(attributes.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << attributes;
		EXPECT_NE(attributes.find("\ndefault|" + line + "\n"), std::string::npos) << line << " in\n"
																				  << attributes;
	}

	// Words run to the next word's start, a line is the whole text.
	struct {
		const char* offset;
		const char* granularity;
		const char* answer;
	} strings[] = {{"1", "word", "0|4|ab  "}, {"3", "word", "0|4|ab  "}, {"4", "word", "4|6|W "},
		{"6", "word", "6|7|i"}, {"4", "char", "4|5|W"}, {"2", "line", "0|7|ab  W i"}};
	for (const auto& c : strings) {
		EXPECT_EQ(Answer({"string", "text", "Working dir", c.offset, c.granularity}), c.answer)
			<< c.granularity << " at " << c.offset;
	}

	// A text longer than the field: its end is scrolled out to the right.
	ASSERT_EQ(Probe({"settext", "text", "Working dir", std::string(150, 'x')}), 0);
	ASSERT_TRUE(Eventually([&] { return TextOf("Working dir").rfind(std::string(150, 'x') + "|", 0) == 0; }));
	Box last = BoxOf({"charextents", "text", "Working dir", "149", "screen"});
	EXPECT_GE(last.x, field.x + field.width) << last << " beside the field at " << field;
	Box first = BoxOf({"charextents", "text", "Working dir", "0", "screen"});
	EXPECT_EQ(first.x, boxes[0].x) << "the start shows";
}

// The lines of a listener's log that say `role` `name` has new bounds.
std::vector<std::string>
bounds_heard(const std::string& log, const std::string& role, const std::string& name)
{
	std::vector<std::string> rects;
	for (const std::string& line : split(log, '\n')) {
		std::vector<std::string> fields = split(line, '|');
		if (fields.size() == 5 && fields[0] == "object:bounds-changed" && fields[1] == role
			&& fields[2] == name)
			rects.push_back(fields[4]);
	}
	return rects;
}

std::string
rect_of(const Box& box)
{
	return std::to_string(box.x) + "," + std::to_string(box.y) + "," + std::to_string(box.width) + ","
		+ std::to_string(box.height);
}

// Magnifiers follow what moves, as GTK tells it: a window its place and
// size on the screen, what is in it its place in the window, which a move
// of the window leaves as it was; and what the editor brings where it
// appears.
TEST_F(AccessibilityTest, WhatMovesOrGrowsAnnouncesItsNewBounds)
{
	std::string file = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_NO_FATAL_FAILURE(Start(true));
	std::string events = fSandbox.Sub("events");
	ASSERT_TRUE(fBus->Listen(events));
	const std::string box = "Drop App or Script here";
	auto announced = [&](const std::string& role, const std::string& name) {
		return Eventually([&] {
			std::vector<std::string> heard = bounds_heard(ReadWholeFile(events), role, name);
			return !heard.empty() && heard.back() == rect_of(BoxOf({"extents", role, name}));
		});
	};

	WindowPlace place = Place();
	Box panel = BoxOf({"extents", "panel", box});
	fServer->Run({"xdotool", "windowsize", fWindow, std::to_string(place.width + 60),
		std::to_string(place.height)});
	ASSERT_TRUE(Eventually([&] { return BoxOf({"extents", "panel", box}).width == panel.width + 60; }))
		<< BoxOf({"extents", "panel", box});
	EXPECT_TRUE(announced("frame", "Cindral")) << ReadWholeFile(events);
	EXPECT_TRUE(announced("panel", box)) << ReadWholeFile(events);

	// A move: the window alone. What the next resize says comes after it
	// on the bus, so anything the move said is heard by then.
	Box frame = BoxOf({"extents", "frame", "Cindral"});
	size_t beforeMove = ReadWholeFile(events).size();
	fServer->Run({"xdotool", "windowmove", fWindow, std::to_string(place.x + 40), std::to_string(place.y + 30)});
	ASSERT_TRUE(Eventually([&] { return BoxOf({"extents", "frame", "Cindral"}).x != frame.x; }));
	EXPECT_TRUE(announced("frame", "Cindral")) << ReadWholeFile(events);
	frame = BoxOf({"extents", "frame", "Cindral"});
	fServer->Run({"xdotool", "windowsize", fWindow, std::to_string(place.width + 90),
		std::to_string(place.height)});
	ASSERT_TRUE(Eventually([&] { return BoxOf({"extents", "frame", "Cindral"}).width == frame.width + 30; }));
	EXPECT_TRUE(announced("panel", box)) << ReadWholeFile(events);
	std::string sinceMove = ReadWholeFile(events).substr(beforeMove);
	int moves = 0;
	for (const std::string& line : split(sinceMove, '\n')) {
		std::vector<std::string> fields = split(line, '|');
		if (fields.size() != 5 || fields[0] != "object:bounds-changed")
			continue;
		if (fields[1] != "frame") {
			ADD_FAILURE() << "the move moved more than the window:\n" << sinceMove;
			break;
		}
		// The resize's own.
		if (fields[4].substr(fields[4].rfind(',', fields[4].rfind(',') - 1) + 1)
			!= std::to_string(frame.width) + "," + std::to_string(frame.height))
			break;
		moves++;
	}
	EXPECT_GT(moves, 0) << sinceMove;

	// The editor's controls appear where they are.
	ASSERT_NO_FATAL_FAILURE(DropFile(file));
	EXPECT_TRUE(announced("push button", "Cancel")) << ReadWholeFile(events);
	EXPECT_TRUE(announced("text", "Working dir")) << ReadWholeFile(events);
}

TEST_F(AccessibilityTest, AnAlertIsAnAlertDialogWhoseTextIsItsMessage)
{
	ASSERT_NO_FATAL_FAILURE(Start(true));
	std::string events = fSandbox.Sub("events");
	ASSERT_TRUE(fBus->Listen(events));
	ASSERT_EQ(Probe({"act", "menu item", "About\xE2\x80\xA6"}), 0);
	ASSERT_TRUE(Shows("alert", "Cindral")) << LastTree();
	EXPECT_TRUE(Shows("label",
		"Cindral 1.2\\nRuns your scripts and programs in a terminal window.\\n"
		"Written by the Cindral developers."))
		<< LastTree();
	EXPECT_TRUE(Eventually([&] { return ReadWholeFile(events).find("window:create|alert|Cindral") != std::string::npos; }))
		<< ReadWholeFile(events);

	ASSERT_EQ(Probe({"act", "push button", "OK"}), 0);
	EXPECT_TRUE(Eventually([&] { return Find("alert", "Cindral") == nullptr; })) << LastTree();
	EXPECT_TRUE(Eventually([&] { return ReadWholeFile(events).find("window:destroy|alert|Cindral") != std::string::npos; }))
		<< ReadWholeFile(events);
	EXPECT_NE(Find("frame", "Cindral"), nullptr);
}

// Nothing of accessibility is loaded where no accessibility bus runs: not
// without a session bus, not with a session bus that has none.
TEST_F(AccessibilityTest, WithoutAnAccessibilityBusNothingOfItIsLoaded)
{
	mkdir(fSandbox.Sub("plain").c_str(), 0700);
	SessionBus plain(fSandbox.Sub("plain"));
	ASSERT_TRUE(plain.InitCheck());
	struct Case {
		const char* what;
		std::string bus;
		bool loaded;
	} cases[] = {{"no session bus", "", false}, {"a session bus without one", plain.Address(), false},
		{"the accessibility bus", fBus->Address(), true}};
	ASSERT_NO_FATAL_FAILURE(StartServer(false));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		fProgram.Stop();
		Environment env = Env();
		if (c.bus.empty())
			env.unset.push_back("DBUS_SESSION_BUS_ADDRESS");
		else
			env.set["DBUS_SESSION_BUS_ADDRESS"] = c.bus;
		env.unset.push_back("AT_SPI_BUS_ADDRESS");
		env.unset.push_back("XDG_RUNTIME_DIR");
		ASSERT_TRUE(fSandbox.StartWindow(*fServer, &fProgram, env, &fWindow));
		std::string maps = "/proc/" + std::to_string(fProgram.Pid()) + "/maps";
		if (c.loaded) {
			EXPECT_TRUE(Eventually([&] { return ReadWholeFile(maps).find("libatk-bridge") != std::string::npos; }));
		} else {
			// The bus is looked for in a thread started before the window
			// appears; once it has ended, nothing more is loaded.
			EXPECT_TRUE(Eventually([&] { return !LookingForTheBus(fProgram.Pid()); }));
			EXPECT_TRUE(fProgram.Running());
			std::string mapped = ReadWholeFile(maps);
			EXPECT_EQ(mapped.find("libcindral-a11y"), std::string::npos);
			EXPECT_EQ(mapped.find("libatk"), std::string::npos);
		}
	}
}
