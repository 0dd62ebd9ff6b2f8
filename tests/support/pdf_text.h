#pragma once
// Reading a PDF file back for the tests of the printed sheets, with poppler's pdftotext:
// the words with their boxes (-bbox) and the text of each page (-layout). Header-only, so
// the form tests can use it too.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kelmos::test {

struct PdfWord {
  int page = 0;  // from 1
  double x = 0, y = 0;  // top left corner, points
  std::string text;
};

struct PdfPage {
  double width = 0, height = 0;  // points
};

struct PdfText {
  std::vector<PdfPage> pages;
  std::vector<PdfWord> words;
};

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline std::string PdfAttribute(const std::string& tag, const std::string& name) {
  const std::string key = name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  return tag.substr(start, tag.find('"', start) - start);
}

inline std::string XmlText(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                           {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), plain);
  }
  return text;
}

// The pages and words of the file, as pdftotext -bbox reports them.
inline PdfText ReadPdf(const std::string& path) {
  PdfText pdf;
  std::istringstream lines(CommandOutput("pdftotext -bbox '" + path + "' - 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) {
      pdf.pages.push_back({std::stod(PdfAttribute(line, "width")), std::stod(PdfAttribute(line, "height"))});
    } else if (line.find("<word ") != std::string::npos) {
      const std::size_t open = line.find('>') + 1;
      const std::string text = line.substr(open, line.find("</word>") - open);
      pdf.words.push_back({static_cast<int>(pdf.pages.size()), std::stod(PdfAttribute(line, "xMin")),
                           std::stod(PdfAttribute(line, "yMin")), XmlText(text)});
    }
  }
  return pdf;
}

// The text of each page as pdftotext -layout writes it.
inline std::vector<std::string> PdfLayoutPages(const std::string& path) {
  const std::string all = CommandOutput("pdftotext -layout '" + path + "' - 2>/dev/null");
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t feed; (feed = all.find('\f', start)) != std::string::npos; start = feed + 1)
    pages.push_back(all.substr(start, feed - start));
  return pages;
}

// The words of the text whose top left corner lies at (x, y) inches on the page, joined by
// single blanks: the word starting there and those that follow it on its line, as many as
// `expected` has. Empty when no word starts there.
inline std::string TextAt(const PdfText& pdf, int page, double xInches, double yInches, const std::string& expected,
                          double tolerance = 1.5) {
  std::istringstream in(expected);
  std::size_t count = 0;
  for (std::string w; in >> w;) ++count;
  const double x = xInches * 72.0, y = yInches * 72.0;
  std::string joined;
  bool started = false;
  for (const PdfWord& w : pdf.words) {
    if (w.page != page || std::fabs(w.y - y) > tolerance) continue;
    if (!started) {
      if (std::fabs(w.x - x) > tolerance) continue;
      started = true;
    }
    if (count == 0) break;
    joined += (joined.empty() ? "" : " ") + w.text;
    --count;
  }
  return joined;
}

// The expected text with its runs of blanks made single and its ends trimmed.
inline std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string joined;
  for (std::string w; in >> w;) joined += (joined.empty() ? "" : " ") + w;
  return joined;
}

}  // namespace kelmos::test
