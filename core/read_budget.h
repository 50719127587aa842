#pragma once

// The memory a scene read may take. A small compressed file can hold text that makes millions of
// nodes; a read that grows the program by more than the budget stops with ReadMemoryExceeded
// instead of taking the machine's memory. The growth is measured as the text is read in and as
// nodes are made, against the program's size when the outermost read began.
//
// The budget is the setting (readMemoryMB in the setup file; 0 takes a quarter of the machine's
// physical memory), and never more than 256 MB plus 1,000 times the text read so far, inflated:
// no sound file needs a thousand bytes of memory per byte of its text.

#include <cstdint>

#include "core/string.h"
#include "core/text_window.h"

// The budget the setting gives, in bytes; 0 (the default) takes a quarter of the machine's physical
// memory. The setup file's Settings node sets it (nodes/settings.h).
inline auto& g_readMemoryBudget = g_sceneRead.readMemoryBudget;

// The setting's name in the setup file, which the message of a stopped read names.
inline constexpr const char* kReadMemorySetting = "readMemoryMB";

// Memory a read may take whatever its text, and what each byte of text adds to that.
inline constexpr std::uint64_t kReadMemoryBase = std::uint64_t(256) << 20;
inline constexpr std::uint64_t kReadMemoryPerTextByte = 1000;

struct ReadMemoryExceeded {
  std::uint64_t budget;  // bytes
};

// The budget the setting gives: g_readMemoryBudget, or its default.
std::uint64_t readMemoryBudget();

// The budget of a read that has read textBytes of text: the setting's budget, at most the base plus
// 1,000 times the text.
std::uint64_t readMemoryBudgetForText(std::uint64_t textBytes);

// What a stopped read says after the file's name: "needs more memory than a read may take (N MB;
// ...)" naming the setting.
String readMemoryExceededText(const ReadMemoryExceeded& exceeded);

// Marks a read from its start to its end; reads nested in it (Inlines) share its start and count
// their text with it.
class ReadMemoryScope {
 public:
  ReadMemoryScope();
  ~ReadMemoryScope();
  ReadMemoryScope(const ReadMemoryScope&) = delete;
  ReadMemoryScope& operator=(const ReadMemoryScope&) = delete;
};

// Adds text a read took in (inflated) to what its budget allows. Outside a read it does nothing.
void countTextReadForBudget(std::uint64_t bytes);

// Throws ReadMemoryExceeded when the program grew past the budget since the read began. Outside
// a read it does nothing.
void checkReadMemory();
// The same with bytes more that the open is about to take (the scene tree's rows).
void checkReadMemoryFor(std::uint64_t bytes);

// Counts a node made by the reader; every few thousand nodes the memory is checked.
void countNodeMadeForRead();
