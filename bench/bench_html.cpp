// HTML text speed: a 4 KB rich text (headings, paragraphs with fonts and
// links, a list, a table) laid out and painted per second on a cairo image,
// beside DrawLabel drawing the same words wrapped in the same box.
#include <benchmark/benchmark.h>

#include <string>

#include "LT/LCairoDC.h"
#include "LT/LDrawing.h"
#include "controls/html/LHTML_Renderer.h"

namespace {

constexpr int kW = 500, kH = 1400;

std::wstring const kWords[] = {L"stock", L"order", L"shipment", L"invoice", L"customer", L"warehouse",
                               L"quantity", L"price", L"total", L"delivery", L"account", L"balance"};

// Steps through the list by 7, which shares no factor with 12, so five neighbouring words differ;
// i / 5 shifts the sequence after each five. Word(1) is index 7, "price", and Word(5) is (35 + 1)
// % 12 = 0, "stock" again. The result is the same on every run.
std::wstring Word(int i) { return kWords[(i * 7 + i / 5) % 12]; }

// About 4 KB of markup.
std::wstring RichText() {
  std::wstring html = L"<H1>Quarterly summary</H1>";
  int n = 0;
  // The length is tested only between whole blocks of paragraph, list and table, so the markup
  // ends complete and somewhat over 4000 characters.
  while (html.size() < 4000) {
    html += L"<P ALIGN=JUSTIFY>";
    for (int i = 0; i < 18; ++i, ++n) {
      if (i == 4) html += L"<B>" + Word(n) + L"</B> ";
      else if (i == 9) html += L"<FONT COLOR=#336699 SIZE=+1>" + Word(n) + L"</FONT> ";
      else if (i == 13) html += L"<A HREF=x>" + Word(n) + L"</A> ";
      else html += Word(n) + L" ";
    }
    html += L"</P><UL><LI>" + Word(n) + L" " + Word(n + 1) + L"<LI>" + Word(n + 2) + L"</UL>";
    html += L"<TABLE BORDER=1><TR><TD>" + Word(n + 3) + L"</TD><TD>" + Word(n + 4) + L" &amp; " + Word(n + 5) +
            L"</TD></TR></TABLE>";
    // The list took words n to n + 2 and the table n + 3 to n + 5, so the next paragraph continues
    // after them.
    n += 6;
  }
  return html;
}

// The same words as plain text.
std::wstring PlainText(std::wstring const& html) {
  std::wstring text;
  bool tag = false;
  for (wchar_t c : html) {
    // Everything between the angle brackets is dropped and each closing bracket leaves a space.
    // Without it, words parted only by a tag would join: "stock<LI>price" becomes "stock price".
    if (c == L'<') tag = true;
    else if (c == L'>') tag = false, text += L' ';
    else if (!tag) text += c;
  }
  return text;
}

void HtmlLayoutAndPaint(benchmark::State& state) {
  LT::LString const html = RichText();
  LT::LCairoDC dc(kW, kH);
  for (auto _ : state) {
    // A new renderer each round keeps one round's document from serving the next; only the drawing
    // surface is shared.
    LT::LHTML_Renderer renderer(&dc, kW, kH);
    renderer.put_HTML(html);
    benchmark::DoNotOptimize(renderer.Paint());
  }
  state.counters["bytes"] = static_cast<double>(html.size());
  // A rate counter is divided by the measured time, which turns the iteration count into texts per
  // second.
  state.counters["texts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void DrawLabelSameWords(benchmark::State& state) {
  std::wstring const text = PlainText(RichText());
  LT::LCairoDC dc(kW, kH);
  dc.put_Font(LT::LFont(L"Sans", 12, false, false));
  for (auto _ : state) {
    // Wrapping is timed together with drawing here. It uses the same font as the one set on the
    // surface, so the line breaks match the widths drawn.
    std::wstring const wrapped = LT::WrapText(text, kW, LT::LFont(L"Sans", 12, false, false));
    benchmark::DoNotOptimize(LT::DrawLabel(&dc, wrapped, LT::LRect(0, 0, kW, kH), 0, 1.0));
  }
  state.counters["texts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Drawing alone: the words wrapped once beforehand.
void DrawLabelPrewrapped(benchmark::State& state) {
  // With the wrapping moved ahead of the loop, the gap between this result and DrawLabelSameWords
  // is the cost of WrapText.
  std::wstring const wrapped = LT::WrapText(PlainText(RichText()), kW, LT::LFont(L"Sans", 12, false, false));
  LT::LCairoDC dc(kW, kH);
  dc.put_Font(LT::LFont(L"Sans", 12, false, false));
  for (auto _ : state) benchmark::DoNotOptimize(LT::DrawLabel(&dc, wrapped, LT::LRect(0, 0, kW, kH), 0, 1.0));
  state.counters["texts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(HtmlLayoutAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawLabelSameWords)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawLabelPrewrapped)->Unit(benchmark::kMillisecond);

}  // namespace
