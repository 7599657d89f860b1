// One directive a line. A resource's bytes are its directives' bytes in
// order; a "message" directive collects the "field" lines after it and is
// flattened with the kit's own BMessage, so the stored form is exactly
// what the kit reads back.
#include "Definition.h"

#include "ByteOrder.h"
#include "IconSource.h"

#include <Message.h>

#include <fstream>
#include <memory>
#include <string.h>

namespace {

// Five 4-byte numbers, then text fields of 64 and 256 bytes: 20 + 64 + 256 = 340.
const size_t kVersionInfoSize = 340;

// The vectors run in parallel: quoted[i] tells whether words[i] stood in quotes, which is how a
// directive tells text from a bare word.
struct Line {
	std::vector<std::string> words;
	std::vector<bool> quoted;
};

bool
Split(const std::string& text, Line* line, std::string* why)
{
	size_t i = 0;
	while (i < text.size()) {
		char c = text[i];
		if (c == ' ' || c == '\t') {
			i++;
			continue;
		}
		// Only a # where a word would start opens a comment; inside a quoted string or a bare
		// word, as in a#b, it is an ordinary character.
		if (c == '#')
			break;
		std::string word;
		if (c == '"') {
			i++;
			while (i < text.size() && text[i] != '"') {
				if (text[i] == '\\' && i + 1 < text.size()) {
					char escaped = text[++i];
					// Any escaped character but n and t stands for itself, which is how a quote or
					// a backslash gets into a string.
					word += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
				} else {
					word += text[i];
				}
				i++;
			}
			if (i >= text.size()) {
				*why = "a string is not closed";
				return false;
			}
			i++;
			line->words.push_back(word);
			line->quoted.push_back(true);
		} else {
			while (i < text.size() && text[i] != ' ' && text[i] != '\t')
				word += text[i++];
			line->words.push_back(word);
			line->quoted.push_back(false);
		}
	}
	return true;
}

// Base 0 lets the prefix choose: 16, 0x10 and 020 all give 16. The whole word must be used up, and
// the result must fit 32 bits.
bool
Number(const std::string& word, uint32* value)
{
	if (word.empty())
		return false;
	char* end;
	// strtoull sets errno on overflow but does not clear it on success, so an old error would
	// otherwise reject a good number.
	errno = 0;
	unsigned long long parsed = strtoull(word.c_str(), &end, 0);
	if (*end != '\0' || errno != 0 || parsed > 0xFFFFFFFFull || word[0] == '-')
		return false;
	*value = (uint32)parsed;
	return true;
}

bool
Variety(const std::string& word, uint32* value)
{
	const char* names[] = {"development", "alpha", "beta", "gamma", "golden", "final"};
	for (uint32 i = 0; i < 6; i++) {
		if (word == names[i]) {
			*value = i;
			return true;
		}
	}
	// The number itself is accepted too, so "beta" and 2 mean the same.
	return Number(word, value) && *value <= 5;
}

// "a/b.rdef" gives "a" and "b.rdef" gives ".". "/b.rdef" gives an empty string, which is still
// right once the caller adds its slash.
std::string
Folder(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Holds one resource at a time. A "resource" line opens it, the following directives append to its
// data, and the next "resource" line or the end of the file makes _Close hand it to the block. The
// first failure ends the run; resources closed before it are already in the block.
class Parser {
public:
	Parser(const std::string& path, ResourceBlock* block)
		: fPath(path),
		  fBlock(block),
		  fLine(0),
		  fOpen(false)
	{
	}

	bool Run(std::string* error);

private:
	bool
	_Fail(const std::string& why)
	{
		fError = fPath + ":" + std::to_string(fLine) + ": " + why;
		return false;
	}
	bool _Directive(const Line& line);
	bool _Close();

	std::string fPath;
	ResourceBlock* fBlock;
	int fLine;
	std::string fError;

	// True from a "resource" line until _Close. fMessage is set only while this is true, since
	// _Close resets it.
	bool fOpen;
	Resource fCurrent;
	std::unique_ptr<BMessage> fMessage;
};

bool
Parser::Run(std::string* error)
{
	std::ifstream in(fPath);
	if (!in) {
		*error = fPath + ": cannot open it";
		return false;
	}
	std::string text;
	bool ok = true;
	while (ok && std::getline(in, text)) {
		fLine++;
		Line line;
		std::string why;
		if (!Split(text, &line, &why))
			ok = _Fail(why);
		else if (!line.words.empty())
			ok = _Directive(line);
	}
	// No line follows the last resource to close it, so the end of the file must.
	if (ok)
		ok = _Close();
	if (!ok)
		*error = fError;
	return ok;
}

// Does nothing when no resource is open, as before the first one. A pending message is flattened
// only now, because its size is not known until its last field is in.
bool
Parser::_Close()
{
	if (!fOpen)
		return true;
	if (fMessage) {
		ssize_t size = fMessage->FlattenedSize();
		if (size < 0)
			return _Fail("the message cannot be flattened");
		std::vector<uint8> bytes((size_t)size);
		if (fMessage->Flatten((char*)bytes.data(), size) != B_OK)
			return _Fail("the message cannot be flattened");
		fCurrent.data.insert(fCurrent.data.end(), bytes.begin(), bytes.end());
		fMessage.reset();
	}
	fBlock->Add(fCurrent);
	fOpen = false;
	return true;
}

bool
Parser::_Directive(const Line& line)
{
	const std::vector<std::string>& w = line.words;
	const std::string& verb = w[0];

	if (verb == "resource") {
		if (!_Close())
			return false;
		uint32 id;
		if (w.size() < 3 || w.size() > 4 || w[1].size() != 4 || !Number(w[2], &id))
			return _Fail("resource TYPE ID \"NAME\": TYPE has four characters");
		fCurrent = Resource();
		// The first character becomes the highest byte: "ABCD" gives 0x41424344.
		fCurrent.type = ByteOrder::ReadBig32(w[1].data());
		// Ids are signed but read as unsigned, so a negative one is written by its bit pattern:
		// 0xFFFFFFFF is -1.
		fCurrent.id = (int32)id;
		if (w.size() == 4) {
			// The info table stores the name's size with its NUL in 16 bits, and 65534 + 1 is the
			// most that fits.
			if (!line.quoted[3] || w[3].empty() || w[3].size() > 65534)
				return _Fail("the name is a quoted, non-empty string");
			fCurrent.name = w[3];
		}
		fOpen = true;
		return true;
	}
	if (!fOpen)
		return _Fail("\"" + verb + "\" outside a resource");

	if (verb == "field") {
		if (!fMessage)
			return _Fail("a field belongs to a message");
		if (w.size() < 4 || !line.quoted[1] || w[2] != "string")
			return _Fail("field \"NAME\" string \"VALUE\" ...");
		// Several values on one line, or the same name on a later line, add up to an array under
		// that name, in order.
		for (size_t i = 3; i < w.size(); i++) {
			if (!line.quoted[i])
				return _Fail("field values are quoted strings");
			if (fMessage->AddString(w[1].c_str(), w[i].c_str()) != B_OK)
				return _Fail("cannot add the field");
		}
		return true;
	}
	// The message's bytes join the data only in _Close, so a directive accepted here would land
	// before them instead of after.
	if (fMessage)
		return _Fail("nothing but fields may follow a message");

	std::vector<uint8>& data = fCurrent.data;
	if (verb == "string") {
		if (w.size() != 2 || !line.quoted[1])
			return _Fail("string \"TEXT\"");
		data.insert(data.end(), w[1].begin(), w[1].end());
		data.push_back(0);
	} else if (verb == "uint32") {
		uint32 value;
		if (w.size() != 2 || !Number(w[1], &value))
			return _Fail("uint32 NUMBER");
		ByteOrder::AppendLittle32(data, value);
	} else if (verb == "message") {
		uint32 what;
		if (w.size() != 2 || !Number(w[1], &what))
			return _Fail("message WHAT");
		fMessage.reset(new BMessage(what));
	} else if (verb == "version") {
		uint32 numbers[5];
		if (w.size() != 8 || !line.quoted[6] || !line.quoted[7])
			return _Fail("version MAJOR MIDDLE MINOR VARIETY INTERNAL \"short\" \"long\"");
		for (int i = 0; i < 5; i++) {
			// The words start one after the verb, so number i is w[1 + i]; the variety, i = 3, is
			// w[4] and may be a name.
			bool ok = i == 3 ? Variety(w[4], &numbers[3]) : Number(w[1 + i], &numbers[i]);
			if (!ok)
				return _Fail("bad version number \"" + w[1 + i] + "\"");
		}
		// The limits leave room for a NUL in each field, which the zero fill below supplies.
		if (w[6].size() >= 64 || w[7].size() >= 256)
			return _Fail("the short text has under 64 bytes, the long under 256");
		// Earlier directives may already have put bytes in the data, so the offsets count from
		// here: the short text at 20, the long one at 20 + 64 = 84.
		size_t start = data.size();
		for (uint32 number : numbers)
			ByteOrder::AppendLittle32(data, number);
		data.resize(start + kVersionInfoSize, 0);
		memcpy(data.data() + start + 20, w[6].data(), w[6].size());
		memcpy(data.data() + start + 84, w[7].data(), w[7].size());
	} else if (verb == "icon") {
		uint32 size;
		if (w.size() != 3 || !line.quoted[1] || !Number(w[2], &size))
			return _Fail("icon \"FILE\" SIZE");
		std::string file = Folder(fPath) + "/" + w[1];
		Icon icon;
		std::string why;
		if (!read_icon(file, &icon, &why)) {
			// The reason already names the icon file, and the line where there is one, so _Fail
			// does not put the definition's own in front.
			fError = why;
			return false;
		}
		if (icon.width != (int32)size || icon.height != (int32)size)
			return _Fail(w[1] + " is not " + w[2] + " x " + w[2] + " pixels");
		data.insert(data.end(), icon.pixels.begin(), icon.pixels.end());
	} else {
		return _Fail("unknown directive \"" + verb + "\"");
	}
	return true;
}

}

bool
read_definition(const std::string& path, ResourceBlock* block, std::string* error)
{
	Parser parser(path, block);
	return parser.Run(error);
}
