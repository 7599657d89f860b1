#include "ScreenReader.h"

#include "AccessibilityBus.h"
#include "Eventually.h"
#include "TempFolder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

bool
exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

// The last `count` lines of `text`.
std::string
tail(const std::string& text, size_t count)
{
	size_t at = text.size();
	for (size_t lines = 0; lines <= count; lines++) {
		if (at == 0)
			return text;
		at = text.rfind('\n', at - 1);
		if (at == std::string::npos)
			return text;
	}
	return text.substr(at + 1);
}

bool
write_file(const std::string& path, const std::string& content)
{
	std::ofstream out(path, std::ios::binary);
	out << content;
	return out.flush().good();
}

} // namespace

ScreenReader::ScreenReader(
	const std::string& folder, const AccessibilityBus& bus, const std::string& display)
	: fFolder(folder),
	  fReady(false)
{
	std::string home = folder + "/home";
	for (const std::string& made : {home, home + "/.config", folder + "/runtime",
			 folder + "/speech", folder + "/speech/modules", folder + "/speech-log"})
		mkdir(made.c_str(), 0700);
	if (!_WriteSpeechSettings())
		return;

	Environment env;
	env.set["HOME"] = home;
	env.set["XDG_CONFIG_HOME"] = home + "/.config";
	env.set["XDG_DATA_HOME"] = home + "/.local/share";
	env.set["XDG_CACHE_HOME"] = home + "/.cache";
	env.set["XDG_RUNTIME_DIR"] = folder + "/runtime";
	env.set["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
	env.set["DISPLAY"] = display;
	env.set["SPEECHD_ADDRESS"] = "unix_socket:" + folder + "/speech.sock";
	// Neither the desktop's file system daemons nor its settings daemon:
	// the reader needs neither to speak.
	env.set["GIO_USE_VFS"] = "local";
	env.set["GSETTINGS_BACKEND"] = "memory";
	env.unset = {"AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "WAYLAND_DISPLAY", "SPEECHD_CMD"};

	if (!fSpeech.Start({"speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir",
						   folder + "/speech", "--socket-path", folder + "/speech.sock",
						   "--log-dir", folder + "/speech-log"},
			env, folder + "/speech-stdout", folder + "/speech-stderr")
		|| !Eventually([&] { return exists(folder + "/speech.sock") || !fSpeech.Running(); })
		|| !fSpeech.Running())
		return;

	// Orca refuses to start while another process of the same user is
	// named orca; in a process namespace of its own it sees only itself,
	// so other tests may run a reader of their own beside this one. (Not
	// root, the namespace needs a user namespace keeping the user's id,
	// which the buses check.)
	std::vector<std::string> argv = {"unshare", "--pid", "--fork", "--mount-proc", "--kill-child"};
	if (getuid() != 0)
		argv.insert(argv.begin() + 1, {"--user", "--map-current-user"});
	argv.insert(argv.end(),
		{"orca", "--debug-file=" + folder + "/orca-debug", "--enable=speech", "--disable=braille"});
	if (!fOrca.Start(argv, env, folder + "/orca-stdout", folder + "/orca-stderr"))
		return;
	fReady = Says("Screen reader on.", 0);
}

ScreenReader::~ScreenReader()
{
	// Orca runs as the first process of its namespace, under unshare,
	// which passes no signal on, so Orca is signalled itself. It is killed
	// outright: it takes SIGTERM in Python, which runs only when an event
	// comes, and on a bus where nothing happens any more none does.
	pid_t orca = 0;
	std::string children = ReadWholeFile("/proc/" + std::to_string(fOrca.Pid()) + "/task/"
		+ std::to_string(fOrca.Pid()) + "/children");
	std::istringstream(children) >> orca;
	if (orca <= 0 || kill(orca, SIGKILL) != 0 || fOrca.Wait(kHangMs) == ChildProcess::kTimedOut)
		fOrca.Stop(0);
	fSpeech.Stop();
}

bool
ScreenReader::_WriteSpeechSettings()
{
	// The synthesizer: speech-dispatcher's generic module, running a
	// command for each utterance, here one that appends it to a file,
	// whole (no splitting at sentence ends).
	std::string module = "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> "
		+ ShellQuoted(fFolder + "/spoken") + "\"\n"
		"GenericDelimiters \"\"\n"
		"GenericMaxChunkLength 100000\n"
		"AddVoice \"en\" \"MALE1\" \"en\"\n"
		"GenericLanguage \"en\" \"en\" \"utf-8\"\n";
	std::string settings =
		"AddModule \"recorder\" \"sd_generic\" \"recorder.conf\"\n"
		"DefaultModule recorder\n"
		"LanguageDefaultModule \"en\" \"recorder\"\n"
		"AudioOutputMethod \"libao\"\n";
	return write_file(fFolder + "/speech/modules/recorder.conf", module)
		&& write_file(fFolder + "/speech/speechd.conf", settings)
		// The module opens an audio device even though the command makes
		// the sound; libao's null driver is one that every machine has.
		&& write_file(fFolder + "/home/.libao", "default_driver=null\n");
}

std::string
ScreenReader::Spoken() const
{
	return ReadWholeFile(fFolder + "/spoken");
}

bool
ScreenReader::Says(const std::string& utterance, size_t mark) const
{
	return Eventually([&] {
		std::string spoken = Spoken();
		if (spoken.size() < mark)
			return false;
		return ("\n" + spoken.substr(mark)).find("\n" + utterance + "\n") != std::string::npos;
	});
}

std::string
ScreenReader::Diagnostics() const
{
	return "spoken:\n" + Spoken() + "orca's log ends:\n"
		+ tail(ReadWholeFile(fFolder + "/orca-debug"), 40) + "orca's stderr:\n"
		+ tail(ReadWholeFile(fFolder + "/orca-stderr"), 20) + "speech-dispatcher's log ends:\n"
		+ tail(ReadWholeFile(fFolder + "/speech-log/speech-dispatcher.log"), 20);
}

std::string
ScreenReader::MissingTools()
{
	std::string missing = MissingPrograms({"orca", "speech-dispatcher", "unshare"});
	if (!exists("/usr/lib/speech-dispatcher-modules/sd_generic"))
		missing += " speech-dispatcher";
	return missing;
}
