/*
 * Turns matches into lines of JSON arrays and back, with a running FNV-1a checksum tying the two
 * sides together. The writer hashes each line as it goes out and closes the file with the result;
 * parse hashes the same bytes as it walks them and compares when it reaches the end line. Each
 * parsed line is wrapped in Fields, which turns wrong types and ranges into SavedMatchError, and
 * tick lines go on to readTickLine. Both directions share the names in kKinds, so a change to an
 * event's fields must be made in the writer's input and in readTickLine together.
 */
#include "engine/replay/saved_match.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input/key.hpp"

namespace engine {

namespace {

using nlohmann::json;

// The standard 64-bit FNV parameters. Other values would make parse refuse files already written.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Continues from the state `h`, so hashing a text and then its newline gives the same result as
// hashing both in one call.
std::uint64_t fnv(std::uint64_t h, std::string_view bytes) {
  for (const char c : bytes) {
    // Where char is signed, a byte of 0x80 or more would sign-extend and flip the upper bits too,
    // so the checksum would differ between platforms.
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
  return h;
}

std::string hex(std::uint64_t v) {
  // 16 digits and the terminator. The padding matters because checksums are compared as text: 255
  // becomes 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

struct KindName {
  InputEvent::Kind kind;
  const char* name;
};
// These names are what stands on disk: renaming one makes files that contain it unreadable.
constexpr KindName kKinds[] = {
    {InputEvent::Kind::Key, "key"},
    {InputEvent::Kind::GamepadAxis, "axis"},
    {InputEvent::Kind::TouchBegin, "touch-begin"},
    {InputEvent::Kind::TouchMove, "touch-move"},
    {InputEvent::Kind::TouchEnd, "touch-end"},
    {InputEvent::Kind::TouchEndInPlace, "touch-end-in-place"},
    {InputEvent::Kind::TouchCancel, "touch-cancel"},
    {InputEvent::Kind::ReleaseAll, "release-all"},
};

const char* nameOf(InputEvent::Kind kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "?";
}

// Reads one line's fields, each fault naming the file, the line and the field.
class Fields {
 public:
  // Keeps references, so the array and the location text must outlive it. The accessors index
  // without a bounds check: call count, or check the size, before reading a field.
  Fields(const json& array, const std::string& where) : array_(array), where_(where) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw SavedMatchError(where_ + ": " + what);
  }
  void count(size_t n) const {
    if (array_.size() != n)
      fail("expected " + std::to_string(n) + " fields, found " + std::to_string(array_.size()));
  }
  const std::string& text(size_t i, const char* field) const {
    if (!array_[i].is_string()) fail(std::string(field) + ": expected a string");
    return array_[i].get_ref<const std::string&>();
  }
  std::uint64_t whole(size_t i, const char* field, std::uint64_t max) const {
    // The parser marks only non-negative integers as unsigned, so -1 and 3.0 are both refused
    // here.
    if (!array_[i].is_number_unsigned() || array_[i].get<std::uint64_t>() > max)
      fail(std::string(field) + ": expected a whole number from 0 to " + std::to_string(max));
    return array_[i].get<std::uint64_t>();
  }
  float number(size_t i, const char* field, float limit) const {
    if (!array_[i].is_number()) fail(std::string(field) + ": expected a number");
    const double v = array_[i].get<double>();
    // The range is checked on the double, before narrowing, so a huge value is reported instead of
    // overflowing the float.
    if (!std::isfinite(v) || std::fabs(v) > limit)
      fail(std::string(field) + ": expected a number from -" + std::to_string(limit) + " to " +
           std::to_string(limit));
    return static_cast<float>(v);
  }
  bool flag(size_t i, const char* field) const {
    if (!array_[i].is_boolean()) fail(std::string(field) + ": expected true or false");
    return array_[i].get<bool>();
  }
  const json& at(size_t i) const { return array_[i]; }

 private:
  const json& array_;
  const std::string& where_;
};

// Touch positions and the screen are pixels; sticks are -1..1 before the input system clamps
// them, but a device may report a little beyond.
constexpr float kMaxPixels = 1.0e6f;
constexpr float kMaxStick = 2.0f;
constexpr std::uint64_t kMaxTick = 1ull << 40;
// 1048576, which fits an int, so the casts of touch ids below lose nothing.
constexpr std::uint64_t kMaxTouchId = 1ull << 20;

// Adds one line to a tick that may be built from several: events are appended in file order, a
// later screen line replaces an earlier one, and answers may come once. The caller has already
// checked that there are at least three fields, which reading field 2 relies on.
void readTickLine(const Fields& f, SavedMatch::Tick& tick) {
  const std::string& what = f.text(2, "what");
  if (what == "screen") {
    f.count(5);
    tick.screenWidth = static_cast<int>(f.whole(3, "width", 16384));
    tick.screenHeight = static_cast<int>(f.whole(4, "height", 16384));
    return;
  }
  if (what == "answers") {
    f.count(4);
    if (!f.at(3).is_array()) f.fail("sources: expected a list of strings");
    // Without this check the sources of two lines would run together into one list.
    if (tick.hasAnswers) f.fail("a second answers line for this tick");
    tick.hasAnswers = true;
    for (const json& s : f.at(3)) {
      if (!s.is_string()) f.fail("sources: expected a list of strings");
      tick.answers.push_back(s.get<std::string>());
    }
    return;
  }
  InputEvent e;
  const KindName* kind = nullptr;
  for (const KindName& k : kKinds) {
    if (what == k.name) kind = &k;
  }
  if (kind == nullptr) f.fail("what: \"" + what + "\" is not something a tick takes in");
  e.kind = kind->kind;
  switch (e.kind) {
    case InputEvent::Kind::Key:
      f.count(5);
      e.code = static_cast<int>(f.whole(3, "key", kKeyCount - 1));
      e.down = f.flag(4, "down");
      break;
    case InputEvent::Kind::GamepadAxis:
      f.count(5);
      e.axis = f.text(3, "axis");
      e.value = f.number(4, "value", kMaxStick);
      break;
    case InputEvent::Kind::TouchBegin:
    case InputEvent::Kind::TouchMove:
    case InputEvent::Kind::TouchEnd:
      f.count(6);
      e.code = static_cast<int>(f.whole(3, "touch", kMaxTouchId));
      e.position = {f.number(4, "x", kMaxPixels), f.number(5, "y", kMaxPixels)};
      break;
    case InputEvent::Kind::TouchEndInPlace:
    case InputEvent::Kind::TouchCancel:
      f.count(4);
      e.code = static_cast<int>(f.whole(3, "touch", kMaxTouchId));
      break;
    case InputEvent::Kind::ReleaseAll:
      f.count(3);
      break;
  }
  tick.input.push_back(std::move(e));
}

}  // namespace

// A linear search in file order: when a name was set twice, the first value is returned.
const std::string* SavedMatch::setting(std::string_view name) const {
  for (const auto& [key, value] : settings) {
    if (key == name) return &value;
  }
  return nullptr;
}

// A single pass that throws at the first fault, so a caller never receives a partly read match.
// What depends on the whole file, such as a missing end or build line, is checked after the loop.
SavedMatch SavedMatch::parse(std::string_view bytes, const std::string& name) {
  SavedMatch match;
  std::uint64_t checksum = kFnvOffset;
  size_t lineNumber = 0;
  size_t start = 0;
  bool ended = false;
  unsigned long lastTick = 0;
  while (start < bytes.size()) {
    const size_t newline = bytes.find('\n', start);
    // The last line needs its newline too, which is how a file cut off in mid-line is told from a
    // whole one.
    if (newline == std::string_view::npos)
      throw SavedMatchError(name + ": line " + std::to_string(lineNumber + 1) +
                            " is cut short (no end of line): the file is not complete");
    const std::string_view text = bytes.substr(start, newline - start);
    // The checksum covers the newline as well, as it does in SavedMatchWriter::line.
    const std::string_view withNewline = bytes.substr(start, newline - start + 1);
    start = newline + 1;
    ++lineNumber;
    const std::string where = name + ": line " + std::to_string(lineNumber);
    if (ended) throw SavedMatchError(where + ": there is more after the end line");
    json array;
    try {
      array = json::parse(text);
    } catch (const json::exception&) {
      array = nullptr;
    }
    const bool named = array.is_array() && !array.empty() && array[0].is_string();
    if (!named && lineNumber == 1) throw SavedMatchError(name + ": not a saved match of this game");
    if (array.is_null()) throw SavedMatchError(where + ": not a JSON array (the file is damaged)");
    if (!named) throw SavedMatchError(where + ": expected a JSON array starting with a name");
    const Fields f(array, where);
    const std::string& kind = array[0].get_ref<const std::string&>();
    if (lineNumber == 1) {
      if (kind != kFormat || array.size() != 2 || !array[1].is_number_unsigned())
        throw SavedMatchError(name + ": not a saved match of this game");
      if (array[1].get<std::uint64_t>() != static_cast<std::uint64_t>(kVersion))
        throw SavedMatchError(name + ": a saved match of version " + array[1].dump() +
                              "; this build reads version " + std::to_string(kVersion));
    } else if (kind == "build") {
      f.count(2);
      match.build = f.text(1, "build");
    } else if (kind == "set") {
      f.count(3);
      match.settings.emplace_back(f.text(1, "name"), f.text(2, "value"));
    } else if (kind == "pref") {
      f.count(3);
      const std::string& key = f.text(1, "key");
      if (array[2].is_number_integer() &&
          array[2].get<std::int64_t>() >= std::numeric_limits<int>::min() &&
          array[2].get<std::int64_t>() <= std::numeric_limits<int>::max()) {
        // A repeated key keeps its last value, unlike a repeated setting.
        match.store.insert_or_assign(key, static_cast<int>(array[2].get<std::int64_t>()));
      } else if (array[2].is_string()) {
        match.store.insert_or_assign(key, array[2].get<std::string>());
      } else {
        f.fail("value of \"" + key + "\": expected a 32-bit whole number or a string");
      }
    } else if (kind == "tick") {
      if (array.size() < 3) f.fail("expected a tick and what it took in");
      const auto tick = static_cast<unsigned long>(f.whole(1, "tick", kMaxTick));
      // Equal ticks are allowed because one tick can take several lines: 120, 120, 121 passes,
      // while 120, 119 fails.
      if (tick < lastTick)
        f.fail("tick " + std::to_string(tick) + " comes after tick " + std::to_string(lastTick));
      lastTick = tick;
      // The first line of a tick creates its entry and later lines add to the same one. Ticks that
      // took nothing in have no entry.
      readTickLine(f, match.ticks[tick]);
    } else if (kind == "end") {
      f.count(3);
      match.tickCount = static_cast<unsigned long>(f.whole(1, "ticks", kMaxTick));
      // At this point the checksum covers the lines before this one, since a line is added only at
      // the bottom of the loop. Moving that step up would make every file fail.
      if (f.text(2, "checksum") != hex(checksum))
        throw SavedMatchError(name +
                              ": the checksum does not match its lines: the file is damaged");
      // Ticks count from 0, so with a tickCount of 17000 the highest one allowed is 16999. The map
      // is ordered, so its last key is the highest.
      if (!match.ticks.empty() && match.ticks.rbegin()->first >= match.tickCount)
        f.fail("tick " + std::to_string(match.ticks.rbegin()->first) + " is past the last tick");
      ended = true;
    } else {
      f.fail("\"" + kind + "\" is not a line of a saved match");
    }
    checksum = fnv(checksum, withNewline);
  }
  if (lineNumber == 0) throw SavedMatchError(name + ": empty, not a saved match");
  if (!ended)
    throw SavedMatchError(name + ": it has no end line: the run that wrote it did not finish");
  // A build line with an empty id counts as missing.
  if (match.build.empty()) throw SavedMatchError(name + ": it has no build line");
  return match;
}

SavedMatch SavedMatch::load(const std::filesystem::path& file) {
  // The error_code form keeps a missing file from throwing filesystem_error, so callers have just
  // SavedMatchError to handle.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) throw SavedMatchError(file.string() + ": cannot be read (" + ec.message() + ")");
  // Checked before reading, because the whole file is then held in memory.
  if (size > kMaxFileBytes)
    throw SavedMatchError(file.string() + ": larger than a saved match can be (" +
                          std::to_string(size) + " bytes)");
  // Binary, so no newline translation changes the bytes the checksum was made from.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) throw SavedMatchError(file.string() + ": cannot be read");
  return parse(bytes.str(), file.string());
}

SavedMatchWriter::SavedMatchWriter(
    std::filesystem::path file, const std::string& build,
    const std::vector<std::pair<std::string, std::string>>& settings,
    const std::map<std::string, PreferenceStore::Value, std::less<>>& store)
    : file_(std::move(file)),
      out_(file_, std::ios::binary | std::ios::trunc),
      checksum_(kFnvOffset) {
  if (!out_) throw SavedMatchError(file_.string() + ": cannot open the saved match for writing");
  line(json::array({SavedMatch::kFormat, SavedMatch::kVersion}).dump());
  line(json::array({"build", build}).dump());
  for (const auto& [name, value] : settings) line(json::array({"set", name, value}).dump());
  for (const auto& [key, value] : store) {
    if (const int* i = std::get_if<int>(&value)) {
      line(json::array({"pref", key, *i}).dump());
    } else {
      line(json::array({"pref", key, std::get<std::string>(value)}).dump());
    }
  }
}

// The one way lines other than the end line reach the file, which keeps the checksum in step with
// it. The text must hold no raw newline; dump escapes those inside strings. Write errors are not
// reported here but show up in finish.
void SavedMatchWriter::line(const std::string& text) {
  out_ << text << '\n';
  out_.flush();
  checksum_ = fnv(checksum_, text);
  checksum_ = fnv(checksum_, "\n");
}

// The fields after the name must match in order and type what readTickLine expects for the same
// kind.
void SavedMatchWriter::input(unsigned long tick, const InputEvent& e) {
  json a = json::array({"tick", tick, nameOf(e.kind)});
  switch (e.kind) {
    case InputEvent::Kind::Key:
      a.push_back(e.code);
      a.push_back(e.down);
      break;
    case InputEvent::Kind::GamepadAxis:
      a.push_back(e.axis);
      // The float is widened to a double and written with enough digits to come back as the same
      // float: 0.1f is written as 0.10000000149011612.
      a.push_back(e.value);
      break;
    case InputEvent::Kind::TouchBegin:
    case InputEvent::Kind::TouchMove:
    case InputEvent::Kind::TouchEnd:
      a.push_back(e.code);
      a.push_back(e.position.x);
      a.push_back(e.position.y);
      break;
    case InputEvent::Kind::TouchEndInPlace:
    case InputEvent::Kind::TouchCancel:
      a.push_back(e.code);
      break;
    case InputEvent::Kind::ReleaseAll:
      break;
  }
  line(a.dump());
}

void SavedMatchWriter::screen(unsigned long tick, int width, int height) {
  line(json::array({"tick", tick, "screen", width, height}).dump());
}

void SavedMatchWriter::answers(unsigned long tick, const std::vector<std::string>& sources) {
  line(json::array({"tick", tick, "answers", sources}).dump());
}

// Leaves checksum_ as it is, so an end line can be made for a copy while the run goes on adding
// lines. The tick count must be above the highest tick written, or parse refuses the file.
std::string SavedMatchWriter::endLine(unsigned long tickCount) const {
  return json::array({"end", tickCount, hex(checksum_)}).dump() + "\n";
}

bool SavedMatchWriter::copyEnded(const std::filesystem::path& to, unsigned long tickCount,
                                 std::string& error) {
  // The copy is made from the file on disk, which must hold each line the checksum already covers.
  out_.flush();
  std::error_code ec;
  std::filesystem::copy_file(file_, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    error = to.string() + ": cannot write the saved match (" + ec.message() + ")";
    return false;
  }
  // Appends to the copy alone; the running file gets its end line from finish.
  std::ofstream copy(to, std::ios::binary | std::ios::app);
  copy << endLine(tickCount);
  // Closed before the test, because buffered bytes may fail to be written only then.
  copy.close();
  if (copy.fail()) {
    error = to.string() + ": cannot write the saved match";
    return false;
  }
  return true;
}

// Call it last: parse refuses a file with anything after its end line.
bool SavedMatchWriter::finish(unsigned long tickCount, std::string& error) {
  out_ << endLine(tickCount);
  out_.close();
  // A stream's failure state stays set, so this also catches a line that failed earlier in the
  // run.
  if (out_.fail()) {
    error = file_.string() + ": cannot write the saved match";
    return false;
  }
  return true;
}

}  // namespace engine
