#include <gtest/gtest.h>

#include <memory>

#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "core/Bound.h"
#include "core/Counter.h"
#include "core/FrameClock.h"
#include "core/Singleton.h"
#include "core/Strings.h"

namespace {

class Registry : public Singleton<Registry> {
  friend class Singleton<Registry>;
  Registry() { ++built; }

 public:
  inline static int built = 0;
  int value = 0;
};

TEST(Singleton, CreatedOnFirstUseAndResetForTests) {
  Registry::resetInstance();
  int before = Registry::built;
  auto a = Registry::getInstance();
  auto b = Singleton<Registry>::getInstance();
  EXPECT_EQ(a, b);
  EXPECT_EQ(Registry::built, before + 1);
  a->value = 7;

  Registry::resetInstance();
  auto c = Registry::getInstance();
  EXPECT_NE(c, a);
  EXPECT_EQ(c->value, 0);
  EXPECT_EQ(a->value, 7);  // an old holder keeps its object
  EXPECT_EQ(Registry::built, before + 2);
}

struct Numbered : Counter<Numbered> {};
struct OtherNumbered : Counter<OtherNumbered> {};

TEST(Counter, EachClassNumbersFromOneWithoutReuse) {
  int first;
  {
    Numbered a;
    first = a.getSerial();
    EXPECT_EQ(first, 1);
  }
  Numbered b;
  EXPECT_EQ(b.getSerial(), first + 1);  // a's number is not reused
  Numbered c = b;
  EXPECT_EQ(c.getSerial(), first + 2);  // a copy is a new object
  c = b;
  EXPECT_EQ(c.getSerial(), first + 2);
  OtherNumbered o;
  EXPECT_EQ(o.getSerial(), 1);
}

// Names past the bound are refused, texts cut whole characters short of
// it, and the console hears of it the first time only.
TEST(LengthBound, RefusesNamesCutsTextsAndSaysSoOnce) {
  platform::LogCapture log;
  LengthBound bound(4, "too long");
  EXPECT_TRUE(bound.admits("abcd"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(bound.admits("abcde"));
  const struct {
    std::string text;
    std::string cut;
  } cases[] = {
      {"abc", "abc"},
      {"abcdef", "abcd"},
      // Two-byte characters: the third would end past the bound.
      {"\x82\xA0\x82\xA2\x82\xA4", "\x82\xA0\x82\xA2"},
      {"a\x82\xA0\x82\xA2", "a\x82\xA0"},
  };
  for (const auto& c : cases) EXPECT_EQ(bound.cut(c.text), c.cut) << c.text;
  EXPECT_EQ(bound.cut(std::wstring(L"abcdef")), L"abcd");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"too long"});
}

TEST(Strings, StringToInt) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"12abc", 12}, {"abc12", 0}, {"", 0}, {"  -34", -34}, {"+5", 5}, {"99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(stringToInt(c.text), c.value) << c.text;
}

TEST(Strings, IntToText) {
  EXPECT_EQ(intToString(-1234567), "-1234567");
  EXPECT_EQ(intToWString(1234567), L"1234567");
  EXPECT_EQ(intToFullWidthWString(-105), L"\uFF0D\uFF11\uFF10\uFF15");
}

TEST(Strings, FullWidth) {
  EXPECT_EQ(toFullWidth(L"ab 100%"), L"ab\u3000\uFF11\uFF10\uFF10\uFF05");
  EXPECT_EQ(
      toFullWidth(L"!%()*+,-./09<=>?_~"),
      L"\uFF01\uFF05\uFF08\uFF09\uFF0A\uFF0B\uFF0C\uFF0D\uFF0E\uFF0F\uFF10\uFF19\uFF1C\uFF1D\uFF1E\uFF1F"
      L"\uFF3F\uFF5E");
  // Letters and the remaining printable characters stay as they are.
  std::wstring kept = L"AZaz\"#$&':;@[\\]^`{|}\u3042";
  EXPECT_EQ(toFullWidth(kept), kept);
  // From a CP932 text: "Lv" and a full-width character pass through.
  EXPECT_EQ(toFullWidthWString("Lv 3あ"), L"Lv\u3000\uFF13\u3042");
}

TEST(Strings, WideAndNarrowConversionUseCp932) {
  std::string narrow = "みずうみ 12";  // CP932 bytes
  std::wstring wide = toWideString(narrow);
  EXPECT_EQ(wide, L"\u307F\u305A\u3046\u307F 12");
  EXPECT_EQ(toNarrowString(wide), narrow);
  // What CP932 cannot hold does not break the rest of the text.
  EXPECT_EQ(toNarrowString(L"a\U0001F600b"), "a?b");
  EXPECT_EQ(toWideString("a\x81"), L"a\uFFFD");
}

// A system whose millisecond counter the test sets.
class ClockSystem : public platform::System {
 public:
  std::int64_t now = 0;
  bool init(const platform::WindowConfig&) override { return true; }
  void shutdown() override {}
  int processMessages() override { return 0; }
  void setCaption(const std::string&) override {}
  void setWindowMode(bool) override {}
  bool isWindowed() const override { return true; }
  void showCursor(bool) override {}
  bool closeRequested() const override { return false; }
  void resetCloseRequest() override {}
  platform::Answer askYesNo(const std::string&, const std::string&) override { return platform::Answer::No; }
  std::int64_t millis() override { return now; }
  void waitFrame() override {}
  void setBackgroundColor(int, int, int) override {}
  void clearScreen() override {}
  void present() override {}
  void setAsyncLoad(bool) override {}
  bool asyncLoad() const override { return false; }
  int pendingLoads() override { return 0; }
  int loadStatus(platform::Handle) override { return -1; }
  bool playMovie(const std::string&, int, int) override { return false; }
};

TEST(FrameClock, FollowsTheMillisecondCounter) {
  auto sys = std::make_shared<ClockSystem>();
  platform::Services services;
  services.system = sys;
  platform::install(services);

  sys->now = 1500;
  markFrameStart();
  EXPECT_DOUBLE_EQ(currentTime, 1.5);
  sys->now = 1517;
  measureFrameTime();
  EXPECT_NEAR(frameTime, 0.017, 1e-12);
  EXPECT_DOUBLE_EQ(currentTime, 1.5);

  int steps = updateStepCount;
  advanceUpdateStep();
  advanceUpdateStep();
  EXPECT_EQ(updateStepCount, steps + 2);
  updateStepCount = 2147483647;
  advanceUpdateStep();  // wraps, no overflow
  EXPECT_EQ(updateStepCount, -2147483647 - 1);
  updateStepCount = 0;

  platform::uninstall();
}

}  // namespace
