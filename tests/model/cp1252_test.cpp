#include "base/cp1252.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelmos {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTripThroughUtf8) {
  Bytes all(256);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
  const std::string utf8 = Cp1252ToUtf8(ByteView(all));
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, CodePointsOfTheTable) {
  const std::vector<std::pair<std::uint8_t, char32_t>> table = {
      {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
      {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6},
      {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
      {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D},
      {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161},
      {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0},
      {0xB0, 0x00B0}, {0xDF, 0x00DF}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
  };
  for (const auto& [byte, cp] : table) {
    EXPECT_EQ(static_cast<std::uint32_t>(Cp1252ToCodePoint(byte)), static_cast<std::uint32_t>(cp))
        << "byte " << int{byte};
  }
}

TEST(Cp1252, GermanTextBothWays) {
  const std::string utf8 = "Überprüfung ä ß €";
  const Bytes cp1252 = FromHex("DC 62 65 72 70 72 FC 66 75 6E 67 20 E4 20 DF 20 80");
  EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
  EXPECT_EQ(Cp1252ToUtf8(ByteView(cp1252)), utf8);
  EXPECT_EQ(Cp1252ToUtf8(std::string_view("\x93ok\x94")), "\xE2\x80\x9Cok\xE2\x80\x9D");
}

TEST(Cp1252, CharactersItCannotHoldBecomeQuestionMarks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"日本", "??"},                       // no place in the code page
      {"a\xF0\x9F\x98\x80" "b", "a?b"},     // a four-byte character is one '?'
      {"\xC2\x80", "?"},                    // U+0080 is not a Windows-1252 character
      {"a\xFF" "b", "a?b"},                 // a byte that starts no sequence
      {"x\xC3", "x?"},                      // a sequence cut short
      {"\xC0\xAF", "??"},                   // overlong form of '/'
      {"\xED\xA0\x80", "???"},              // a surrogate
  };
  for (const auto& [utf8, expected] : cases) {
    EXPECT_EQ(ToText(Utf8ToCp1252(utf8)), expected) << HexString(ToBytes(utf8));
  }
}

// A name from the command line or an edit field is stored byte for byte as given, or refused.
TEST(Cp1252, TextsFromOutsideAreConvertedWholeOrRefused) {
  struct Case {
    std::string utf8;
    std::optional<std::string> hex;  // nothing: refused
  };
  const std::vector<Case> cases = {
      {"Zügspitze2", "5A FC 67 73 70 69 74 7A 65 32"},
      {"Straße €5", "53 74 72 61 DF 65 20 80 35"},
      {"Œuvre “Süd”", "8C 75 76 72 65 20 93 53 FC 64 94"},
      {"a?b", "61 3F 62"},                 // a question mark of its own stays one
      {"", ""},
      {"Łódź", std::nullopt},              // Ł and ź have no place in the code page
      {"日本", std::nullopt},
      {"\xC2\x80", std::nullopt},          // U+0080 is not the euro sign's byte
      {"Z\xFCgspitze", std::nullopt},       // Windows-1252 bytes given as if they were UTF-8
      {"x\xC3", std::nullopt},              // a sequence cut short
  };
  for (const Case& c : cases) {
    const std::optional<Bytes> bytes = Utf8ToCp1252Exactly(c.utf8);
    if (!c.hex) {
      EXPECT_FALSE(bytes.has_value()) << c.utf8;
      continue;
    }
    ASSERT_TRUE(bytes.has_value()) << c.utf8;
    EXPECT_EQ(HexString(*bytes), *c.hex) << c.utf8;
  }
}

TEST(Cp1252, PrintableBytes) {
  for (std::uint8_t b : std::initializer_list<std::uint8_t>{0x00, 0x09, 0x1F, 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_FALSE(IsPrintableCp1252(b)) << int{b};
  }
  for (std::uint8_t b : std::initializer_list<std::uint8_t>{0x20, 0x41, 0x7E, 0x80, 0x9F, 0xA0, 0xE4, 0xFF}) {
    EXPECT_TRUE(IsPrintableCp1252(b)) << int{b};
  }
}

}  // namespace
}  // namespace kelmos
