// Adding a line to a chat of 100,000 lines against adding the same line to a fresh chat of the same
// last 20 lines, so that both lay out and paint the same visible rows, measured in the same run. The
// counter "ratio" (long chat / short chat) should stay within 1.5: the layout looks only at the
// lines that fill the rows.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/seconds_of.h"
#include "net/chat_win.h"
#include "ui/window_stack.h"

namespace {

String chatLine(int i) {
  std::string line = "user" + std::to_string(i % 7) + " : ";
  for (int word = 0; word < 3 + i % 11; ++word) line += "word" + std::to_string(word) + " ";
  if (i % 5 == 0) line += "www.example.org/page" + std::to_string(i);
  return line.c_str();
}

// Adds the line to the chat as it stands, then takes it out again (untimed).
double addOnce(const String& line) {
  const double seconds = secondsOf([&] { addChatLine(line); });
  g_chat.lines.resize(g_chat.lines.count - 1);
  return seconds;
}

void BM_AddLineToLongChat(benchmark::State& state) {
  g_chat.window = new ChatWin();
  g_chat.window->resize(414, 400);
  showWindowOnTop(g_chat.window.get());
  M_<String> longChat, shortChat;
  for (int i = 0; i < 100000; ++i) longChat.append(chatLine(i));
  for (int i = 100000 - 20; i < 100000; ++i) shortChat.append(chatLine(i));
  const String added = chatLine(100000);
  double longSeconds = 0, shortSeconds = 0;
  constexpr int kAddsPerRound = 50;
  for (auto _ : state) {
    g_chat.lines = longChat;
    for (int i = 0; i < kAddsPerRound; ++i) longSeconds += addOnce(added);
    g_chat.lines = shortChat;
    for (int i = 0; i < kAddsPerRound; ++i) shortSeconds += addOnce(added);
  }
  state.counters["ratio"] = longSeconds / shortSeconds;
  state.counters["usPerLine"] = 1e6 * longSeconds / double(state.iterations() * kAddsPerRound);
  closeAllWindows();
  g_chat.window.release();
  g_chat.lines.resize(0);
  chatLineInfos.resize(0);
}
BENCHMARK(BM_AddLineToLongChat)->Unit(benchmark::kMicrosecond);

}  // namespace
